// Where the tool is and moving it there: the conversion between the tool
// positions the application and the plug-ins speak (degrees) and the
// machine-axis values of the scene (radians), with the display lists of
// whatever moved queued for refresh.
#include "ToolPosition.h"

#include "RefreshList.h"
#include "fendal.h"

namespace FE {

namespace {

// The shift type that places the tool reference point through the machine
// kinematics.
constexpr unsigned kShiftThroughKinematics = 3;

void appendParamTag(int slot) {
    if (unsigned tag = dqGetParamTag(slot)) appendRefresh(tag);
}

} // namespace

void axisValuesForToolPos(const double* position, double* axisValues) {
    double tool[6];
    for (int i = 0; i < 3; ++i) tool[i] = position[i];
    for (int i = 3; i < 6; ++i) tool[i] = position[i] * kDegToRad;
    dqGetCutterPos(tool, axisValues);
}

} // namespace FE

FE_API void feGetToolPos(double* position) {
    if (!position) return;
    double axes[6];
    for (unsigned i = 0; i < 6; ++i) axes[i] = dqGetMachAxisValue(i);
    dqGetCutterRevPos(axes, position);
    for (int i = 3; i < 6; ++i) position[i] *= FE::kRadToDeg;
}

FE_API void feSetToolPos(double* position) {
    if (!position) return;
    double axes[6];
    FE::axisValuesForToolPos(position, axes);
    bool moved = false;
    for (unsigned i = 0; i < 6; ++i) {
        if (dqSetMachAxisValue(i, axes[i]) != 0) {
            // Each axis has its own display list: everything mounted on it
            // is drawn inside that list.
            FE::appendParamTag(dqCParamAxisX + int(i));
            moved = true;
        }
    }
    // The view list carries the inverse machine transform, so any move
    // changes what the whole scene looks like from the tool.
    if (moved) FE::appendParamTag(dqCParamViewSplit);
}

FE_API void feSetToolNCPos(double* xyz) {
    if (!xyz) return;
    double position[6];
    feGetToolPos(position);
    position[0] = xyz[0];
    position[1] = xyz[1];
    position[2] = xyz[2];

    // NC coordinates name the tool reference point as the machine reaches
    // it, which only shift type 3 computes; the user's setting comes back
    // afterwards.
    const unsigned cutter = dqGetParamTag(dqCParamCutter);
    const unsigned previous = dqGetCutterShiftType(cutter);
    const bool switched = cutter != 0 && previous != FE::kShiftThroughKinematics;
    if (switched) dqSetCutterShiftType(cutter, FE::kShiftThroughKinematics);
    feSetToolPos(position);
    if (switched) dqSetCutterShiftType(cutter, previous);
}
