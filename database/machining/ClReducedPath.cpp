#include "machining/ClReducedPath.h"

#include "shapes/GlGuards.h"
#include "shapes/PrimitiveCapture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <utility>

namespace DQ {
namespace {

// Vertices a line strip is thinned in at a time: the thinning is quadratic
// in the worst case of a chunk, and a chunk's ends are always kept.
constexpr std::size_t kChunk = 4096;

double distanceToSegment(const double* p, const double* a, const double* b) {
    double ab[3], ap[3];
    double ab2 = 0, t = 0;
    for (int i = 0; i < 3; ++i) {
        ab[i] = b[i] - a[i];
        ap[i] = p[i] - a[i];
        ab2 += ab[i] * ab[i];
        t += ab[i] * ap[i];
    }
    t = ab2 > 0 ? std::fmax(0.0, std::fmin(1.0, t / ab2)) : 0.0;
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = ap[i] - t * ab[i];
        d2 += d * d;
    }
    return std::sqrt(d2);
}

// Marks the vertices of pts[0, n) to keep so that every dropped one lies
// within tolerance of the segment between the kept ones around it
// (Douglas-Peucker, with an explicit stack).
void thin(const double* pts, std::size_t n, double tolerance, std::vector<char>& keep,
          std::vector<std::pair<std::size_t, std::size_t>>& stack) {
    keep.assign(n, 0);
    if (n == 0) return;
    keep[0] = keep[n - 1] = 1;
    stack.clear();
    if (n > 2) stack.emplace_back(0, n - 1);
    while (!stack.empty()) {
        const auto [first, last] = stack.back();
        stack.pop_back();
        double worst = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = distanceToSegment(pts + 3 * i, pts + 3 * first, pts + 3 * last);
            // A vertex that is no number counts as the furthest: it is kept.
            if (!(d <= worst)) {
                worst = std::isnan(d) ? HUGE_VAL : d;
                at = i;
            }
        }
        if (worst > tolerance) {
            keep[at] = 1;
            if (at - first > 1) stack.emplace_back(first, at);
            if (last - at > 1) stack.emplace_back(at, last);
        }
    }
}

// A set of 64-bit keys (open addressing; 0 stands for an empty slot).
class KeySet {
public:
    // True when the key was not in the set yet.
    bool insert(std::uint64_t key) {
        if (key == 0) key = 1;
        if (2 * (size_ + 1) > slots_.size()) grow();
        std::size_t i = std::size_t(key) & (slots_.size() - 1);
        while (slots_[i]) {
            if (slots_[i] == key) return false;
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = key;
        ++size_;
        return true;
    }

private:
    void grow() {
        std::vector<std::uint64_t> old(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
        old.swap(slots_);
        size_ = 0;
        for (std::uint64_t k : old)
            if (k) insert(k);
    }
    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
};

std::uint64_t mix(std::uint64_t h, std::int64_t v) {
    h ^= std::uint64_t(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 29);
}

// The capture of a path's drawing, reduced as it arrives.
class Reducer final : public PrimitiveSink {
public:
    Reducer(std::vector<ClReducedPath::Run>& runs, std::vector<float>& xyz, double tolerance)
        : runs_(runs), xyz_(xyz), tolerance_(tolerance),
          // Two points in one cell are within its diagonal of each other.
          cell_(tolerance / std::sqrt(3.0)) {}

    void begin(GLenum primitive) override {
        ClReducedPath::Run run;
        // A strip is kept as separate segments, so that a segment the
        // path has already drawn (a program that runs the same loop again
        // and again) can be left out.
        strip_ = primitive == GL_LINE_STRIP;
        run.primitive = strip_ ? GL_LINES : primitive;
        run.coloured = coloured_;
        for (int i = 0; i < 4; ++i) run.colour[i] = colour_[i];
        // The pass set its sizes on OpenGL before it began.
        glGetFloatv(GL_LINE_WIDTH, &run.lineWidth);
        glGetFloatv(GL_POINT_SIZE, &run.pointSize);
        run.first = xyz_.size() / 3;
        // Separate segments and points of one look continue the primitive
        // before: a program with a rapid move every few moves would
        // otherwise be drawn in as many calls as it has strips, each far
        // dearer than its few vertices.
        if (runs_.empty() || !sameLook(runs_.back(), run)) runs_.push_back(run);
        chunk_.clear();
        pending_ = false;
        open_ = true;
    }
    void vertex(const double* v) override {
        if (!open_) return;
        ++full_;
        if (strip_) {
            chunk_.insert(chunk_.end(), v, v + 3);
            if (chunk_.size() == 3 * kChunk) flushStrip(false);
            return;
        }
        switch (runs_.back().primitive) {
        case GL_LINE_STRIP:
            chunk_.insert(chunk_.end(), v, v + 3);
            if (chunk_.size() == 3 * kChunk) flushStrip(false);
            break;
        case GL_POINTS:
            if (points_.insert(cellKey(v, 0x51))) add(v);
            break;
        case GL_LINES:
            if (!pending_) {
                for (int i = 0; i < 3; ++i) first_[i] = v[i];
                pending_ = true;
            } else {
                pending_ = false;
                if (pairs_.insert(mix(cellKey(first_, 0x52), std::int64_t(cellKey(v, 0x53))))) {
                    add(first_);
                    add(v);
                }
            }
            break;
        default: add(v); break;
        }
    }
    void end() override {
        if (!open_) return;
        if (strip_) flushStrip(true);
        ClReducedPath::Run& run = runs_.back();
        run.count = xyz_.size() / 3 - run.first; // with what it continues
        if (run.count == 0) runs_.pop_back();
        open_ = false;
    }
    void colour(const float* rgba) override {
        coloured_ = true;
        for (int i = 0; i < 4; ++i) colour_[i] = rgba[i];
    }

    std::size_t fullCount() const { return full_; }

private:
    static bool sameLook(const ClReducedPath::Run& a, const ClReducedPath::Run& b) {
        if (a.primitive != b.primitive || (a.primitive != GL_LINES && a.primitive != GL_POINTS))
            return false;
        if (a.coloured != b.coloured || a.lineWidth != b.lineWidth || a.pointSize != b.pointSize)
            return false;
        for (int i = 0; i < 4; ++i)
            if (a.colour[i] != b.colour[i]) return false;
        return true;
    }

    void add(const double* v) {
        for (int i = 0; i < 3; ++i) xyz_.push_back(float(v[i]));
    }
    std::uint64_t cellKey(const double* v, std::uint64_t seed) const {
        std::uint64_t h = seed;
        for (int i = 0; i < 3; ++i) {
            const double c = std::floor(v[i] / cell_);
            // Far-off or broken coordinates share a few cells; the copy
            // stays finite whatever the path holds.
            h = mix(h, std::isfinite(c) && std::fabs(c) < 4e18 ? std::int64_t(c) : 0);
        }
        return h;
    }
    // Thins the strip's chunk; the last vertex stays to start the next one
    // unless the strip ends.
    void flushStrip(bool last) {
        const std::size_t n = chunk_.size() / 3;
        if (n == 0) return;
        thin(chunk_.data(), n, tolerance_, keep_, stack_);
        for (std::size_t i = 0; i < n; ++i) {
            if (!keep_[i]) continue;
            const double* v = &chunk_[3 * i];
            if (haveLast_) segment(last_, v);
            for (int k = 0; k < 3; ++k) last_[k] = v[k];
            haveLast_ = true;
        }
        if (last) {
            chunk_.clear();
            haveLast_ = false;
        } else {
            // The chunk's last vertex starts the next one (kept there too).
            chunk_.erase(chunk_.begin(), chunk_.end() - 3);
            haveLast_ = false;
        }
    }
    // A segment whose ends share their cells with the ends of one already
    // kept, either way round, lies within the tolerance of it.
    void segment(const double* a, const double* b) {
        const std::uint64_t ka = cellKey(a, 0x54), kb = cellKey(b, 0x54);
        if (!segments_.insert(mix(std::min(ka, kb), std::int64_t(std::max(ka, kb))))) return;
        add(a);
        add(b);
    }

    std::vector<ClReducedPath::Run>& runs_;
    std::vector<float>& xyz_;
    double tolerance_, cell_;
    std::vector<double> chunk_;
    std::vector<char> keep_;
    std::vector<std::pair<std::size_t, std::size_t>> stack_;
    KeySet points_, pairs_, segments_;
    double first_[3] = {}, last_[3] = {};
    bool pending_ = false, open_ = false, strip_ = false, haveLast_ = false, coloured_ = false;
    float colour_[4] = {};
    std::size_t full_ = 0;
};

std::unordered_map<unsigned, ClReducedPath>& copies() {
    static std::unordered_map<unsigned, ClReducedPath> map;
    return map;
}

} // namespace

bool ClReducedPath::build(unsigned tag, double tolerance) {
    runs_.clear();
    xyz_.clear();
    tolerance_ = tolerance;
    full_ = 0;
    if (!(tolerance > 0) || !std::isfinite(tolerance)) return false;
    try {
        Reducer reducer(runs_, xyz_, tolerance);
        {
            gqCOpenGL context;
            CaptureScope capture(context, reducer);
            dqDrawCL(tag, 0, context, nullptr);
        }
        full_ = reducer.fullCount();
        xyz_.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        runs_.clear();
        xyz_.clear();
        xyz_.shrink_to_fit();
        return false;
    }
    return !runs_.empty();
}

void ClReducedPath::draw(unsigned preList) const {
    if (runs_.empty()) return;
    AttribGuard attrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    ClientAttribGuard client(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz_.data());
    for (const Run& run : runs_) {
        if (run.coloured) glColor4fv(run.colour);
        glLineWidth(run.lineWidth);
        glPointSize(run.pointSize);
        glPushMatrix();
        if (preList) glCallList(preList);
        glDrawArrays(run.primitive, GLint(run.first), GLsizei(run.count));
        glPopMatrix();
    }
}

void drawReducedPath(unsigned tag, unsigned preList, double pixelsPerUnit) {
    const double wanted = reducedTolerance(pixelsPerUnit);
    if (!(wanted > 0) || !std::isfinite(wanted)) {
        glCallList(tag);
        return;
    }
    try {
        auto& map = copies();
        auto it = map.find(tag);
        // Built for a view zoomed out by more than twice, the copy strays
        // further than a pixel. One built for a closer view holds more than
        // this view can show, but costs no more than it did there: it is
        // kept rather than built again at every turn of the wheel.
        const bool fits = it != map.end() && it->second.tolerance() <= 2 * wanted;
        if (!fits) {
            ClReducedPath copy;
            copy.build(tag, wanted);
            it = map.insert_or_assign(tag, std::move(copy)).first;
        }
        if (it->second.runs().empty()) {
            glCallList(tag);
            return;
        }
        it->second.draw(preList);
    } catch (const std::bad_alloc&) {
        forgetReducedPath(tag);
        glCallList(tag);
    }
}

void forgetReducedPath(unsigned tag) { copies().erase(tag); }
void forgetReducedPaths() { copies().clear(); }

} // namespace DQ
