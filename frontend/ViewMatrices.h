// The viewport and matrices of the current context, read once, and the
// window <-> world conversions made with them. The caller's matrix stacks
// are bracketed by small guards so no early return forgets a pop.
#pragma once

#include <GL/gl.h>

#include <algorithm>

namespace FE {

// Truncation toward zero to a whole pixel; NaN gives 0. Mouse rectangles
// built from huge factors or scene boxes must not overflow the int.
inline int truncToPixel(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

struct ViewMatrices {
    GLint viewport[4];
    GLdouble modelView[16];
    GLdouble projection[16];

    // Reads the current viewport and both matrices.
    static ViewMatrices current();
    // Window coordinates (x, y, window depth) to the frame of the model-view
    // matrix; false (out untouched) when the matrices are singular.
    bool unproject(double x, double y, double z, double* out) const;
    bool project(const double* in, double* out) const;
};

// Pushes the model-view matrix for the guard's lifetime.
class PushedModelView {
public:
    PushedModelView();
    ~PushedModelView();
    PushedModelView(const PushedModelView&) = delete;
    PushedModelView& operator=(const PushedModelView&) = delete;
};

} // namespace FE
