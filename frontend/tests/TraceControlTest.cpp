// Trace control as the application's timer and the command plug-ins drive
// it: the traced path, stepping, rate, cleaning and ending, the step count
// and timer period, tool positions in degrees and the alarm colours.
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>

#include "FendalTestSupport.h"

namespace {

using fendal_testing::pendingNames;
using fendal_testing::resetRefreshState;
using fendal_testing::SessionTest;

using Pose = std::array<double, 6>;

constexpr double kPi = 3.14159265358979323846;

unsigned intSettings() { return dqGetParamTag(36); }
unsigned realSettings() { return dqGetParamTag(37); }
void setStepCount(int n) { dqSetIntListElem(intSettings(), 2, static_cast<unsigned>(n)); }
int storedStepCount() { return static_cast<int>(*dqGetIntListElem(intSettings(), 2)); }

Pose toolPos() {
    Pose p{};
    feGetToolPos(p.data());
    return p;
}

void expectPose(const Pose& actual, const Pose& expected, double tolerance = 1e-9) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "index " << i;
}

class Trace : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        path_ = load();
        resetRefreshState();
    }
    // The traced path is process-wide; no test may leave one behind.
    void TearDown() override {
        feEndCLTrace();
        SessionTest::TearDown();
    }

    unsigned load() {
        std::string file = copyFixture("square.nc", "square" + std::to_string(++loads_) + ".nc");
        EXPECT_EQ(feAddLoadFile(file.data(), nullptr), 0);
        const std::vector<unsigned> paths = fendal_testing::tagsOfClass(dqCClassClPath);
        return paths.empty() ? 0 : paths.back();
    }

    Pose tracePoint() {
        Pose p{};
        int steps = 0;
        EXPECT_EQ(feGetCLTrace(p.data(), &steps), path_);
        return p;
    }

    unsigned path_ = 0;
    int loads_ = 0;
};

// The square's moves, as the trace point shows them one step at a time.
const Pose kSquare[] = {
    {0, 0, 5, 0, 0, 0},   {0, 0, -1, 0, 0, 0}, {10, 0, -1, 0, 0, 0}, {10, 10, -1, 0, 0, 0},
    {0, 10, -1, 0, 0, 0}, {0, 0, -1, 0, 0, 0}, {0, 0, 5, 0, 0, 0},
};

TEST_F(Trace, WithoutATraceNothingMoves) {
    const unsigned highest = dqGetHighestTag();
    EXPECT_EQ(feGoCLNextTrace(), 1u);
    EXPECT_EQ(feGoCLBackTrace(), 1u);
    feCleanCLTrace();
    feSetCLTraceRate(0.5);
    EXPECT_EQ(feGetCLTraceRate(), 0.0);
    Pose untouched;
    untouched.fill(-7);
    int steps = -7;
    EXPECT_EQ(feGetCLTrace(untouched.data(), &steps), 0u);
    EXPECT_EQ(steps, -7);
    EXPECT_EQ(untouched[0], -7);
    feEndCLTrace();
    // Nothing was written to the store and nothing queued for redrawing.
    EXPECT_EQ(dqGetHighestTag(), highest);
    EXPECT_TRUE(pendingNames().empty());
}

TEST_F(Trace, StartRestoresTheLoadStateAndQueuesPathAndOrigin) {
    const unsigned origin = dqGetParamTag(7), cutter = dqGetParamTag(22);
    const unsigned loadedShift = dqGetCLCutterShiftType(path_);
    double moved[6] = {5, 6, 7, 0.1, 0, 0};
    dqSetOrigin(origin, moved);
    dqSetCutterShiftType(cutter, loadedShift == 2 ? 3 : 2);

    feStartCLTrace(path_);
    const double* stored = dqGetCLOrigin(path_);
    const double* now = static_cast<const double*>(dqGetData(origin));
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(now, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(now[i], stored[i]) << i;
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), path_);
    EXPECT_EQ(dqGetCutterShiftType(cutter), loadedShift);
    EXPECT_EQ(pendingNames(), (std::vector<unsigned>{origin, path_}));
    // The trace starts at the beginning with nothing of the path drawn.
    EXPECT_DOUBLE_EQ(feGetCLTraceRate(), dqGetCLTraceRate(path_));
    EXPECT_LT(feGetCLTraceRate(), 0.1);
}

TEST_F(Trace, ASecondStartAndNonPathsAreIgnored) {
    const unsigned other = load();
    resetRefreshState();
    feStartCLTrace(dqGetParamTag(22)); // the cutter is no path
    feStartCLTrace(0);
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), 0u);
    EXPECT_TRUE(pendingNames().empty());

    feStartCLTrace(path_);
    setStepCount(1);
    ASSERT_EQ(feGoCLNextTrace(), 0u);
    const double otherRate = dqGetCLTraceRate(other);
    resetRefreshState();
    feStartCLTrace(other);
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), path_);
    EXPECT_EQ(dqGetCLTraceRate(other), otherRate);
    EXPECT_TRUE(pendingNames().empty());
}

// The new session hands the old tags out again, so a trace that outlived
// its session would step whatever element took the path's tag.
TEST_F(Trace, ARestartedSessionHasNoTrace) {
    feStartCLTrace(path_);
    feClearLoadFile(nullptr);
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), 0u);
    EXPECT_EQ(feGoCLNextTrace(), 1u);

    path_ = load();
    feStartCLTrace(path_);
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), path_);
}

TEST_F(Trace, StepsFollowTheStepCountBothWays) {
    feStartCLTrace(path_);
    setStepCount(1);
    // The first step re-applies the initial record, then one move each.
    ASSERT_EQ(feGoCLNextTrace(), 0u);
    for (const Pose& expected : kSquare) {
        resetRefreshState();
        ASSERT_EQ(feGoCLNextTrace(), 0u);
        EXPECT_EQ(pendingNames(), std::vector<unsigned>{path_});
        expectPose(tracePoint(), expected);
    }
    EXPECT_EQ(feGoCLNextTrace(), 1u); // at the end
    EXPECT_DOUBLE_EQ(feGetCLTraceRate(), 1.0);

    ASSERT_EQ(feGoCLBackTrace(), 0u);
    expectPose(tracePoint(), kSquare[5]);
    setStepCount(-2); // a negative count turns the directions round
    ASSERT_EQ(feGoCLNextTrace(), 0u);
    expectPose(tracePoint(), kSquare[3]);
    ASSERT_EQ(feGoCLBackTrace(), 0u);
    expectPose(tracePoint(), kSquare[5]);

    int steps = 0;
    feGetCLTrace(nullptr, &steps);
    EXPECT_EQ(steps, -2);
}

TEST_F(Trace, RateJumpsAndCleanKeepsTheTool) {
    feStartCLTrace(path_);
    const double start = feGetCLTraceRate();
    feSetCLTraceRate(1.0);
    EXPECT_DOUBLE_EQ(feGetCLTraceRate(), 1.0);
    expectPose(tracePoint(), kSquare[6]);
    feSetCLTraceRate(0.0);
    EXPECT_DOUBLE_EQ(feGetCLTraceRate(), start);

    setStepCount(4);
    ASSERT_EQ(feGoCLNextTrace(), 0u);
    const double rate = feGetCLTraceRate();
    const Pose before = tracePoint();
    resetRefreshState();
    feCleanCLTrace();
    // The trail goes (its list is queued) but the tool stays.
    EXPECT_EQ(pendingNames(), std::vector<unsigned>{path_});
    EXPECT_DOUBLE_EQ(feGetCLTraceRate(), rate);
    expectPose(tracePoint(), before);
}

TEST_F(Trace, EndMovesTheToolToTheStartPosition) {
    // Start values of the axes; the rotary one in radians as the session
    // set-up hands them over.
    const double startValues[6] = {1, 2, 30, 0.5, 0, -0.25};
    dqSetRealListElems(realSettings(), 6, 6, startValues);
    feStartCLTrace(path_);
    setStepCount(3);
    feGoCLNextTrace();
    Pose at = tracePoint();
    feSetToolPos(at.data());
    expectPose(toolPos(), at, 1e-9);

    resetRefreshState();
    feEndCLTrace();
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), 0u);
    expectPose(toolPos(), {1, 2, 30, 0.5 * 180 / kPi, 0, -0.25 * 180 / kPi}, 1e-9);
    const std::vector<unsigned> pending = pendingNames();
    ASSERT_GE(pending.size(), 2u);
    EXPECT_EQ(pending[0], 1u);
    EXPECT_EQ(pending[1], path_);
    // The path is drawn whole again: its cursor is fresh.
    EXPECT_LT(dqGetCLTraceRate(path_), 0.1);

    // Alarms raised on the way go with the trace.
    feStartCLTrace(path_);
    feSetCutterCheckAlamColor(true);
    feSetHolderCheckAlamColor(true);
    feEndCLTrace();
    for (int slot : {22, 24}) EXPECT_NE(dqGetColor(dqGetParamTag(slot), 0, nullptr), 7u) << slot;

    // After the end the same path can be traced again.
    feStartCLTrace(path_);
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), path_);
}

TEST_F(Trace, ToolPositionsMoveOnlyTheAxesThatChange) {
    const Pose target = {3, -4, 50, 30, 0, -45};
    feSetToolPos(const_cast<double*>(target.data()));
    expectPose(toolPos(), target, 1e-9);
    // Inside the store the rotary axes hold radians.
    EXPECT_NEAR(dqGetMachAxisValue(3), kPi / 6, 1e-12);

    resetRefreshState();
    Pose nudged = target;
    nudged[0] += 1;
    feSetToolPos(nudged.data());
    EXPECT_EQ(pendingNames(), (std::vector<unsigned>{dqGetParamTag(25), dqGetParamTag(34)}));
    resetRefreshState();
    feSetToolPos(nudged.data());
    EXPECT_TRUE(pendingNames().empty());
}

TEST_F(Trace, NcPositionKeepsTheShiftTypeAndTheRotaryAxes) {
    const unsigned cutter = dqGetParamTag(22);
    for (unsigned shift = 0; shift <= 3; ++shift) {
        SCOPED_TRACE(shift);
        dqSetCutterShiftType(cutter, shift);
        Pose tilted = {0, 0, 80, 20, 0, 10};
        feSetToolPos(tilted.data());
        double xyz[3] = {5, 6, 7};
        feSetToolNCPos(xyz);
        EXPECT_EQ(dqGetCutterShiftType(cutter), shift);
        // Read through the kinematics, the tool is where it was asked to go.
        dqSetCutterShiftType(cutter, 3);
        expectPose(toolPos(), {5, 6, 7, 20, 0, 10}, 1e-9);
    }
}

TEST_F(Trace, SpeedStepsWithoutBounds) {
    const struct {
        int from;
        void (*change)();
        int to;
    } cases[] = {
        {10, feIncreaseCLTraceSpeed, 11},
        {1, feLowerCLTraceSpeed, 0},
        {0, feLowerCLTraceSpeed, -1},
        {-1, feIncreaseCLTraceSpeed, 0},
        {INT_MAX, feIncreaseCLTraceSpeed, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        setStepCount(c.from);
        c.change();
        EXPECT_EQ(storedStepCount(), c.to);
    }
    // The speed is part of the scene: undone with it.
    setStepCount(10);
    feSetMark();
    feLowerCLTraceSpeed();
    feSetMark();
    feUndo();
    EXPECT_EQ(storedStepCount(), 10);
}

TEST_F(Trace, TimerPeriodInMilliseconds) {
    EXPECT_EQ(feGetMSecTimer(), 100); // the default 0.1 s
    const struct {
        double seconds;
        int ms;
    } stored[] = {
        {0.0004, 1}, {0.0015, 2}, {0.00149, 1}, {0.25, 250}, {-3, 1}, {NAN, 1}, {1e12, INT_MAX},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.seconds);
        dqSetRealListElem(realSettings(), 14, c.seconds);
        EXPECT_EQ(feGetMSecTimer(), c.ms);
    }
    const struct {
        int set;
        double seconds;
    } set[] = {{250, 0.25}, {1, 0.001}, {0, 0.001}, {-40, 0.001}, {INT_MAX, INT_MAX * 0.001}};
    for (const auto& c : set) {
        SCOPED_TRACE(c.set);
        feSetMSecTimer(c.set);
        EXPECT_DOUBLE_EQ(*dqGetRealListElem(realSettings(), 14), c.seconds);
    }
}

TEST_F(Trace, AlarmColourOnlyOnNormallyShownParts) {
    const struct {
        const char* part;
        int slot;
        void (*alarm)(bool);
        void (*flag)(int);
    } parts[] = {
        {"cutter", 22, feSetCutterCheckAlamColor, feSetCutterFlag},
        {"holder", 24, feSetHolderCheckAlamColor, feSetHolderFlag},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.part);
        unsigned tag = dqGetParamTag(p.slot);
        const unsigned normal = dqGetColor(tag, 0, nullptr);
        ASSERT_TRUE(normal == 2 || normal == 3);

        resetRefreshState();
        p.alarm(true);
        EXPECT_EQ(dqGetColor(tag, 0, nullptr), 7u);
        EXPECT_EQ(pendingNames(), std::vector<unsigned>{tag + 1});
        resetRefreshState();
        p.alarm(true); // already raised: nothing to redraw
        EXPECT_TRUE(pendingNames().empty());
        p.alarm(false);
        EXPECT_EQ(dqGetColor(tag, 0, nullptr), normal);
        EXPECT_EQ(pendingNames(), std::vector<unsigned>{tag + 1});
        resetRefreshState();
        p.alarm(false);
        EXPECT_TRUE(pendingNames().empty());

        // States the user made stay: selected, highlighted, hidden. A part
        // marked for a command is drawn as it is, so it shows the alarm.
        const struct {
            unsigned selectType;
            unsigned shownWithAlarm;
        } states[] = {{4, 4}, {5, 5}, {0, 0}, {1, 1}, {6, 7}};
        for (const auto& s : states) {
            SCOPED_TRACE(s.selectType);
            dqSelectFigure(1, &tag, s.selectType);
            resetRefreshState();
            p.alarm(true);
            EXPECT_EQ(dqGetColor(tag, 0, nullptr), s.shownWithAlarm);
            EXPECT_EQ(pendingNames().empty(), s.shownWithAlarm == s.selectType);
            p.alarm(false);
            if (s.shownWithAlarm == s.selectType) {
                EXPECT_EQ(dqGetColor(tag, 0, nullptr), s.selectType);
            }
        }
        p.flag(1);
    }
}

TEST_F(Trace, NumberTextsLoseTrailingDecimalZeros) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"12.500", "12.5"}, {"12.000", "12."}, {"1200", "1200"}, {" 1 2.50 ", "12.5"}};
    for (const auto& c : cases) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.in);
        feChangeFloatString(text);
        EXPECT_STREQ(text, c.out);
    }
    feChangeFloatString(nullptr);
}

} // namespace
