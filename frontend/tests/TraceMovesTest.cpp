// The moves of a traced path as records: where the trace stands, jumps to
// a record, the program behind a path and the move under a picked point.
#include <array>
#include <random>

#include "FendalTestSupport.h"
#include "ViewTestSupport.h"

namespace {

using fendal_testing::SessionTest;
using Pose = std::array<double, 6>;

// The square's moves: line of the program and the tool at the move's end.
struct Move {
    int line;
    Pose end;
};
const Move kSquare[] = {
    {4, {0, 0, 5, 0, 0, 0}},    {5, {0, 0, -1, 0, 0, 0}},  {6, {10, 0, -1, 0, 0, 0}},
    {7, {10, 10, -1, 0, 0, 0}}, {8, {0, 10, -1, 0, 0, 0}}, {9, {0, 0, -1, 0, 0, 0}},
    {10, {0, 0, 5, 0, 0, 0}},
};
constexpr unsigned kMoves = 7;

class TraceMoves : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        file_ = copyFixture("square.nc", "square.nc");
        ASSERT_EQ(feAddLoadFile(file_.data(), nullptr), 0);
        path_ = fendal_testing::tagsOfClass(dqCClassClPath).back();
        dqSetIntListElem(dqGetParamTag(36), 2, 1); // one move a step
    }
    void TearDown() override {
        feEndCLTrace();
        SessionTest::TearDown();
    }
    Pose tracePoint() {
        Pose p{};
        feGetCLTrace(p.data(), nullptr);
        return p;
    }

    std::string file_;
    unsigned path_ = 0;
};

TEST_F(TraceMoves, StepsCountTheMovesApplied) {
    EXPECT_EQ(feGetCLTraceMove(), 0u) << "no trace runs";
    EXPECT_EQ(feGetCLMoveCount(path_), kMoves);
    feStartCLTrace(path_);
    EXPECT_EQ(feGetCLTraceMove(), 0u);
    feGoCLNextTrace(); // the initial record: no move yet
    for (unsigned k = 0; k <= kMoves; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(feGetCLTraceMove(), k);
        if (k > 0) {
            EXPECT_EQ(tracePoint(), kSquare[k - 1].end);
        }
        feGoCLNextTrace();
    }
    EXPECT_EQ(feGetCLTraceMove(), kMoves) << "past the end it stays at the last move";
    feGoCLBackTrace();
    EXPECT_EQ(feGetCLTraceMove(), kMoves - 1);
}

TEST_F(TraceMoves, AJumpPutsTheToolAtTheEndOfThatMove) {
    EXPECT_EQ(feSetCLTraceMove(2), 1u) << "no trace runs";
    feStartCLTrace(path_);
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
        const unsigned k = std::uniform_int_distribution<unsigned>(1, kMoves)(random);
        SCOPED_TRACE(k);
        EXPECT_EQ(feSetCLTraceMove(k), 0u);
        EXPECT_EQ(feGetCLTraceMove(), k);
        EXPECT_EQ(tracePoint(), kSquare[k - 1].end);
    }
    EXPECT_EQ(feSetCLTraceMove(0), 0u);
    EXPECT_EQ(feGetCLTraceMove(), 0u);
    EXPECT_EQ(feSetCLTraceMove(kMoves + 1), 1u);
    EXPECT_EQ(feGetCLTraceMove(), 0u) << "a refused jump leaves the trace";
}

TEST_F(TraceMoves, APathKnowsItsProgram) {
    char buffer[4096];
    EXPECT_EQ(feGetCLFilePath(path_, buffer, sizeof buffer), file_.size());
    EXPECT_EQ(std::string(buffer), file_);
    char small[5];
    EXPECT_EQ(feGetCLFilePath(path_, small, sizeof small), file_.size());
    EXPECT_EQ(std::string(small), file_.substr(0, 4)) << "cut and terminated";
    EXPECT_EQ(feGetCLFilePath(path_, nullptr, 0), file_.size());
    EXPECT_EQ(feGetCLFilePath(dqGetParamTag(22), buffer, sizeof buffer), 0u) << "the cutter";
    EXPECT_EQ(feGetCLMoveCount(dqGetParamTag(22)), 0u);
}

// One world unit a pixel about the origin, seen from the top.
class TraceMovesOnScreen : public fendal_testing::ViewTest {
protected:
    TraceMovesOnScreen() : ViewTest(200, 200) {}
    void SetUp() override {
        ViewTest::SetUp();
        std::string file = copyFixture("square.nc", "square.nc");
        ASSERT_EQ(feAddLoadFile(file.data(), nullptr), 0);
        path_ = fendal_testing::tagsOfClass(dqCClassClPath).back();
    }
    // The move under the client pixel of world point (x, y).
    unsigned at(double x, double y, double pixels, unsigned* tag = nullptr) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return feFindCLMove(int(100 + x), int(100 - y), 200, -200, centre, size, pixels, tag);
    }
    unsigned path_ = 0;
};

TEST_F(TraceMovesOnScreen, AClickNearAMoveFindsIt) {
    struct Case {
        double x, y, pixels;
        unsigned move;
    } cases[] = {
        {10, 5, 1, 4},   // on the move from (10, 0) to (10, 10)
        {5, 11, 2, 5},   // a pixel beside the move back along Y = 10
        {5, 11, 0.5, 0}, // too far for the distance allowed
        {10, 10, 1, 4},  // a corner belongs to the move that ends there
        {50, 50, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " within " << c.pixels);
        unsigned tag = 12345;
        EXPECT_EQ(at(c.x, c.y, c.pixels, &tag), c.move);
        EXPECT_EQ(tag, c.move ? path_ : 12345u);
    }
    EXPECT_EQ(feFindCLMove(100, 100, 0, -200, centre, size, 5, nullptr), 0u) << "no window";
    // A hidden path is not found.
    const unsigned hidden[2] = {0, 0};
    dqAllocChild(path_, 0, 0, dqCClassSelect, hidden);
    EXPECT_EQ(at(10, 5, 1), 0u);
}

} // namespace
