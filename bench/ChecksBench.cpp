// One trace step's three checks (pixel query, preparation and run of the
// cutting, shank and holder checks, default cutter and holder) on a scene
// holding a 500 000-triangle workpiece, with the tool standing still
// (from = to) and moving half a millimetre on it, and moving in the air far
// from it: each with the broad phase (only what can reach the tool drawn
// and compared) against the plain path that draws every model into the
// whole window, and the plain path also by the reference sweep (every
// vertex projected and unprojected, every side of every swept triangle
// emitted). Rendering runs on Mesa's software
// renderer in a headless context, whose threads do part of the work, so the
// figures are wall-clock times. The step should take well under the default
// trace timer period of 100 ms. The first moving step of a freshly started
// process, whose rendering sets up the renderer's state, is timed on its
// own and printed against the steady step.
#include "BenchSupport.h"
#include "HeadlessGL.h"
#include "HeightFieldStl.h"
#include "korvex.h"
#include "machining/CheckBroadPhase.h"
#include "shapes/SweepPath.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A 100 x 100 wavy top surface of 500 x 500 cells, two triangles each.
constexpr int kCells = 500;
constexpr double kSide = 100;

double surface(double x, double y) { return 10 + 0.8 * std::sin(x * 0.3) * std::cos(y * 0.2); }

bool writeWorkpiece(const std::string& path) {
    return orvane_testing::writeHeightFieldStl(path, -kSide / 2, -kSide / 2, kSide, kCells,
                                               surface);
}

struct Scene {
    orvane_testing::HeadlessGL gl{640, 640};
    bool ok = false;
    Scene() {
        if (!gl.ok()) return;
        dqCreateSession();
        for (unsigned entry : {3u, 4u, 5u}) dqSetIntListElem(dqGetParamTag(36), entry, 1);
        char path[] = "/tmp/ORbenchXXXXXX";
        int fd = mkstemp(path);
        if (fd < 0) return;
        close(fd);
        ok = writeWorkpiece(path) && dqCreateSTLFromFile(path, nullptr) != 0;
        std::remove(path);
        glEnable(GL_DEPTH_TEST);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// The tool tip 1 below the surface at (2, 3): the gauge point 43 above it.
const double kFrom[6] = {2, 3, surface(2, 3) - 1 + 43, 0, 0, 0};
const double kTo[6] = {2.5, 3, surface(2.5, 3) - 1 + 43, 0, 0, 0};
// 30 above the surface, nothing within reach of the holder.
const double kAirFrom[6] = {2, 3, 83, 0, 0, 0};
const double kAirTo[6] = {2.5, 3, 83, 0, 0, 0};

struct CheckCalls {
    bool (*pixel)(unsigned*);
    void (*prepare)(const double*, const double*);
    bool (*run)();
};
const CheckCalls kChecks[] = {
    {dqGetCuttingCheckPixel, dqSetCuttingCheck, dqRunCuttingCheck},
    {dqGetShankInterferenceCheckPixel, dqSetShankInterferenceCheck, dqRunShankInterferenceCheck},
    {dqGetHolderInterferenceCheckPixel, dqSetHolderInterferenceCheck, dqRunHolderInterferenceCheck},
};

unsigned traceStep(const double* from, const double* to) {
    unsigned hits = 0;
    for (const CheckCalls& c : kChecks) {
        unsigned n = 0;
        if (!c.pixel(&n)) continue;
        glViewport(0, 0, n, n);
        c.prepare(from, to);
        hits += c.run();
    }
    return hits;
}

// where: 0 standing on the workpiece, 1 moving on it, 2 moving in the air.
// path: 0 plain path by the reference sweep, 1 plain path, 2 broad phase.
void BM_Step(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no headless context or workpiece");
        return;
    }
    const int where = int(state.range(0)), path = int(state.range(1));
    DQ::setSweepFastPath(path != 0);
    DQ::setCheckBroadPhase(path == 2);
    const double* from = where == 2 ? kAirFrom : kFrom;
    const double* to = where == 0 ? kFrom : where == 1 ? kTo : kAirTo;
    unsigned hits = 0;
    for (auto _ : state) hits = traceStep(from, to);
    DQ::setSweepFastPath(true);
    DQ::setCheckBroadPhase(true);
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Step)
    ->ArgNames({"where", "path"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

// The first two moving steps of a fresh process, the scene loaded untimed.
struct FirstSteps {
    double first = 0, second = 0;
    bool ok = false;
};

FirstSteps firstStepsInFreshProcess() {
    return benchsupport::inFreshProcess([] {
        FirstSteps r;
        if (!scene().ok) return r;
        const double w0 = benchsupport::wallSeconds();
        traceStep(kFrom, kTo);
        const double w1 = benchsupport::wallSeconds();
        traceStep(kFrom, kTo);
        r.second = benchsupport::wallSeconds() - w1;
        r.first = w1 - w0;
        r.ok = true;
        return r;
    });
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Before this process starts a renderer of its own: a child process
    // must not inherit one, whose threads it would not have.
    const FirstSteps fresh = firstStepsInFreshProcess();
    // The workpiece is written and loaded before anything is timed.
    scene();
    benchsupport::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* places[3] = {"standing on the workpiece", "moving on the workpiece",
                             "moving in the air"};
    const char* targets[3] = {" (target: under 25 ms)", "", " (target: under 2 ms)"};
    for (int where = 0; where < 3; ++where) {
        const std::string name = "BM_Step/where:" + std::to_string(where) + "/path:";
        auto broad = reporter.find(name + "2"), plain = reporter.find(name + "1"),
             sweep = reporter.find(name + "0");
        if (broad == reporter.rates.end() || plain == reporter.rates.end() ||
            sweep == reporter.rates.end())
            continue;
        std::printf("%s: broad phase %.2f ms, plain path %.2f ms (%.2f ms by the reference "
                    "sweep) per step; broad phase = %.1f x the plain path's speed%s\n",
                    places[where], 1000 / broad->second, 1000 / plain->second, 1000 / sweep->second,
                    broad->second / plain->second, targets[where]);
    }
    auto steady = reporter.find("BM_Step/where:1/path:2");
    if (fresh.ok && steady != reporter.rates.end())
        std::printf("first moving step of a fresh process: %.1f ms (the next %.1f ms) = %.2f x the "
                    "steady step's time\n",
                    1000 * fresh.first, 1000 * fresh.second, fresh.first * steady->second);
    benchmark::Shutdown();
}
