// One frame of the view in real pixels: background, gradation, axis triad,
// lights, and the OpenGL state a frame leaves behind.
#include <GL/gl.h>

#include <cstdlib>

#include "ViewTestSupport.h"

namespace {

using fendal_testing::kBlack;
using fendal_testing::ViewTest;
using orvane_testing::Image;

class ViewDrawing : public ViewTest {
protected:
    ViewDrawing() : ViewTest(200, 150) {}

    static bool pure(const std::uint8_t* p, int r, int g, int b) {
        return p[0] == r && p[1] == g && p[2] == b;
    }
    static void expectColor(const std::uint8_t* p, int r, int g, int b, int slack) {
        EXPECT_LE(std::abs(p[0] - r), slack) << int(p[0]);
        EXPECT_LE(std::abs(p[1] - g), slack) << int(p[1]);
        EXPECT_LE(std::abs(p[2] - b), slack) << int(p[2]);
    }
};

TEST_F(ViewDrawing, FlagsStartOnAndKeepWhatTheyAreGiven) {
    resetCamera();
    EXPECT_EQ(feGetCoorSysFlag(), 1);
    EXPECT_EQ(feGetBackGradationFlag(), 1);
    EXPECT_EQ(feGetViewSizeFlag(), 1);
    feSetCoorSysFlag(7);
    feSetBackGradationFlag(-3);
    feSetViewSizeFlag(0);
    EXPECT_EQ(feGetCoorSysFlag(), 7);
    EXPECT_EQ(feGetBackGradationFlag(), -3);
    EXPECT_EQ(feGetViewSizeFlag(), 0);
}

TEST_F(ViewDrawing, BackgroundComesFromTheSettingsAndGradesToWhite) {
    const float bg[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    dqSetColorListElem(dqGetParamTag(38), 9, bg);

    Image plain = frame();
    for (int y : {0, 75, 149})
        for (int x : {0, 100, 199}) expectColor(plain.at(x, y), 51, 102, 153, 0);

    // Only the value 1 switches a drawing on.
    feSetBackGradationFlag(2);
    feSetCoorSysFlag(2);
    Image still = frame();
    EXPECT_EQ(still.rgba, plain.rgba);

    feSetBackGradationFlag(1);
    Image graded = frame();
    for (int x : {0, 100, 199}) {
        SCOPED_TRACE(x);
        expectColor(graded.at(x, 0), 51, 102, 153, 2);    // bottom edge
        expectColor(graded.at(x, 149), 255, 255, 255, 2); // top edge
        expectColor(graded.at(x, 75), (51 + 255) / 2, (102 + 255) / 2, (153 + 255) / 2, 3);
    }
}

TEST_F(ViewDrawing, TriadDrawsTheAxesWithTheirLetters) {
    feSetCoorSysFlag(1);
    Image image = frame();
    // The triad starts at (p, p), p = 0.05 x (200 + 150) = 17.5 pixels; each
    // line is 0.07 of the view size long, 0.035 x 350 = 12.25 pixels here.
    // Seen from the top the Z axis points at the viewer, so its letter sits
    // on the origin and its line has no length.
    // Near the origin the Z letter covers the lines.
    int red = 0, green = 0;
    for (int d = 5; d <= 11; ++d) {
        red += pure(image.at(17 + d, 17), 255, 0, 0);
        green += pure(image.at(17, 17 + d), 0, 255, 0);
    }
    EXPECT_GE(red, 6);
    EXPECT_GE(green, 6);

    // The Z bitmap, bottom row first: blue exactly where its bits are.
    const unsigned rowsZ[8] = {0xFFC0, 0x7FC0, 0x3800, 0x1C00, 0x0E00, 0x0780, 0xFF80, 0xFFC0};
    int x0 = image.width, y0 = image.height;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (pure(image.at(x, y), 0, 0, 255)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
            }
    ASSERT_LT(x0, 40);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 16; ++col) {
            SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
            const bool bit = (rowsZ[row] >> (15 - col)) & 1;
            EXPECT_EQ(pure(image.at(x0 + col, y0 + row), 0, 0, 255), bit);
        }
    // Around (17.5, 17.5) with the bitmap's origin (8, 4).
    EXPECT_NEAR(x0, 17.5 - 8, 1);
    EXPECT_NEAR(y0, 17.5 - 4, 1);

    feSetCoorSysFlag(0);
    Image none = frame();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_TRUE(pure(none.at(x, y), 0, 0, 0));
}

TEST_F(ViewDrawing, SolidsAreLitByTheViewersLight) {
    const float grey[4] = {1, 1, 1, 1};
    block(0, 0, 0, 40, 40, 10, grey);
    Image image = frame();
    // A face turned to the viewer: global and light ambient 0.2 each, plus
    // 0.7 of diffuse light falling in at n.l = 1 / 1.5.
    const int lit = int(255 * (0.2 + 0.2 + 0.7 / 1.5) + 0.5);
    expectColor(image.at(100, 75), lit, lit, lit, 3);
}

TEST_F(ViewDrawing, AnEmptyWindowDrawsNothingAndAFrameLeavesTheStacks) {
    feSetCoorSysFlag(1);
    feSetBackGradationFlag(1);
    block(0, 0, 0, 40, 40, 10);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    const orvane_testing::StackDepths depths = orvane_testing::stackDepths();
    const Image before = orvane_testing::readImage(gl);
    for (int w : {0, -5})
        for (int negH : {-150, 0, 150}) {
            if (w > 0 && negH < 0) continue;
            feDrawView(w, negH, centre, size);
            feDrawView(200, 150, centre, size);
        }
    feDrawView(200, -150, nullptr, size);
    glFinish();
    EXPECT_EQ(orvane_testing::readImage(gl).rgba, before.rgba);

    feDrawView(200, -150, centre, size);
    EXPECT_EQ(orvane_testing::stackDepths(), depths);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

} // namespace
