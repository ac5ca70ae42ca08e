// A bounding-volume hierarchy over the triangles of a mesh, in the frame the
// mesh's placement carries it to. The checks ask it which triangles can come
// near the tool at all, so that a model far from the tool costs a few box
// tests instead of a rendering.
#pragma once

#include "shapes/Placement.h"
#include "shapes/TriangleBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DQ {

struct Box {
    double lo[3], hi[3];
};

class TriangleTree {
public:
    TriangleTree() = default;
    // Builds the tree over count triangles mapped by place. A triangle with a
    // coordinate that is not finite has no box; it is kept apart and handed
    // to every query, as nobody can tell where it draws.
    TriangleTree(const TriangleRecord* tris, std::size_t count, const Placement& place);

    // Calls visit(i) for every triangle i inside the nodes whose box
    // `meets(box)` accepts (its parents' boxes accepted too), and for every
    // triangle without a box. Boxes are in the placed frame.
    template <class Meets, class Visit> void query(Meets meets, Visit visit) const {
        for (std::uint32_t i : unbounded_) visit(i);
        if (nodes_.empty()) return;
        std::uint32_t stack[64];
        unsigned top = 0;
        stack[top++] = 0;
        while (top) {
            const Node& node = nodes_[stack[--top]];
            if (!meets(node.box)) continue;
            if (node.count) {
                for (std::uint32_t k = 0; k < node.count; ++k) visit(order_[node.first + k]);
                continue;
            }
            // The left child follows its parent; the right one is named.
            stack[top++] = node.right;
            stack[top++] = std::uint32_t(&node - nodes_.data()) + 1;
        }
    }

    std::size_t nodeCount() const { return nodes_.size(); }

private:
    struct Node {
        Box box;
        std::uint32_t first = 0; // leaf: its triangles are order_[first, first + count)
        std::uint32_t count = 0; // 0 for an inner node
        std::uint32_t right = 0; // inner node: index of the right child
    };
    struct Item; // a triangle during the build
    static std::uint32_t split(std::vector<Item>& items, std::uint32_t first, std::uint32_t count);
    void buildTop(std::vector<Item>& items, const std::vector<Box>& boxes);
    static std::uint32_t build(std::vector<Node>& nodes, std::vector<Item>& items,
                               const std::vector<Box>& boxes, std::uint32_t first,
                               std::uint32_t count, unsigned depth);

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> unbounded_;
};

} // namespace DQ
