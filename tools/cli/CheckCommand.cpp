// orvane-cli check [options] PROGRAM.nc MODEL.stl...: loads the program and
// the models (workpiece, fixtures) into a fresh session and sweeps the tool
// along the whole path, reporting every move where the shank or the holder
// meets a model and every rapid move that cuts material.
#include "CheckReport.h"
#include "CliScene.h"
#include "Commands.h"
#include "HeadlessContext.h"
#include "NcLineMap.h"
#include "PathCheck.h"
#include "ProgressBar.h"

#include "fendal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

bool writeAll(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

} // namespace

int runCheck(int argc, char** argv) {
    ToolOptions tool;
    CheckSwitches switches;
    bool json = false;
    std::vector<std::string> files;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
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
            switches.rapid = false;
        else if (!std::strcmp(a, "--no-shank"))
            switches.shank = false;
        else if (!std::strcmp(a, "--no-holder"))
            switches.holder = false;
        else if (a[0] == '-' && a[1] != '\0') {
            std::fprintf(stderr, "orvane-cli: check: unknown option %s\n", a);
            return 2;
        } else
            files.push_back(a);
    }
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
    if (scene.paths().size() != 1) {
        std::fprintf(stderr, "orvane-cli: %s is not an NC program\n", files[0].c_str());
        return 2;
    }
    const unsigned path = scene.paths().front();

    NcLineMap lines;
    if (!lines.read(files[0])) {
        std::fprintf(stderr, "orvane-cli: cannot read %s a second time\n", files[0].c_str());
        return 2;
    }
    lines.expectMoves(dqWalkCLMoves(path, nullptr, nullptr));
    if (!lines.valid())
        std::fprintf(stderr,
                     "orvane-cli: warning: %s changed while it was read; moves are shown without "
                     "their lines\n",
                     files[0].c_str());

    const unsigned side = prepareChecks(switches);
    PathCheckResult result;
    if (side > 0) {
        orvane::HeadlessContext gl{int(side), int(side)};
        if (!gl.ok()) {
            std::fprintf(stderr, "orvane-cli: no OpenGL context for the checks: %s\n",
                         gl.error().c_str());
            return 2;
        }
        ProgressBar bar("checking");
        result = checkPath(path, switches,
                           [&](unsigned done, unsigned total) { bar.update(done, total); });
    } else {
        result.moves = dqWalkCLMoves(path, nullptr, nullptr);
    }

    CheckReportInput report{files[0], {files.begin() + 1, files.end()}, &result, &lines};
    if (!writeAll(json ? formatCheckJson(report) : formatCheckTable(report))) {
        std::fprintf(stderr, "orvane-cli: cannot write the report\n");
        return 2;
    }
    return result.findings.empty() ? 0 : 1;
}
