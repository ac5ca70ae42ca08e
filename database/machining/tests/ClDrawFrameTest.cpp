// Where the path drawing puts a pose must not depend on how fast it gets
// there: the drawing frame keeps the turns of the rotary axes between
// vertices, and the result is checked bit for bit against the chain's
// transform written out plainly (every rotation worked out afresh), on
// random machines, origins and pose sequences that keep, change and
// return to their angles.
#include "machining/ClDrawFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace {

constexpr double kRadian = std::numbers::pi / 180;

// The forward transform as plainly as it can be written: each rotation
// turns the vector onto +Z, about Z, and back, with its own sines and
// cosines.
void rotZ(double a, double* v) {
    double c = std::cos(a), s = std::sin(a);
    double x = v[0] * c - v[1] * s, y = v[0] * s + v[1] * c;
    v[0] = x;
    v[1] = y;
}
void rotY(double a, double* v) {
    double c = std::cos(a), s = std::sin(a);
    double x = v[0] * c + v[2] * s, z = -v[0] * s + v[2] * c;
    v[0] = x;
    v[2] = z;
}
double angleOf(double y, double x) {
    if (std::fabs(y) <= 1e-9 && std::fabs(x) <= 1e-9) return 0.0;
    return std::atan2(y, x);
}
void rotateAbout(const double* u, double t, double* v) {
    const double phi = angleOf(u[1], u[0]);
    const double psi = angleOf(std::sqrt(u[0] * u[0] + u[1] * u[1]), u[2]);
    rotZ(-phi, v);
    rotY(-psi, v);
    rotZ(t, v);
    rotY(psi, v);
    rotZ(phi, v);
}
void plainMachinePos(const gqCMachineTableData& m, const double* values, double* out) {
    double p[3] = {0, 0, 0}, d[3] = {0, 0, 1};
    const unsigned n = m.chainCount > 6 ? 6 : m.chainCount;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = m.chainOrder[k];
        if (i >= 6) continue;
        const double t = values[i] + m.axisOffsets[i];
        for (int c = 0; c < 3; ++c) p[c] -= m.axes[i].pivot[c];
        if (std::fabs(t) > 1e-9) {
            if (i < 3) {
                for (int c = 0; c < 3; ++c) p[c] += t * m.axes[i].direction[c];
            } else {
                rotateAbout(m.axes[i].direction, t, p);
                rotateAbout(m.axes[i].direction, t, d);
            }
        }
    }
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = m.chainOrder[k];
        if (i >= 6) continue;
        for (int c = 0; c < 3; ++c) p[c] += m.axes[i].pivot[c];
    }
    for (int c = 0; c < 3; ++c) {
        out[c] = p[c] + m.tipOffset * d[c];
        out[c + 3] = d[c];
    }
}

// The drawing point of a pose by its definition: the pose as axis values
// through the chain without the tip offset, moved to the tip for shift
// type 0; for shift type 3 the all-zero point plus X, Y, Z.
void plainPoint(const gqCMachineTableData& table, const DQ::ClPose6& pose, double* out) {
    gqCMachineTableData chain = table;
    chain.tipOffset = 0;
    if (table.shiftType == 3) {
        const double zero[6] = {};
        plainMachinePos(chain, zero, out);
        for (int i = 0; i < 3; ++i) out[i] += pose.v[i];
        return;
    }
    double values[6];
    for (int i = 0; i < 6; ++i) values[i] = i < 3 ? pose.v[i] : pose.v[i] * kRadian;
    plainMachinePos(chain, values, out);
    if (table.shiftType == 0)
        for (int i = 0; i < 3; ++i) out[i] += table.tipOffset * out[i + 3];
}

gqCMachineTableData randomTable(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1, 1), len(-200, 200);
    std::uniform_int_distribution<int> count(0, 6), zero(0, 3);
    gqCMachineTableData t{};
    for (auto& axis : t.axes) {
        for (double& p : axis.pivot) p = zero(rng) ? len(rng) : 0;
        // Mostly unit axes along X, Y or Z, sometimes skew or missing.
        const int kind = zero(rng);
        for (int c = 0; c < 3; ++c) axis.direction[c] = kind == 0 ? u(rng) : (c == kind - 1);
    }
    std::vector<unsigned> order = {0, 1, 2, 3, 4, 5};
    std::shuffle(order.begin(), order.end(), rng);
    t.chainCount = unsigned(count(rng));
    for (int k = 0; k < 6; ++k) t.chainOrder[k] = order[k];
    if (zero(rng) == 0) t.chainOrder[0] = 7; // a damaged entry
    for (double& o : t.axisOffsets) o = zero(rng) ? 0 : u(rng);
    t.shiftType = unsigned(std::uniform_int_distribution<int>(0, 3)(rng));
    t.tipOffset = len(rng);
    return t;
}

TEST(ClDrawFrame, PointsAreTheChainsTransformBitForBit) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> coord(-100, 100), angle(-400, 400);
    std::uniform_int_distribution<int> change(0, 3);
    for (int round = 0; round < 200; ++round) {
        const gqCMachineTableData table = randomTable(rng);
        const DQ::ClDrawFrame frame(table);
        DQ::ClPose6 pose{};
        DQ::ClPose6 before = pose;
        for (int k = 0; k < 50; ++k) {
            for (int i = 0; i < 3; ++i) pose.v[i] = coord(rng);
            // Angles mostly kept, sometimes new, sometimes back to the
            // previous ones, sometimes tiny.
            switch (change(rng)) {
            case 0:
                for (int i = 3; i < 6; ++i) pose.v[i] = angle(rng);
                break;
            case 1:
                for (int i = 3; i < 6; ++i) std::swap(pose.v[i], before.v[i]);
                break;
            case 2: pose.v[3 + k % 3] = 1e-8 * angle(rng); break;
            default: break;
            }
            if (k % 2) before = pose;
            double got[6], expected[6];
            frame.point(pose, got);
            plainPoint(table, pose, expected);
            ASSERT_EQ(std::memcmp(got, expected, sizeof got), 0)
                << "round " << round << ", pose " << k << ": " << got[0] << " " << expected[0];
            // The chain's own transform gives the same numbers too.
            double values[6], machine[6], plain[6];
            for (int i = 0; i < 6; ++i) values[i] = i < 3 ? pose.v[i] : pose.v[i] * kRadian;
            table.GetMachinePos(values, machine);
            plainMachinePos(table, values, plain);
            ASSERT_EQ(std::memcmp(machine, plain, sizeof machine), 0) << round << " " << k;
        }
    }
}

} // namespace
