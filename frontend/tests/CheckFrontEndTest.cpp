// The three checks through the front end on a real scene rendered in the
// headless context: tool positions in degrees, blocks in and out of the
// tool's way, and the alarm colours the application sets from the results.
#include <GL/gl.h>

#include <array>

#include "FendalTestSupport.h"
#include "HeadlessGL.h"

namespace {

using fendal_testing::SessionTest;
using Pose = std::array<double, 6>;

struct Check {
    const char* name;
    bool (*pixel)(unsigned*);
    void (*prepare)(const double*, const double*);
    bool (*run)();
};
const Check kChecks[] = {
    {"cutting", feGetCuttingCheckPixel, feSetCuttingCheck, feRunCuttingCheck},
    {"shank", feGetShankInterferenceCheckPixel, feSetShankInterferenceCheck,
     feRunShankInterferenceCheck},
    {"holder", feGetHolderInterferenceCheckPixel, feSetHolderInterferenceCheck,
     feRunHolderInterferenceCheck},
};
const Check& kCutting = kChecks[0];
const Check& kHolder = kChecks[2];

// A block given by its extent along each axis, placed by its centre.
unsigned blockBetween(double x0, double x1, double y0, double y1, double z0, double z1) {
    const unsigned tag = dqCreateBlock(x1 - x0, y1 - y0, z1 - z0);
    const double placement[9] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, 0, 0, 1, 1, 0, 0};
    dqAllocChild(tag, 0, 0, dqCClassPlacement, placement);
    return tag;
}

// The default tool hangs 43 below the gauge point (cutter 18, holder 25).
// With its default shift type a tool position names the ball's centre, so
// at Z 0 the tip lies at -3 and the gauge point at 40.
constexpr double kToolZ = 0;

class Checks : public SessionTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        SessionTest::SetUp();
        for (unsigned entry : {3u, 4u, 5u}) dqSetIntListElem(dqGetParamTag(36), entry, 1);
        glEnable(GL_DEPTH_TEST);
    }

    bool check(const Check& c, const Pose& from, const Pose& to) {
        unsigned n = 0;
        EXPECT_TRUE(c.pixel(&n)) << c.name;
        EXPECT_LE(n, unsigned(kSize)) << c.name;
        glViewport(0, 0, n, n);
        c.prepare(from.data(), to.data());
        return c.run();
    }
    bool check(const Check& c, const Pose& at) { return check(c, at, at); }

    static constexpr int kSize = 640;
    orvane_testing::HeadlessGL gl_{kSize, kSize};
};

const Pose kHere = {0, 0, kToolZ, 0, 0, 0};

TEST_F(Checks, ABlockInTheToolsWayIsFoundFreeSpaceIsNot) {
    for (const Check& c : kChecks) EXPECT_FALSE(check(c, kHere)) << c.name; // empty scene
    const unsigned far = blockBetween(100, 140, -20, 20, -40, 60);
    for (const Check& c : kChecks) EXPECT_FALSE(check(c, kHere)) << c.name;
    dqDeleteTag(far);

    // Each check sees the surfaces inside its own region: material whose
    // top lies 1 above the tip, or 10 below the gauge point (around the
    // shank and up into the holder).
    const struct {
        const Check& check;
        double top;
    } cases[] = {{kChecks[0], kToolZ - 2}, {kChecks[1], kToolZ + 30}, {kChecks[2], kToolZ + 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check.name);
        const unsigned block = blockBetween(-40, 40, -40, 40, kToolZ - 20, c.top);
        EXPECT_TRUE(check(c.check, kHere));
        dqDeleteTag(block);
    }
}

TEST_F(Checks, AMoveThroughABlockCutsWhereItsEndsDoNot) {
    blockBetween(-2, 2, -2, 2, kToolZ - 10, kToolZ + 1);
    const Pose left = {-20, 0, kToolZ, 0, 0, 0}, right = {20, 0, kToolZ, 0, 0, 0};
    EXPECT_FALSE(check(kCutting, left));
    EXPECT_FALSE(check(kCutting, right));
    EXPECT_TRUE(check(kCutting, left, right));
}

TEST_F(Checks, APreparationLeavesTheToolAtTheTargetInDegrees) {
    const Pose to = {4, -3, 70, 30, 0, -15};
    for (const Check& c : kChecks) {
        SCOPED_TRACE(c.name);
        check(c, kHere, to);
        Pose at{};
        feGetToolPos(at.data());
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(at[i], to[i], 1e-9) << i;
    }
}

TEST_F(Checks, PixelFunctionsFollowTheSwitches) {
    const unsigned expected[] = {600, 620, 64}; // default cutter and holder
    for (int i = 0; i < 3; ++i) {
        unsigned n = 0;
        EXPECT_TRUE(kChecks[i].pixel(&n));
        EXPECT_EQ(n, expected[i]) << kChecks[i].name;
        dqSetIntListElem(dqGetParamTag(36), 3 + i, 0);
        n = 12345;
        EXPECT_FALSE(kChecks[i].pixel(&n));
        EXPECT_EQ(n, 12345u);
    }
}

// How the application colours the tool after each frame's checks.
void showAlarms(bool cutting, bool holder) {
    feSetCutterCheckAlamColor(cutting);
    feSetHolderCheckAlamColor(holder);
}

TEST_F(Checks, AlarmRaisedOnACollisionAndClearedInFreeSpace) {
    unsigned cutter = dqGetParamTag(22);
    const unsigned holder = dqGetParamTag(24);
    const unsigned cutterShown = dqGetColor(cutter, 0, nullptr);
    const unsigned holderShown = dqGetColor(holder, 0, nullptr);
    // Beside the holder only (its outline is 15 wide from 5 below the gauge
    // point at 40): the cutter is free, the holder collides.
    const unsigned beside = blockBetween(14, 30, -5, 5, kToolZ + 30, kToolZ + 36);
    showAlarms(check(kCutting, kHere), check(kHolder, kHere));
    EXPECT_EQ(dqGetColor(cutter, 0, nullptr), cutterShown);
    EXPECT_EQ(dqGetColor(holder, 0, nullptr), 7u);

    // Under the tip only: now the cutter alarms and the holder is clear.
    dqDeleteTag(beside);
    const unsigned below = blockBetween(-10, 10, -10, 10, kToolZ - 20, kToolZ + 1);
    showAlarms(check(kCutting, kHere), check(kHolder, kHere));
    EXPECT_EQ(dqGetColor(cutter, 0, nullptr), 7u);
    EXPECT_EQ(dqGetColor(holder, 0, nullptr), holderShown);

    // A selected cutter keeps its selection colour through an alarm.
    feSetCutterCheckAlamColor(false);
    feSelectFigures(1, &cutter);
    showAlarms(check(kCutting, kHere), check(kHolder, kHere));
    EXPECT_EQ(dqGetColor(cutter, 0, nullptr), 4u);

    dqDeleteTag(below);
    dqSelectFigure(1, &cutter, 2);
    showAlarms(check(kCutting, kHere), check(kHolder, kHere));
    EXPECT_EQ(dqGetColor(cutter, 0, nullptr), cutterShown);
    EXPECT_EQ(dqGetColor(holder, 0, nullptr), holderShown);
}

} // namespace
