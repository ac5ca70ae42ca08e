// orvane-cli check [options] PROGRAM.nc MODEL.stl...: loads the program and
// the models (workpiece, fixtures) into a fresh session and sweeps the tool
// along the whole path, reporting every move where the shank or the holder
// meets a model and every rapid move that cuts material.
#include "CheckReport.h"
#include "CliScene.h"
#include "Commands.h"
#include "HeadlessContext.h"
#include "ProgressBar.h"

#include "fendal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Help goes to stdout with exit 0; misuse goes to stderr with exit 2.
void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: orvane-cli check [options] PROGRAM.nc MODEL.stl...\n"
                 "Sweeps the tool along every move of the program and reports the moves where\n"
                 "the shank or the holder meets a model, and the rapid moves that cut material.\n"
                 "Exit code 0: nothing interferes; 1: something does; 2: an error.\n"
                 "options:\n"
                 "%s"
                 "  --no-rapid-cut    do not check rapid moves for cutting\n"
                 "  --no-shank        do not check the shank\n"
                 "  --no-holder       do not check the holder\n"
                 "  --json            one JSON document instead of the table\n",
                 toolOptionsUsage());
}

int collectFinding(const feCLCheckFinding* finding, void* user) {
    static_cast<PathCheckResult*>(user)->findings.push_back(MoveFinding{*finding, 0, {}});
    return 0;
}

// Runs the check on a thread of its own with the headless context current
// there, while this thread draws the progress bar from the progress cell.
// Returns false (with a message) when no context can be made.
bool checkOnWorker(unsigned path, unsigned switches, unsigned side, PathCheckResult& result) {
    // The check writes the fraction done into this cell from the worker, and the loop below reads
    // it through atomic_ref. For example, 0.5 of 120 moves shows 60 on the bar.
    double progress = 0.0;
    std::atomic<bool> finished{false};
    std::string contextError;
    int moves = 0;
    // The context is created inside the worker so that it is current on the thread that runs
    // feCheckCLPath.
    std::thread worker([&] {
        orvane::HeadlessContext gl{int(side), int(side)};
        if (gl.ok())
            moves = feCheckCLPath(path, switches, collectFinding, &result, &progress);
        else
            contextError = gl.error();
        // This release store pairs with the acquire load in the loop. The join then makes moves
        // and contextError safe to read here.
        finished.store(true, std::memory_order_release);
    });
    // Counting the moves with no callbacks gives the bar its total, the same count runCheck uses.
    const unsigned total = dqWalkCLMoves(path, nullptr, nullptr);
    {
        // The bar lives only in this block, so it is gone before any error message or report is
        // printed.
        ProgressBar bar("checking");
        while (!finished.load(std::memory_order_acquire)) {
            const double done = std::atomic_ref<double>(progress).load(std::memory_order_relaxed);
            bar.update(unsigned(done * total + 0.5), total);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    worker.join();
    if (!contextError.empty()) {
        std::fprintf(stderr, "orvane-cli: no OpenGL context for the checks: %s\n",
                     contextError.c_str());
        return false;
    }
    // A negative return from the check is reported as zero moves checked.
    result.moves = unsigned(moves > 0 ? moves : 0);
    return true;
}

// The write fails on a short write or a failed flush, and runCheck then exits with 2.
bool writeAll(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

} // namespace

int runCheck(int argc, char** argv) {
    ToolOptions tool;
    unsigned switches = feCLCheckAll;
    bool json = false;
    std::vector<std::string> files;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        // A negative value is a bad tool option, and a positive value means the argument was taken
        // as a tool option.
        const int toolOption = parseToolOption(argc, argv, i, tool);
        if (toolOption < 0) return 2;
        if (toolOption > 0) continue;
        if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) {
            usage(stdout);
            return 0;
        }
        if (!std::strcmp(a, "--json"))
            json = true;
        else if (!std::strcmp(a, "--no-rapid-cut"))
            switches &= ~unsigned(feCLCheckRapidCut);
        else if (!std::strcmp(a, "--no-shank"))
            switches &= ~unsigned(feCLCheckShank);
        else if (!std::strcmp(a, "--no-holder"))
            switches &= ~unsigned(feCLCheckHolder);
        else if (a[0] == '-' && a[1] != '\0') {
            std::fprintf(stderr, "orvane-cli: check: unknown option %s\n", a);
            return 2;
        } else
            files.push_back(a);
    }
    // At least the program and one model are needed.
    if (files.size() < 2) {
        usage(stderr);
        return 2;
    }

    CliScene scene(tool);
    // Models first: an STL model is placed at the work origin as it stands
    // when it is loaded.
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (!scene.load(files[i])) return 2;
        if (!scene.paths().empty()) {
            std::fprintf(stderr, "orvane-cli: %s: give the NC program first and only once\n",
                         files[i].c_str());
            return 2;
        }
    }
    if (!scene.load(files[0])) return 2;
    // The first file must add exactly one path, or it is not taken as a program.
    if (scene.paths().size() != 1) {
        std::fprintf(stderr, "orvane-cli: %s is not an NC program\n", files[0].c_str());
        return 2;
    }
    const unsigned path = scene.paths().front();

    const unsigned moves = dqWalkCLMoves(path, nullptr, nullptr);
    // A path with moves whose first record has no line means the lines cannot be shown, so the run
    // warns and goes on.
    if (moves > 0 && feGetCLRecordLine(path, 1, nullptr, 0) == 0)
        std::fprintf(stderr,
                     "orvane-cli: warning: %s changed while it was read; moves are shown without "
                     "their lines\n",
                     files[0].c_str());

    PathCheckResult result;
    result.moves = moves;
    const unsigned side = feGetCLCheckWindowSide(switches);
    // When the window side is 0, no check runs: findings stay empty and moves keeps the walked
    // count, so the exit is 0.
    if (side > 0 && !checkOnWorker(path, switches, side, result)) return 2;
    for (MoveFinding& finding : result.findings) {
        char block[1024];
        finding.line = feGetCLRecordLine(path, finding.move.move, block, sizeof block);
        finding.block = block;
    }

    CheckReportInput report{files[0], {files.begin() + 1, files.end()}, &result};
    if (!writeAll(json ? formatCheckJson(report) : formatCheckTable(report))) {
        std::fprintf(stderr, "orvane-cli: cannot write the report\n");
        return 2;
    }
    // Exit 1 when there is at least one finding, otherwise 0.
    return result.findings.empty() ? 0 : 1;
}
