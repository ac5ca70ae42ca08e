// One frame of a 1 000 000-move CL path, three-axis and five-axis, and the
// view box measured over it (the fit after every load).
//
// The scene display records the path's drawing into a display list once
// and calls the list in every frame, so the frame time is the list's
// replay. The baseline is a hand-written list of the same primitives (one
// line strip through the move ends and one points primitive of them, as
// the path's moves and end points are drawn) measured in the same run;
// the path's frame and its recording are printed in milliseconds and as a
// ratio to the baseline, in wall time (llvmpipe renders on threads of its
// own). Rendering is Mesa's llvmpipe on the CPU, so the
// viewport is kept small to measure the vertices rather than the fill.
// The five-axis path tilts A and turns C a little every move, so every
// vertex goes through the machine's rotations; its baseline draws the
// points those rotations give, worked out beforehand. The view box's
// baseline projects the same points with gluProject under matrices read
// once.
//
// The reduced copy drawn while the view moves is timed against the path's
// own list in the same run: its frame, and its building (a capture of the
// drawing and its thinning). The copy is built for the scale of a 1280
// pixel wide view showing the 110-unit field, the view the program shows
// the path in, and drawn in the small viewport like the rest.
#include "BenchSupport.h"
#include "HeadlessGL.h"
#include "korvex.h"
#include "machining/ClReducedPath.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMoves = 1000000;
constexpr int kSize = 256;

// Loads an NC program written by write(f).
template <class Write> unsigned loadProgram(Write write) {
    char name[] = "/tmp/ORclbenchXXXXXX";
    int fd = mkstemp(name);
    FILE* f = fdopen(fd, "w");
    write(f);
    std::fclose(f);
    double progress = 0;
    const unsigned tag = dqCreateCLFromNCFile(name, &progress);
    std::remove(name);
    return tag;
}

struct Fixture {
    orvane_testing::HeadlessGL gl{kSize, kSize};
    unsigned tag = 0, fiveAxis = 0;
    std::vector<double> ends;     // x, y, z of the start and every move end
    std::vector<double> fiveEnds; // the drawn points of the five-axis path

    Fixture() {
        if (!gl.ok()) {
            std::fprintf(stderr, "no headless GL: %s\n", gl.error().c_str());
            return;
        }
        dqCreateSession();
        // A zigzag of short linear moves over a 100 x 100 field.
        ends = {0, 0, 100, 0, 0, 0};
        tag = loadProgram([&](FILE* f) {
            std::fprintf(f, "G90 G01 X0. Y0. Z0.\n");
            for (int k = 1; k < kMoves; ++k) {
                const double x = (k % 1000) * 0.1, y = (k / 1000) * 0.1;
                const double xx = (k / 1000) % 2 ? 100 - x : x;
                std::fprintf(f, "X%.1f Y%.1f\n", xx, y);
                ends.insert(ends.end(), {xx, y, 0});
            }
        });
        // The same zigzag with A swinging between 10 and 20 degrees and C
        // turning a quarter degree a move: less than a rotary step each,
        // so one segment a move, through the default machine.
        fiveAxis = loadProgram([&](FILE* f) {
            std::fprintf(f, "G90 G01 X0. Y0. Z0. A10. C0.\n");
            for (int k = 1; k < kMoves; ++k) {
                const double x = (k % 1000) * 0.1, y = (k / 1000) * 0.1;
                const double xx = (k / 1000) % 2 ? 100 - x : x;
                std::fprintf(f, "X%.1f Y%.1f A%.3f C%.3f\n", xx, y, 10 + (k % 40) * 0.25,
                             (k % 1440) * 0.25);
            }
        });
        if (fiveAxis) {
            // Drawn as the path's own frame draws it: shift type 1, no
            // origin, no gauge offset.
            const unsigned ints = dqGetChild(fiveAxis, 0, 0, dqCClassIntList, nullptr);
            const unsigned reals = dqGetChild(fiveAxis, 0, 0, dqCClassRealList, nullptr);
            dqSetIntListElem(ints, 9, 1);
            dqSetRealListElem(reals, 17, 0.0);
            dqWalkCLMoves(
                fiveAxis,
                [](const gqCCLMove* m, void* user) {
                    auto* out = static_cast<std::vector<double>*>(user);
                    for (unsigned k = 0; k < m->count; ++k) {
                        double axes[6], pos[6];
                        for (int i = 0; i < 6; ++i)
                            axes[i] = i < 3 ? m->steps[6 * k + i]
                                            : m->steps[6 * k + i] * 3.14159265358979323846 / 180;
                        dqGetMachinePos(axes, pos);
                        out->insert(out->end(), pos, pos + 3);
                    }
                    return 0;
                },
                &fiveEnds);
        }

        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-5, 105, -5, 105, -200, 200);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    ~Fixture() { dqDestroySession(); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void recordBaseline(const std::vector<double>& ends) {
    // The path's own line width and point size (the defaults 1 and 3).
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glLineWidth(1.0f);
    glPointSize(3.0f);
    glColor4f(0, 0, 1, 1);
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < ends.size(); i += 3) glVertex3d(ends[i], ends[i + 1], ends[i + 2]);
    glEnd();
    glColor4f(1, 0.5f, 0.25f, 1);
    glBegin(GL_POINTS);
    for (std::size_t i = 3; i < ends.size(); i += 3) glVertex3d(ends[i], ends[i + 1], ends[i + 2]);
    glEnd();
    glPopAttrib();
}

void recordPath(unsigned tag) {
    gqCOpenGL context;
    dqDrawCL(tag, 0, context, nullptr);
}

// The view box of the path's points, projected under matrices read once.
double baselineViewBox(const std::vector<double>& points) {
    GLint viewport[4];
    GLdouble projection[16], modelView[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    double low = 1e6, high = -1e6;
    for (std::size_t i = 0; i < points.size(); i += 3) {
        double w[3];
        gluProject(points[i], points[i + 1], points[i + 2], modelView, projection, viewport, &w[0],
                   &w[1], &w[2]);
        low = std::min(low, w[0]);
        high = std::max(high, w[0]);
    }
    return high - low;
}

double pathViewBox(unsigned tag) {
    gqCOpenGL context;
    context.SetMode(gqCOpenGL::ViewBox);
    dqDrawCL(tag, 0, context, nullptr);
    double box[6];
    context.GetViewBox(box);
    return box[3] - box[0];
}

template <class Measure> void viewBox(benchmark::State& state, Measure measure) {
    Fixture& f = fixture();
    if (!f.tag) {
        state.SkipWithError("no path");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(measure(f));
    state.SetItemsProcessed(state.iterations());
}

template <class Record> void compile(benchmark::State& state, Record record) {
    Fixture& f = fixture();
    if (!f.tag) {
        state.SkipWithError("no path");
        return;
    }
    GLuint list = glGenLists(1);
    for (auto _ : state) {
        glNewList(list, GL_COMPILE);
        record(f);
        glEndList();
        glFinish();
    }
    glDeleteLists(list, 1);
    state.SetItemsProcessed(state.iterations());
}

template <class Record> void frame(benchmark::State& state, Record record) {
    Fixture& f = fixture();
    if (!f.tag) {
        state.SkipWithError("no path");
        return;
    }
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    record(f);
    glEndList();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCallList(list);
        glFinish();
    }
    glDeleteLists(list, 1);
    state.SetItemsProcessed(state.iterations());
}

// The path's list compiled and drawn once as the first GL work of a newly
// started process, as in a viewer that has just opened the program: the
// context, the session and the path are made in a child of its own, and only
// the compile and the first frame are timed. These run before any benchmark
// below makes a context in this process, so no child inherits GL threads.
template <class Record> void firstCall(benchmark::State& state, Record record) {
    benchsupport::timeEachInFreshProcess(state, [record] {
        Fixture& f = fixture();
        if (!f.tag) return -1.0;
        const double t0 = benchsupport::wallSeconds();
        GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        record(f);
        glEndList();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCallList(list);
        glFinish();
        return benchsupport::wallSeconds() - t0;
    });
}

// Pixels per unit of a 1280-pixel view of the 110-unit field.
constexpr double kViewPixelsPerUnit = 1280.0 / 110.0;

void reducedFrame(benchmark::State& state, unsigned tag) {
    DQ::ClReducedPath copy;
    if (!tag || !copy.build(tag, DQ::reducedTolerance(kViewPixelsPerUnit))) {
        state.SkipWithError("no path");
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        copy.draw(0);
        glFinish();
    }
    state.counters["kept"] = double(copy.vertexCount()) / double(copy.fullVertexCount());
    state.SetItemsProcessed(state.iterations());
}

void reducedBuild(benchmark::State& state, unsigned tag) {
    if (!tag) {
        state.SkipWithError("no path");
        return;
    }
    for (auto _ : state) {
        DQ::ClReducedPath copy;
        copy.build(tag, DQ::reducedTolerance(kViewPixelsPerUnit));
        benchmark::DoNotOptimize(copy.vertexCount());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReducedFrame(benchmark::State& s) { reducedFrame(s, fixture().tag); }
void BM_ReducedFrame5Axis(benchmark::State& s) { reducedFrame(s, fixture().fiveAxis); }
void BM_ReducedBuild(benchmark::State& s) { reducedBuild(s, fixture().tag); }
void BM_ReducedBuild5Axis(benchmark::State& s) { reducedBuild(s, fixture().fiveAxis); }

void BM_BaselineFirstCallFreshProcess(benchmark::State& s) {
    firstCall(s, [](Fixture& f) { recordBaseline(f.ends); });
}
void BM_ClDrawFirstCallFreshProcess(benchmark::State& s) {
    firstCall(s, [](Fixture& f) { recordPath(f.tag); });
}

void BM_BaselineListCompile(benchmark::State& s) {
    compile(s, [](Fixture& f) { recordBaseline(f.ends); });
}
void BM_ClDrawListCompile(benchmark::State& s) {
    compile(s, [](Fixture& f) { recordPath(f.tag); });
}
void BM_BaselineFrame(benchmark::State& s) {
    frame(s, [](Fixture& f) { recordBaseline(f.ends); });
}
void BM_ClDrawFrame(benchmark::State& s) {
    frame(s, [](Fixture& f) { recordPath(f.tag); });
}

void BM_BaselineFrame5Axis(benchmark::State& s) {
    frame(s, [](Fixture& f) { recordBaseline(f.fiveEnds); });
}
void BM_ClDrawFrame5Axis(benchmark::State& s) {
    frame(s, [](Fixture& f) { recordPath(f.fiveAxis); });
}
void BM_BaselineListCompile5Axis(benchmark::State& s) {
    compile(s, [](Fixture& f) { recordBaseline(f.fiveEnds); });
}
void BM_ClDrawListCompile5Axis(benchmark::State& s) {
    compile(s, [](Fixture& f) { recordPath(f.fiveAxis); });
}
void BM_BaselineViewBox(benchmark::State& s) {
    viewBox(s, [](Fixture& f) { return baselineViewBox(f.ends); });
}
void BM_ClDrawViewBox(benchmark::State& s) {
    viewBox(s, [](Fixture& f) { return pathViewBox(f.tag); });
}
void BM_BaselineViewBox5Axis(benchmark::State& s) {
    viewBox(s, [](Fixture& f) { return baselineViewBox(f.fiveEnds); });
}
void BM_ClDrawViewBox5Axis(benchmark::State& s) {
    viewBox(s, [](Fixture& f) { return pathViewBox(f.fiveAxis); });
}

BENCHMARK(BM_BaselineFirstCallFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK(BM_ClDrawFirstCallFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK(BM_BaselineListCompile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ClDrawListCompile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BaselineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ClDrawFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BaselineListCompile5Axis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ClDrawListCompile5Axis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BaselineFrame5Axis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ClDrawFrame5Axis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ReducedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ReducedFrame5Axis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ReducedBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ReducedBuild5Axis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BaselineViewBox)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ClDrawViewBox)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BaselineViewBox5Axis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ClDrawViewBox5Axis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void printMs(const benchsupport::RateReporter& r, const std::string& name,
             const std::string& base) {
    auto a = r.find(name), b = r.find(base);
    if (a == r.rates.end() || b == r.rates.end()) return;
    std::printf("%-24s %9.1f ms   baseline %9.1f ms   = %.2f x baseline time\n", name.c_str(),
                1000.0 / a->second, 1000.0 / b->second, b->second / a->second);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d-move CL path:\n", kMoves);
    printMs(reporter, "BM_ClDrawFrame", "BM_BaselineFrame");
    printMs(reporter, "BM_ClDrawListCompile", "BM_BaselineListCompile");
    printMs(reporter, "BM_ClDrawFirstCallFreshProcess", "BM_BaselineFirstCallFreshProcess");
    printMs(reporter, "BM_ClDrawViewBox", "BM_BaselineViewBox");
    printMs(reporter, "BM_ReducedFrame", "BM_ClDrawFrame");
    printMs(reporter, "BM_ReducedBuild", "BM_ClDrawListCompile");
    std::printf("\n%d-move five-axis CL path:\n", kMoves);
    printMs(reporter, "BM_ClDrawFrame5Axis", "BM_BaselineFrame5Axis");
    printMs(reporter, "BM_ClDrawListCompile5Axis", "BM_BaselineListCompile5Axis");
    printMs(reporter, "BM_ClDrawViewBox5Axis", "BM_BaselineViewBox5Axis");
    printMs(reporter, "BM_ReducedFrame5Axis", "BM_ClDrawFrame5Axis");
    printMs(reporter, "BM_ReducedBuild5Axis", "BM_ClDrawListCompile5Axis");
    benchmark::Shutdown();
}
