// Turning a click or a dragged rectangle into a selection, a deselection or
// a picked surface point, and stepping through the figures under one click.
//
// The hit test runs in OpenGL selection mode with the refresh list as the
// selection buffer. A click that hits several figures does not choose:
// it starts a cycle in which the hits stay in the refresh list as
// candidates and the user steps the highlight with further deselect clicks
// until a plain click takes the highlighted one.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "Camera.h"
#include "PickSettings.h"
#include "RefreshList.h"
#include "ViewMatrices.h"
#include "fendal.h"

namespace {

enum PickType { kSelect = 0, kDeselect = 1, kPoint = 2 };
enum : unsigned { kNormal = 2, kSelected = 4, kCandidate = 5 };

constexpr int kMinRegion = 5; // pixels; a region no larger is a click

void setSelectType(unsigned tag, unsigned type) { dqSelectFigure(1, &tag, type); }

// The select type a candidate had before the cycle made it one: a
// deselecting click cycles through selected figures, a selecting click
// through normal ones.
unsigned typeBeforeCycle(const FE::PickCycle& cycle) {
    return cycle.lastType == kDeselect ? kSelected : kNormal;
}

// A cycle is running: step, drop or choose the highlighted candidate.
void continueCycle(int type) {
    FE::RefreshList& list = FE::refreshList();
    FE::PickCycle& cycle = FE::pickCycle();
    const int candidates = list.count;
    if (cycle.position >= candidates || candidates <= 0) {
        // The candidate list was cut short behind the cycle's back; there is
        // nothing left to step through.
        cycle.position = -2;
        cycle.previous = -1;
        return;
    }
    const unsigned current = list.names[cycle.position];
    switch (type) {
    case kDeselect: {
        cycle.previous = cycle.position;
        cycle.position = cycle.position + 1 >= candidates ? 0 : cycle.position + 1;
        setSelectType(current, typeBeforeCycle(cycle));
        setSelectType(list.names[cycle.position], kCandidate);
        break;
    }
    case kPoint:
        setSelectType(current, typeBeforeCycle(cycle));
        FE::endPickCycle();
        break;
    case kSelect:
        list.count = 0;
        cycle.position = -2;
        cycle.previous = -1;
        setSelectType(current, cycle.lastType == kDeselect ? kNormal : kSelected);
        FE::appendRefresh(current + 1);
        break;
    default: break;
    }
}

struct Hits {
    std::vector<unsigned> tags;
    double depth = 1.0;
};

// The hit test proper: selection mode over the refresh list, the pick
// region as projection, the filters as options. point receives the
// picked surface point in the work origin's frame when something was hit.
Hits hitTest(int type, int x0, int y0, int x1, int y1, int width, int height,
             const double* windowCentre, double viewSize, bool click, double* point) {
    FE::RefreshList& list = FE::refreshList();
    const FE::Camera& cam = FE::camera();
    const int cx = int((static_cast<long long>(x0) + x1) / 2);
    const int cy = int((static_cast<long long>(y0) + y1) / 2);
    const double ex = std::max<double>(std::fabs(double(x1) - x0), kMinRegion);
    const double ey = std::max<double>(std::fabs(double(y1) - y0), kMinRegion);
    GLint viewport[4] = {0, 0, width, height};

    glSelectBuffer(GLsizei(FE::kRefreshCapacity), list.names);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(cx, double(height) - cy, ex, ey, viewport);
    FE::multiplyFrameOrtho(width, height, windowCentre, viewSize);
    glMatrixMode(GL_MODELVIEW);

    Hits hits;
    FE::PushedModelView pushed;
    glTranslated(-cam.centre[0], -cam.centre[1], -cam.centre[2]);

    const int* filters = FE::currentFilters();
    unsigned options[10];
    options[0] = click ? 1 : 0;
    options[1] = type == kDeselect ? 1 : 0;
    for (int i = 0; i < FE::kFilterCount; ++i) options[2 + i] = filters[i] == 0 ? 1 : 0;
    // The alpha is compared only as a part of the colour filter: with the
    // filter off, the alpha switch alone must not hide figures.
    if (filters[0] == 0) options[3] = 1;
    float colour[4];
    std::memcpy(colour, FE::copiedColor(), sizeof colour);

    unsigned count = 0;
    double depth = 1.0;
    dqGetHitNames(options, colour, &count, list.names, &depth);
    if (count > FE::kRefreshCapacity) count = 0;
    hits.tags.assign(list.names, list.names + count);
    hits.depth = depth;

    // The hit depth belongs to the frame's own projection, not to the
    // narrow pick region; the projection is left as a frame would set it.
    FE::loadFrameProjection(width, height, windowCentre, viewSize);
    if (!hits.tags.empty() && point) {
        const FE::ViewMatrices v = FE::ViewMatrices::current();
        double p[3];
        if (v.unproject((double(x0) + x1) / 2.0, double(height) - (double(y0) + y1) / 2.0, depth,
                        p))
            for (int i = 0; i < 3; ++i) point[i] = p[i];
    }
    return hits;
}

} // namespace

FE_API int fePickFigure(int type, int x0, int y0, int x1, int y1, int width, int negHeight,
                        double* windowCentre, double viewSize, double* point) {
    FE::PickCycle& cycle = FE::pickCycle();
    if (cycle.position >= 0) {
        continueCycle(type);
        return 0;
    }
    if (type == kPoint && FE::currentFilters()[0] != 0) {
        // Under a colour filter the first point pick only lifts the filter,
        // so that the next one can copy the colour of any figure.
        feSetFilterFlag(0, 0);
        return 0;
    }
    if (width <= 0 || negHeight >= 0 || negHeight == INT_MIN || !windowCentre) return 0;
    const int height = -negHeight;
    cycle.lastType = type;

    const bool click =
        std::fabs(double(x1) - x0) <= kMinRegion && std::fabs(double(y1) - y0) <= kMinRegion;
    // The selection buffer is the refresh list; names still pending when
    // the user clicks are kept and put back after the test.
    FE::RefreshList& list = FE::refreshList();
    std::vector<unsigned> pending(list.names, list.names + (list.count > 0 ? list.count : 0));
    const Hits hits =
        hitTest(type, x0, y0, x1, y1, width, height, windowCentre, viewSize, click, point);
    std::copy(pending.begin(), pending.end(), list.names);
    const int result = hits.tags.empty() ? 0 : 1;

    if (type == kSelect || type == kDeselect) {
        if (!click || hits.tags.size() == 1) {
            cycle.position = -2;
            cycle.previous = -1;
            std::vector<unsigned> tags = hits.tags;
            if (!tags.empty())
                dqSelectFigure(unsigned(tags.size()), tags.data(),
                               type == kSelect ? kSelected : kNormal);
            for (unsigned t : tags) FE::appendRefresh(t + 1);
        } else if (hits.tags.size() > 1) {
            // Several figures under one click: they become the candidates,
            // nearest first, and the nearest is highlighted. The candidates
            // take the list over, so names still pending are rebuilt in
            // this context first rather than lost.
            if (list.count > 0) feRefreshFigure();
            std::copy(hits.tags.begin(), hits.tags.end(), list.names);
            list.count = int(hits.tags.size());
            setSelectType(hits.tags.front(), kCandidate);
            cycle.position = 0;
            cycle.previous = -1;
        }
    } else if (type == kPoint && !hits.tags.empty()) {
        void* data = nullptr;
        if (dqGetChild(hits.tags.front(), 0, 0, dqCClassColor, &data) && data)
            feSetCopiedColor(static_cast<float*>(data));
        cycle.position = -2;
        cycle.previous = -1;
    }
    return result;
}
