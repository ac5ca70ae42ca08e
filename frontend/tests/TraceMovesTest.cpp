// The moves of a traced path as records: where the trace stands, jumps to
// a record, the program behind a path and the move under a picked point.
#include <array>
#include <random>

#include "FendalTestSupport.h"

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

TEST_F(TraceMoves, APointNearAMoveFindsIt) {
    struct Case {
        Pose point;
        double tolerance;
        unsigned move;
    } cases[] = {
        {{10, 5, -1}, 0.1, 4},   // on the move from (10, 0) to (10, 10)
        {{5, 10.3, -1}, 0.5, 5}, // beside the move back along Y = 10
        {{5, 10.3, -1}, 0.1, 0}, // too far for the tolerance
        {{10, 10, -1}, 0.1, 4},  // a corner belongs to the move that ends there
        {{0, 0, 2}, 0.1, 2},     // the plunge; the rapid back up runs there too
        {{50, 50, 50}, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point[0] << " " << c.point[1] << " " << c.point[2]);
        unsigned tag = 12345;
        EXPECT_EQ(feFindCLMove(c.point.data(), c.tolerance, &tag), c.move);
        EXPECT_EQ(tag, c.move ? path_ : 12345u);
    }
    EXPECT_EQ(feFindCLMove(nullptr, 1.0, nullptr), 0u);
    // A hidden path is not found.
    const unsigned hidden[2] = {0, 0};
    dqAllocChild(path_, 0, 0, dqCClassSelect, hidden);
    const double on[3] = {10, 5, -1};
    EXPECT_EQ(feFindCLMove(on, 0.1, nullptr), 0u);
}

} // namespace
