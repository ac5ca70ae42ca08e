// The dq exports of the three checks: pixel query, preparation and run of
// the cutting, shank and holder checks, and the interference model.
#include "korvex.h"
#include "machining/CheckBroadPhase.h"
#include "machining/CheckRegion.h"
#include "machining/DepthCompare.h"
#include "machining/InterferenceModel.h"
#include "machining/ToolPart.h"
#include "shapes/GlGuards.h"

#include <GL/gl.h>

#include <cstring>

using namespace DQ;

namespace {

// The depth state a check needs, whatever the caller left: the depth test
// on with GL_LESS and depth writes, clearing to 1.0, no face culling (swept
// solids are not consistently wound). The matrix mode is restored too.
class CheckDepthState {
public:
    CheckDepthState() {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
    }

private:
    AttribGuard saved_{GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT};
};

// Only depth counts in a check: the broad phase writes no colour and
// lights nothing, which spares the renderer work and changes no depth.
class DepthOnly {
public:
    DepthOnly() {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDisable(GL_LIGHTING);
    }

private:
    AttribGuard saved_{GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT};
};

bool pixelQuery(CheckKind kind, unsigned* n) {
    if (!checkEnabled(kind)) return false;
    if (n) *n = checkWindowSize(checkRegion(kind).r, checkPixelSize(kind));
    return true;
}

// What a preparation by the broad phase leaves for the run that follows it:
// the check it was made for, the viewport it was made in and the pixels the
// candidates can cover, none when there was no candidate. A run takes it
// once; a run without one (or after a preparation for another check or
// another viewport) compares the whole window, as the plain path does.
struct PreparedCheck {
    bool valid = false;
    CheckKind kind = CheckKind::Cutting;
    bool empty = true;
    int viewport[4] = {};
    int rect[4] = {};
};
thread_local PreparedCheck prepared;
thread_local CheckCandidates candidates;

void prepareWhole(const CheckRegion& region, const double* from, const double* to) {
    const CheckDepthState state;
    const MatrixGuard projection(GL_PROJECTION);
    loadCheckProjection(region);
    const MatrixGuard modelView(GL_MODELVIEW);
    glLoadIdentity();
    createInterferenceModel(from, to);
}

// The model of the candidates alone. The matrices of the two ends are read
// on the identity, as the plain path reads them; with no candidate nothing
// is drawn, not even the buffers cleared, since the run will read nothing.
// The buffers outside the candidates' pixels are left as they were.
void prepareNear(CheckKind kind, const CheckRegion& region, const double* from, const double* to) {
    PreparedCheck p;
    p.valid = true;
    p.kind = kind;
    glGetIntegerv(GL_VIEWPORT, p.viewport);
    const CheckReach reach = checkReach(kind, region, p.viewport[2]);
    const CheckDepthState state;
    const MatrixGuard projection(GL_PROJECTION);
    loadCheckProjection(region);
    const MatrixGuard modelView(GL_MODELVIEW);
    glLoadIdentity();
    const MoveFrames& frames = sharedMoveFrames(from, to);
    findCandidates(frames, reach, candidates);
    p.empty = !candidatePixels(candidates, reach, p.viewport, p.rect);
    if (!p.empty) {
        // Only the candidates' pixels are read: only they are cleared and
        // drawn. (A clear ignores the viewport, so without the scissor it
        // would clear the caller's whole surface for a window of any size.)
        const DepthOnly depthOnly;
        const AttribGuard scissor(GL_SCISSOR_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(p.rect[0], p.rect[1], p.rect[2], p.rect[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        drawCandidates(candidates, frames);
    }
    prepared = p;
}

void prepare(CheckKind kind, const double* from, const double* to) {
    prepared.valid = false;
    if (!from || !to) return;
    const CheckRegion region = checkRegion(kind);
    if (checkBroadPhase())
        prepareNear(kind, region, from, to);
    else
        prepareWhole(region, from, to);
}

// Renders the tool part and compares its depths with the model's over the
// pixels (x, y, w, h) of rect.
bool compareDepths(const CheckRegion& region, CheckKind kind, const int* rect) {
    const bool atOnce = checkBroadPhase();
    const CheckDepthState state;
    const MatrixGuard projection(GL_PROJECTION);
    loadCheckProjection(region);

    const DepthBuffer model(rect, 0);
    glFlush();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    {
        const MatrixGuard modelView(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(0, 0, region.z0);
        if (atOnce)
            drawToolPartAtOnce(kind);
        else
            drawToolPart(kind);
    }
    if (!model.data()) return false;
    const DepthBuffer tool(rect, 1);
    glFlush();
    if (!tool.data()) return false;
    return depthsMeet(model.data(), tool.data(), std::size_t(rect[2]) * rect[3]);
}

bool run(CheckKind kind) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const CheckRegion region = checkRegion(kind);
    const PreparedCheck p = prepared;
    prepared.valid = false;
    if (p.valid && p.kind == kind && std::memcmp(p.viewport, viewport, sizeof viewport) == 0) {
        // What is not a candidate lies outside the tool part's shadow and
        // cannot make a pixel count, and no candidate reaches a pixel
        // outside the rectangle.
        if (p.empty) return false;
        // Only those pixels are cleared and drawn for the tool, too.
        const DepthOnly depthOnly;
        const AttribGuard scissor(GL_SCISSOR_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(p.rect[0], p.rect[1], p.rect[2], p.rect[3]);
        return compareDepths(region, kind, p.rect);
    }
    return compareDepths(region, kind, viewport);
}

} // namespace

DQ_API bool dqGetCuttingCheckPixel(unsigned int* n) { return pixelQuery(CheckKind::Cutting, n); }
DQ_API bool dqGetShankInterferenceCheckPixel(unsigned int* n) {
    return pixelQuery(CheckKind::Shank, n);
}
DQ_API bool dqGetHolderInterferenceCheckPixel(unsigned int* n) {
    return pixelQuery(CheckKind::Holder, n);
}

DQ_API void dqSetCuttingCheck(const double* from, const double* to) {
    prepare(CheckKind::Cutting, from, to);
}
DQ_API void dqSetShankInterferenceCheck(const double* from, const double* to) {
    prepare(CheckKind::Shank, from, to);
}
DQ_API void dqSetHolderInterferenceCheck(const double* from, const double* to) {
    prepare(CheckKind::Holder, from, to);
}

DQ_API bool dqRunCuttingCheck(void) { return run(CheckKind::Cutting); }
DQ_API bool dqRunShankInterferenceCheck(void) { return run(CheckKind::Shank); }
DQ_API bool dqRunHolderInterferenceCheck(void) { return run(CheckKind::Holder); }

DQ_API void dqCreateInterferenceModel(const double* from, const double* to) {
    prepared.valid = false;
    createInterferenceModel(from, to);
}
