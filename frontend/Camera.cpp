// The camera state, its flags and the frame projection.
#include "Camera.h"

#include <GL/gl.h>

#include "fendal.h"

namespace FE {

namespace {
// Static storage with its initial values, so the camera exists as soon as
// the library is loaded; only feFitView resets centre and depth.
Camera g_camera = {{0.0, 0.0, 0.0}, 0.1, 1, 1, 1};
} // namespace

Camera& camera() { return g_camera; }

void multiplyFrameOrtho(int w, int h, const double* windowCentre, double viewSize) {
    // Splitting the view size between the two sides in the ratio of the
    // window keeps one world unit the same number of pixels both ways.
    const double sum = double(w) + double(h);
    const double halfWidth = viewSize * w / sum;
    const double halfHeight = viewSize * h / sum;
    const double d = 4.0 * g_camera.depth;
    glOrtho(windowCentre[0] - halfWidth, windowCentre[0] + halfWidth, windowCentre[1] - halfHeight,
            windowCentre[1] + halfHeight, -d, d);
}

void loadFrameProjection(int w, int h, const double* windowCentre, double viewSize) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    multiplyFrameOrtho(w, h, windowCentre, viewSize);
    glMatrixMode(GL_MODELVIEW);
}

} // namespace FE

FE_API void feSetCoorSysFlag(int flag) { FE::g_camera.coorSys = flag; }
FE_API int feGetCoorSysFlag(void) { return FE::g_camera.coorSys; }
FE_API void feSetBackGradationFlag(int flag) { FE::g_camera.gradation = flag; }
FE_API int feGetBackGradationFlag(void) { return FE::g_camera.gradation; }
FE_API void feSetViewSizeFlag(int flag) { FE::g_camera.viewSizeText = flag; }
FE_API int feGetViewSizeFlag(void) { return FE::g_camera.viewSizeText; }
