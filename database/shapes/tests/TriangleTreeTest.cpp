// The triangle tree against a plain scan: random meshes, placed, asked with
// random boxes, must hand out every triangle whose box meets the query box
// (the tree may hand out more, never fewer), each at most once. The
// largest mesh is big enough to have its halves built on two threads.
#include "shapes/TriangleTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

bool meets(const DQ::Box& a, const DQ::Box& b) {
    for (int k = 0; k < 3; ++k)
        if (a.hi[k] < b.lo[k] || a.lo[k] > b.hi[k]) return false;
    return true;
}

DQ::Box placedBox(const DQ::TriangleRecord& t, const DQ::Placement& place) {
    DQ::Box b = {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
    for (const auto& corner : t.vertex) {
        double v[3];
        place.mapPoint(corner, v);
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = std::fmin(b.lo[k], v[k]);
            b.hi[k] = std::fmax(b.hi[k], v[k]);
        }
    }
    return b;
}

} // namespace

TEST(TriangleTreeTest, QueriesFindEveryTriangleAPlainScanFinds) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(-50, 50), size(0, 4), unit(-1, 1);
    for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 100u, 5000u, 70000u}) {
        SCOPED_TRACE(count);
        std::vector<DQ::TriangleRecord> tris(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double c[3] = {pos(rng), pos(rng), pos(rng) / 10};
            for (auto& v : tris[i].vertex)
                for (int k = 0; k < 3; ++k) v[k] = c[k] + size(rng) * unit(rng);
        }
        // A few that no box can hold: they must come out of every query.
        std::vector<std::size_t> odd;
        if (count > 50)
            for (std::size_t i : {3u, 40u}) {
                tris[i].vertex[1][2] = i == 3 ? NAN : INFINITY;
                odd.push_back(i);
            }
        const DQ::Placement place{{3, -2, 7}, {0, 0.6, 0.8}, {1, 0, 0}};
        const DQ::TriangleTree tree(tris.data(), count, place);
        for (int q = 0; q < 50; ++q) {
            const double c[3] = {pos(rng), pos(rng), pos(rng) / 5}, h = size(rng) * 5;
            const DQ::Box query = {{c[0] - h, c[1] - h, c[2] - h}, {c[0] + h, c[1] + h, c[2] + h}};
            std::vector<int> seen(count, 0);
            tree.query([&](const DQ::Box& b) { return meets(b, query); },
                       [&](std::uint32_t i) { ++seen[i]; });
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_LE(seen[i], 1) << i;
                const bool unbounded = std::find(odd.begin(), odd.end(), i) != odd.end();
                if (unbounded || meets(placedBox(tris[i], place), query)) {
                    EXPECT_EQ(seen[i], 1) << "triangle " << i << " query " << q;
                }
            }
        }
    }
}
