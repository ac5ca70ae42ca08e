// Machine kinematics: the rotations of the chain and the tool-position
// conversions built on gqCMachineTableData. Axis numbers X 0, Y 1, Z 2,
// A 3, B 4, C 5; indices 3 and above are rotary.
#pragma once

#include "korvex.h"

#include <cmath>

namespace DQ {

// Rotates v (three doubles, in place) about the direction u by angle t,
// right-handed: u is turned onto +Z, the rotation made about Z, and u
// turned back. A zero u therefore rotates about Z.
void rotateAbout(const double* u, double t, double* v);

// The five rotations of rotateAbout (about Z by -phi, Y by -psi, Z by t,
// Y by psi, Z by phi) as their cosines and sines: worked out once, a turn
// can be applied to many vectors, or kept while its angle stays.
struct AxisTurn {
    double c[5], s[5];
};
AxisTurn axisTurn(const double* u, double t);
void applyTurn(const AxisTurn& turn, double* v);

// The forward transform of gqCMachineTableData::GetMachinePos, taking the
// turn of rotary axis i by t from turnOf(i, t), so that a caller may keep
// turns from one call to the next and still get the very same numbers.
template <class TurnOf>
void chainPosition(const gqCMachineTableData& table, const double* values, double* out,
                   TurnOf&& turnOf) {
    double p[3] = {0, 0, 0}, d[3] = {0, 0, 1};
    const unsigned n = table.chainCount > 6 ? 6 : table.chainCount;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = table.chainOrder[k];
        if (i >= 6) continue; // a damaged chain entry moves nothing
        const gqCMachineTableData::Axis& axis = table.axes[i];
        const double t = values[i] + table.axisOffsets[i];
        for (int c = 0; c < 3; ++c) p[c] -= axis.pivot[c];
        if (std::fabs(t) > 1e-9) {
            if (i < 3) {
                for (int c = 0; c < 3; ++c) p[c] += t * axis.direction[c];
            } else {
                const AxisTurn& turn = turnOf(i, t);
                applyTurn(turn, p);
                applyTurn(turn, d);
            }
        }
    }
    // The pivots are relative to one another: adding them all back undoes
    // the subtractions and leaves the rotations about each pivot.
    for (unsigned k = 0; k < n; ++k) {
        const unsigned i = table.chainOrder[k];
        if (i >= 6) continue;
        for (int c = 0; c < 3; ++c) p[c] += table.axes[i].pivot[c];
    }
    for (int c = 0; c < 3; ++c) {
        out[c] = p[c] + table.tipOffset * d[c];
        out[c + 3] = d[c];
    }
}

// The session's machine table (as dqGetMachineTable fills it).
gqCMachineTableData machineTable();

// The cutter's gauge offset (entry 1 of its real list): distance along the
// tool axis from the spindle's gauge point to the tool reference point.
// False when the cutter has none.
bool gaugeOffset(double* g);

} // namespace DQ
