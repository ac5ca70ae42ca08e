// A headless 3-D view for the camera, drawing and picking tests: a fresh
// session whose default figures (origin, cutter, holder; the spindle starts
// hidden) are hidden, so a test sees only the blocks it makes, and a camera
// back at its load-time state with a depth that holds those blocks.
#pragma once

#include <GL/gl.h>

#include "Camera.h"
#include "FendalTestSupport.h"
#include "HeadlessGL.h"

namespace fendal_testing {

// A placement as the store keeps it: position, axis, reference direction.
struct PlacementRecord {
    double position[3];
    double axis[3];
    double reference[3];
};
static_assert(sizeof(PlacementRecord) == 72);

inline const std::uint8_t kBlack[3] = {0, 0, 0};

class ViewTest : public SessionTest {
protected:
    ViewTest(int width, int height) : gl(width, height), width_(width), height_(height) {}

    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        SessionTest::SetUp();
        unsigned defaults[] = {dqGetParamTag(7), dqGetParamTag(22), dqGetParamTag(24)};
        dqSelectFigure(3, defaults, 1);
        resetRefreshState();
        resetCamera();
        FE::camera().depth = 100; // planes at +-400
        feSetCoorSysFlag(0);
        feSetBackGradationFlag(0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, width_, height_);
        // One world unit per pixel about the origin.
        centre[0] = centre[1] = 0;
        size = (width_ + height_) / 2.0;
    }
    void TearDown() override {
        glDeleteLists(1, dqGetHighestTag() + 8);
        resetCamera();
        SessionTest::TearDown();
    }
    // The camera, the filters and the copied colour as the library loads.
    static void resetCamera() {
        FE::camera() = {{0, 0, 0}, 0.1, 1, 1, 1};
        const int filters[8] = {0, 0, 1, 1, 1, 1, 1, 1};
        for (int i = 0; i < 8; ++i) feSetFilterFlag(i, filters[i]);
        float black[4] = {0, 0, 0, 1};
        feSetCopiedColor(black);
    }

    // A block of the given size centred at (x, y, z), optionally recoloured.
    static unsigned block(double x, double y, double z, double w, double l, double h,
                          const float* rgba = nullptr) {
        unsigned tag = dqCreateBlock(w, l, h);
        PlacementRecord place{{x, y, z}, {0, 0, 1}, {1, 0, 0}};
        dqAllocChild(tag, 0, 0, dqCClassPlacement, &place);
        if (rgba) dqSetColor(tag, 0, const_cast<float*>(rgba));
        return tag;
    }

    // One frame as the window paints it: pending lists rebuilt, then drawn.
    orvane_testing::Image frame() {
        feRefreshFigure();
        feFreeRefreshedFigure();
        feDrawView(width_, -height_, centre, size);
        glFinish();
        return orvane_testing::readImage(gl);
    }

    orvane_testing::HeadlessGL gl;
    int width_, height_;
    double centre[2] = {0, 0};
    double size = 0;
};

} // namespace fendal_testing
