// dqWalkCLMoves: the sub-steps it hands out are the vertices the path
// drawing emits (checked on random programs against the feedback render
// mode), with the counts, ends and stopping of the walk pinned.
#include "HeadlessGL.h"
#include "NcTestSupport.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;
using Segment = std::pair<Point, Point>;

constexpr int kSize = 400;
constexpr double kFar = 1000;
constexpr double kPi = std::numbers::pi;

// Every line segment dqDrawCL sends to OpenGL, in model coordinates
// (window x = X + 200 with the projection of the fixture).
std::vector<Segment> drawnSegments(unsigned tag) {
    static std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    gqCOpenGL context;
    dqDrawCL(tag, 0, context, nullptr);
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_GE(n, 0) << "feedback buffer overflow";
    auto vertex = [&](GLint& i) {
        Point p{buffer[i] - kSize / 2.0, buffer[i + 1] - kSize / 2.0,
                (1.0 - 2.0 * buffer[i + 2]) * kFar};
        i += 3;
        return p;
    };
    std::vector<Segment> out;
    for (GLint i = 0; i < n;) {
        const GLint token = GLint(buffer[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            Point a = vertex(i);
            out.emplace_back(a, vertex(i));
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
        } else {
            i += 3; // points and bitmaps carry one vertex
        }
    }
    return out;
}

struct Move {
    gqCCLMove head;
    std::vector<std::array<double, 6>> steps;
};

std::vector<Move> walk(unsigned tag) {
    std::vector<Move> moves;
    dqWalkCLMoves(
        tag,
        [](const gqCCLMove* m, void* user) {
            Move move{*m, {}};
            move.head.steps = nullptr;
            for (unsigned k = 0; k < m->count; ++k) {
                std::array<double, 6> p;
                for (int i = 0; i < 6; ++i) p[i] = m->steps[6 * k + i];
                move.steps.push_back(p);
            }
            static_cast<std::vector<Move>*>(user)->push_back(std::move(move));
            return 0;
        },
        &moves);
    return moves;
}

// Where the drawing puts a position for shift type 1 (the position taken as
// axis values through the default machine) and 3 (X, Y, Z as they are).
Point drawnPoint(const double* pose, unsigned shiftType) {
    if (shiftType == 3) return {pose[0], pose[1], pose[2]};
    double axes[6], out[6];
    for (int i = 0; i < 6; ++i) axes[i] = i < 3 ? pose[i] : pose[i] * kPi / 180;
    dqGetMachinePos(axes, out);
    return {out[0], out[1], out[2]};
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// A program of linear moves with rotary changes and arcs (helical ones and
// whole turns too) in the three planes, starting with a linear move so that every
// record is a cutting move the first pass draws.
std::string randomProgram(std::mt19937& rng) {
    std::uniform_real_distribution<double> coord(-40, 40), angle(-60, 60), turn(0.2, 5.5);
    std::uniform_int_distribution<int> kind(0, 2), plane(0, 2), whole(0, 3);
    double x = 0, y = 0, z = 20;
    std::string p = "G90 G17 G01 X0. Y0. Z20.\n";
    for (int i = 0; i < 12; ++i) {
        if (kind(rng) == 0) {
            x = coord(rng), y = coord(rng), z = coord(rng);
            p += "G01 X" + number(x) + " Y" + number(y) + " Z" + number(z) + " A" +
                 number(angle(rng)) + " C" + number(angle(rng)) + "\n";
            continue;
        }
        // An arc in a random plane about a random centre, ending at a
        // random angle or where it started (a whole turn), rising along the
        // plane's normal.
        const int pl = plane(rng);
        double* u = pl == 0 ? &x : pl == 1 ? &y : &z;
        double* v = pl == 0 ? &y : pl == 1 ? &z : &x;
        double* w = pl == 0 ? &z : pl == 1 ? &x : &y;
        const double cu = *u + coord(rng) / 4, cv = *v + coord(rng) / 4;
        const double r = std::hypot(*u - cu, *v - cv);
        const double a = std::atan2(*v - cv, *u - cu) + turn(rng);
        const double du = cu - *u, dv = cv - *v; // centre relative to the start
        if (!whole(rng)) {
            *u = cu + r * std::cos(a);
            *v = cv + r * std::sin(a);
        }
        *w += coord(rng) / 8;
        const char* g = pl == 0 ? "G17" : pl == 1 ? "G19" : "G18";
        const char* centre[3][2] = {{"I", "J"}, {"J", "K"}, {"K", "I"}};
        p += std::string(g) + (kind(rng) == 1 ? " G02" : " G03") + " X" + number(x) + " Y" +
             number(y) + " Z" + number(z) + " " + centre[pl][0] + number(du) + " " + centre[pl][1] +
             number(dv) + "\n";
    }
    return p;
}

class ClMoveSteps : public nctest::SessionTest {
protected:
    void SetUp() override {
        nctest::SessionTest::SetUp();
        ASSERT_TRUE(gl.ok()) << gl.error();
        glViewport(0, 0, kSize, kSize);
        orvane_testing::loadPixelView(kSize, kFar);
    }

    unsigned path(const std::string& program, unsigned shiftType) {
        const unsigned tag = load(program);
        EXPECT_NE(tag, 0u) << program;
        const unsigned ints = dqGetChild(tag, 0, 0, dqCClassIntList, nullptr);
        dqSetIntListElem(ints, 1, 0); // no end points
        dqSetIntListElem(ints, 9, shiftType);
        return tag;
    }

    orvane_testing::HeadlessGL gl{kSize, kSize};
};

TEST_F(ClMoveSteps, SubStepsAreTheDrawnVerticesOnRandomPrograms) {
    std::mt19937 rng(8);
    for (int round = 0; round < 10; ++round)
        for (unsigned shiftType : {1u, 3u}) {
            const std::string program = randomProgram(rng);
            SCOPED_TRACE(program + "shift type " + std::to_string(shiftType));
            dqCreateSession();
            const unsigned tag = path(program, shiftType);
            const std::vector<Segment> drawn = drawnSegments(tag);
            std::vector<Segment> expected;
            for (const Move& m : walk(tag)) {
                Point from = drawnPoint(m.head.start, shiftType);
                for (const auto& s : m.steps) {
                    const Point to = drawnPoint(s.data(), shiftType);
                    expected.emplace_back(from, to);
                    from = to;
                }
            }
            ASSERT_EQ(drawn.size(), expected.size());
            for (std::size_t i = 0; i < drawn.size(); ++i)
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(drawn[i].first[c], expected[i].first[c], c == 2 ? 0.1 : 2e-3) << i;
                    EXPECT_NEAR(drawn[i].second[c], expected[i].second[c], c == 2 ? 0.1 : 2e-3)
                        << i;
                }
        }
}

TEST_F(ClMoveSteps, MovesChainEndToStartWithTheirRecords) {
    const unsigned tag = path("G90 G00 X10. Y0. Z5.\n"
                              "G03 X7.0710678 Y7.0710678 I-10. J0.\n" // 45 degrees
                              "G01 A35.\n"                            // a rotary move
                              "F100 S2000\n"                          // no record
                              "G02 X10. Y0. I-7.0710678 J-7.0710678\n",
                              1);
    const std::vector<Move> moves = walk(tag);
    ASSERT_EQ(moves.size(), 4u);
    const struct {
        int motion;
        unsigned count;
    } expected[] = {{0, 1}, {3, 5}, {1, 4}, {2, 5}};
    double previous[6] = {0, 0, 100, 0, 0, 0}; // the start pose of the session
    unsigned offset = 96;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(i);
        const Move& m = moves[i];
        EXPECT_EQ(m.head.index, i + 1);
        EXPECT_EQ(m.head.offset, offset);
        EXPECT_EQ(m.head.code % 10, m.head.motion);
        EXPECT_EQ(m.head.motion, expected[i].motion);
        EXPECT_EQ(m.head.count, expected[i].count);
        ASSERT_EQ(m.steps.size(), m.head.count);
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(m.head.start[c], previous[c], 1e-9) << c;
        for (int c = 0; c < 6; ++c) previous[c] = m.steps.back()[c];
        std::uint32_t bytes;
        const auto* data = static_cast<const unsigned char*>(dqGetData(tag));
        std::memcpy(&bytes, data + offset, 4); // the head slot holds the move code
        EXPECT_EQ(int(bytes), m.head.code);
        unsigned values = 0;
        for (int digit : {m.head.code / 10000, m.head.code / 1000 % 10, m.head.code / 100 % 10})
            values += digit == 0 ? 0 : digit <= 3 ? 1 : digit <= 6 ? 2 : 3;
        offset += 8 * (2 + values);
    }
    // The ends are the programmed points, the rotary move in 10-degree steps.
    EXPECT_NEAR(moves[1].steps.back()[0], 7.0711, 1e-9); // at the resolution
    EXPECT_NEAR(moves[2].steps[0][3], 8.75, 1e-9);
    EXPECT_NEAR(moves[2].steps.back()[3], 35, 1e-9);
    EXPECT_NEAR(moves[3].steps.back()[1], 0, 1e-6);

    // With shift type 3 a rotary move is drawn, and handed out, as one stroke.
    dqSetIntListElem(dqGetChild(tag, 0, 0, dqCClassIntList, nullptr), 9, 3);
    EXPECT_EQ(walk(tag)[2].head.count, 1u);
}

TEST_F(ClMoveSteps, VisitorStopsTheWalkAndOtherTagsHaveNoMoves) {
    const unsigned tag = path("G90 G01 X1.\nX2.\nX3.\nX4.\n", 1);
    EXPECT_EQ(dqWalkCLMoves(tag, nullptr, nullptr), 4u);
    int seen = 0;
    EXPECT_EQ(
        dqWalkCLMoves(
            tag,
            [](const gqCCLMove*, void* user) { return ++*static_cast<int*>(user) == 2 ? 1 : 0; },
            &seen),
        2u);
    EXPECT_EQ(seen, 2);
    auto never = [](const gqCCLMove*, void*) {
        ADD_FAILURE() << "no move expected";
        return 0;
    };
    EXPECT_EQ(dqWalkCLMoves(dqGetParamTag(22), never, nullptr), 0u); // the cutter
    EXPECT_EQ(dqWalkCLMoves(0, never, nullptr), 0u);
    EXPECT_EQ(dqWalkCLMoves(0xFFFFFFF0u, never, nullptr), 0u);
    EXPECT_EQ(dqWalkCLMoves(path("G90\n", 1), never, nullptr), 0u); // only the initial record
}

} // namespace
