// The view box's projection of a vertex into window coordinates. The
// matrices are read from OpenGL when the projection is taken; a figure that
// draws many vertices under one matrix takes it once instead of once a
// vertex, which was most of the cost of measuring a long path.
#pragma once

#include "korvex.h"

#include <GL/glu.h>

namespace DQ {

struct ViewBoxProjection {
    GLint viewport[4];
    GLdouble projection[16];
    GLdouble modelView[16];

    // The current viewport, projection and model-view matrices.
    static ViewBoxProjection current() {
        ViewBoxProjection m;
        glGetIntegerv(GL_VIEWPORT, m.viewport);
        glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
        glGetDoublev(GL_MODELVIEW_MATRIX, m.modelView);
        return m;
    }

    // Widens gl's box by the window coordinates and depth of v (three
    // doubles, model coordinates); a vertex that cannot be projected
    // leaves it as it was.
    void widen(gqCOpenGL& gl, const double* v) const {
        double w[3];
        if (gluProject(v[0], v[1], v[2], modelView, projection, viewport, &w[0], &w[1], &w[2]) !=
            GL_TRUE)
            return;
        for (int i = 0; i < 3; ++i) {
            if (w[i] < gl.box[i]) gl.box[i] = w[i];
            if (w[i] > gl.box[i + 3]) gl.box[i + 3] = w[i];
        }
    }
};

} // namespace DQ
