// What the reader makes of words that are not a plain move: arcs given by
// their radius, canned cycles, dwell and setting blocks, a new frame,
// returns to the reference position, machine coordinates and inch
// programs. The exact records of each construct are pinned by the golden
// dump cases of orvane-cli; these tests check the geometry against a model
// and the bounds.
#include "NcTestSupport.h"

#include "machining/ClRecord.h"
#include "machining/NcBlock.h"
#include "machining/NcReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace DQ;
using nctest::TempFile;

namespace {

struct Read {
    std::vector<unsigned char> bytes; // empty when the reader refused the program
    NcReadNotes notes;
};

Read readProgram(const std::string& text, bool keepUnits = false,
                 NcReadPlan plan = NcReadPlan::OneThread) {
    TempFile file(text);
    const double start[6] = {0, 0, 100, 0, 0, 0};
    double progress = 0;
    NcReadOptions options;
    options.keepUnits = keepUnits;
    Read r;
    ClBufferBlock block =
        readNcFile(file.path(), Resolutions(), start, &progress, plan, options, &r.notes);
    r.bytes.assign(block.data, block.data + block.size);
    std::free(block.data);
    return r;
}

// The pose after each record, and its move code, by the decoding rule.
struct Step {
    std::int32_t code;
    ClPose pose;
};
std::vector<Step> stepsOf(const std::vector<unsigned char>& bytes) {
    std::vector<Step> steps;
    ClBuffer buffer(bytes.data(), bytes.size());
    ClPose pose;
    std::uint32_t at = buffer.apply(kClFirstRecord, pose);
    std::int32_t code;
    while (at && buffer.recordAt(at, code)) {
        at = buffer.apply(at, pose);
        steps.push_back({code, pose});
    }
    return steps;
}

std::string fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// In-plane axes (u, v) of planes 0 XY, 1 YZ, 2 ZX, the normal being u x v.
constexpr int kU[3] = {kX, kY, kZ}, kV[3] = {kY, kZ, kX};
constexpr const char* kPlaneCode[3] = {"G17", "G19", "G18"};
constexpr char kAxis[3] = {'X', 'Y', 'Z'};

TEST(NcRArcs, CentresLieAtTheRadiusOnTheSideTheSignAsksFor) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0), stretch(1.0, 3.0);
    int arcs = 0;
    for (int round = 0; round < 400; ++round) {
        const int plane = round % 3;
        const bool clockwise = (round / 3) % 2 == 0;
        const bool longer = (round / 6) % 2 == 0;
        double start[3], end[3];
        for (int a = 0; a < 3; ++a) {
            start[a] = std::round(coordinate(rng) * 1000) / 1000;
            end[a] = std::round(coordinate(rng) * 1000) / 1000;
        }
        const double half =
            std::hypot(end[kU[plane]] - start[kU[plane]], end[kV[plane]] - start[kV[plane]]) / 2;
        // Now and then exactly a half circle, read as written to three places.
        const double radius = std::ceil(half * (round % 7 ? stretch(rng) : 1.0) * 1000) / 1000;
        std::string program = std::string("G90 ") + kPlaneCode[plane] + " G00";
        for (int a = 0; a < 3; ++a) program += std::string(" ") + kAxis[a] + fixed(start[a]);
        program += clockwise ? "\nG02" : "\nG03";
        for (int a = 0; a < 3; ++a) program += std::string(" ") + kAxis[a] + fixed(end[a]);
        program += " R" + fixed(longer ? -radius : radius) + "\n";
        SCOPED_TRACE(program);

        const std::vector<Step> steps = stepsOf(readProgram(program).bytes);
        ASSERT_EQ(steps.size(), 2u);
        const ClPose& p = steps[1].pose;
        const double cu = p.v[kI + kU[plane]], cv = p.v[kI + kV[plane]];
        const double su = start[kU[plane]], sv = start[kV[plane]];
        const double eu = end[kU[plane]], ev = end[kV[plane]];
        // The centre is a whole count: within a count of the exact one.
        EXPECT_NEAR(std::hypot(su - cu, sv - cv), radius, 2e-4);
        EXPECT_NEAR(std::hypot(eu - cu, ev - cv), radius, 2e-4);
        // The sweep in the arc's own sense, from start to end.
        double sweep = std::atan2(ev - cv, eu - cu) - std::atan2(sv - cv, su - cu);
        if (clockwise) sweep = -sweep;
        while (sweep < 0) sweep += 2 * std::numbers::pi;
        if (radius > half + 1e-3) {
            if (longer)
                EXPECT_GT(sweep, std::numbers::pi);
            else
                EXPECT_LT(sweep, std::numbers::pi);
        } else {
            EXPECT_NEAR(sweep, std::numbers::pi, 0.05);
        }
        ++arcs;
    }
    EXPECT_EQ(arcs, 400);
}

TEST(NcRArcs, RadiusWordsOutsideAnArcOrBesideACentre) {
    const struct {
        const char* program;
        bool read;
        std::vector<std::int32_t> codes;
        std::vector<double> centre; // I, J of the last record
    } cases[] = {
        // Too short for the chord of 10: fails; short by less than the
        // tolerance of 20 counts: a half circle.
        {"G90 G0 X0 Y0\nG02 X10. R4.99\n", false, {}, {}},
        {"G90 G0 X0 Y0\nG02 X10. R4.999\n", true, {40000, 14002}, {5.0, 0.0}},
        {"G90 G0 X0 Y0\nG02 X10. R-4.999\n", true, {40000, 14002}, {5.0, 0.0}},
        // A centre given wins over R.
        {"G90 G0 X0 Y0\nG03 X10. I2. J3. R50.\n", true, {40000, 14003}, {2.0, 3.0}},
        // R in a rapid or a feed move is no radius.
        {"G90 G1 X10. R5.\n", true, {10001}, {0.0, 0.0}},
        // No end point: no record; the same point as the start: centre
        // there (no arc can be known from R).
        {"G90 G0 X0 Y0\nG02 R5.\n", true, {40000}, {0.0, 0.0}},
        {"G90 G0 X1. Y2.\nG02 X1. Y2. R5.\n", true, {40000, 44002}, {1.0, 2.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Read r = readProgram(c.program);
        ASSERT_EQ(!r.bytes.empty(), c.read);
        if (!c.read) continue;
        const std::vector<Step> steps = stepsOf(r.bytes);
        std::vector<std::int32_t> codes;
        for (const Step& s : steps) codes.push_back(s.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_NEAR(steps.back().pose.v[kI], c.centre[0], 1e-9);
        EXPECT_NEAR(steps.back().pose.v[kJ], c.centre[1], 1e-9);
    }
}

// The position after the whole program, X Y Z.
std::vector<double> endOf(const Read& r) {
    const std::vector<Step> steps = stepsOf(r.bytes);
    ClPose pose = steps.empty() ? ClPose{} : steps.back().pose;
    if (steps.empty()) pose.v[kZ] = 100; // the start pose
    return {pose.v[kX], pose.v[kY], pose.v[kZ]};
}

TEST(NcNonMotionWords, MoveWhatTheControlMoves) {
    const struct {
        const char* what;
        const char* program;
        std::size_t records;
        std::vector<double> end;
    } cases[] = {
        {"dwell times", "G90 G0 X5.\nG04 X1.5\nG4 P1000\nG04 U2.\n", 1, {5, 0, 100}},
        {"data setting", "G10 L2 P1 X-100. Y-50. Z-200.\n", 0, {0, 0, 100}},
        {"macro arguments", "G65 P9010 A1. B2. X3.\nG66 P9011 Z-4.\n", 0, {0, 0, 100}},
        {"a word order of no matter", "X3. Y4. G04\n", 0, {0, 0, 100}},
        {"a new frame, and later words in it",
         "G90 G0 X10. Y20. Z30.\nG92 X0 Y0 Z0\nG1 X5. Z-2.\n",
         2,
         {15, 20, 28}},
        {"a new frame in G91 and back in G90", "G92 X50.\nG91 X1.\nG90 X50.\n", 2, {0, 0, 100}},
        {"home through an intermediate point",
         "G90 G0 X10. Y10. Z5.\nG28 Z20.\n",
         3,
         {10, 10, 100}},
        {"home of the named axes from here", "G90 G0 X10. Y10. Z5.\nG91 G28 X0 Y0\n", 2, {0, 0, 5}},
        {"the second reference point alike", "G90 G0 X10. Z5.\nG30 G91 Z0\n", 2, {10, 0, 100}},
        {"machine coordinates: zero is the start pose",
         "G90 G0 X10. Z5.\nG53 Z0\nG53 X-20.\n",
         3,
         {-20, 0, 100}},
        {"machine coordinates ignore the frame", "G92 X7.\nG53 X1.\nX7.\n", 2, {0, 0, 100}},
        {"decimal G numbers that are no such code",
         "G1.0 X1.\nG9.2 X2.\nG2.0 X3.\n",
         3,
         {3, 0, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (NcReadPlan plan : {NcReadPlan::OneThread, NcReadPlan::TwoThreads}) {
            const Read r = readProgram(c.program, false, plan);
            ASSERT_FALSE(r.bytes.empty());
            EXPECT_EQ(stepsOf(r.bytes).size(), c.records);
            const std::vector<double> end = endOf(r);
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(end[a], c.end[a], 1e-9) << kAxis[a];
        }
    }
}

// Levels of the drilling axis the records visit, in order.
std::vector<double> levelsOf(const Read& r, int axis) {
    std::vector<double> levels;
    for (const Step& s : stepsOf(r.bytes)) levels.push_back(s.pose.v[axis]);
    return levels;
}

TEST(NcCannedCycles, DrillingAxisAndLevelsFollowPlaneAndModes) {
    const struct {
        const char* what;
        const char* program;
        int axis;
        std::vector<double> levels;
    } cases[] = {
        {"G17 drills along Z, G98 back to the initial level",
         "G90 G0 X0 Y0 Z50.\nG81 X1. Z-5. R2.\n",
         kZ,
         {50, 50, 2, -5, 50}},
        {"G19 drills along X",
         "G90 G19 G0 X50. Y0 Z0\nG99 G81 Y1. X-5. R2.\n",
         kX,
         {50, 50, 2, -5, 2}},
        {"G18 drills along Y",
         "G90 G18 G0 X0 Y50. Z0\nG81 X1. Y-5. R2.\n",
         kY,
         {50, 50, 2, -5, 50}},
        {"G91: R from the initial level, Z from R",
         "G90 G0 X0 Y0 Z50.\nG91 G81 X1. Z-10. R-45.\n",
         kZ,
         {50, 50, 5, -5, 50}},
        {"the bottom stays for later holes, R given anew",
         "G90 G0 X0 Y0 Z50.\nG99 G85 X1. Z-5. R2.\nX2. R4.\nG80\n",
         kZ,
         {50, 50, 2, -5, 2, 2, 4, -5, 4}},
        {"a G92 frame moves R and Z too",
         "G90 G0 X0 Y0 Z50.\nG92 Z0\nG81 X1. Z-5. R2.\n",
         kZ,
         {50, 50, 52, 45, 50}},
        {"back boring cuts upwards",
         "G90 G0 X0 Y0 Z50.\nG87 X1. Z-2. R-20.\n",
         kZ,
         {50, 50, -20, -2, 50}},
        {"a motion code ends the cycle",
         "G90 G0 X0 Y0 Z50.\nG81 X1. Z-5. R2.\nG0 X5. Z3.\n",
         kZ,
         {50, 50, 2, -5, 50, 3}},
        {"K0 drills nothing", "G90 G0 X0 Y0 Z50.\nG81 X1. Z-5. R2. K0\n", kZ, {50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = readProgram(c.program);
        ASSERT_FALSE(r.bytes.empty());
        EXPECT_EQ(levelsOf(r, c.axis), c.levels);
    }
}

TEST(NcCannedCycles, PecksAndRepeatsFromTheFileAreBounded) {
    // kMaxCycleRepeats holes at most, and pecks per hole fewer as the holes
    // grow many: the block makes at most kMaxBlockRecords records whatever
    // the words.
    const struct {
        const char* program;
        std::size_t holes;
        std::size_t feedsPerHole; // feed moves down (each peck one)
    } cases[] = {
        {"G90 G0 X0 Y0 Z10.\nG91 G83 X1. Z-100. R-5. Q.0001 K99999999\n", 1000, 1},
        {"G90 G0 X0 Y0 Z10.\nG91 G83 X1. Z-100. R-5. Q.0001 K100\n", 100, 25},
        {"G90 G0 X0 Y0 Z10.\nG73 X1. Z-100. R0 Q.0001\n", 1, std::size_t(kMaxPecksPerHole)},
        {"G90 G0 X0 Y0 Z10.\nG83 X1. Z-100. R0 Q10.\n", 1, 10},
        {"G90 G0 X0 Y0 Z10.\nG91 G83 X1. Z-10. R-10. Q1. K50\n", 50, 10},
        {"G90 G0 X0 Y0 Z10.\nG91 G81 X1. Z-1. R-1. L3\n", 3, 1},
        {"G90 G0 X0 Y0 Z10.\nG91 G81 X1. Z-1. R-1. K2.\n", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Read r = readProgram(c.program);
        ASSERT_FALSE(r.bytes.empty());
        const std::vector<Step> steps = stepsOf(r.bytes);
        EXPECT_LE(steps.size(), std::size_t(kMaxBlockRecords) + 1);
        // Each feed move down is one peck, or the whole way down of a hole.
        std::size_t feedsDown = 0;
        double previous = 10;
        for (const Step& s : steps) {
            if (s.code % 10 == 1 && s.pose.v[kZ] < previous) ++feedsDown;
            previous = s.pose.v[kZ];
        }
        EXPECT_EQ(feedsDown, c.holes * c.feedsPerHole);
        EXPECT_EQ(steps.back().pose.v[kX], double(c.holes));
    }
}

TEST(NcInches, LengthsBecomeMillimetresUnlessKept) {
    const struct {
        const char* program;
        bool keep;
        std::vector<double> end;
        std::uint64_t inchLine; // 0: not an inch program
    } cases[] = {
        {"G90 G0 X1. Y-2.5\n", false, {1, -2.5, 100}, 0},
        {"%\nG20 G90 G0 X1. Y-2.5\n", false, {25.4, -63.5, 100}, 2},
        {"G20 G90 G0 X1. Y-2.5\n", true, {1, -2.5, 100}, 1},
        // Whole numbers are counts of the resolution in the program's units.
        {"G20 G90 X10000\n", false, {25.4, 0, 100}, 1},
        // Increments add up without drift: 0.3 inch is 7.62 mm.
        {"G20 G91 X.1\nX.1\nX.1\n", false, {7.62, 0, 100}, 1},
        // Back in millimetres on G21, where the program says so.
        {"G20 G90 X1.\nG21 Y1.\n", false, {25.4, 1, 100}, 1},
        // Arcs' radii and centres, cycles' R, Z and Q are lengths too.
        {"G20 G90 G0 X0 Y0 Z2.\nG02 X1. R.5\n", false, {25.4, 0, 50.8}, 1},
        {"G20 G90 G0 X0 Y0 Z2.\nG99 G83 X1. Z-1. R.1 Q.5\n", false, {25.4, 0, 2.54}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Read r = readProgram(c.program, c.keep);
        ASSERT_FALSE(r.bytes.empty());
        const std::vector<double> end = endOf(r);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(end[a], c.end[a], 1e-9) << kAxis[a];
        EXPECT_EQ(r.notes.inches, c.inchLine != 0);
        EXPECT_EQ(r.notes.inchesLine, c.inchLine);
    }
    // The centre of an inch R arc, in millimetres.
    const std::vector<Step> arc = stepsOf(readProgram("G20 G90 G0 X0 Y0\nG02 X1. R.5\n").bytes);
    ASSERT_EQ(arc.size(), 2u);
    EXPECT_NEAR(arc[1].pose.v[kI], 12.7, 1e-9);
}

} // namespace
