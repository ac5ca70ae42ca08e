// The process-wide camera of the 3-D view and the frame projection built
// from it.
//
// All views of the process share one camera: the pivot (view centre) and the
// depth range. Each window keeps its own extent (window centre and view
// size) and hands it in on every call; the orientation is the current
// OpenGL model-view matrix, which the window stores and loads itself.
#pragma once

namespace FE {

struct Camera {
    double centre[3]; // view centre in world units: every frame and pick
                      // translates the scene by its negative
    double depth;     // near and far planes at -4 x depth and +4 x depth
    int coorSys;      // 1 draws the axis triad
    int gradation;    // 1 draws the background gradation
    int viewSizeText; // 0 suppresses the view-size text
};

Camera& camera();

// Multiplies the current matrix by the orthographic box of a w x h pixel
// window with the given window centre (eye x, y) and view size (half-width
// plus half-height), so pixels are square; depth from the camera. w + h
// must be positive.
void multiplyFrameOrtho(int w, int h, const double* windowCentre, double viewSize);
// Replaces the projection matrix by that box and leaves the model-view
// matrix mode current.
void loadFrameProjection(int w, int h, const double* windowCentre, double viewSize);

} // namespace FE
