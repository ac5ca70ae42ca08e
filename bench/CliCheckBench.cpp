// orvane-cli check and render on the five-axis sample scaled up to 100 000
// moves (the chamfer loop repeated; samples/generate.py --moves), run as the
// real program: the moves checked per second, against the same command with
// every check switched off (loading, line map and walk only), and the time
// of one frame rendered from that scene, against the same load.
//
// ORVANE_BENCH_MOVES sets another move count for a quick run.
#include "BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kBin = ORVANE_BIN_DIR;
const std::string kSamples = std::string(ORVANE_SOURCE_DIR) + "/samples";

unsigned moveCount() {
    const char* text = std::getenv("ORVANE_BENCH_MOVES");
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n > 0 ? unsigned(n) : 100000u;
}

// The scaled program, written once per process.
const std::string& scaledProgram() {
    static const std::string path = [] {
        char name[] = "/tmp/ORbenchXXXXXX.nc";
        const int fd = mkstemps(name, 3);
        if (fd >= 0) close(fd);
        const std::string command = "python3 '" + kSamples + "/generate.py' --moves " +
                                    std::to_string(moveCount()) + " > '" + name + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot generate %s\n", name);
        return std::string(name);
    }();
    return path;
}

// Runs orvane-cli with its output thrown away; returns the exit code.
int run(std::vector<std::string> args) {
    args.insert(args.begin(), kBin + "/orvane-cli");
    return benchsupport::runQuietly(std::move(args));
}

std::vector<std::string> scene() {
    return {scaledProgram(), kSamples + "/workpiece.stl", kSamples + "/vise.stl"};
}

void check(benchmark::State& state, std::vector<std::string> switches) {
    std::vector<std::string> args = {"check", "--shift-type", "3"};
    args.insert(args.end(), switches.begin(), switches.end());
    for (const std::string& f : scene()) args.push_back(f);
    scaledProgram();
    for (auto _ : state) {
        // 1: the planted collision was found, as it must be.
        const int status = run(args);
        if (status != 0 && status != 1) state.SkipWithError("orvane-cli check failed");
    }
    state.SetItemsProcessed(state.iterations() * moveCount());
}

void BM_CheckLoadOnly(benchmark::State& state) {
    check(state, {"--no-rapid-cut", "--no-shank", "--no-holder"});
}
void BM_CheckAllMoves(benchmark::State& state) { check(state, {}); }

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
    // The render loads the same scene, so its time is compared with the
    // load alone.
    const auto frame = reporter.find("BM_RenderFrame"), load = reporter.find("BM_CheckLoadOnly");
    if (frame != reporter.rates.end() && load != reporter.rates.end()) {
        const double frameSeconds = 1.0 / frame->second, loadSeconds = moveCount() / load->second;
        std::printf(
            "one render of that scene at 1280x800: %.3f s = %.2f x the load alone (%.3f s)\n",
            frameSeconds, frameSeconds / loadSeconds, loadSeconds);
    }
    std::remove(scaledProgram().c_str());
    benchmark::Shutdown();
    return 0;
}
