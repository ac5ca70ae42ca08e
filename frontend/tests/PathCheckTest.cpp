// The whole-path check on small scenes in the headless context: what it
// finds and where, its progress cell, both ways of stopping it, and the
// scene it leaves behind.
#include <GL/gl.h>

#include <fstream>
#include <vector>

#include "FendalTestSupport.h"
#include "HeadlessGL.h"

namespace {

// A block given by its extent along each axis, placed by its centre.
unsigned blockBetween(double x0, double x1, double y0, double y1, double z0, double z1) {
    const unsigned tag = dqCreateBlock(x1 - x0, y1 - y0, z1 - z0);
    const double placement[9] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, 0, 0, 1, 1, 0, 0};
    dqAllocChild(tag, 0, 0, dqCClassPlacement, placement);
    return tag;
}

struct Collected {
    std::vector<feCLCheckFinding> findings;
    int stopAfter = -1; // stop the check at this many findings
};

int collect(const feCLCheckFinding* finding, void* user) {
    auto* c = static_cast<Collected*>(user);
    c->findings.push_back(*finding);
    return int(c->findings.size()) == c->stopAfter;
}

class PathCheck : public fendal_testing::SessionTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        SessionTest::SetUp();
    }

    // Loads a program; the default tool (ball 6 on a cutter of 18, a holder
    // of radius 5 to 15 above it) names the ball's centre.
    unsigned load(const std::string& text) {
        std::string path = tempPath("p.nc");
        std::ofstream(path, std::ios::binary) << text;
        double progress = 0;
        EXPECT_EQ(feAddLoadFile(path.data(), &progress), 0);
        return fendal_testing::tagsOfClass(dqCClassClPath).back();
    }

    std::vector<unsigned> switches() {
        std::vector<unsigned> v;
        for (unsigned e : {3u, 4u, 5u}) v.push_back(*dqGetIntListElem(dqGetParamTag(36), e));
        return v;
    }

    orvane_testing::HeadlessGL gl_{640, 640};
};

// Line 3 drives the tool into a wall beside the path, line 4 backs it out,
// and a rapid move on line 5 runs the cutter through a low block.
const char* const kProgram = "G90 G00 X0 Y0 Z100.\n"
                             "G01 Z5. F500\n"
                             "X60.\n"
                             "X0\n"
                             "G00 Y-60. Z0\n";

TEST_F(PathCheck, FindsEachCheckOnItsMoveAndLeavesTheSceneAsItWas) {
    blockBetween(50, 80, -10, 10, 0, 80);    // a wall at x 50..80, up to 80
    blockBetween(-10, 10, -40, -30, -20, 1); // material in the rapid's way
    const unsigned path = load(kProgram);
    ASSERT_EQ(dqWalkCLMoves(path, nullptr, nullptr), 5u); // every line moves
    const std::vector<unsigned> before = switches();
    double axes[6];
    for (unsigned a = 0; a < 6; ++a) axes[a] = dqGetMachAxisValue(a);
    const unsigned undo = dqGetUndoMark();

    ASSERT_GT(feGetCLCheckWindowSide(feCLCheckAll), 0u);
    Collected found;
    double progress = 0;
    EXPECT_EQ(feCheckCLPath(path, feCLCheckAll, collect, &found, &progress), 5);
    EXPECT_EQ(progress, 1.0);
    ASSERT_EQ(found.findings.size(), 3u);
    EXPECT_EQ(found.findings[0].move, 3u);
    EXPECT_EQ(found.findings[0].motion, 1);
    EXPECT_TRUE(found.findings[0].checks & feCLCheckHolder);
    EXPECT_TRUE(found.findings[0].checks & feCLCheckShank);
    EXPECT_FALSE(found.findings[0].checks & feCLCheckRapidCut);
    // Where it first fired: the holder (radius 15 and a margin of 1)
    // reaching the wall at x 50.
    EXPECT_NEAR(found.findings[0].position[0], 34.0, 1.0);
    EXPECT_EQ(found.findings[1].move, 4u); // it starts inside the wall
    EXPECT_EQ(found.findings[2].move, 5u);
    EXPECT_EQ(found.findings[2].motion, 0);
    EXPECT_EQ(found.findings[2].checks, unsigned(feCLCheckRapidCut));
    char block[32];
    EXPECT_EQ(feGetCLRecordLine(path, found.findings[0].move, block, sizeof block), 3u);
    EXPECT_STREQ(block, "X60.");

    EXPECT_EQ(switches(), before);
    for (unsigned a = 0; a < 6; ++a) EXPECT_EQ(dqGetMachAxisValue(a), axes[a]) << a;
    EXPECT_EQ(dqGetUndoMark(), undo);

    // Only the checks asked for run.
    Collected holderOnly;
    EXPECT_EQ(feCheckCLPath(path, feCLCheckHolder, collect, &holderOnly, nullptr), 5);
    ASSERT_EQ(holderOnly.findings.size(), 2u);
    EXPECT_EQ(holderOnly.findings[0].checks, unsigned(feCLCheckHolder));
    EXPECT_EQ(feCheckCLPath(path, 0, collect, &holderOnly, nullptr), 5);
    EXPECT_EQ(holderOnly.findings.size(), 2u);
}

TEST_F(PathCheck, AStopFromTheCellOrTheCallbackEndsTheCheck) {
    blockBetween(50, 80, -10, 10, 0, 80);
    const unsigned path = load(kProgram);
    double axes[6];
    for (unsigned a = 0; a < 6; ++a) axes[a] = dqGetMachAxisValue(a);

    Collected found;
    double progress = -2.0; // asked to stop before it began
    EXPECT_EQ(feCheckCLPath(path, feCLCheckAll, collect, &found, &progress), -1);
    EXPECT_EQ(progress, -2.0);
    EXPECT_TRUE(found.findings.empty());

    found.stopAfter = 1;
    progress = 0.0;
    EXPECT_EQ(feCheckCLPath(path, feCLCheckAll, collect, &found, &progress), -1);
    EXPECT_EQ(found.findings.size(), 1u);
    EXPECT_LT(progress, 1.0);
    for (unsigned a = 0; a < 6; ++a) EXPECT_EQ(dqGetMachAxisValue(a), axes[a]) << a;

    // Not a path: nothing to check.
    EXPECT_EQ(feCheckCLPath(path + 1, feCLCheckAll, collect, &found, nullptr), 0);
    EXPECT_EQ(feCheckCLPath(0, feCLCheckAll, nullptr, nullptr, nullptr), 0);
}

TEST_F(PathCheck, AFindingNamesWhereTheToolFirstMeetsTheModelBetweenFreeEnds) {
    // A pillar at x -5..5 reaching into the holder's height; the pass runs
    // from x -60 to 60, both ends clear of it. The holder (radius 15 and a
    // margin of 1) first touches it with its centre about 21 before it.
    blockBetween(-5, 5, -5, 5, 25, 60);
    const unsigned path = load("G90 G00 X-60. Y0 Z0\nG01 X60. F1000.\nG00 Z100.\n");
    Collected found;
    EXPECT_EQ(feCheckCLPath(path, feCLCheckHolder, collect, &found, nullptr), 3);
    ASSERT_EQ(found.findings.size(), 1u);
    const double* at = found.findings[0].position;
    const double* from = found.findings[0].from;
    EXPECT_NEAR(at[0], -21.0, 1.0) << at[0];
    EXPECT_NEAR(at[0] - from[0], 120.0 / 1024, 1e-9);
    EXPECT_NEAR(at[2], 0.0, 1e-9);
    // The stretch fires, the same stretch a little earlier does not.
    EXPECT_EQ(feCheckToolMove(from, at, feCLCheckHolder), unsigned(feCLCheckHolder));
    const double early[2][6] = {{from[0] - 1, 0, 0, 0, 0, 0}, {at[0] - 1, 0, 0, 0, 0, 0}};
    EXPECT_EQ(feCheckToolMove(early[0], early[1], feCLCheckHolder), 0u);
}

TEST_F(PathCheck, TheCheckTakesTheSelectedPathOrTheOnlyOne) {
    EXPECT_EQ(feGetCLCheckPath(), 0u);
    unsigned first = load("G90 G01 X1. F100\n");
    EXPECT_EQ(feGetCLCheckPath(), first);
    unsigned second = load("G90 G01 X2. F100\n");
    EXPECT_EQ(feGetCLCheckPath(), 0u); // two to choose from
    feSelectFigures(1, &second);
    EXPECT_EQ(feGetCLCheckPath(), second);
    feSelectFigures(1, &first);
    EXPECT_EQ(feGetCLCheckPath(), 0u);
    feClearSelectColor(); // marked for a command, still chosen
    EXPECT_EQ(feGetCLCheckPath(), 0u);
    feFreeSelectedFigure(0);
    feSelectFigures(1, &first);
    feClearSelectColor();
    EXPECT_EQ(feGetCLCheckPath(), first);
}

TEST_F(PathCheck, OneMoveIsCheckedWithTheChecksAskedFor) {
    blockBetween(50, 80, -10, 10, 0, 80);
    const double from[6] = {0, 0, 5, 0, 0, 0}, to[6] = {60, 0, 5, 0, 0, 0};
    const std::vector<unsigned> before = switches();
    EXPECT_EQ(feCheckToolMove(from, from, feCLCheckAll), 0u);
    EXPECT_EQ(feCheckToolMove(from, to, feCLCheckHolder), unsigned(feCLCheckHolder));
    EXPECT_EQ(feCheckToolMove(from, to, 0), 0u);
    EXPECT_EQ(feCheckToolMove(nullptr, to, feCLCheckAll), 0u);
    EXPECT_EQ(switches(), before);
}

} // namespace
