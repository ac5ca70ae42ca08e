#include "machining/ClMarkers.h"

#include "machining/ClMoveSubdivision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DQ {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTiny = 1e-6;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A rotary axis value difference the short way round, in radians: the
// walk folds angles into [-360, 360] and the drawing turns the short way,
// so a full turn between two poses is no motion.
double shortRadians(double d) {
    if (!std::isfinite(d)) return d;
    return std::remainder(d, 2 * kPi);
}

} // namespace

ClMarkers::ClMarkers(const ClDrawSettings& settings, const ClDrawFrame& frame, gqCOpenGL& context)
    : s_(settings), frame_(frame), gl_(context) {
    for (int i = 0; i < 3; ++i) normal_[i] = s_.params[kParamPlaneNormal + i];
    // The plane's offset is measured from the path's origin point.
    double zero[6];
    frame_.point(ClPose6{}, zero);
    planeOffset_ = s_.params[kParamPlaneOffset] + dot(normal_, zero);
}

void ClMarkers::mark(const double* p) { gl_.Vertex(p); }

void ClMarkers::markBetween(const double* a, const double* b, double f) {
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = a[i] + (b[i] - a[i]) * f;
    mark(p);
}

void ClMarkers::start(const ClPose6& pose) {
    running_ = true;
    poses_ = 1;
    subSteps_ = 0;
    last_ = pose;
    frame_.point(pose, lastPoint_);
    frame_.axisValues(pose, lastValues_);
    linearTravel_ = rotaryTravel_ = 0;
}

void ClMarkers::feed(const ClPose6& pose) {
    if (!running_) {
        start(pose);
        return;
    }
    double point[6];
    frame_.point(pose, point);
    double dp[3];
    for (int i = 0; i < 3; ++i) dp[i] = point[i] - lastPoint_[i];
    if (s_.switches[kSwitchPlane]) markPlaneCrossing(point, dp);

    double dAngle[3];
    const unsigned n = subStepCount(pose, dAngle);
    const AxisLimits limits = axisLimits(std::sqrt(dot(dp, dp)) / n);
    for (unsigned j = 1; j <= n; ++j) {
        ClPose6 sub;
        const double f = double(j) / n;
        for (int i = 0; i < 3; ++i) sub.v[i] = last_.v[i] + (pose.v[i] - last_.v[i]) * f;
        for (int i = 0; i < 3; ++i) sub.v[3 + i] = last_.v[3 + i] + dAngle[i] * f;
        subStep(sub, point, limits, j, n);
    }
    last_ = pose;
    for (int i = 0; i < 6; ++i) lastPoint_[i] = point[i];
    ++poses_;
}

void ClMarkers::markPlaneCrossing(const double* point, const double* dp) {
    const double across = dot(normal_, dp);
    if (std::fabs(across) <= kTiny) {
        // Along the plane: marked at both ends when it lies in it.
        if (std::fabs(dot(normal_, point) - planeOffset_) <= kTiny) {
            mark(lastPoint_);
            mark(point);
        }
    } else {
        const double t = (planeOffset_ - dot(normal_, lastPoint_)) / across;
        if (t > 0 && t < 1) markBetween(lastPoint_, point, t);
    }
}

// Sub-steps no larger than a rotary step, so a swing that goes out and back
// within one pose step still shows its parts.
unsigned ClMarkers::subStepCount(const ClPose6& pose, double* dAngle) const {
    const double rotaryStep = s_.params[kParamRotaryStep];
    unsigned n = 1;
    for (int i = 0; i < 3; ++i) {
        dAngle[i] = shortDegrees(pose.v[3 + i] - last_.v[3 + i]);
        const double ratio = std::fabs(dAngle[i]) * kPi / 180.0 / rotaryStep - 1e-6;
        // NaN (a damaged pose) counts as one sub-step.
        const unsigned k =
            ratio > 0 ? (ratio < kMaxSegmentsPerMove ? unsigned(ratio) + 1 : kMaxSegmentsPerMove)
                      : 1;
        n = std::max(n, k);
    }
    return n;
}

ClMarkers::AxisLimits ClMarkers::axisLimits(double travel) const {
    return {s_.params[kParamLittleLinear] * travel, s_.params[kParamLittleRotary] * travel,
            s_.params[kParamMuchLinear] * travel, s_.params[kParamMuchRotary] * travel};
}

void ClMarkers::subStep(const ClPose6& sub, const double* point, const AxisLimits& limits,
                        unsigned j, unsigned n) {
    double values[6], delta[6];
    frame_.axisValues(sub, values);
    for (int i = 0; i < 6; ++i) delta[i] = values[i] - lastValues_[i];
    for (int i = 3; i < 6; ++i) delta[i] = shortRadians(delta[i]);
    linearTravel_ += std::sqrt(dot(delta, delta));
    rotaryTravel_ += std::sqrt(dot(delta + 3, delta + 3));

    if (creepsOrRaces(delta, limits)) markBetween(lastPoint_, point, (j - 0.5) / n);
    if (s_.switches[kSwitchReversal] && subSteps_ >= 1 && reverses(delta))
        markBetween(lastPoint_, point, (j - 1.0) / n);
    for (int i = 0; i < 6; ++i) {
        lastDelta_[i] = delta[i];
        lastValues_[i] = values[i];
    }
    ++subSteps_;
}

// An axis that creeps or races in the sub-step; either gives it one mark,
// at its middle.
bool ClMarkers::creepsOrRaces(const double* delta, const AxisLimits& limits) const {
    if (s_.switches[kSwitchTooLittle]) {
        for (int i = 0; i < 6; ++i) {
            const double size = std::fabs(delta[i]);
            if (size >= kTiny && size < (i < 3 ? limits.littleLinear : limits.littleRotary))
                return true;
        }
    }
    if (s_.switches[kSwitchTooMuch]) {
        for (int i = 0; i < 6; ++i)
            if (std::fabs(delta[i]) > (i < 3 ? limits.muchLinear : limits.muchRotary)) return true;
    }
    return false;
}

// An axis that turns back, or stops or starts, against the sub-step before.
bool ClMarkers::reverses(const double* delta) const {
    for (int i = 0; i < 6; ++i) {
        if (delta[i] * lastDelta_[i] < 1e-12 &&
            (std::fabs(delta[i]) > kTiny || std::fabs(lastDelta_[i]) > kTiny))
            return true;
    }
    return false;
}

void ClMarkers::endMove() {
    if (s_.switches[kSwitchShortMove] && running_ && poses_ > 1) {
        const bool shortLinear =
            linearTravel_ < s_.params[kParamShortLinear] && linearTravel_ > kTiny;
        const bool shortRotary =
            rotaryTravel_ < s_.params[kParamShortRotary] && rotaryTravel_ > kTiny;
        if (shortLinear || shortRotary) mark(lastPoint_);
    }
    linearTravel_ = rotaryTravel_ = 0;
}

} // namespace DQ
