// Drawing one frame of the 3-D view: background, optional gradation,
// lights, optional axis triad and the scene list.
//
// The gradation and the triad are placed by unprojecting window points, so
// they keep their place on screen whatever the orientation and zoom; both
// are drawn in the machine's overlay frame (view direction 3) so that the
// triad shows the axes of the part of the machine the scene is seen from.
#include <GL/gl.h>

#include <climits>

#include "Camera.h"
#include "ViewMatrices.h"
#include "fendal.h"

namespace {

constexpr unsigned kSceneList = 1;
constexpr unsigned kOverlayDirection = 3;

int g_moving = 0;

// The axis letters, 16 x 8 pixels, bottom row first; each row's two bytes
// padded to four, as the unpack alignment of 4 set below expects.
constexpr GLubyte row(unsigned bits, int byte) {
    return GLubyte(byte == 0 ? bits >> 8 : bits & 0xFF);
}
#define FE_ROW(bits) row(bits, 0), row(bits, 1), 0, 0
constexpr GLubyte kLetterX[32] = {FE_ROW(0xE0E0), FE_ROW(0x71C0), FE_ROW(0x3B80), FE_ROW(0x0E00),
                                  FE_ROW(0x0E00), FE_ROW(0x3B80), FE_ROW(0x71C0), FE_ROW(0xE0E0)};
constexpr GLubyte kLetterY[32] = {FE_ROW(0x0E00), FE_ROW(0x0E00), FE_ROW(0x0E00), FE_ROW(0x0E00),
                                  FE_ROW(0x0E00), FE_ROW(0x3B80), FE_ROW(0x71C0), FE_ROW(0xE0E0)};
constexpr GLubyte kLetterZ[32] = {FE_ROW(0xFFC0), FE_ROW(0x7FC0), FE_ROW(0x3800), FE_ROW(0x1C00),
                                  FE_ROW(0x0E00), FE_ROW(0x0780), FE_ROW(0xFF80), FE_ROW(0xFFC0)};
#undef FE_ROW

void backgroundColor(float* rgba) {
    const float* stored =
        dqGetColorListElem(dqGetParamTag(dqCParamColorSettings), dqCColorSettingBackground);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float* c = stored ? stored : black;
    for (int i = 0; i < 4; ++i) rgba[i] = c[i];
}

// Material and light 0, set with an identity model-view matrix so the light
// stays fixed relative to the viewer whatever the orientation.
void setLighting() {
    static const GLfloat kMaterial[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    static const GLfloat kSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const GLfloat kAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    static const GLfloat kDiffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    static const GLfloat kDirection[4] = {1.0f, 0.5f, 1.0f, 0.0f};
    FE::PushedModelView pushed;
    glLoadIdentity();
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kMaterial);
    glMaterialfv(GL_FRONT, GL_SPECULAR, kSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, kDirection);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_BLEND);
}

// From the background colour at the bottom edge to white at the top, just
// in front of the far plane so everything else covers it.
void drawGradation(const float* bg) {
    FE::PushedModelView pushed;
    dqSetViewDirection(kOverlayDirection);
    glDisable(GL_LIGHTING);
    const FE::ViewMatrices v = FE::ViewMatrices::current();
    const double vx = v.viewport[0], vy = v.viewport[1], vw = v.viewport[2], vh = v.viewport[3];
    const double window[4][2] = {{vx, vy}, {vw, vy}, {vw, vh}, {vx, vh}};
    double corner[4][3];
    for (int i = 0; i < 4; ++i)
        if (!v.unproject(window[i][0], window[i][1], 0.999999, corner[i])) return;
    glBegin(GL_QUADS);
    glColor4fv(bg);
    glVertex3dv(corner[0]);
    glVertex3dv(corner[1]);
    glColor4f(1.0f, 1.0f, 1.0f, bg[3]);
    glVertex3dv(corner[2]);
    glVertex3dv(corner[3]);
    glEnd();
}

// Red X, green Y and blue Z from a point near the lower left corner, each
// 0.07 x scale long, with its letter beyond the end.
void drawTriad(double scale) {
    FE::PushedModelView pushed;
    dqSetViewDirection(kOverlayDirection);
    const FE::ViewMatrices v = FE::ViewMatrices::current();
    const double p = 0.05 * (double(v.viewport[2]) + v.viewport[3]);
    double o[3];
    if (!v.unproject(p, p, 0.5, o)) return;

    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    // The bitmaps are laid out for the default unpacking; the caller's
    // settings must not garble them.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);

    const GLubyte* letters[3] = {kLetterX, kLetterY, kLetterZ};
    for (int axis = 0; axis < 3; ++axis) {
        GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        colour[axis] = 1.0f;
        double end[3] = {o[0], o[1], o[2]};
        double label[3] = {o[0], o[1], o[2]};
        end[axis] += 0.07 * scale;
        label[axis] += 0.09 * scale;
        glColor4fv(colour);
        glBegin(GL_LINES);
        glVertex3dv(o);
        glVertex3dv(end);
        glEnd();
        glRasterPos3dv(label); // takes the current colour for the bitmap
        glBitmap(16, 8, 8.0f, 4.0f, 0.0f, 0.0f, letters[axis]);
    }
    glPopClientAttrib();
}

} // namespace

FE_API void feSetViewMoving(int moving) { g_moving = moving ? 1 : 0; }
FE_API int feGetViewMoving(void) { return g_moving; }

FE_API void feDrawView(int width, int negHeight, double* windowCentre, double viewSize) {
    if (width <= 0 || negHeight >= 0 || negHeight == INT_MIN || !windowCentre) return;
    const int height = -negHeight;
    FE::loadFrameProjection(width, height, windowCentre, viewSize);
    glViewport(0, 0, width, height);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);

    float bg[4];
    backgroundColor(bg);
    glClearColor(bg[0], bg[1], bg[2], bg[3]);
    glDepthMask(GL_TRUE); // a depth buffer left masked would keep the old frame's depths
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    setLighting();
    const FE::Camera& cam = FE::camera();
    if (cam.gradation == 1) drawGradation(bg);
    if (cam.coorSys == 1) drawTriad(viewSize);

    dqCreateDisplayList();
    {
        FE::PushedModelView pushed;
        glTranslated(-cam.centre[0], -cam.centre[1], -cam.centre[2]);
        if (g_moving)
            dqDrawReducedScene();
        else
            glCallList(kSceneList);
    }
    glFlush();
}
