/*
 * Snapshots the current context's viewport and matrices, then maps points between window and world
 * with GLU using those copies, so later matrix changes leave a snapshot unaffected.
 */
#include "ViewMatrices.h"

#include <GL/glu.h>

namespace FE {

ViewMatrices ViewMatrices::current() {
    ViewMatrices m;
    glGetIntegerv(GL_VIEWPORT, m.viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, m.modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
    return m;
}

bool ViewMatrices::unproject(double x, double y, double z, double* out) const {
    GLdouble p[3];
    if (gluUnProject(x, y, z, modelView, projection, viewport, &p[0], &p[1], &p[2]) != GL_TRUE)
        return false;
    // Written only after GLU succeeds, so out stays untouched for singular matrices.
    for (int i = 0; i < 3; ++i) out[i] = p[i];
    return true;
}

bool ViewMatrices::project(const double* in, double* out) const {
    GLdouble p[3];
    if (gluProject(in[0], in[1], in[2], modelView, projection, viewport, &p[0], &p[1], &p[2]) !=
        GL_TRUE)
        return false;
    for (int i = 0; i < 3; ++i) out[i] = p[i];
    return true;
}

PushedModelView::PushedModelView() {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

// Mode is reselected so the model-view stack is popped even if the guarded code switched stacks.
PushedModelView::~PushedModelView() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace FE
