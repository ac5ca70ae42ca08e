// The reduced copy of a path's drawing that the view draws while it moves:
// the scene drawn with it (dqDrawReducedScene) against the scene list
// itself, as real pixels read back, on dense generated programs, a random
// one with every pass switched on, and the samples, in several views. A
// pixel covered in one drawing must have a covered pixel within one pixel
// in the other, and the copy must be much smaller than the path it stands
// for.
#include "HeadlessGL.h"
#include "NcTestSupport.h"

#include "machining/ClReducedPath.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace orvane_testing;
using DQ::ClReducedPath;
using DQ::reducedTolerance;

namespace {

constexpr int kSize = 240;
const std::uint8_t kWhite[4] = {255, 255, 255, 255};

std::string rasterProgram(int rows, int columns, double step) {
    std::string out = "G90 G00 X0. Y0. Z5.\nG01 Z0. F1000.\n";
    char line[96];
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k <= columns; ++k) {
            const double x = r % 2 ? (columns - k) * step : k * step;
            const double y = r * step * 5;
            std::snprintf(line, sizeof line, "X%.4f Y%.4f Z%.4f\n", x, y,
                          std::sin(x * 0.3) * std::cos(y * 0.2));
            out += line;
        }
    return out;
}

// Short moves that tilt A and turn C a little each, through the machine.
std::string fiveAxisProgram(int moves) {
    std::string out = "G90 G01 X0. Y0. Z0. A10. C0.\n";
    char line[96];
    for (int k = 1; k < moves; ++k) {
        const double x = (k % 400) * 0.05, y = (k / 400) * 0.4;
        std::snprintf(line, sizeof line, "X%.3f Y%.3f A%.3f C%.3f\n", (k / 400) % 2 ? 20 - x : x, y,
                      10 + (k % 40) * 0.25, (k % 1440) * 0.25);
        out += line;
    }
    return out;
}

// One loop of lines and arcs with C following it, run `times` times over
// the same ground, as a chamfer pass repeated.
std::string loopProgram(int times) {
    std::string out = "G90 G00 X0. Y-20. Z5. A30. C0.\nG01 Z0. F500.\n";
    for (int k = 0; k < times; ++k)
        out += "G01 X10. Y-20. C0.\nG03 X20. Y-10. I0. J10. C90.\nG01 Y10.\n"
               "G03 X10. Y20. I-10. J0. C180.\nG01 X-10.\nG03 X-20. Y10. I0. J-10. C270.\n"
               "G01 Y-10.\nG03 X-10. Y-20. I10. J0. C360.\nG01 X0. C360.\nG01 C0.\n";
    return out;
}

// Rapids, lines and arcs in all three planes, with rotary moves among them.
std::string randomProgram(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(-20, 20), angle(-60, 60);
    std::string out = "G90 G00 X0. Y0. Z0.\n";
    char line[160];
    for (int k = 0; k < 400; ++k) {
        const int kind = int(rng() % 6);
        if (kind == 0)
            std::snprintf(line, sizeof line, "G00 X%.3f Y%.3f Z%.3f\n", pos(rng), pos(rng),
                          pos(rng) / 4);
        else if (kind <= 2)
            std::snprintf(line, sizeof line, "G01 X%.3f Y%.3f Z%.3f A%.2f\n", pos(rng), pos(rng),
                          pos(rng) / 4, angle(rng));
        else
            std::snprintf(line, sizeof line, "G%d G%d X%.3f Y%.3f Z%.3f I%.3f J%.3f K%.3f\n",
                          17 + int(rng() % 3), kind == 3 ? 2 : 3, pos(rng), pos(rng), pos(rng),
                          pos(rng) / 2, pos(rng) / 2, pos(rng) / 2);
        out += line;
    }
    return out;
}

std::string sample(const std::string& name) {
    std::ifstream in(std::string(ORVANE_TEST_DIR) + "/../../../samples/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pixels covered in `a` with no covered pixel within one pixel in `b`.
int strayPixels(const Image& a, const Image& b) {
    int stray = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.covered(x, y, kWhite)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near =
                        u >= 0 && v >= 0 && u < b.width && v < b.height && b.covered(u, v, kWhite);
                }
            if (!near) ++stray;
        }
    return stray;
}

void select(unsigned tag, unsigned type) { dqSelectFigure(1, &tag, type); }

// Everything but the test's own paths is hidden, so the frame shows them
// alone.
void hideTheScene() {
    for (unsigned t = 2; t < dqGetHighestTag(); ++t)
        if (dqGetClass(t) < 1000) select(t, 0);
}

int coveredCount(const Image& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += image.covered(x, y, kWhite);
    return n;
}

class ReducedPath : public nctest::SessionTest {
protected:
    void SetUp() override {
        nctest::SessionTest::SetUp();
        ASSERT_TRUE(gl.ok()) << gl.error();
        glViewport(0, 0, kSize, kSize);
        glClearColor(1, 1, 1, 1);
        hideTheScene();
    }

    unsigned path(const std::string& program, std::vector<std::pair<unsigned, unsigned>> switches) {
        const unsigned tag = load(program);
        EXPECT_NE(tag, 0u);
        const unsigned ints = dqGetChild(tag, 0, 0, dqCClassIntList, nullptr);
        for (auto [entry, value] : switches) dqSetIntListElem(ints, entry, value);
        const unsigned reals = dqGetChild(tag, 0, 0, dqCClassRealList, nullptr);
        dqSetRealListElem(reals, 18, 2.0); // tool-axis vectors of some length
        return tag;
    }

    // The view: the path's box (from its full drawing) `zoom` times
    // magnified about its centre, turned by the angles (degrees) about X
    // then Z.
    void view(unsigned tag, double zoom, double aboutX, double aboutZ) {
        ClReducedPath full;
        ASSERT_TRUE(full.build(tag, 1e-9));
        double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
        for (std::size_t i = 0; i < full.vertexCount(); ++i)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], double(full.xyz()[3 * i + k]));
                hi[k] = std::max(hi[k], double(full.xyz()[3 * i + k]));
            }
        double radius = 0;
        for (int k = 0; k < 3; ++k) radius = std::max(radius, (hi[k] - lo[k]) / 2);
        const double half = radius * 1.8 / zoom;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, -100 * radius - 1, 100 * radius + 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(aboutX, 1, 0, 0);
        glRotated(aboutZ, 0, 0, 1);
        glTranslated(-(lo[0] + hi[0]) / 2, -(lo[1] + hi[1]) / 2, -(lo[2] + hi[2]) / 2);
    }

    Image frame(bool reduced) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        if (reduced) {
            dqDrawReducedScene();
        } else {
            // The scene list follows what is hidden; the figures' lists
            // are rebuilt only where the test refreshed them.
            glDeleteLists(1, 1);
            dqCreateDisplayList();
            glCallList(1);
        }
        glPopMatrix();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return readImage(gl);
    }

    // The two frames of the path in each view agree within a pixel.
    void expectWithinAPixel(unsigned tag, const std::string& what) {
        const double views[][3] = {{1, 0, 0}, {1, -60, 30}, {3, 35, -70}, {0.4, -90, 0}};
        for (const auto& v : views) {
            view(tag, v[0], v[1], v[2]);
            const Image full = frame(false), reduced = frame(true);
            const std::string where = what + ", zoom " + std::to_string(v[0]) + ", turned " +
                                      std::to_string(v[1]) + "/" + std::to_string(v[2]);
            EXPECT_GT(coveredCount(full), 0) << where;
            EXPECT_EQ(strayPixels(full, reduced), 0) << where << ": drawn in full, missing";
            EXPECT_EQ(strayPixels(reduced, full), 0) << where << ": drawn reduced, not in full";
            if (HasFailure()) {
                writePpm(full, "/tmp/ORreduced-full.ppm");
                writePpm(reduced, "/tmp/ORreduced-copy.ppm");
                return;
            }
        }
    }

    HeadlessGL gl{kSize, kSize};
};

TEST_F(ReducedPath, DenseProgramsDrawWithinAPixelFromAFractionOfTheVertices) {
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::pair<unsigned, unsigned>> switches;
        double mostKept; // of the full drawing's vertices, in the fitted view
    };
    const Case cases[] = {
        {"three-axis raster, end points", rasterProgram(40, 1200, 0.01), {{1, 1}}, 0.5},
        {"three-axis raster, lines only", rasterProgram(40, 1200, 0.01), {{1, 0}}, 0.1},
        {"five-axis zigzag", fiveAxisProgram(20000), {{1, 0}}, 0.2},
        {"a five-axis loop run 300 times", loopProgram(300), {{1, 1}}, 0.02},
    };
    for (const Case& c : cases) {
        // A new scene reuses the tags, so the old one's lists must go.
        glDeleteLists(1, dqGetHighestTag() + 64);
        dqCreateSession();
        hideTheScene();
        const unsigned tag = path(c.program, c.switches);
        view(tag, 1, 0, 0);
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        const double pixelsPerUnit = projection[0] * kSize / 2;
        ClReducedPath copy;
        ASSERT_TRUE(copy.build(tag, reducedTolerance(pixelsPerUnit))) << c.what;
        EXPECT_LT(double(copy.vertexCount()), c.mostKept * double(copy.fullVertexCount()))
            << c.what << ": " << copy.vertexCount() << " of " << copy.fullVertexCount();
        expectWithinAPixel(tag, c.what);
    }
}

TEST_F(ReducedPath, EveryPassOfARandomProgramDrawsWithinAPixel) {
    for (unsigned seed : {1u, 2u, 3u}) {
        // Rapids, end points, tool axes and every marker.
        const unsigned tag = path(randomProgram(seed),
                                  {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
        expectWithinAPixel(tag, "random program " + std::to_string(seed));
        // The strips that the rapid moves cut apart are drawn as one
        // primitive per pass: strips and tool axes, rapids, end points,
        // markers.
        ClReducedPath copy;
        ASSERT_TRUE(copy.build(tag, 0.01));
        EXPECT_LE(copy.runs().size(), 4u);
        select(tag, 0);
    }
}

TEST_F(ReducedPath, SamplesDrawWithinAPixel) {
    for (const char* name : {"mill-3axis.nc", "mill-5axis.nc", "pocket.nc", "drill-contour.nc"}) {
        const unsigned tag = path(sample(name), {{0, 1}});
        expectWithinAPixel(tag, name);
        select(tag, 0);
    }
}

TEST_F(ReducedPath, ACopyFollowsTheTraceAndTheSelection) {
    const unsigned tag = path(rasterProgram(10, 200, 0.05), {{1, 1}});
    view(tag, 1, 20, 20);
    frame(true); // builds the copy
    // A trace that has run part of the way redraws the path's list; the
    // copy must show the same part.
    dqStartCLTrace(tag);
    for (int i = 0; i < 300; ++i) dqGoCLNextTrace(tag);
    unsigned name = tag;
    dqRefreshFigure(1, &name);
    expectWithinAPixel(tag, "part of a trace");
    // Selected, the path takes the highlight of its pre-draw list.
    select(tag, 4);
    unsigned pre = tag + 1;
    dqRefreshFigure(1, &pre);
    expectWithinAPixel(tag, "selected");
}

} // namespace
