// orvane-cli check and render on the five-axis sample scaled up to 100 000
// moves (the chamfer loop repeated; samples/generate.py --moves), run as the
// real program: the moves checked per second, against the same command with
// every check switched off (loading, line map and walk only) and against the
// plain check path (ORVANE_CHECK_PATH=reference: every model drawn into the
// whole window), and the time of one frame rendered from that scene, against
// the same load. Then a three-axis finishing program (raster passes over a
// free-form surface, 10 mm ball end mill) against its 500 000-triangle stock,
// with the broad phase and by the plain path.
//
// The plain path is slow: it checks a shorter program of the same kind
// (ORVANE_BENCH_REFERENCE_MOVES, 1 000 moves by default; 300 of the
// finishing program), and the figures compared are moves per second.
// ORVANE_BENCH_MOVES and ORVANE_BENCH_FINISH_MOVES (6 000) set the other
// counts for a quick run.
#include "BenchSupport.h"
#include "HeightFieldStl.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kBin = ORVANE_BIN_DIR;
const std::string kSamples = std::string(ORVANE_SOURCE_DIR) + "/samples";

unsigned envCount(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n > 0 ? unsigned(n) : fallback;
}
unsigned moveCount() { return envCount("ORVANE_BENCH_MOVES", 100000); }
unsigned referenceMoves() { return envCount("ORVANE_BENCH_REFERENCE_MOVES", 1000); }
unsigned finishMoves() { return envCount("ORVANE_BENCH_FINISH_MOVES", 6000); }
unsigned finishReferenceMoves() { return std::min(300u, finishMoves()); }

std::string tempName(const char* suffix) {
    std::string name = std::string("/tmp/ORbenchXXXXXX") + suffix;
    const int fd = mkstemps(name.data(), int(std::strlen(suffix)));
    if (fd >= 0) close(fd);
    return name;
}

// The five-axis sample scaled to `moves`, written once per count.
const std::string& scaledProgram(unsigned moves) {
    static std::map<unsigned, std::string> written;
    auto it = written.find(moves);
    if (it != written.end()) return it->second;
    const std::string name = tempName(".nc");
    const std::string command = "python3 '" + kSamples + "/generate.py' --moves " +
                                std::to_string(moves) + " > '" + name + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "cannot generate %s\n", name.c_str());
    return written[moves] = name;
}

// --- the finishing job ---------------------------------------------------------

// A free-form stock top over 100 x 100, 500 x 500 cells of two triangles.
double stockTop(double x, double y) {
    return 3 * std::sin(x * 0.06) * std::cos(y * 0.08) + 1.5 * std::sin((x + y) * 0.11);
}

const std::string& stockFile() {
    static const std::string name = [] {
        const std::string n = tempName(".stl");
        if (!orvane_testing::writeHeightFieldStl(n, -50, -50, 100, 500, stockTop))
            std::fprintf(stderr, "cannot write %s\n", n.c_str());
        return n;
    }();
    return name;
}

// Raster passes along X, 0.5 apart in Y, a point every 0.5 mm, the ball's
// tip on the surface; a rapid lift, move over and plunge between passes.
std::string finishingProgram(unsigned moves) {
    const std::string name = tempName(".nc");
    std::FILE* f = std::fopen(name.c_str(), "w");
    if (!f) return name;
    std::fprintf(f, "%%\nO3000 (FINISH, 10 MM BALL)\nG90 G17 G21\nG00 X-45. Y-45. Z30.\n");
    unsigned written = 0;
    for (int pass = 0; written < moves; ++pass) {
        const double y = -45 + 0.5 * (pass % 180);
        const bool forward = pass % 2 == 0;
        const double x0 = forward ? -45 : 45;
        std::fprintf(f, "G00 X%.3f Y%.3f Z%.3f\n", x0, y, stockTop(x0, y) + 5);
        std::fprintf(f, "G01 Z%.4f F800.\n", stockTop(x0, y));
        written += 2;
        for (int i = 1; i <= 180 && written < moves; ++i, ++written) {
            const double x = forward ? -45 + 0.5 * i : 45 - 0.5 * i;
            std::fprintf(f, "G01 X%.3f Y%.3f Z%.4f F2000.\n", x, y, stockTop(x, y));
        }
        std::fprintf(f, "G00 Z%.3f\n", stockTop(forward ? 45 : -45, y) + 5);
        ++written;
    }
    std::fprintf(f, "M30\n%%\n");
    std::fclose(f);
    return name;
}

const std::string& finishingFile(unsigned moves) {
    static std::map<unsigned, std::string> written;
    auto it = written.find(moves);
    return it != written.end() ? it->second : written[moves] = finishingProgram(moves);
}

// Runs orvane-cli with its output thrown away; returns the exit code.
int run(std::vector<std::string> args) {
    args.insert(args.begin(), kBin + "/orvane-cli");
    return benchsupport::runQuietly(std::move(args));
}

std::vector<std::string> scene(unsigned moves) {
    return {scaledProgram(moves), kSamples + "/workpiece.stl", kSamples + "/vise.stl"};
}
std::vector<std::string> scene() { return scene(moveCount()); }

// The plain path is chosen by the environment of the program run.
int runOnPath(bool plain, std::vector<std::string> args) {
    if (plain) setenv("ORVANE_CHECK_PATH", "reference", 1);
    const int status = run(std::move(args));
    unsetenv("ORVANE_CHECK_PATH");
    return status;
}

void check(benchmark::State& state, std::vector<std::string> switches, unsigned moves = 0,
           bool plain = false) {
    if (!moves) moves = moveCount();
    std::vector<std::string> args = {"check", "--shift-type", "3"};
    args.insert(args.end(), switches.begin(), switches.end());
    for (const std::string& f : scene(moves)) args.push_back(f);
    for (auto _ : state) {
        // 1: the planted collision was found, as it must be.
        const int status = runOnPath(plain, args);
        if (status != 0 && status != 1) state.SkipWithError("orvane-cli check failed");
    }
    state.SetItemsProcessed(state.iterations() * moves);
}

void BM_CheckLoadOnly(benchmark::State& state) {
    check(state, {"--no-rapid-cut", "--no-shank", "--no-holder"});
}
void BM_CheckAllMoves(benchmark::State& state) { check(state, {}); }
void BM_CheckAllMovesPlain(benchmark::State& state) { check(state, {}, referenceMoves(), true); }

void finishing(benchmark::State& state, unsigned moves, bool plain) {
    const std::vector<std::string> args = {"check",    "--cutter", "ball", "10",
                                           "40",       "--flute",  "20",   finishingFile(moves),
                                           stockFile()};
    for (auto _ : state) {
        const int status = runOnPath(plain, args);
        if (status != 0 && status != 1) state.SkipWithError("orvane-cli check failed");
    }
    state.SetItemsProcessed(state.iterations() * moves);
}
void BM_Finishing(benchmark::State& state) { finishing(state, finishMoves(), false); }
void BM_FinishingPlain(benchmark::State& state) { finishing(state, finishReferenceMoves(), true); }

void BM_RenderFrame(benchmark::State& state) {
    std::vector<std::string> args = {"render", "--shift-type",           "3", "--size", "1280x800",
                                     "-o",     "/tmp/ORbench-render.png"};
    for (const std::string& f : scene()) args.push_back(f);
    for (auto _ : state)
        if (run(args) != 0) state.SkipWithError("orvane-cli render failed");
    std::remove("/tmp/ORbench-render.png");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CheckLoadOnly)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CheckAllMoves)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CheckAllMovesPlain)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Finishing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FinishingPlain)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_RenderFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%u moves of the five-axis sample, checked by orvane-cli (items are moves):\n",
                moveCount());
    // The checks render every sub-step three times over, so the ratio is
    // tiny; it is printed with its leading digits rather than as 0.00.
    const auto all = reporter.find("BM_CheckAllMoves"), bare = reporter.find("BM_CheckLoadOnly");
    if (all != reporter.rates.end() && bare != reporter.rates.end())
        std::printf("checked: %.1f moves/s = %.3g x the load and walk alone (%.0f moves/s)\n",
                    all->second, all->second / bare->second, bare->second);
    const auto plain = reporter.find("BM_CheckAllMovesPlain");
    if (all != reporter.rates.end() && plain != reporter.rates.end())
        std::printf("broad phase: %.1f moves/s = %.1f x the plain path (%.1f moves/s on %u "
                    "moves) (target: 1000 moves/s)\n",
                    all->second, all->second / plain->second, plain->second, referenceMoves());
    const auto fin = reporter.find("BM_Finishing/"), finPlain = reporter.find("BM_FinishingPlain");
    if (fin != reporter.rates.end() && finPlain != reporter.rates.end())
        std::printf("finishing, 10 mm ball over 500 000 triangles: %.1f moves/s on %u moves = "
                    "%.1f x the plain path (%.1f moves/s on %u moves) (target: 300 moves/s)\n",
                    fin->second, finishMoves(), fin->second / finPlain->second, finPlain->second,
                    finishReferenceMoves());
    // The render loads the same scene, so its time is compared with the
    // load alone.
    const auto frame = reporter.find("BM_RenderFrame"), load = reporter.find("BM_CheckLoadOnly");
    if (frame != reporter.rates.end() && load != reporter.rates.end()) {
        const double frameSeconds = 1.0 / frame->second, loadSeconds = moveCount() / load->second;
        std::printf(
            "one render of that scene at 1280x800: %.3f s = %.2f x the load alone (%.3f s)\n",
            frameSeconds, frameSeconds / loadSeconds, loadSeconds);
    }
    for (unsigned n : {moveCount(), referenceMoves()}) std::remove(scaledProgram(n).c_str());
    for (unsigned n : {finishMoves(), finishReferenceMoves()})
        std::remove(finishingFile(n).c_str());
    std::remove(stockFile().c_str());
    benchmark::Shutdown();
    return 0;
}
