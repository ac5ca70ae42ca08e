// The interference model: every visible solid model of the scene (STL
// models, blocks, cones, spheres) drawn as the volume it sweeps relative to
// the tool while the machine moves from one set of axis values to another.
// Drawn on the current model-view matrix, which the checks set to the tool
// frame's view.
#pragma once

#include "korvex.h"
#include "shapes/GlGuards.h"

#include <GL/gl.h>

#include <cstring>

namespace DQ {

// Clears colour and depth, sets the machine axes to `from`, then to `to`
// (they keep the `to` values), and draws every visible model of class 0,
// 5, 6 or 7 through the session's drawing context in sweep mode. from and
// to hold six axis values (program units and radians); null draws nothing.
void createInterferenceModel(const double* from, const double* to);

// Whether a figure is part of the scene shown to the user (select type
// neither 0 nor 1).
bool shownInScene(unsigned tag);

// Whether figures of this class are part of the model (0, 5, 6, 7).
bool modelClass(unsigned cls);

// Draws the model with its class's draw operation and an empty pre-draw
// list; nothing for a figure of another class.
void drawModel(unsigned tag, gqCOpenGL& gl);

// The two ends of a move as the model sees them. Constructing it sets the
// machine axes to `from`, then to `to` (they keep the `to` values), and
// reads, on the current model-view matrix, the matrix that carries each
// figure's placed frame into the view at either end.
class MoveFrames {
public:
    MoveFrames(const double* from, const double* to);
    const double* before(unsigned tag) const;
    const double* after(unsigned tag) const;

    struct State {
        double view[16];
        double mounted[7][16]; // index m = 0..n; n means no axis of the chain
        unsigned chain = 0;
        bool hasMachine = false;
    };

private:
    State before_, after_;
};

// The frames of a move, made once for the several checks of one step: when
// the move is the one asked for last and no axis or the chain has changed
// since (the axes still hold its `to` values), the frames made then are
// handed out again without setting the axes twice more. Otherwise new
// frames are made as MoveFrames does. Read on an identity model-view matrix.
const MoveFrames& sharedMoveFrames(const double* from, const double* to);

// Draws the figure as it sweeps between the two ends of the move, through gl
// in sweep mode: drawBody(tag, gl) is called with the `after` matrix loaded
// and gl's reference matrix set to the `before` one.
template <class DrawBody>
void drawSwept(unsigned tag, const MoveFrames& frames, gqCOpenGL& gl, DrawBody drawBody) {
    std::memcpy(gl.referenceMatrix, frames.before(tag), sizeof gl.referenceMatrix);
    const MatrixGuard modelView(GL_MODELVIEW);
    glLoadMatrixd(frames.after(tag));
    drawBody(tag, gl);
}

} // namespace DQ
