// The short way round of a rotary change, which decides how every rotary
// move is split and interpolated: the quick answer for changes within half
// a turn must be the remainder itself, bit for bit, or the drawing moves.
#include "machining/ClMoveSubdivision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ClMoveSubdivision, ShortWayIsTheRemainderBitForBit) {
    std::vector<double> cases = {0.0,    -0.0,   180.0, -180.0, 180.0000000001, -180.0000000001,
                                 359.99, 360.0,  540.0, -540.0, 1e300,          -1e-300,
                                 1e-9,   719.25, 5e-324};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> wide(-1080, 1080), narrow(-181, 181);
    for (int i = 0; i < 20000; ++i) cases.push_back(i % 2 ? wide(rng) : narrow(rng));
    for (double d : cases) {
        SCOPED_TRACE(d);
        EXPECT_TRUE(sameBits(DQ::shortDegrees(d), std::remainder(d, 360.0)));
    }
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(DQ::shortDegrees(inf), inf);
    EXPECT_EQ(DQ::shortDegrees(-inf), -inf);
    EXPECT_TRUE(std::isnan(DQ::shortDegrees(std::nan(""))));
}

} // namespace
