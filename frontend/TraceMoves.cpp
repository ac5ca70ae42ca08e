// The moves of a CL path as records a user can name: where the trace
// stands, a jump to a record, the program behind a path, and the move
// under a picked point. The record offsets of a path are found once by
// walking it and kept while the path lives: a path's buffer never changes
// after it is read, and the store never frees a block, so the buffer's
// address names one buffer for the whole process.
#include "Camera.h"
#include "RefreshList.h"
#include "SelectRecord.h"
#include "ViewMatrices.h"
#include "fendal.h"

#include <climits>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct MoveOffsets {
    unsigned tag = 0;
    const void* buffer = nullptr;
    std::vector<unsigned> offsets; // of each move record, in buffer order
};

MoveOffsets g_cache;

const std::vector<unsigned>* offsetsOf(unsigned tag) {
    if (tag == 0 || dqGetClass(tag) != dqCClassClPath) return nullptr;
    const void* buffer = dqGetData(tag);
    if (!buffer) return nullptr;
    if (g_cache.tag != tag || g_cache.buffer != buffer) {
        g_cache = MoveOffsets{tag, buffer, {}};
        dqWalkCLMoves(
            tag,
            [](const gqCCLMove* move, void* user) {
                static_cast<std::vector<unsigned>*>(user)->push_back(move->offset);
                return 0;
            },
            &g_cache.offsets);
    }
    return &g_cache.offsets;
}

// The trace cursor's current offset: the next record to apply.
bool currentOffset(unsigned tag, unsigned* offset) {
    void* data = nullptr;
    if (!dqGetChild(tag, 0, 0, dqCClassTraceCursor, &data) || !data) return false;
    std::memcpy(offset, data, sizeof *offset);
    return true;
}

unsigned totalLength(unsigned tag) {
    unsigned total = 0;
    if (const void* buffer = dqGetData(tag)) std::memcpy(&total, buffer, sizeof total);
    return total;
}

// Squared distance on the screen from p to the segment a-b (window x, y).
double squaredDistanceToSegment(const double* p, const double* a, const double* b) {
    const double abx = b[0] - a[0], aby = b[1] - a[1];
    const double apx = p[0] - a[0], apy = p[1] - a[1];
    const double abab = abx * abx + aby * aby;
    const double t = abab > 0 ? std::clamp((apx * abx + apy * aby) / abab, 0.0, 1.0) : 0.0;
    const double ex = apx - t * abx, ey = apy - t * aby;
    return ex * ex + ey * ey;
}

struct Nearest {
    const FE::ViewMatrices* view;
    double click[2];
    double best; // squared distance in pixels
    unsigned move = 0;
};

} // namespace

FE_API unsigned int feGetCLTraceMove(void) {
    const unsigned tag = feGetCLTrace(nullptr, nullptr);
    const std::vector<unsigned>* offsets = offsetsOf(tag);
    unsigned current = 0;
    if (!offsets || !currentOffset(tag, &current)) return 0;
    // Every record before the current offset has been applied.
    return unsigned(std::lower_bound(offsets->begin(), offsets->end(), current) - offsets->begin());
}

FE_API unsigned int feSetCLTraceMove(unsigned int index) {
    const unsigned tag = feGetCLTrace(nullptr, nullptr);
    const std::vector<unsigned>* offsets = offsetsOf(tag);
    if (!offsets || offsets->empty() || index > offsets->size()) return 1;
    const unsigned total = totalLength(tag);
    const unsigned target = index < offsets->size() ? (*offsets)[index] : total;
    if (total == 0 || target > total) return 1;
    // The jump lands on the first record boundary at or after
    // total * rate + 0.5, truncated: the target itself.
    dqSetCLTraceRate(tag, double(target) / double(total));
    FE::appendRefresh(tag);
    return 0;
}

FE_API unsigned int feGetCLMoveCount(unsigned int pathTag) {
    const std::vector<unsigned>* offsets = offsetsOf(pathTag);
    return offsets ? unsigned(offsets->size()) : 0;
}

FE_API unsigned int feGetCLFilePath(unsigned int pathTag, char* buffer, unsigned int size) {
    // A path whose load was undone keeps its class but has no data.
    if (pathTag == 0 || dqGetClass(pathTag) != dqCClassClPath || !dqGetData(pathTag)) return 0;
    void* data = nullptr;
    if (!dqGetChild(pathTag, 0, 0, dqCClassFilePath, &data) || !data) return 0;
    const char* path = static_cast<const char*>(data);
    const std::size_t length = std::strlen(path);
    if (buffer && size > 0) {
        const std::size_t n = std::min<std::size_t>(length, size - 1);
        std::memcpy(buffer, path, n);
        buffer[n] = '\0';
    }
    return unsigned(length);
}

FE_API unsigned int feFindCLMove(int x, int y, int width, int negHeight, double* windowCentre,
                                 double viewSize, double pixels, unsigned int* pathTag) {
    if (width <= 0 || negHeight >= 0 || negHeight == INT_MIN || !windowCentre || !(pixels >= 0))
        return 0;
    const int height = -negHeight;
    // The frame's own matrices, as the scene list is drawn.
    FE::loadFrameProjection(width, height, windowCentre, viewSize);
    FE::ViewMatrices view;
    {
        FE::PushedModelView pushed;
        const FE::Camera& cam = FE::camera();
        glTranslated(-cam.centre[0], -cam.centre[1], -cam.centre[2]);
        view = FE::ViewMatrices::current();
    }
    view.viewport[0] = view.viewport[1] = 0;
    view.viewport[2] = width;
    view.viewport[3] = height;

    unsigned foundMove = 0, foundPath = 0;
    double best = pixels * pixels;
    const unsigned highest = dqGetHighestTag();
    for (unsigned tag = 1; tag < highest; ++tag) {
        if (dqGetClass(tag) != dqCClassClPath || !dqGetData(tag)) continue;
        const unsigned type = FE::storedSelectType(tag);
        if (type == 0 || type == 1) continue; // hidden
        Nearest nearest{&view, {double(x), double(height) - y}, best};
        dqWalkCLMoves(
            tag,
            [](const gqCCLMove* move, void* user) {
                auto& n = *static_cast<Nearest*>(user);
                double from[3], to[3];
                if (!n.view->project(move->start, from)) return 0;
                for (unsigned i = 0; i < move->count; ++i) {
                    if (!n.view->project(move->steps + 6 * i, to)) return 0;
                    const double d = squaredDistanceToSegment(n.click, from, to);
                    if (d < n.best) {
                        n.best = d;
                        n.move = move->index;
                    }
                    std::copy_n(to, 3, from);
                }
                return 0;
            },
            &nearest);
        if (nearest.move != 0 && nearest.best < best) {
            best = nearest.best;
            foundMove = nearest.move;
            foundPath = tag;
        }
    }
    if (foundMove != 0 && pathTag) *pathTag = foundPath;
    return foundMove;
}
