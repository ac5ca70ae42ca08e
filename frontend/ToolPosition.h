// Tool positions on the front-end side: X, Y, Z in program units and A, B,
// C in degrees. The machine kinematics of Korvex work in radians, so every
// position that crosses over is converted here and nowhere else.
#pragma once

namespace FE {

inline constexpr double kDegToRad = 0.017453292519943295; // pi / 180
inline constexpr double kRadToDeg = 57.29577951308232;    // 180 / pi

// The six machine-axis values that put the tool at position (degrees).
void axisValuesForToolPos(const double* position, double* axisValues);

} // namespace FE
