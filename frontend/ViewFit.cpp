// Fitting the whole scene into the window.
//
// The scene's extent is measured on screen (dqGetViewBox) in a provisional
// view of size 200; the box's middle becomes the new pivot and the box,
// moved to where the old pivot appeared, becomes a zoom rectangle, so the
// fit is the same zoom a user would drag around the scene.
#include <GL/gl.h>

#include <cmath>

#include "Camera.h"
#include "ViewMatrices.h"
#include "fendal.h"

namespace {
constexpr double kFitViewSize = 200.0;
constexpr double kFitDepth = 50.0;
} // namespace

FE_API void feFitView(double* windowCentre, double* viewSize) {
    if (!windowCentre || !viewSize) return;
    FE::Camera& cam = FE::camera();
    cam.centre[0] = cam.centre[1] = cam.centre[2] = 0.0;
    cam.depth = kFitDepth;
    *viewSize = kFitViewSize;

    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    if (vp[2] <= 0 || vp[3] <= 0) return;
    FE::loadFrameProjection(vp[2], vp[3], windowCentre, kFitViewSize);

    double box[6];
    double newCentre[3];
    double corner1[3], corner2[3];
    int x0, y0, x1, y1;
    {
        FE::PushedModelView pushed;
        glTranslated(-cam.centre[0], -cam.centre[1], -cam.centre[2]);
        dqCreateDisplayList();
        dqGetViewBox(box);
        // Nothing visible: the box is left inverted. Keep the plain view
        // about the origin instead of fitting to a meaningless rectangle.
        if (!(box[0] <= box[3]) || !(box[1] <= box[4])) return;

        const FE::ViewMatrices v = FE::ViewMatrices::current();
        const int vh = v.viewport[3];
        double s[3];
        if (!v.project(cam.centre, s)) return;
        const double mid[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
        if (!v.unproject(mid[0], mid[1], mid[2], newCentre)) return;

        const double shiftX = mid[0] - s[0], shiftY = mid[1] - s[1];
        const double c1[3] = {box[0] - shiftX, box[1] - shiftY, box[2]};
        const double c2[3] = {box[3] - shiftX, box[4] - shiftY, box[5]};
        x0 = FE::truncToPixel(c1[0]);
        y0 = vh - FE::truncToPixel(c1[1]);
        x1 = FE::truncToPixel(c2[0]);
        y1 = vh - FE::truncToPixel(c2[1]);
        if (!v.unproject(c1[0], c1[1], c1[2], corner1) ||
            !v.unproject(c2[0], c2[1], c2[2], corner2))
            return;
    }
    for (int i = 0; i < 3; ++i) cam.centre[i] = newCentre[i];

    const double d[3] = {corner2[0] - corner1[0], corner2[1] - corner1[1], corner2[2] - corner1[2]};
    const double half = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / 2;
    // A scene that is a single point keeps the plain view about it.
    if (!(half >= 1e-6)) return;
    cam.depth = half;
    fePickViewZoom(x0, y0, x1, y1, windowCentre, viewSize);
}
