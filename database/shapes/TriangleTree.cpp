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
    std::vector<Box> boxes;
    boxes.reserve(count);
    order_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Box b = emptyBox();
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
        order_.push_back(std::uint32_t(i));
        boxes.push_back(b);
    }
    if (order_.empty()) return;
    nodes_.reserve(2 * (order_.size() / kLeafSize + 1));
    build(boxes, 0, std::uint32_t(order_.size()), 0);
}

// Splits at the median of the box centres along the widest extent, so the
// depth stays near log2(count / kLeafSize) whatever the mesh looks like;
// `boxes` is kept in step with order_.
std::uint32_t TriangleTree::build(std::vector<Box>& boxes, std::uint32_t first, std::uint32_t count,
                                  unsigned depth) {
    const std::uint32_t index = std::uint32_t(nodes_.size());
    nodes_.emplace_back();
    Box box = emptyBox();
    for (std::uint32_t k = 0; k < count; ++k) widen(box, boxes[first + k]);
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
    std::vector<std::uint32_t> slots(count);
    for (std::uint32_t k = 0; k < count; ++k) slots[k] = k;
    const std::uint32_t half = count / 2;
    auto centre = [&](std::uint32_t k) {
        return boxes[first + k].lo[axis] + boxes[first + k].hi[axis];
    };
    std::nth_element(slots.begin(), slots.begin() + half, slots.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return centre(a) < centre(b); });
    std::vector<std::uint32_t> order(count);
    std::vector<Box> sorted(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        order[k] = order_[first + slots[k]];
        sorted[k] = boxes[first + slots[k]];
    }
    std::copy(order.begin(), order.end(), order_.begin() + first);
    std::copy(sorted.begin(), sorted.end(), boxes.begin() + first);
    build(boxes, first, half, depth + 1);
    const std::uint32_t right = build(boxes, first + half, count - half, depth + 1);
    nodes_[index].right = right;
    return index;
}

} // namespace DQ
