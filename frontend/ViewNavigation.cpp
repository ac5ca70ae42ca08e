// Turning mouse drags and wheel steps into rotation, panning and zooming,
// and the fixed turns the application builds its standard views from.
//
// The orientation lives only in the current model-view matrix and only ever
// gathers rotations; panning and zooming change the window's own extent
// (window centre and view size), which the caller passes in.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "Camera.h"
#include "ViewMatrices.h"
#include "fendal.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

} // namespace

FE_API void feInitializeView(unsigned int type) {
    if (type <= 2) dqSetViewDirection(type);
}

FE_API void feRotateView(double x, double y, double z, double angle) {
    const double axis[3] = {x, y, z};
    // A turn about no axis has no meaning; leave the orientation alone
    // rather than hand OpenGL a zero vector.
    if (!(length(axis) > 0.0) || !std::isfinite(length(axis)) || !std::isfinite(angle)) return;
    GLdouble m[16];
    glMatrixMode(GL_MODELVIEW);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // R * M: the axis is fixed to the screen, not to the scene.
    glLoadIdentity();
    glRotated(angle, x, y, z);
    glMultMatrixd(m);
}

FE_API void fePickViewRotation(int x0, int y0, int x1, int y1) {
    const FE::Camera& cam = FE::camera();
    double p0[3], p1[3];
    {
        FE::PushedModelView pushed;
        glTranslated(-cam.centre[0], -cam.centre[1], -cam.centre[2]);
        const FE::ViewMatrices v = FE::ViewMatrices::current();
        const int vh = v.viewport[3];
        // Points on the far plane: seen from the pivot, a drag across the
        // window sweeps a small angle, which the factor below amplifies.
        if (!v.unproject(x0, double(vh) - y0, 1.0, p0) ||
            !v.unproject(x1, double(vh) - y1, 1.0, p1))
            return;
    }
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = p0[i] - cam.centre[i];
        b[i] = p1[i] - cam.centre[i];
    }
    const double la = length(a), lb = length(b);
    if (!(la >= 1e-8) || !(lb >= 1e-8)) return;
    for (int i = 0; i < 3; ++i) {
        a[i] /= la;
        b[i] /= lb;
    }
    // Rounding can carry the cosine just past 1.
    const double cosine = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0);
    const double angle = std::acos(cosine) * 180.0 / kPi * 10.0;
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double ln = length(n);
    if (!(ln >= 1e-8)) return;
    for (double& c : n) c /= ln;
    glMatrixMode(GL_MODELVIEW);
    glRotated(-angle, n[0], n[1], n[2]);
}

FE_API void fePickViewTranslation(int x0, int y0, int x1, int y1, double* windowCentre) {
    if (!windowCentre) return;
    double p0[3], p1[3];
    {
        FE::PushedModelView pushed;
        glLoadIdentity();
        const FE::ViewMatrices v = FE::ViewMatrices::current();
        // Only the difference matters, so the flip of y needs no height.
        if (!v.unproject(x0, -double(y0), 1.0, p0) || !v.unproject(x1, -double(y1), 1.0, p1))
            return;
    }
    windowCentre[0] -= p1[0] - p0[0];
    windowCentre[1] -= p1[1] - p0[1];
}

FE_API void fePickViewZoom(int x0, int y0, int x1, int y1, double* windowCentre, double* viewSize) {
    if (!windowCentre || !viewSize) return;
    const double dx = std::fabs(double(x1) - x0), dy = std::fabs(double(y1) - y0);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const double vw = vp[2], vh = vp[3];
    // The side of the rectangle that is relatively longer than the window's
    // decides, so the whole rectangle stays visible.
    const bool wider = dy * vw < dx * vh;
    const double rect = wider ? dx : dy;
    const double window = wider ? vw : vh;
    if (window < 1.0 || rect < 1.0) return;
    *viewSize *= rect / window;

    double c[3];
    {
        FE::PushedModelView pushed;
        glLoadIdentity();
        const FE::ViewMatrices v = FE::ViewMatrices::current();
        if (!v.unproject((double(x0) + x1) / 2.0, vh - (double(y0) + y1) / 2.0, 1.0, c)) return;
    }
    windowCentre[0] = c[0];
    windowCentre[1] = c[1];
}

FE_API void feScaleView(int x, int y, double factor, double* windowCentre, double* viewSize) {
    if (!std::isfinite(factor)) return;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // The window's rectangle scaled about the mouse point, so the world
    // point under the mouse stays there.
    auto corner = [factor](int mouse, int edge) {
        return FE::truncToPixel(double(mouse) + FE::truncToPixel((double(edge) - mouse) * factor));
    };
    fePickViewZoom(corner(x, vp[0]), corner(y, vp[1]), corner(x, vp[2]), corner(y, vp[3]),
                   windowCentre, viewSize);
}
