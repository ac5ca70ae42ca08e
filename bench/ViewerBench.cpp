// The GUI program as the user waits for it, run under xvfb-run -a with the
// real application, frame, document and view:
//
//   frame   one repaint of the 1280 x 800 view showing the five-axis sample
//           scaled to 1 000 000 moves and a 1 000 000-triangle STL model,
//           display lists already built: from view.update() to the frame
//           swapped on screen (paintGL, then composition into the window).
//           Baseline: the same repaint of the empty scene in the same
//           window, which carries the window's own cost of a frame
//           (composition, the swap through Xvfb), so the ratio is what the
//           scene adds.
//   drag    the same scene rotated by a middle-button drag, a frame for
//           each mouse move of 4 pixels (from the move to the frame
//           swapped): the paths are drawn from their reduced copies then.
//           Baseline: the frame at rest in the same run; also the frame
//           after the release, which draws the path in full again, and
//           the first move's frame, which builds the copy.
//   open    Open of a 100 MB NC program (document().openDocument, whose
//           load job is collected at once, which builds the display lists)
//           to the first frame swapped afterwards; as the first open of a fresh
//           process and again in a warm one; for the five-axis sample
//           scaled up and for a three-axis finishing raster of its own.
//           Baselines: reading the same file with fgets, and `orvane-cli
//           render` of the same program to a 1280 x 800 PNG as a
//           subprocess (start, load, draw, write). In further fresh
//           processes the open is taken apart into the front end's load
//           (feAddLoadFile), the display-list build and fit
//           (frame.rebuildAndFitAllViews) and the first frame. The fresh
//           process's peak memory after the open is printed beside the
//           file's size.
//
// Every figure is repeated; the median is printed with the smallest and
// largest run. Environment: ORVANE_BENCH_MOVES (frame scene, 1000000),
// ORVANE_BENCH_MB (open, 100), ORVANE_BENCH_REPEATS (frames, 15),
// ORVANE_BENCH_OPENS (opens, 3); ORVANE_BENCH_RASTER_SCENE=1 makes the frame
// scene's program the three-axis raster of ORVANE_BENCH_MB instead.
#include "BenchSupport.h"
#include "HeightFieldStl.h"

#include "app/COrvaneApp.h"
#include "app/Prompter.h"
#include "document/COrvaneDoc.h"
#include "frame/CMainFrame.h"
#include "view/COrvaneView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QSettings>
#include <fendal.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using benchsupport::inFreshProcess;
using benchsupport::wallSeconds;

const std::string kBin = ORVANE_BIN_DIR;
const std::string kSamples = std::string(ORVANE_SOURCE_DIR) + "/samples";
constexpr int kViewWidth = 1280, kViewHeight = 800;

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n > 0 ? n : fallback;
}

// [SECTION] Statistics ---------------------------------------------------------

struct Summary {
    double median = NAN, low = NAN, high = NAN;
    int count = 0;
};

Summary summarise(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !(v >= 0); }),
                 values.end());
    Summary s;
    s.count = int(values.size());
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

// "name   median ms  [low .. high]  (n runs)"
void printTime(const char* name, const Summary& s) {
    std::printf("  %-44s %10.1f ms  [%.1f .. %.1f]  (%d runs)\n", name, s.median * 1e3, s.low * 1e3,
                s.high * 1e3, s.count);
}

void printRatio(const char* name, const Summary& a, const char* baseline, const Summary& b) {
    std::printf("  %-44s %10.2f x %s\n", name, a.median / b.median, baseline);
}

// [SECTION] Input files --------------------------------------------------------

std::string makeTempDir() {
    char name[] = "/tmp/ORvbenchXXXXXX";
    return mkdtemp(name) ? std::string(name) : std::string();
}

// The five-axis sample scaled up to at least `moves` moves (its chamfer
// loop repeated), as the other benchmarks make it.
bool writeScaledProgram(const std::string& path, long moves) {
    const std::string command = "python3 '" + kSamples + "/generate.py' --moves " +
                                std::to_string(moves) + " > '" + path + "'";
    return std::system(command.c_str()) == 0;
}

long fileBytes(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// A program of about `megabytes` MB: the generator writes some 52 bytes a
// move, so the move count is taken from a measured small program.
bool writeProgramOfSize(const std::string& path, long megabytes) {
    const std::string probe = path + ".probe";
    if (!writeScaledProgram(probe, 10000)) return false;
    const double bytesPerMove = double(fileBytes(probe)) / 10000.0;
    std::remove(probe.c_str());
    return writeScaledProgram(path, long(std::ceil(megabytes * 1e6 / bytesPerMove)));
}

// A three-axis finishing raster of about `megabytes` MB: rows 0.1 apart
// across the part's footprint, a point every 0.1 along them on a gently
// curved surface, as a CAM system writes a ball-end finish (some 27 bytes
// a move).
bool writeThreeAxisProgram(const std::string& path, long megabytes) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fputs("%\nO1000\nG90 G17 G21\nG00 X-50. Y-40. Z10.\nG01 Z0. F2000.\n", f);
    const long bytes = megabytes * 1000000;
    for (long row = 0; std::ftell(f) < bytes; ++row) {
        const double y = -40.0 + 0.1 * double(row % 800);
        for (int k = 0; k <= 1000; ++k) {
            const double x = row % 2 ? 50.0 - 0.1 * k : -50.0 + 0.1 * k;
            const double z = -2.0 + std::sin(x * 0.05) * std::cos(y * 0.07);
            std::fprintf(f, "X%.3f Y%.3f Z%.4f\n", x, y, z);
        }
    }
    std::fputs("G00 Z10.\nM30\n%\n", f);
    return std::fclose(f) == 0;
}

// The process's peak resident memory so far, in MB (VmHWM), or -1.
double peakMegabytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024.0;
}

// About a million triangles (708 x 708 cells, two each), a gentle wave over
// the part's footprint under it.
bool writeMillionTriangleStl(const std::string& path) {
    return orvane_testing::writeHeightFieldStl(
        path, -50.0, -40.0, 100.0, 708,
        [](double x, double y) { return -45.0 + 2.0 * std::sin(x * 0.2) * std::cos(y * 0.2); });
}

// [SECTION] Baselines ----------------------------------------------------------

// Plain C reading of the file, line by line, as a reader without any
// parsing would go through it.
double fgetsSeconds(const std::string& path) {
    const double t0 = wallSeconds();
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[1024];
    volatile long lines = 0;
    while (std::fgets(line, sizeof line, f)) lines = lines + 1;
    std::fclose(f);
    return wallSeconds() - t0;
}

// Runs a program with its output thrown away; wall seconds, or -1.
double spawnSeconds(std::vector<std::string> args) {
    const double t0 = wallSeconds();
    const int status = benchsupport::runQuietly(std::move(args));
    const double t = wallSeconds() - t0;
    return status == 0 ? t : -1;
}

// [SECTION] The program --------------------------------------------------------

// Answers every question with a fixed answer; no dialogs in a benchmark.
class FixedPrompter : public Prompter {
public:
    bool answer = false;
    bool askYesNo(QWidget*, const QString&) override { return answer; }
    void inform(QWidget*, const QString& text, bool) override {
        std::fprintf(stderr, "viewer says: %s\n", text.toUtf8().constData());
    }
    QStringList openFileNames(QWidget*, const QString&, bool) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
};

// The real program, started as main() starts it, with its working file in
// the benchmark's folder and the view made 1280 x 800.
class Program {
public:
    // The settings and the working file stay in the benchmark's folder.
    Program(const std::string& dir, const std::string& workingName, int& argc, char** argv) {
        COrvaneApp::prepareGraphics();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir));
        StartOptions options;
        options.workingFile = QString::fromStdString(dir + "/" + workingName);
        options.prompter = &prompter;
        app = new COrvaneApp(argc, argv, options);
        ok = app->initInstance();
        if (!ok) return;
        QApplication::setActiveWindow(frame());
        sizeView();
        // The window's first frame (the empty scene) before anything is timed.
        ok = frameSeconds().shown >= 0;
    }
    ~Program() {
        if (app) app->closeMainFrame();
        delete app;
    }
    CMainFrame* frame() const { return app->mainFrame(); }
    COrvaneView& view() const { return *frame()->activeView(); }

    // Grows or shrinks the window until the view itself is 1280 x 800.
    void sizeView() {
        frame()->resize(kViewWidth + 400, kViewHeight + 300);
        for (int i = 0; i < 5; ++i) {
            settle();
            const QSize have = view().size();
            if (have == QSize(kViewWidth, kViewHeight)) break;
            frame()->resize(frame()->size() + QSize(kViewWidth, kViewHeight) - have);
        }
        settle();
    }
    static void settle() {
        const double until = wallSeconds() + 0.1;
        while (wallSeconds() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    struct FrameTimes {
        double painted = -1; // paintGL done, composition about to start
        double shown = -1;   // the window's buffers swapped
    };
    // Waits for the next frame of the view; times from `start`.
    FrameTimes waitForFrame(double start) {
        FrameTimes t;
        auto a = QObject::connect(&view(), &QOpenGLWidget::aboutToCompose, [&] {
            if (t.painted < 0) t.painted = wallSeconds() - start;
        });
        auto b = QObject::connect(&view(), &QOpenGLWidget::frameSwapped, [&] {
            if (t.shown < 0) t.shown = wallSeconds() - start;
        });
        const double deadline = wallSeconds() + 120;
        while (t.shown < 0 && wallSeconds() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        QObject::disconnect(a);
        QObject::disconnect(b);
        return t;
    }
    // One repaint as after any change of the scene or the camera.
    FrameTimes frameSeconds() {
        const double start = wallSeconds();
        view().update();
        return waitForFrame(start);
    }

    // A middle-button drag over the view: press, moves of 4 pixels to the
    // right, release; each step's frame timed from its event.
    FrameTimes mouse(QEvent::Type type, QPointF at) {
        const double start = wallSeconds();
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MiddleButton;
        QMouseEvent event(type, at, view().mapToGlobal(at), Qt::MiddleButton, held, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
        if (type == QEvent::MouseButtonPress) return {0, 0};
        return waitForFrame(start);
    }

    FixedPrompter prompter;
    COrvaneApp* app = nullptr;
    bool ok = false;
};

struct OpenTimes {
    double open = -1;   // the load job collected: loaded, lists built, fitted
    double drawn = -1;  // the first paintGL after it finished
    double shown = -1;  // that frame swapped on screen: what the user waits for
    double peakMB = -1; // the process's peak memory once the frame was shown
};

OpenTimes timeOpen(Program& program, const std::string& path) {
    OpenTimes t;
    const double start = wallSeconds();
    if (!program.frame()->document().openDocument(QString::fromStdString(path))) return t;
    // An NC program is read by a background job; the frame's timer would
    // collect it within half a second. Waiting for it here times the work
    // rather than the timer's phase.
    program.frame()->finishJobs();
    t.open = wallSeconds() - start;
    const Program::FrameTimes frame = program.waitForFrame(start);
    t.drawn = frame.painted;
    t.shown = frame.shown;
    t.peakMB = peakMegabytes();
    return t;
}

// The same work as the open, step by step through the calls the open makes.
struct SplitTimes {
    double load = -1, build = -1, frame = -1;
};

SplitTimes timeOpenSteps(Program& program, const std::string& path) {
    SplitTimes t;
    double t0 = wallSeconds();
    if (feAddLoadFile(const_cast<char*>(path.c_str()), program.frame()->progress()) < 0) return t;
    t.load = wallSeconds() - t0;
    t0 = wallSeconds();
    program.frame()->rebuildAndFitAllViews();
    t.build = wallSeconds() - t0;
    t0 = wallSeconds();
    t.frame = program.waitForFrame(t0).shown;
    return t;
}

template <class T, class F> std::vector<T> repeat(int n, F f) {
    std::vector<T> out;
    for (int i = 0; i < n; ++i) out.push_back(f());
    return out;
}

template <class T> std::vector<double> field(const std::vector<T>& runs, double T::*member) {
    std::vector<double> out;
    for (const T& r : runs) out.push_back(r.*member);
    return out;
}

// The fresh opens of one program, their steps and their baselines.
struct OpenRuns {
    std::string what;
    double megabytes = 0;
    std::vector<OpenTimes> fresh;
    std::vector<SplitTimes> steps;
    std::vector<double> fgets, cli;
};

OpenRuns measureOpens(const std::string& path, const char* what, int opens, const std::string& dir,
                      int& argc, char** argv) {
    OpenRuns r;
    r.what = what;
    r.megabytes = fileBytes(path) / 1e6;
    std::printf("fresh processes: open of the %.0f MB %s program, %d times, then its steps ...\n",
                r.megabytes, what, opens);
    std::fflush(stdout);
    r.fresh = repeat<OpenTimes>(opens, [&] {
        return inFreshProcess([&] {
            auto* program =
                new Program(dir, "Fresh" + std::to_string(getpid()) + ".mcv", argc, argv);
            return program->ok ? timeOpen(*program, path) : OpenTimes{};
        });
    });
    r.steps = repeat<SplitTimes>(opens, [&] {
        return inFreshProcess([&] {
            auto* program =
                new Program(dir, "Fresh" + std::to_string(getpid()) + ".mcv", argc, argv);
            return program->ok ? timeOpenSteps(*program, path) : SplitTimes{};
        });
    });
    r.fgets = repeat<double>(opens, [&] { return fgetsSeconds(path); });
    const std::string png = dir + "/render.png";
    r.cli = repeat<double>(opens, [&] {
        return spawnSeconds(
            {kBin + "/orvane-cli", "render", "--size", "1280x800", "-o", png, path});
    });
    return r;
}

void reportOpens(const OpenRuns& r, const std::vector<OpenTimes>& warmOpens) {
    std::printf(" %s program, %.0f MB:\n", r.what.c_str(), r.megabytes);
    const Summary fresh = summarise(field(r.fresh, &OpenTimes::shown));
    const Summary fg = summarise(r.fgets), cli = summarise(r.cli);
    printTime("fresh process: loaded, lists built", summarise(field(r.fresh, &OpenTimes::open)));
    printTime("fresh process: first paintGL done", summarise(field(r.fresh, &OpenTimes::drawn)));
    printTime("fresh process: first frame shown", fresh);
    if (!warmOpens.empty()) {
        printTime("warm process: loaded, lists built",
                  summarise(field(warmOpens, &OpenTimes::open)));
        printTime("warm process: first frame shown",
                  summarise(field(warmOpens, &OpenTimes::shown)));
    }
    printTime("baseline: fgets of the file", fg);
    printTime("baseline: orvane-cli render 1280x800 PNG", cli);
    printRatio("fresh open to first frame", fresh, "fgets", fg);
    printRatio("fresh open to first frame", fresh, "orvane-cli render", cli);
    if (!warmOpens.empty())
        printRatio("warm open to first frame", summarise(field(warmOpens, &OpenTimes::shown)),
                   "fgets", fg);
    const Summary peak = summarise(field(r.fresh, &OpenTimes::peakMB));
    std::printf("  %-44s %10.0f MB  [%.0f .. %.0f]  = %.2f x the file\n",
                "fresh process: peak memory after the open", peak.median, peak.low, peak.high,
                peak.median / r.megabytes);
    std::printf("  where a fresh open's time goes (the same calls, one by one):\n");
    printTime("load (feAddLoadFile)", summarise(field(r.steps, &SplitTimes::load)));
    printTime("display lists + fit (rebuildAndFitAllViews)",
              summarise(field(r.steps, &SplitTimes::build)));
    printTime("first frame (draw, compose, swap)", summarise(field(r.steps, &SplitTimes::frame)));
}

} // namespace

int main(int argc, char** argv) {
    const long moves = envNumber("ORVANE_BENCH_MOVES", 1000000);
    const long megabytes = envNumber("ORVANE_BENCH_MB", 100);
    const int frames = int(envNumber("ORVANE_BENCH_REPEATS", 15));
    const int opens = int(envNumber("ORVANE_BENCH_OPENS", 3));

    const std::string dir = makeTempDir();
    const std::string sceneProgram = dir + "/scaled.nc", bigProgram = dir + "/big.nc",
                      threeAxisProgram = dir + "/raster.nc", model = dir + "/model.stl";
    // Qt wants a private runtime folder; the benchmark's own (mode 0700) does.
    if (!std::getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    std::printf("writing the inputs into %s ...\n", dir.c_str());
    std::fflush(stdout);
    const bool rasterScene = envNumber("ORVANE_BENCH_RASTER_SCENE", 0) == 1;
    const bool sceneWritten = rasterScene ? writeThreeAxisProgram(sceneProgram, megabytes)
                                          : writeScaledProgram(sceneProgram, moves);
    if (dir.empty() || !sceneWritten || !writeProgramOfSize(bigProgram, megabytes) ||
        !writeThreeAxisProgram(threeAxisProgram, megabytes) || !writeMillionTriangleStl(model)) {
        std::fprintf(stderr, "cannot write the inputs\n");
        return 1;
    }
    const std::string sceneWhat =
        rasterScene ? "a three-axis raster of " + std::to_string(megabytes) + " MB"
                    : "the five-axis sample scaled to " + std::to_string(moves) + " moves";
    std::printf("  frame scene: %s (%s, %.1f MB) and %s (1002528 triangles)\n",
                sceneProgram.c_str(), sceneWhat.c_str(), fileBytes(sceneProgram) / 1e6,
                model.c_str());
    std::printf("  open:        %s (five-axis, %.1f MB), %s (three-axis, %.1f MB)\n\n",
                bigProgram.c_str(), fileBytes(bigProgram) / 1e6, threeAxisProgram.c_str(),
                fileBytes(threeAxisProgram) / 1e6);
    std::fflush(stdout);

    // [SECTION] Fresh processes, forked before this process starts any Qt.
    // Each child leaves without the close flow (inFreshProcess ends it):
    // saving a 100 MB scene to the working file is not what is timed.
    const OpenRuns fiveAxis = measureOpens(bigProgram, "five-axis", opens, dir, argc, argv);
    const OpenRuns threeAxis = measureOpens(threeAxisProgram, "three-axis", opens, dir, argc, argv);

    // [SECTION] The program in this process.
    std::vector<OpenTimes> warmOpens;
    std::vector<double> emptyFrames, emptyPaints, sceneFrames, scenePaints, dragFrames, dragPaints;
    double sceneFirstFrame = -1, firstDragFrame = -1, releaseFrame = -1;
    QSize viewSize;
    {
        Program program(dir, "Orvane.mcv", argc, argv);
        if (!program.ok) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        viewSize = program.view().size() * program.view().devicePixelRatioF();
        for (int i = 0; i < frames; ++i) {
            const auto t = program.frameSeconds();
            emptyFrames.push_back(t.shown);
            emptyPaints.push_back(t.painted);
        }
        // Warm opens: the program already ran one; each starts from an
        // empty scene (New), as the user would.
        program.prompter.answer = true;
        for (int i = 0; i < opens; ++i) {
            program.frame()->document().onNewDocument();
            program.waitForFrame(wallSeconds());
            warmOpens.push_back(timeOpen(program, bigProgram));
        }
        program.frame()->document().onNewDocument();
        program.waitForFrame(wallSeconds());
        // The frame scene: program and model; the model is imported beside
        // the program (No: keep what is loaded).
        std::printf("loading the frame scene ...\n");
        std::fflush(stdout);
        timeOpen(program, sceneProgram);
        program.prompter.answer = false;
        const double importStart = wallSeconds();
        program.frame()->document().importFiles({QString::fromStdString(model)});
        // The model is read by a background job, and the views stay frozen
        // (each frame draws nothing) until it is collected: collect it
        // here, or the frames below would time empty paints and then the
        // job's rebuild.
        program.frame()->finishJobs();
        sceneFirstFrame = program.waitForFrame(importStart).shown;
        for (int i = 0; i < frames; ++i) {
            const auto t = program.frameSeconds();
            sceneFrames.push_back(t.shown);
            scenePaints.push_back(t.painted);
        }
        QPointF at(kViewWidth / 4.0, kViewHeight / 2.0);
        program.mouse(QEvent::MouseButtonPress, at);
        at.rx() += 4;
        firstDragFrame = program.mouse(QEvent::MouseMove, at).shown;
        for (int i = 0; i < frames; ++i) {
            at.rx() += 4;
            const auto t = program.mouse(QEvent::MouseMove, at);
            dragFrames.push_back(t.shown);
            dragPaints.push_back(t.painted);
        }
        releaseFrame = program.mouse(QEvent::MouseButtonRelease, at).shown;
        program.frame()->document().onNewDocument();
    }

    // [SECTION] Report.
    std::printf("\n(a) frame of the %dx%d view (update() to the frame swapped; 'paint' is up to\n"
                "    paintGL done, before the window is composed), %s + 1002528 triangles:\n",
                viewSize.width(), viewSize.height(), sceneWhat.c_str());
    const Summary empty = summarise(emptyFrames), scene = summarise(sceneFrames);
    printTime("empty scene: frame", empty);
    printTime("empty scene: paint", summarise(emptyPaints));
    printTime("scene: frame", scene);
    printTime("scene: paint", summarise(scenePaints));
    std::printf("  %-44s %10.1f ms\n", "scene: model import to its first frame",
                sceneFirstFrame * 1e3);
    printRatio("scene frame", scene, "the empty scene's frame", empty);
    std::printf("  %-44s %10.1f frames/s\n", "scene", 1.0 / scene.median);
    const Summary drag = summarise(dragFrames);
    printTime("scene while dragging: frame", drag);
    printTime("scene while dragging: paint", summarise(dragPaints));
    std::printf("  %-44s %10.1f ms\n", "first drag frame (builds the reduced copy)",
                firstDragFrame * 1e3);
    std::printf("  %-44s %10.1f ms\n", "frame after the release (full path)", releaseFrame * 1e3);
    printRatio("dragging frame", drag, "the scene's frame at rest", scene);
    std::printf("  %-44s %10.1f frames/s\n", "scene while dragging", 1.0 / drag.median);

    std::printf("\n(b) Open of a 100 MB program to its first frame shown:\n");
    reportOpens(fiveAxis, warmOpens);
    reportOpens(threeAxis, {});

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
