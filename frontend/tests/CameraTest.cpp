// The camera in a headless context: the view-size text, fitting a known
// scene, wheel zoom, panning and turning.
#include <GL/gl.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "ViewTestSupport.h"

namespace {

using fendal_testing::kBlack;
using fendal_testing::ViewTest;
using orvane_testing::coveredBox;
using orvane_testing::PixelBox;

class Camera : public ViewTest {
protected:
    Camera() : ViewTest(200, 100) {}

    // The model-view matrix of the context.
    static std::vector<double> modelView() {
        std::vector<double> m(16);
        glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
        return m;
    }
    // The eye point (x, y) under a mouse point, for this window's extent.
    void eyeAt(int mx, int my, double* eye) const {
        const double sum = width_ + height_;
        const double halfW = size * width_ / sum, halfH = size * height_ / sum;
        eye[0] = centre[0] + (2.0 * mx / width_ - 1) * halfW;
        eye[1] = centre[1] + (1 - 2.0 * my / height_) * halfH;
    }
};

// The text for a visible area of W x H world units, set as the projection
// of a window of the given pixels.
struct SizeCase {
    double w, h;
    int result;
    const char* text;
};

TEST_F(Camera, ViewSizeTextFollowsTheLargerSide) {
    const SizeCase cases[] = {
        {250, 180, 0, " 250 x  180 mm "},
        {1000, 500, 0, "1.00 x 0.50 m "},   // exactly 1000 mm is metres
        {999.9, 500, 0, "1000 x  500 mm "}, // just below stays millimetres
        {180, 1500, 0, "0.18 x 1.50 m "},   // the taller side decides
        {150000, 20000, 0, " 150 x   20 m "},
        {20000, 5, 0, "20.0 x  0.0 m "},
        {50, 20, 0, "50.0 x 20.0 mm "},
        {5, 2, 0, "5.00 x 2.00 mm "},
        {0.5, 0.2, 0, " 500 x  200 um "},
        {0.05, 0.02, 0, "50.0 x 20.0 um "},
        {0.005, 0.002, 0, "5.00 x 2.00 um "},
        {999999, 10, 0, "1000 x    0 m "},
        {1000000, 10, 1, nullptr}, // from a kilometre on there is no text
        {10, 2000000, 1, nullptr},
        // Rounding into the next decade would need 16 characters or more:
        // one decimal fewer keeps the number and the unit whole.
        {9999.99, 9999.99, 0, "10.0 x 10.0 m "},
        {99.99, 99.99, 0, " 100 x  100 mm "},
        {0.00999, 0.00999, 0, "10.0 x 10.0 um "},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.w);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-c.w / 2, c.w / 2, -c.h / 2, c.h / 2, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(feGetViewSizeString(buffer), c.result);
        if (c.text) {
            EXPECT_STREQ(buffer, c.text);
        } else {
            EXPECT_EQ(buffer[0], '#');
        }
    }
}

TEST_F(Camera, ViewSizeTextOfADrawnFrameAndItsFlag) {
    // A 250 x 180 pixel window of size 215 shows 250 x 180 mm wherever the
    // pivot lies.
    orvane_testing::HeadlessGL window(250, 180);
    ASSERT_TRUE(window.ok());
    FE::camera().centre[0] = 1234;
    double wc[2] = {-40, 17};
    feDrawView(250, -180, wc, 215);
    char buffer[16] = {};
    EXPECT_EQ(feGetViewSizeString(buffer), 0);
    EXPECT_STREQ(buffer, " 250 x  180 mm ");
    feSetViewSizeFlag(0);
    EXPECT_EQ(feGetViewSizeString(buffer), 1);
    feSetViewSizeFlag(2); // only 0 hides the text
    EXPECT_EQ(feGetViewSizeString(buffer), 0);
    EXPECT_EQ(feGetViewSizeString(nullptr), 1);
}

// A block seen from the top or the front, and the pixels its fitted image
// must cover: the longer side (relative to the window) fills the window.
struct FitCase {
    const char* name;
    double w, l, h;
    bool front;              // seen from the front instead of the top
    double screenW, screenH; // the block's extent on screen, world units
};

TEST_F(Camera, FitCentresTheSceneAndFillsTheWindowAlongItsLongerSide) {
    const FitCase cases[] = {
        {"wide from the top", 150, 50, 20, false, 150, 50},
        {"tall from the top", 40, 120, 20, false, 40, 120},
        {"flat from the front", 150, 50, 30, true, 150, 30},
    };
    const double cx = 30, cy = -40, cz = 5;
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned tag = block(cx, cy, cz, c.w, c.l, c.h);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (c.front) feRotateView(1, 0, 0, -90);
        centre[0] = 13; // wherever the window was before
        centre[1] = -7;
        size = 77;
        frame();
        feFitView(centre, &size);
        const orvane_testing::Image image = frame();
        const PixelBox box = coveredBox(image, kBlack);
        ASSERT_FALSE(box.empty());

        // The fit measures the scene at view size 200 and truncates that
        // rectangle to whole pixels: up to one of those pixels off at
        // each edge, scaled up to the final view.
        const bool wide = c.screenW * height_ > c.screenH * width_;
        const double provisional = (width_ + height_) / 400.0; // pixels per unit
        const double final = wide ? width_ / c.screenW : height_ / c.screenH;
        const double pixel = final / provisional;
        EXPECT_NEAR((box.x0 + box.x1 + 1) / 2.0, width_ / 2.0, pixel + 0.5);
        EXPECT_NEAR((box.y0 + box.y1 + 1) / 2.0, height_ / 2.0, pixel + 0.5);
        if (wide) {
            EXPECT_NEAR(box.width(), width_, 2 * pixel + 1);
            EXPECT_NEAR(box.height(), width_ * c.screenH / c.screenW, 2 * pixel + 1);
        } else {
            EXPECT_NEAR(box.height(), height_, 2 * pixel + 1);
            EXPECT_NEAR(box.width(), height_ * c.screenW / c.screenH, 2 * pixel + 1);
        }
        // The pivot is the block's middle and the depth range holds it.
        const FE::Camera& cam = FE::camera();
        EXPECT_NEAR(cam.centre[0], cx, 0.5);
        EXPECT_NEAR(cam.centre[1], cy, 0.5);
        EXPECT_NEAR(cam.centre[2], cz, 0.5);
        EXPECT_NEAR(cam.depth, std::sqrt(c.w * c.w + c.l * c.l + c.h * c.h) / 2, 0.5);

        unsigned hidden = tag;
        dqSelectFigure(1, &hidden, 1);
        unsigned sceneList = 1;
        dqRefreshFigure(1, &sceneList);
    }
}

TEST_F(Camera, FitOfAPointOrOfNothingKeepsThePlainView) {
    // Only the work origin shows: its box is a single point.
    unsigned origin = dqGetParamTag(7);
    double values[6] = {12, -3, 4, 0, 0, 0};
    dqSetOrigin(origin, values);
    dqSelectFigure(1, &origin, 2);
    frame();
    feFitView(centre, &size);
    EXPECT_EQ(size, 200);
    EXPECT_EQ(FE::camera().depth, 50);
    EXPECT_NEAR(FE::camera().centre[0], 12, 0.5);
    EXPECT_NEAR(FE::camera().centre[1], -3, 0.5);

    // Nothing shows: the plain view about the origin, window centre kept.
    dqSelectFigure(1, &origin, 1);
    unsigned sceneList = 1;
    dqRefreshFigure(1, &sceneList);
    centre[0] = 5;
    centre[1] = 6;
    size = 33;
    feFitView(centre, &size);
    EXPECT_EQ(size, 200);
    EXPECT_EQ(FE::camera().depth, 50);
    for (double c : FE::camera().centre) EXPECT_EQ(c, 0);
    EXPECT_EQ(centre[0], 5);
    EXPECT_EQ(centre[1], 6);
}

TEST_F(Camera, WheelStepsUpAndDownReturnToTheViewSize) {
    orvane_testing::HeadlessGL window(400, 300);
    ASSERT_TRUE(window.ok());
    width_ = 400;
    height_ = 300;
    size = 150;
    const int mx = 310, my = 70;
    double before[2], after[2];
    // Each step may lose up to two pixels of the rectangle to truncation.
    const double slack = 2.0 / 300;
    const double factors[] = {1.1, 1.1, 1 / 1.1, 1 / 1.1};
    const double original = size;
    for (double f : factors) {
        SCOPED_TRACE(f);
        feDrawView(width_, -height_, centre, size);
        eyeAt(mx, my, before);
        const double old = size;
        feScaleView(mx, my, f, centre, &size);
        EXPECT_NEAR(size / old, f, slack);
        eyeAt(mx, my, after); // the world point stays under the mouse
        EXPECT_NEAR(after[0], before[0], 2 * size / (width_ + height_));
        EXPECT_NEAR(after[1], before[1], 2 * size / (width_ + height_));
    }
    EXPECT_NEAR(size / original, 1.0, 4 * slack);
}

TEST_F(Camera, ZoomIgnoresARectangleBelowOnePixel) {
    frame();
    fePickViewZoom(10, 10, 10, 10, centre, &size);
    EXPECT_EQ(size, 150);
    EXPECT_EQ(centre[0], 0);
    fePickViewZoom(10, 10, 110, 60, centre, &size); // half the window
    EXPECT_NEAR(size, 75, 1e-9);
    EXPECT_NEAR(centre[0], 60 - 100, 1e-4);
    EXPECT_NEAR(centre[1], 50 - 35, 1e-4);
}

TEST_F(Camera, WildMouseInputLeavesAUsableView) {
    frame();
    feScaleView(10, 10, std::nan(""), centre, &size);
    feScaleView(10, 10, INFINITY, centre, &size);
    EXPECT_EQ(size, 150);
    const int extremes[] = {INT_MIN, -1, INT_MAX};
    for (int a : extremes)
        for (int b : extremes) {
            feScaleView(a, b, 3.0, centre, &size);
            fePickViewZoom(a, b, b, a, centre, &size);
            EXPECT_TRUE(std::isfinite(size) && size > 0);
            EXPECT_TRUE(std::isfinite(centre[0]) && std::isfinite(centre[1]));
            size = 150;
            centre[0] = centre[1] = 0;
        }
}

TEST_F(Camera, PanningMovesTheSceneWithTheMouse) {
    block(0, 0, 0, 40, 20, 10);
    const PixelBox start = coveredBox(frame(), kBlack);
    ASSERT_FALSE(start.empty());
    fePickViewTranslation(50, 50, 60, 45, centre); // right 10, up 5
    const PixelBox moved = coveredBox(frame(), kBlack);
    EXPECT_EQ(moved.x0, start.x0 + 10);
    EXPECT_EQ(moved.x1, start.x1 + 10);
    EXPECT_EQ(moved.y0, start.y0 + 5); // rows count upwards
    EXPECT_EQ(moved.y1, start.y1 + 5);
}

TEST_F(Camera, ADragOfNoLengthTurnsNothing) {
    glRotated(30, 1, 2, 3);
    const std::vector<double> before = modelView();
    fePickViewRotation(40, 30, 40, 30);
    EXPECT_EQ(modelView(), before);
}

TEST_F(Camera, AHorizontalDragThroughThePivotTurnsAboutTheVertical) {
    // The pivot lies at the window's middle; a drag of 10 pixels to the
    // right sweeps the far-plane point by atan(10 / 400), ten times over.
    frame();
    fePickViewRotation(100, 50, 110, 50);
    const std::vector<double> m = modelView();
    const double angle = 10 * std::atan2(10.0, 400.0);
    EXPECT_NEAR(m[0], std::cos(angle), 1e-6);
    EXPECT_NEAR(m[8], std::sin(angle), 1e-6); // the near side moves right
    EXPECT_NEAR(m[5], 1, 1e-12);              // the vertical stays
    EXPECT_NEAR(m[12], 0, 1e-12);             // only ever a rotation
}

TEST_F(Camera, RotateViewTurnsAboutAScreenAxis) {
    glRotated(90, 1, 0, 0); // the scene's y now points at the viewer
    feRotateView(0, 0, 1, 90);
    const std::vector<double> m = modelView();
    // R * M: first the stored turn, then the screen's: x -> y, y -> z.
    EXPECT_NEAR(m[1], 1, 1e-12);
    EXPECT_NEAR(m[6], 1, 1e-12);
    feRotateView(0, 0, 0, 45); // no axis, no turn
    EXPECT_EQ(modelView(), m);
}

TEST_F(Camera, InitializeViewTakesOnlyTheThreeBaseOrientations) {
    glRotated(30, 1, 2, 3);
    const std::vector<double> turned = modelView();
    feInitializeView(3);
    EXPECT_EQ(modelView(), turned);
    feInitializeView(1);
    const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(modelView(), identity);
}

} // namespace
