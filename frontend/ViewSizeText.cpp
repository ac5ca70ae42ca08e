// The text with the size of the visible area that the window shows in its
// lower right corner ("250 x 180 mm").
#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "Camera.h"
#include "ViewMatrices.h"
#include "fendal.h"

namespace {

constexpr int kBufferSize = 16; // including the terminating zero

struct SizeFormat {
    double threshold; // the larger side at least this (mm, 0.0001 slack)
    double factor;    // millimetres to the unit shown
    int decimals;
    const char* unit;
};

// Three significant digits where possible: the unit and the decimals follow
// the larger side's decade.
constexpr SizeFormat kFormats[] = {
    {100000, 0.001, 0, "m"}, {10000, 0.001, 1, "m"}, {1000, 0.001, 2, "m"},
    {100, 1, 0, "mm"},       {10, 1, 1, "mm"},       {1, 1, 2, "mm"},
    {0.1, 1000, 0, "um"},    {0.01, 1000, 1, "um"},  {0, 1000, 2, "um"},
};

double distance(const double* a, const double* b) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

} // namespace

FE_API int feGetViewSizeString(char* buffer) {
    const FE::Camera& cam = FE::camera();
    if (cam.viewSizeText == 0 || !buffer) return 1;
    FE::ViewMatrices v;
    {
        FE::PushedModelView pushed;
        glTranslated(-cam.centre[0], -cam.centre[1], -cam.centre[2]);
        v = FE::ViewMatrices::current();
    }
    const double vx = v.viewport[0], vy = v.viewport[1], vw = v.viewport[2], vh = v.viewport[3];
    double a[3], b[3], c[3];
    if (!v.unproject(vx, vy, 0.5, a) || !v.unproject(vw, vy, 0.5, b) ||
        !v.unproject(vx, vh, 0.5, c))
        return 1;
    const double w = distance(a, b), h = distance(a, c);
    const double d = w > h ? w : h;
    if (!(d - 1000000.0 <= -0.0001)) return 1; // too large, or no number at all

    const SizeFormat* f = &kFormats[sizeof kFormats / sizeof kFormats[0] - 1];
    for (const SizeFormat& row : kFormats)
        if (d - row.threshold > -0.0001) {
            f = &row;
            break;
        }
    // Rounding can carry a value into the next decade ("10.00 x 10.00 m "
    // is 16 characters): then one decimal fewer keeps number and unit whole.
    for (int decimals = f->decimals; decimals >= 0; --decimals) {
        const int n = std::snprintf(buffer, kBufferSize, "%4.*f x %4.*f %s ", decimals,
                                    w * f->factor, decimals, h * f->factor, f->unit);
        if (n >= 0 && n < kBufferSize) break;
    }
    return 0;
}
