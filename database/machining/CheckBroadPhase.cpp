#include "machining/CheckBroadPhase.h"

#include "machining/ToolPart.h"

#include "shapes/FigureData.h"
#include "shapes/Placement.h"
#include "shapes/SimpleShapes.h"
#include "shapes/StlModel.h"
#include "shapes/TriangleTree.h"
#include "store/Session.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace DQ {

namespace {

bool startsOn() {
    const char* path = std::getenv("ORVANE_CHECK_PATH");
    return !(path && std::strcmp(path, "reference") == 0);
}

bool broadPhase = startsOn();

// --- boxes in the tool frame ------------------------------------------------

// A box carried into the tool frame by one affine matrix (column-major):
// its centre mapped, its half extent through the matrix's absolute values.
// `size` bounds the magnitude of the terms summed for each coordinate, so
// that the slack can cover what OpenGL's single-precision transform of the
// same points may round, cancellation included.
struct EyeBox {
    double lo[3], hi[3];
    double size;
};

EyeBox carry(const double* m, const Box& b) {
    EyeBox e;
    e.size = 0;
    for (int r = 0; r < 3; ++r) {
        double centre = m[12 + r], half = 0, terms = std::fabs(m[12 + r]);
        for (int k = 0; k < 3; ++k) {
            const double c = (b.lo[k] + b.hi[k]) / 2, h = (b.hi[k] - b.lo[k]) / 2;
            centre += m[4 * k + r] * c;
            half += std::fabs(m[4 * k + r]) * h;
            terms += std::fabs(m[4 * k + r]) * (std::fabs(c) + h);
        }
        e.lo[r] = centre - half;
        e.hi[r] = centre + half;
        e.size = std::max(e.size, terms);
    }
    return e;
}

// The box the placed box sweeps between the two ends of the move: every
// swept solid the sweep mode emits for a triangle inside it has its corners
// at the triangle's corners at either end, so it lies in the hull of the
// two carried boxes.
EyeBox sweptBox(const double* before, const double* after, const Box& b) {
    EyeBox e = carry(after, b);
    const EyeBox f = carry(before, b);
    for (int k = 0; k < 3; ++k) {
        e.lo[k] = std::min(e.lo[k], f.lo[k]);
        e.hi[k] = std::max(e.hi[k], f.hi[k]);
    }
    e.size = std::max(e.size, f.size);
    return e;
}

// Whether the swept box can reach the tool part's shadow: its box, and the
// cylinder of the tool's largest radius. The slack covers what the
// transforms may round; a comparison with NaN never refuses.
double slackOf(const EyeBox& e) { return 1e-5 * e.size + 1e-9; }

double gap(double lo, double hi) { return lo > 0 ? lo : hi < 0 ? -hi : 0; }

bool reaches(const EyeBox& e, const CheckReach& q) {
    const double s = slackOf(e);
    for (int k = 0; k < 3; ++k)
        if (e.hi[k] < q.lo[k] - s || e.lo[k] > q.hi[k] + s) return false;
    const double dx = gap(e.lo[0], e.hi[0]), dy = gap(e.lo[1], e.hi[1]), r = q.radius + s;
    return !(dx * dx + dy * dy > r * r);
}

void transform(const double* m, const double* v, double* out) {
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
}

// Whether the plane of the triangle at one end of the move separates the
// solid the triangle sweeps from the shadow's box: all six corners of the
// swept solid on one side of a level, the box wholly on the other. Large
// faces that pass beside the tool, whose boxes cover all of its region, are
// told apart from those that come into its way this way.
bool separatedByPlane(const double (*end)[3], const double (*other)[3], const CheckReach& q,
                      double s) {
    double u[3], w[3], n[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = end[1][k] - end[0][k];
        w[k] = end[2][k] - end[0][k];
    }
    n[0] = u[1] * w[2] - u[2] * w[1];
    n[1] = u[2] * w[0] - u[0] * w[2];
    n[2] = u[0] * w[1] - u[1] * w[0];
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const double(*set)[3] : {end, other})
        for (int i = 0; i < 3; ++i) {
            const double d = n[0] * set[i][0] + n[1] * set[i][1] + n[2] * set[i][2];
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    double centre = 0, half = 0, norm = 0;
    for (int k = 0; k < 3; ++k) {
        centre += n[k] * (q.lo[k] + q.hi[k]) / 2;
        half += std::fabs(n[k]) * (q.hi[k] - q.lo[k]) / 2;
        norm += std::fabs(n[k]);
    }
    const double margin = s * norm;
    return hi < centre - half - margin || lo > centre + half + margin;
}

// --- trees of the STL models ------------------------------------------------

// A tree is good while the model's data block and placement are the ones it
// was built from. The store never frees a data block while the process
// lives, so a block's address names its content.
struct KeptTree {
    const void* data = nullptr;
    std::size_t count = 0;
    Placement place{};
    std::unique_ptr<TriangleTree> tree;
    unsigned seen = 0;
};

struct TreeCache {
    std::unordered_map<unsigned, KeptTree> trees;
    unsigned pass = 0;
};

TreeCache& cache() {
    static TreeCache c;
    return c;
}

const TriangleTree* treeOf(unsigned tag, const TriangleRecord* tris, std::size_t count,
                           const Placement& place, unsigned pass) {
    KeptTree& kept = cache().trees[tag];
    kept.seen = pass;
    if (!kept.tree || kept.data != tris || kept.count != count ||
        std::memcmp(&kept.place, &place, sizeof place) != 0) {
        kept.tree = std::make_unique<TriangleTree>(tris, count, place);
        kept.data = tris;
        kept.count = count;
        kept.place = place;
    }
    return kept.tree.get();
}

// Trees of models that are gone, or no longer STL models, are dropped.
void dropUnseen(unsigned pass) {
    auto& trees = cache().trees;
    for (auto it = trees.begin(); it != trees.end();)
        it = it->second.seen == pass ? std::next(it) : trees.erase(it);
}

// --- the parametric figures -------------------------------------------------

// The box of a block, cone or sphere in its own frame; false without data
// (the figure then draws nothing).
bool localBox(unsigned tag, unsigned cls, Box& b) {
    double x = 0, y = 0, z = 0;
    if (cls == dqCClassBlock) {
        const auto* block = static_cast<const BlockRecord*>(payload(tag, sizeof(BlockRecord)));
        if (!block) return false;
        x = block->width / 2, y = block->length / 2, z = block->height / 2;
    } else if (cls == dqCClassCone) {
        const auto* cone = static_cast<const ConeRecord*>(payload(tag, sizeof(ConeRecord)));
        if (!cone) return false;
        x = y = std::max(std::fabs(cone->top), std::fabs(cone->bottom)) / 2;
        z = std::fabs(cone->height) / 2;
    } else if (cls == dqCClassSphere) {
        const auto* sphere = static_cast<const SphereRecord*>(payload(tag, sizeof(SphereRecord)));
        if (!sphere) return false;
        x = y = z = std::fabs(sphere->diameter) / 2;
    } else {
        return false;
    }
    b = {{-x, -y, -z}, {x, y, z}};
    return true;
}

// The box of the placed corners: the placement is affine, so the placed
// figure lies in their hull.
Box placedBox(const Box& local, const Placement& place) {
    Box b = {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
    for (int k = 0; k < 8; ++k) {
        const double corner[3] = {k & 1 ? local.hi[0] : local.lo[0],
                                  k & 2 ? local.hi[1] : local.lo[1],
                                  k & 4 ? local.hi[2] : local.lo[2]};
        double v[3];
        place.mapPoint(corner, v);
        for (int i = 0; i < 3; ++i) {
            b.lo[i] = std::min(b.lo[i], v[i]);
            b.hi[i] = std::max(b.hi[i], v[i]);
        }
    }
    return b;
}

bool usableMatrix(const double* m) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i])) return false;
    return m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1;
}

// Widens the candidates' x, y cover by a swept box, held to the reach.
void cover(CheckCandidates& c, const EyeBox& e, const CheckReach& v) {
    for (int k = 0; k < 2; ++k) {
        if (!(e.lo[k] == e.lo[k]) || !(e.hi[k] == e.hi[k])) {
            c.everywhere = true;
            return;
        }
        c.lo[k] = std::min(c.lo[k], std::max(e.lo[k], v.lo[k]));
        c.hi[k] = std::max(c.hi[k], std::min(e.hi[k], v.hi[k]));
    }
}

void addWhole(CheckCandidates& c, unsigned tag) { c.figures.push_back({tag, true, 0, 0}); }

void findInStl(unsigned tag, const double* before, const double* after, const CheckReach& q,
               unsigned pass, CheckCandidates& c) {
    std::size_t count = 0;
    const TriangleRecord* tris = stlTriangles(tag, &count);
    if (!tris || !count) return;
    const Placement place = placementOf(tag);
    const TriangleTree* tree = treeOf(tag, tris, count, place, pass);
    const std::size_t first = c.triangles.size();
    tree->query([&](const Box& b) { return reaches(sweptBox(before, after, b), q); },
                [&](std::uint32_t i) {
                    Box b = {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
                    double placed[3][3];
                    bool finite = true;
                    for (int j = 0; j < 3; ++j) {
                        place.mapPoint(tris[i].vertex[j], placed[j]);
                        for (int k = 0; k < 3; ++k) {
                            finite = finite && std::isfinite(placed[j][k]);
                            b.lo[k] = std::min(b.lo[k], placed[j][k]);
                            b.hi[k] = std::max(b.hi[k], placed[j][k]);
                        }
                    }
                    // Where a triangle with a coordinate that is not finite
                    // draws, nobody can tell: it is always drawn, and the
                    // whole window read.
                    if (!finite) {
                        c.triangles.push_back(i);
                        c.everywhere = true;
                        return;
                    }
                    const EyeBox e = sweptBox(before, after, b);
                    if (!reaches(e, q)) return;
                    double at[3][3], was[3][3];
                    for (int j = 0; j < 3; ++j) {
                        transform(after, placed[j], at[j]);
                        transform(before, placed[j], was[j]);
                    }
                    const double s = slackOf(e);
                    if (separatedByPlane(at, was, q, s) || separatedByPlane(was, at, q, s)) return;
                    c.triangles.push_back(i);
                    cover(c, e, q);
                });
    if (c.triangles.size() > first) {
        // Drawn in buffer order, as the whole model would be.
        std::sort(c.triangles.begin() + std::ptrdiff_t(first), c.triangles.end());
        c.figures.push_back({tag, false, first, c.triangles.size() - first});
    }
}

} // namespace

void setCheckBroadPhase(bool on) { broadPhase = on; }
bool checkBroadPhase() { return broadPhase; }

std::size_t keptTrees() { return cache().trees.size(); }

CheckReach checkReach(CheckKind kind, const CheckRegion& region, int pixels) {
    const CheckVolume v = checkVolume(region);
    CheckReach q;
    q.ndcPerUnit = v.ndcPerUnit;
    double t = 0.01;
    const Profile profile = toolPartProfile(kind, &t);
    // The revolved mesh has its vertices on circles of the profile's radii
    // at the profile's heights (and none at all from fewer than two points);
    // the run draws it raised by z0.
    double radius = 0, low = HUGE_VAL;
    for (unsigned i = 0; i < profile.count(); ++i) {
        radius = std::max(radius, std::fabs(profile.point(i)[0]));
        low = std::min(low, profile.point(i)[1]);
    }
    low += region.z0;
    if (!std::isfinite(radius) || !std::isfinite(low)) {
        radius = HUGE_VAL;
        low = -HUGE_VAL;
    }
    double extent = 0;
    for (int k = 0; k < 3; ++k) extent = std::max(extent, v.hi[k] - v.lo[k]);
    // A pixel on every side for where OpenGL snaps the vertices, and far
    // more than the depth buffer's steps along the axis.
    const double pixel = (v.hi[0] - v.lo[0]) / std::max(pixels, 1);
    const double s = 1e-4 * extent + pixel;
    q.radius = radius + s;
    for (int k = 0; k < 2; ++k) {
        q.lo[k] = std::max(-q.radius, v.lo[k] - s);
        q.hi[k] = std::min(q.radius, v.hi[k] + s);
    }
    // Where depth grows upwards (a region turned upside down by its
    // margins, or the identity fallback), a model counts below the tool
    // rather than above it: the shadow then takes the whole height.
    q.lo[2] = (v.depthFallsUpwards ? std::max(low, v.lo[2]) : v.lo[2]) - s;
    q.hi[2] = v.hi[2] + s;
    q.none = profile.count() < 2 || !(q.lo[2] <= q.hi[2]);
    return q;
}

void findCandidates(const MoveFrames& frames, const CheckReach& q, CheckCandidates& c) {
    c.figures.clear();
    c.triangles.clear();
    c.lo[0] = c.lo[1] = HUGE_VAL;
    c.hi[0] = c.hi[1] = -HUGE_VAL;
    c.everywhere = false;
    const unsigned pass = ++cache().pass;
    const unsigned highest = dqGetHighestTag();
    for (unsigned tag = 1; tag < highest; ++tag) {
        const unsigned cls = dqGetClass(tag);
        if (!modelClass(cls)) continue;
        if (!shownInScene(tag)) {
            // A hidden model keeps its tree for when it is shown again.
            if (cls == dqCClassStl)
                if (auto it = cache().trees.find(tag); it != cache().trees.end())
                    it->second.seen = pass;
            continue;
        }
        if (q.none) continue;
        const double *before = frames.before(tag), *after = frames.after(tag);
        if (!usableMatrix(before) || !usableMatrix(after)) {
            addWhole(c, tag);
            c.everywhere = true;
            continue;
        }
        if (cls == dqCClassStl) {
            findInStl(tag, before, after, q, pass, c);
            continue;
        }
        Box local;
        if (!localBox(tag, cls, local)) continue;
        const EyeBox e = sweptBox(before, after, placedBox(local, placementOf(tag)));
        if (!reaches(e, q)) continue;
        addWhole(c, tag);
        cover(c, e, q);
    }
    dropUnseen(pass);
}

bool candidatePixels(const CheckCandidates& c, const CheckReach& v, const int* vp, int* rect) {
    if (c.empty() || vp[2] <= 0 || vp[3] <= 0) return false;
    int lo[2] = {vp[0], vp[1]}, hi[2] = {vp[0] + vp[2] - 1, vp[1] + vp[3] - 1};
    if (!c.everywhere) {
        for (int k = 0; k < 2; ++k) {
            // Window coordinate of a tool-frame x or y under the check
            // projection and the viewport; a pixel takes a fragment when its
            // centre lies inside a triangle, so one pixel more on each side
            // holds all the rounding.
            const double a = vp[k] + (c.lo[k] * v.ndcPerUnit + 1) * vp[2 + k] / 2;
            const double b = vp[k] + (c.hi[k] * v.ndcPerUnit + 1) * vp[2 + k] / 2;
            const double first = std::floor(std::min(a, b)) - 1;
            const double last = std::ceil(std::max(a, b)) + 1;
            if (!(first <= hi[k] && last >= lo[k])) return false;
            lo[k] = std::max(lo[k], int(std::max(first, double(lo[k]))));
            hi[k] = std::min(hi[k], int(std::min(last, double(hi[k]))));
        }
    }
    rect[0] = lo[0];
    rect[1] = lo[1];
    rect[2] = hi[0] - lo[0] + 1;
    rect[3] = hi[1] - lo[1] + 1;
    return true;
}

void drawCandidates(const CheckCandidates& c, const MoveFrames& frames) {
    gqCOpenGL& gl = session().drawingContext;
    const unsigned previousMode = gl.mode;
    gl.SetMode(gqCOpenGL::Sweep);
    for (const CheckCandidates::Figure& f : c.figures) {
        if (f.whole) {
            drawSwept(f.tag, frames, gl, drawModel);
            continue;
        }
        const std::uint32_t* tris = c.triangles.data() + f.first;
        drawSwept(f.tag, frames, gl,
                  [tris, &f](unsigned t, gqCOpenGL& g) { drawStlTriangles(t, g, tris, f.count); });
    }
    gl.SetMode(previousMode);
}

} // namespace DQ
