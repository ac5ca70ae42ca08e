// The checks with their broad phase against the plain path that renders
// every model into the whole window: random programs walked over random
// scenes of blocks, cones, spheres and STL surfaces, placed, tilted, hidden
// and mounted on the machine, with random cutters, pixel sizes, offsets and
// margins. Every check is run on every sub-step of every move, and the two
// paths must agree on each answer; findings (move, check, position) follow
// from those answers, so they agree too.
#include "machining/CheckBroadPhase.h"
#include "HeadlessGL.h"
#include "HeightFieldStl.h"
#include "korvex.h"
#include "machining/CheckRegion.h"
#include "shapes/Placement.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace orvane_testing;

namespace {

constexpr int kWindow = 256; // no check window of these tests is larger

struct Check {
    const char* name;
    bool (*pixel)(unsigned*);
    void (*prepare)(const double*, const double*);
    bool (*run)();
};
const Check kChecks[3] = {
    {"cutting", dqGetCuttingCheckPixel, dqSetCuttingCheck, dqRunCuttingCheck},
    {"shank", dqGetShankInterferenceCheckPixel, dqSetShankInterferenceCheck,
     dqRunShankInterferenceCheck},
    {"holder", dqGetHolderInterferenceCheckPixel, dqSetHolderInterferenceCheck,
     dqRunHolderInterferenceCheck},
};

unsigned realList(unsigned tag) { return dqGetChild(tag, 0, 0, dqCClassRealList, nullptr); }

using Rng = std::mt19937;
double uniform(Rng& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
bool chance(Rng& rng, double p) { return uniform(rng, 0, 1) < p; }

// A placement at p, upright or turned about a random axis.
void place(Rng& rng, unsigned tag, double x, double y, double z, bool tilt) {
    DQ::Placement pl = DQ::Placement::identity();
    pl.position[0] = x;
    pl.position[1] = y;
    pl.position[2] = z;
    if (tilt) {
        const double a = uniform(rng, -1.2, 1.2), b = uniform(rng, 0, 2 * std::numbers::pi);
        // Axis tilted by a towards direction b; reference perpendicular to it.
        const double ax[3] = {std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a)};
        const double ref[3] = {std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), -std::sin(a)};
        std::copy(ax, ax + 3, pl.axis);
        std::copy(ref, ref + 3, pl.reference);
    }
    dqAllocChild(tag, 0, 0, dqCClassPlacement, &pl);
}

unsigned surface(Rng& rng, const std::string& dir, int serial) {
    const std::string name = dir + "broad-phase-surface-" + std::to_string(serial) + ".stl";
    const double side = uniform(rng, 20, 60), z = uniform(rng, -4, 2);
    const double fx = uniform(rng, 0.1, 0.8), fy = uniform(rng, 0.1, 0.8), h = uniform(rng, 0, 3);
    const int cells = std::uniform_int_distribution<int>(4, 40)(rng);
    const bool written =
        writeHeightFieldStl(name, -side / 2, -side / 2, side, cells, [&](double x, double y) {
            return z + h * std::sin(x * fx) * std::cos(y * fy);
        });
    if (!written) return 0;
    const unsigned tag = dqCreateSTLFromFile(name.c_str(), nullptr);
    std::remove(name.c_str());
    return tag;
}

// Blocks, cones and spheres scattered over the area the programs move in,
// one or two STL surfaces; some tilted, one perhaps hidden, one perhaps
// riding on a machine axis.
void randomScene(Rng& rng) {
    std::vector<unsigned> figures;
    const int blocks = std::uniform_int_distribution<int>(2, 5)(rng);
    for (int i = 0; i < blocks; ++i) {
        const unsigned tag =
            dqCreateBlock(uniform(rng, 1, 20), uniform(rng, 1, 20), uniform(rng, 1, 15));
        place(rng, tag, uniform(rng, -30, 30), uniform(rng, -30, 30), uniform(rng, -10, 5),
              chance(rng, 0.4));
        figures.push_back(tag);
    }
    if (chance(rng, 0.6)) {
        const unsigned tag =
            dqCreateCone(uniform(rng, 0, 6), uniform(rng, 1, 10), uniform(rng, 2, 12));
        place(rng, tag, uniform(rng, -25, 25), uniform(rng, -25, 25), uniform(rng, -5, 10),
              chance(rng, 0.5));
        figures.push_back(tag);
    }
    if (chance(rng, 0.6)) {
        const unsigned tag = dqCreateSphere(uniform(rng, 1, 12));
        place(rng, tag, uniform(rng, -25, 25), uniform(rng, -25, 25), uniform(rng, -5, 15), false);
        figures.push_back(tag);
    }
    const int surfaces = std::uniform_int_distribution<int>(1, 2)(rng);
    for (int i = 0; i < surfaces; ++i) {
        const unsigned tag = surface(rng, testing::TempDir(), i);
        ASSERT_NE(tag, 0u);
        place(rng, tag, uniform(rng, -10, 10), uniform(rng, -10, 10), uniform(rng, -3, 3),
              chance(rng, 0.4));
        figures.push_back(tag);
    }
    if (chance(rng, 0.3)) {
        unsigned hidden = figures[rng() % figures.size()];
        dqSelectFigure(1, &hidden, 0);
    }
    if (chance(rng, 0.3)) {
        const unsigned level = rng() % 7;
        dqAllocChild(figures[rng() % figures.size()], 0, 0, dqCClassAxisMount, &level);
    }
}

// A random cutter and random check parameters; pixel sizes keep every
// window within the test's surface.
struct Margins {
    double cutting, shankRadial, shankAxial, holderRadial, holderAxial;
};

void randomTool(Rng& rng, const Margins& m) {
    const unsigned cutter = dqGetParamTag(dqCParamCutter);
    dqSetCutterType(cutter, 1 + rng() % 3);
    const double d = uniform(rng, 2, 10);
    dqSetCutterDiameter(cutter, d);
    dqSetCutterCornerR(cutter, uniform(rng, 0.1, d / 2));
    dqSetCutterEffectiveLength(cutter, uniform(rng, 2, 15));
    dqSetToolPosition();
    const unsigned list = realList(cutter), holder = realList(dqGetParamTag(dqCParamHolder));
    dqSetRealListElem(list, 2, uniform(rng, -0.3, 0.3)); // tip offset
    dqSetRealListElem(list, 4, m.cutting);
    dqSetRealListElem(list, 7, m.shankRadial);
    dqSetRealListElem(list, 8, m.shankAxial);
    dqSetRealListElem(holder, 3, m.holderRadial);
    dqSetRealListElem(holder, 4, m.holderAxial);
    // Each window at most kWindow pixels: p >= width / (kWindow - 1).
    dqSetRealListElem(list, 3, uniform(rng, 0.04, 0.1));
    dqSetRealListElem(list, 6, uniform(rng, 0.04, 0.1));
    dqSetRealListElem(holder, 2, uniform(rng, 0.15, 0.5));
    const DQ::CheckKind kinds[3] = {DQ::CheckKind::Cutting, DQ::CheckKind::Shank,
                                    DQ::CheckKind::Holder};
    const unsigned entries[3][2] = {{0, 3}, {0, 6}, {1, 2}}; // list (cutter 0, holder 1), entry
    for (int c = 0; c < 3; ++c) {
        const double width = 2 * std::fabs(DQ::checkRegion(kinds[c]).r);
        const double p = DQ::checkPixelSize(kinds[c]);
        if (width / p > kWindow - 1)
            dqSetRealListElem(entries[c][0] ? holder : list, entries[c][1], width / (kWindow - 1));
    }
}

// A program of rapid and feed moves, arcs and tilts over the scene, with Z
// from inside the models to above them.
std::string randomProgram(Rng& rng) {
    std::ostringstream nc;
    nc.setf(std::ios::fixed);
    nc.precision(3);
    nc << "%\nO1000\nG90 G17 G21\n";
    const int moves = std::uniform_int_distribution<int>(8, 14)(rng);
    double x = 0, y = 0;
    for (int i = 0; i < moves; ++i) {
        const int kind = rng() % 6;
        const double nx = uniform(rng, -30, 30), ny = uniform(rng, -30, 30);
        const double z = uniform(rng, -8, 30);
        if (kind == 5) {
            // A quarter-ish arc about a centre beside the current point.
            const double i0 = uniform(rng, -8, 8), j0 = uniform(rng, -8, 8);
            const double cx = x + i0, cy = y + j0, r = std::hypot(i0, j0);
            const double a = std::atan2(y - cy, x - cx) + uniform(rng, 0.3, 2.0);
            x = cx + r * std::cos(a);
            y = cy + r * std::sin(a);
            nc << "G03 X" << x << " Y" << y << " Z" << z << " I" << i0 << " J" << j0 << " F500\n";
            continue;
        }
        x = nx;
        y = ny;
        nc << (kind < 2 ? "G00" : "G01") << " X" << x << " Y" << y << " Z" << z;
        if (kind == 4 || chance(rng, 0.2))
            nc << " A" << uniform(rng, -50, 50) << " C" << uniform(rng, -120, 120);
        nc << (kind < 2 ? "\n" : " F800\n");
    }
    nc << "M30\n%\n";
    return nc.str();
}

unsigned loadProgram(const std::string& text) {
    const std::string name = testing::TempDir() + "broad-phase.nc";
    std::ofstream(name) << text;
    std::vector<char> path(name.begin(), name.end());
    path.push_back(0);
    const unsigned tag = dqCreateCLFromNCFile(path.data(), nullptr);
    std::remove(name.c_str());
    return tag;
}

// Every check's answer on every sub-step: three bits a sub-step, and a
// tally of the answers for the test to see that both kinds occur.
struct Walk {
    std::vector<unsigned> answers;
    std::vector<std::string> where; // "move m step k" of each sub-step
};

void toAxes(const double* pos, double* axes) {
    double p[6];
    for (int i = 0; i < 6; ++i) p[i] = i < 3 ? pos[i] : pos[i] * std::numbers::pi / 180;
    dqGetCutterPos(p, axes);
}

int visitMove(const gqCCLMove* move, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    const double* from = move->start;
    for (unsigned k = 0; k < move->count; ++k) {
        const double* to = move->steps + 6 * k;
        double a[6], b[6];
        toAxes(from, a);
        toAxes(to, b);
        unsigned bits = 0;
        for (int c = 0; c < 3; ++c) {
            unsigned n = 0;
            if (!kChecks[c].pixel(&n)) continue;
            glViewport(0, 0, GLsizei(n), GLsizei(n));
            kChecks[c].prepare(a, b);
            if (kChecks[c].run()) bits |= 1u << c;
        }
        w.answers.push_back(bits);
        w.where.push_back("move " + std::to_string(move->index) + " step " + std::to_string(k));
        from = to;
    }
    return 0;
}

Walk walk(unsigned path, bool broadPhase) {
    DQ::setCheckBroadPhase(broadPhase);
    Walk w;
    dqWalkCLMoves(path, visitMove, &w);
    DQ::setCheckBroadPhase(true);
    return w;
}

class CheckBroadPhaseTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override { DQ::setCheckBroadPhase(true); }

    // Walks a random program over a random scene both ways; returns how
    // many answers were compared. tally counts hits per check.
    std::size_t compare(unsigned seed, unsigned switches, const Margins& m, unsigned* tally) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " switches " << switches);
        Rng rng(seed);
        dqCreateSession();
        for (unsigned c = 0; c < 3; ++c)
            dqSetIntListElem(dqGetParamTag(dqCParamIntSettings), 3 + c, (switches >> c) & 1);
        randomScene(rng);
        randomTool(rng, m);
        const std::string program = randomProgram(rng);
        const unsigned path = loadProgram(program);
        EXPECT_NE(path, 0u) << program;
        const Walk reference = walk(path, false), fast = walk(path, true);
        EXPECT_EQ(reference.answers.size(), fast.answers.size());
        for (std::size_t i = 0; i < reference.answers.size() && i < fast.answers.size(); ++i) {
            EXPECT_EQ(fast.answers[i], reference.answers[i]) << reference.where[i] << "\n"
                                                             << program;
            for (int c = 0; c < 3; ++c) tally[c] += (reference.answers[i] >> c) & 1;
        }
        return reference.answers.size();
    }

    HeadlessGL gl{kWindow, kWindow};
};

} // namespace

// Every combination of the three switches, and every combination of the
// five margins at 0 or a random width (the margins of one check do not touch
// the others, and the switches only decide which checks run, so the two
// sets of combinations cover all of them together).
TEST_F(CheckBroadPhaseTest, RandomProgramsFindWhatTheWholeWindowFinds) {
    unsigned tally[3] = {};
    std::size_t answers = 0;
    for (unsigned switches = 0; switches < 8; ++switches)
        answers += compare(100 + switches, switches, {0.1, 0.2, 0.3, 1.0, 1.0}, tally);
    for (unsigned mask = 0; mask < 32; ++mask) {
        Rng rng(mask);
        auto margin = [&](unsigned bit, double hi) {
            return (mask >> bit) & 1 ? uniform(rng, 0.2, hi) : 0.0;
        };
        const Margins m{margin(0, 0.8), margin(1, 2.5), margin(2, 3), margin(3, 4), margin(4, 4)};
        SCOPED_TRACE(testing::Message() << "margins " << mask);
        answers += compare(200 + mask, 7, m, tally);
    }
    // The scenes must give every check hits to find, or the comparison
    // would prove little.
    for (int c = 0; c < 3; ++c) EXPECT_GT(tally[c], 10u) << kChecks[c].name;
    EXPECT_GT(answers, 1000u);
    std::printf("%zu sub-steps compared; hits: cutting %u, shank %u, holder %u\n", answers,
                tally[0], tally[1], tally[2]);
}

// Small blocks around the rim of each check's tool part, within and just
// beyond its margins, for the tool standing or moving a little: where the
// margins decide the answer, a broad phase that left one out of its reach
// would miss what the whole window finds. Two sessions of each check have
// margins that turn its region over or leave it no width.
TEST_F(CheckBroadPhaseTest, ModelsAtTheRimOfTheToolPartsFindWhatTheWholeWindowFinds) {
    const DQ::CheckKind kinds[3] = {DQ::CheckKind::Cutting, DQ::CheckKind::Shank,
                                    DQ::CheckKind::Holder};
    constexpr double kGauge = 50; // axis Z: the tool frame is the base frame raised by it
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(kChecks[c].name);
        Rng rng(7 + c);
        unsigned hits = 0, misses = 0;
        for (int trial = 0; trial < 120; ++trial) {
            SCOPED_TRACE(trial);
            if (trial % 20 == 0) {
                dqCreateSession();
                for (unsigned k = 0; k < 3; ++k)
                    dqSetIntListElem(dqGetParamTag(dqCParamIntSettings), 3 + k, 1);
                const int session = trial / 20;
                if (session < 4) {
                    randomTool(rng,
                               {uniform(rng, 0, 0.6), uniform(rng, 0.2, 2), uniform(rng, 0.2, 2),
                                uniform(rng, 0.5, 4), uniform(rng, 0.5, 4)});
                } else {
                    // Odd margins: axial ones that turn each region upside
                    // down (its depth then grows upwards), or radial ones
                    // that leave it no width (the projection falls back to
                    // the identity).
                    randomTool(rng, {0, 0, 0, 0, 0});
                    const DQ::CheckRegion cut = DQ::checkRegion(DQ::CheckKind::Cutting),
                                          shank = DQ::checkRegion(DQ::CheckKind::Shank),
                                          holder = DQ::checkRegion(DQ::CheckKind::Holder);
                    const unsigned list = realList(dqGetParamTag(dqCParamCutter)),
                                   hlist = realList(dqGetParamTag(dqCParamHolder));
                    if (session == 4) {
                        dqSetRealListElem(list, 4, (cut.z1 - cut.z0) / 2 + 0.5);
                        dqSetRealListElem(list, 8, shank.z0 / 2 - 1);
                        dqSetRealListElem(hlist, 4, holder.z0 / 2 - 1);
                    } else {
                        dqSetRealListElem(list, 4, cut.r);
                        dqSetRealListElem(list, 7, -shank.r);
                        dqSetRealListElem(hlist, 3, -holder.r);
                    }
                }
            }
            const DQ::CheckRegion g = DQ::checkRegion(kinds[c]);
            // Somewhere from a little inside the region's rim to a little
            // beyond it, at any height of the region and a little beyond.
            const double rho = uniform(rng, std::fabs(g.r) - 2.5, std::fabs(g.r) + 0.4);
            const double phi = uniform(rng, 0, 2 * std::numbers::pi);
            const double z = uniform(rng, std::min(g.z0, g.z1) - 1.5, std::max(g.z0, g.z1) + 0.5);
            const double s = uniform(rng, 0.05, 0.6);
            const unsigned block = dqCreateBlock(s, s, s);
            DQ::Placement pl = DQ::Placement::identity();
            pl.position[0] = rho * std::cos(phi);
            pl.position[1] = rho * std::sin(phi);
            pl.position[2] = z + kGauge;
            dqAllocChild(block, 0, 0, dqCClassPlacement, &pl);
            double from[6] = {0, 0, kGauge, 0, 0, 0}, to[6] = {0, 0, kGauge, 0, 0, 0};
            if (chance(rng, 0.5))
                for (int i = 0; i < 3; ++i) to[i] += uniform(rng, -0.5, 0.5);
            if (chance(rng, 0.3)) to[3] += uniform(rng, -0.05, 0.05);
            bool answer[2];
            for (int fast = 0; fast < 2; ++fast) {
                DQ::setCheckBroadPhase(fast != 0);
                unsigned n = 0;
                ASSERT_TRUE(kChecks[c].pixel(&n));
                glViewport(0, 0, GLsizei(n), GLsizei(n));
                kChecks[c].prepare(from, to);
                answer[fast] = kChecks[c].run();
            }
            EXPECT_EQ(answer[1], answer[0])
                << "block " << s << " at radius " << rho << " z " << z << " of region r " << g.r
                << " z " << g.z0 << ".." << g.z1;
            (answer[0] ? hits : misses) += 1;
            dqDeleteTag(block);
        }
        EXPECT_GT(hits, 10u);
        EXPECT_GT(misses, 10u);
    }
}

// The samples as orvane-cli checks them: the five-axis program with its
// tool centre point followed through the machine, and the three-axis one
// with a 10 mm flat end mill, over the workpiece and the vise. The big
// cutter's windows are drawn at 0.03 a pixel to keep the plain path's time
// within reason.
TEST(CheckBroadPhaseSamplesTest, SamplesFindWhatTheWholeWindowFinds) {
    HeadlessGL gl{640, 640};
    ASSERT_TRUE(gl.ok()) << gl.error();
    glEnable(GL_DEPTH_TEST);
    const std::string samples = std::string(ORVANE_TEST_DIR) + "/../../../samples/";
    struct Case {
        const char* program;
        unsigned cutterType;
        double diameter, length, flute, pixel;
        unsigned shiftType;
        unsigned holderHits; // the planted collision of the five-axis program
    } cases[] = {
        {"mill-5axis.nc", 0, 0, 0, 0, 0, 3, 1},
        {"mill-3axis.nc", 2, 10, 30, 20, 0.03, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        dqCreateSession();
        const unsigned cutter = dqGetParamTag(dqCParamCutter);
        if (c.cutterType) {
            dqSetCutterType(cutter, c.cutterType);
            dqSetCutterDiameter(cutter, c.diameter);
            dqSetCutterLength(cutter, c.length);
            dqSetCutterEffectiveLength(cutter, c.flute);
            dqSetRealListElem(realList(cutter), 3, c.pixel);
            dqSetRealListElem(realList(cutter), 6, c.pixel);
        }
        dqSetCutterShiftType(cutter, c.shiftType);
        dqSetToolPosition();
        for (const char* model : {"workpiece.stl", "vise.stl"})
            ASSERT_NE(dqCreateSTLFromFile((samples + model).c_str(), nullptr), 0u);
        std::ifstream in(samples + c.program);
        const unsigned path = loadProgram(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_NE(path, 0u);
        if (const double* origin = dqGetCLOrigin(path)) {
            double values[6];
            std::copy(origin, origin + 6, values);
            dqSetOrigin(dqGetParamTag(dqCParamOrigin), values);
        }
        for (unsigned k = 0; k < 3; ++k)
            dqSetIntListElem(dqGetParamTag(dqCParamIntSettings), 3 + k, 1);
        const Walk reference = walk(path, false), fast = walk(path, true);
        ASSERT_EQ(reference.answers.size(), fast.answers.size());
        unsigned holderHits = 0;
        for (std::size_t i = 0; i < reference.answers.size(); ++i) {
            EXPECT_EQ(fast.answers[i], reference.answers[i]) << reference.where[i];
            holderHits += (reference.answers[i] >> 2) & 1;
        }
        EXPECT_EQ(holderHits > 0, c.holderHits > 0);
    }
}
