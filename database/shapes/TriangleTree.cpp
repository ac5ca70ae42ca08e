#include "shapes/TriangleTree.h"

#include <algorithm>
#include <cmath>

namespace DQ {

namespace {

constexpr std::uint32_t kLeafSize = 8;

void widen(Box& box, const Box& other) {
    for (int k = 0; k < 3; ++k) {
        box.lo[k] = std::min(box.lo[k], other.lo[k]);
        box.hi[k] = std::max(box.hi[k], other.hi[k]);
    }
}

Box emptyBox() { return {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}}; }

} // namespace

TriangleTree::TriangleTree(const TriangleRecord* tris, std::size_t count, const Placement& place) {
    // Triangle indices are 32-bit; a buffer holds fewer than 2^32 of them.
    // boxes[i] and centres[i] belong to triangle i; the build reorders
    // order_ alone.
    std::vector<Box> boxes(count);
    std::vector<float> centres(3 * count);
    order_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Box& b = boxes[i];
        b = emptyBox();
        bool finite = true;
        for (const auto& corner : tris[i].vertex) {
            // The very mapping the drawing makes, so the box holds the
            // coordinates OpenGL is given.
            double v[3];
            place.mapPoint(corner, v);
            for (int k = 0; k < 3; ++k) {
                finite = finite && std::isfinite(v[k]);
                b.lo[k] = std::min(b.lo[k], v[k]);
                b.hi[k] = std::max(b.hi[k], v[k]);
            }
        }
        if (!finite) {
            unbounded_.push_back(std::uint32_t(i));
            continue;
        }
        for (int k = 0; k < 3; ++k) centres[3 * i + k] = float((b.lo[k] + b.hi[k]) / 2);
        order_.push_back(std::uint32_t(i));
    }
    if (order_.empty()) return;
    nodes_.reserve(2 * (order_.size() / kLeafSize + 1));
    build(boxes, centres, 0, std::uint32_t(order_.size()), 0);
}

// Splits at the median of the box centres along the widest extent, so the
// depth stays near log2(count / kLeafSize) whatever the mesh looks like. The
// centres only choose the split; the boxes of the nodes are exact.
std::uint32_t TriangleTree::build(const std::vector<Box>& boxes, const std::vector<float>& centres,
                                  std::uint32_t first, std::uint32_t count, unsigned depth) {
    const std::uint32_t index = std::uint32_t(nodes_.size());
    nodes_.emplace_back();
    Box box = emptyBox();
    for (std::uint32_t k = 0; k < count; ++k) widen(box, boxes[order_[first + k]]);
    nodes_[index].box = box;
    // The query's stack holds 64 entries: two per level.
    if (count <= kLeafSize || depth >= 30) {
        nodes_[index].first = first;
        nodes_[index].count = count;
        return index;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis]) axis = k;
    const std::uint32_t half = count / 2;
    const auto begin = order_.begin() + first;
    std::nth_element(begin, begin + half, begin + count, [&](std::uint32_t a, std::uint32_t b) {
        return centres[3 * a + axis] < centres[3 * b + axis];
    });
    build(boxes, centres, first, half, depth + 1);
    const std::uint32_t right = build(boxes, centres, first + half, count - half, depth + 1);
    nodes_[index].right = right;
    return index;
}

} // namespace DQ
