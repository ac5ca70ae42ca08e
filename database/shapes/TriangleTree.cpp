#include "shapes/TriangleTree.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace DQ {

namespace {

constexpr std::uint32_t kLeafSize = 8;
constexpr std::uint32_t kParallelBuild = 1u << 16;

void widen(Box& box, const Box& other) {
    for (int k = 0; k < 3; ++k) {
        box.lo[k] = std::min(box.lo[k], other.lo[k]);
        box.hi[k] = std::max(box.hi[k], other.hi[k]);
    }
}

Box emptyBox() { return {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}}; }

} // namespace

// A triangle as the build moves it around: its box centre and its index,
// close together so the splits walk memory in order.
struct TriangleTree::Item {
    float centre[3];
    std::uint32_t index;
};

TriangleTree::TriangleTree(const TriangleRecord* tris, std::size_t count, const Placement& place) {
    // Triangle indices are 32-bit; a buffer holds fewer than 2^32 of them.
    // boxes[i] belongs to triangle i; the build reorders the items alone.
    std::vector<Box> boxes(count);
    std::vector<Item> items;
    items.reserve(count);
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
        Item item;
        for (int k = 0; k < 3; ++k) item.centre[k] = float((b.lo[k] + b.hi[k]) / 2);
        item.index = std::uint32_t(i);
        items.push_back(item);
    }
    if (items.empty()) return;
    buildTop(items, boxes);
    order_.resize(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) order_[k] = items[k].index;
}

// Puts the lower half of the items of [first, first + count) by their
// centres along the centres' widest extent before the upper half; returns
// the size of the lower half.
std::uint32_t TriangleTree::split(std::vector<Item>& items, std::uint32_t first,
                                  std::uint32_t count) {
    float lo[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, hi[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
    for (std::uint32_t k = 0; k < count; ++k)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], items[first + k].centre[a]);
            hi[a] = std::max(hi[a], items[first + k].centre[a]);
        }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
    const std::uint32_t half = count / 2;
    const auto begin = items.begin() + first;
    std::nth_element(begin, begin + half, begin + count, [axis](const Item& a, const Item& b) {
        return a.centre[axis] < b.centre[axis];
    });
    return half;
}

// A large mesh has its two halves built at once, the second on a thread of
// its own: the halves touch disjoint items and nodes, and the second's nodes
// are appended after the first's with their child indices moved along.
void TriangleTree::buildTop(std::vector<Item>& items, const std::vector<Box>& boxes) {
    const std::uint32_t count = std::uint32_t(items.size());
    nodes_.reserve(2 * (count / kLeafSize + 1));
    if (count < kParallelBuild) {
        build(nodes_, items, boxes, 0, count, 0);
        return;
    }
    const std::uint32_t half = split(items, 0, count);
    std::vector<Node> left, right;
    left.reserve(2 * (half / kLeafSize + 1));
    right.reserve(2 * ((count - half) / kLeafSize + 1));
    std::thread second;
    try {
        second = std::thread([&] { build(right, items, boxes, half, count - half, 1); });
    } catch (...) {
        // No thread to be had: the same work, one half after the other.
    }
    build(left, items, boxes, 0, half, 1);
    if (second.joinable())
        second.join();
    else
        build(right, items, boxes, half, count - half, 1);
    nodes_.emplace_back();
    const std::uint32_t leftAt = 1, rightAt = 1 + std::uint32_t(left.size());
    for (std::vector<Node>* part : {&left, &right}) {
        const std::uint32_t at = part == &left ? leftAt : rightAt;
        for (Node& n : *part) {
            if (!n.count) n.right += at;
            nodes_.push_back(n);
        }
    }
    Box box = nodes_[leftAt].box;
    widen(box, nodes_[rightAt].box);
    nodes_[0].box = box;
    nodes_[0].right = rightAt;
}

// Splits at the median of the box centres along the centres' widest extent,
// so the depth stays near log2(count / kLeafSize) whatever the mesh looks
// like. The centres only choose the split; a node's box is the exact union
// of its triangles' boxes, gathered from its children once they are built.
std::uint32_t TriangleTree::build(std::vector<Node>& nodes, std::vector<Item>& items,
                                  const std::vector<Box>& boxes, std::uint32_t first,
                                  std::uint32_t count, unsigned depth) {
    const std::uint32_t index = std::uint32_t(nodes.size());
    nodes.emplace_back();
    // The query's stack holds 64 entries: two per level.
    if (count <= kLeafSize || depth >= 30) {
        Box box = emptyBox();
        for (std::uint32_t k = 0; k < count; ++k) widen(box, boxes[items[first + k].index]);
        nodes[index].box = box;
        nodes[index].first = first;
        nodes[index].count = count;
        return index;
    }
    const std::uint32_t half = split(items, first, count);
    const std::uint32_t left = build(nodes, items, boxes, first, half, depth + 1);
    const std::uint32_t right = build(nodes, items, boxes, first + half, count - half, depth + 1);
    Box box = nodes[left].box;
    widen(box, nodes[right].box);
    nodes[index].box = box;
    nodes[index].right = right;
    return index;
}

} // namespace DQ
