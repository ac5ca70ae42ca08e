// The machine table as the transforms read it, and the exports that read
// and move the machine's axes.
#include "korvex.h"
#include "machining/Kinematics.h"
#include "shapes/FigureData.h"
#include "shapes/MachineAxis.h"
#include "shapes/MachineChain.h"

#include <cmath>
#include <cstring>

namespace DQ {

namespace {

const AxisRecord* machineAxis(unsigned axis) { return axisRecordOf(machineAxisTag(axis)); }

} // namespace

gqCMachineTableData machineTable() {
    gqCMachineTableData t;
    // Zeroing leaves axisOffsets, shiftType and tipOffset at zero, and leaves axes without a
    // record with zero pivot and direction.
    std::memset(&t, 0, sizeof t);
    for (unsigned i = 0; i < 6; ++i) {
        if (const AxisRecord* a = machineAxis(i)) {
            std::memcpy(t.axes[i].pivot, a->pivot, sizeof a->pivot);
            std::memcpy(t.axes[i].direction, a->direction, sizeof a->direction);
        }
    }
    const MachineChain chain = machineChain();
    t.chainCount = chain.count;
    std::memcpy(t.chainOrder, chain.order, sizeof t.chainOrder);
    unsigned letters = 0;
    // The rotary letters follow the chain order. For example, order X Y Z B C gives "BC". At most
    // three letters are kept.
    for (unsigned k = 0; k < t.chainCount && letters < 3; ++k)
        if (t.chainOrder[k] >= 3 && t.chainOrder[k] < 6)
            t.rotaryAxes[letters++] = static_cast<char>('A' + t.chainOrder[k] - 3);
    t.rotaryAxes[letters] = 0;
    unsigned cutter = dqGetParamTag(dqCParamCutter);
    unsigned holder = dqGetParamTag(dqCParamHolder);
    // The tool length is the cutter's length plus the holder's end height.
    t.toolLength = dqGetCutterLength(cutter) + dqGetRotationEndHeight(holder);
    return t;
}

bool gaugeOffset(double* g) {
    unsigned cutter = dqGetParamTag(dqCParamCutter);
    unsigned list = childTag(cutter, dqCClassRealList);
    // The offset is element 1 of the cutter's real list, which dqSetToolPosition writes.
    const double* value = list ? dqGetRealListElem(list, 1) : nullptr;
    if (!value) return false;
    *g = *value;
    return true;
}

} // namespace DQ

DQ_API void dqGetMachineTable(gqCMachineTableData* table) {
    if (table) *table = DQ::machineTable();
}

DQ_API void dqGetMachineTable2(gqCMachineTableData* table, double* origin, unsigned int* shiftType,
                               double* lengths) {
    if (!table) return;
    *table = DQ::machineTable();
    // A null origin gives zero offsets.
    for (int i = 0; i < 6; ++i) table->axisOffsets[i] = origin ? origin[i] : 0.0;
    table->shiftType = shiftType ? *shiftType : 0;
    if (lengths) {
        // tipOffset is negated, so chainPosition moves the tip back along the tool direction by
        // lengths[0].
        table->tipOffset = -lengths[0];
        table->toolLength = lengths[1];
    }
}

// text needs room for one letter per chain entry below 6, plus the terminator. Entries of 6 and
// above are skipped.
DQ_API void dqGetMachineString(unsigned int machineTag, char* text) {
    if (!text) return;
    unsigned n = 0;
    const DQ::MachineChain chain = DQ::machineChain(machineTag);
    for (unsigned k = 0; k < chain.count; ++k)
        if (chain.order[k] < 6) text[n++] = "XYZABC"[chain.order[k]];
    text[n] = 0;
}

DQ_API int dqSetMachAxisValue(unsigned int axis, double value) {
    const DQ::AxisRecord* old = DQ::machineAxis(axis);
    const unsigned tag = DQ::machineAxisTag(axis);
    if (!old || dqGetClass(tag) != dqCClassAxis) return 0;
    // A change of 1e-6 or less returns 0 and stores nothing.
    if (!(std::fabs(value - old->value) > 1e-6)) return 0;
    DQ::AxisRecord copy = *old;
    copy.value = value;
    // A fresh data block replaces the old record, so the block's address changes whenever a value
    // changes.
    void* data = dqCreateData(&copy, sizeof copy);
    if (!data) return 0;
    dqSetData(tag, data);
    return 1;
}

DQ_API double dqGetMachAxisValue(unsigned int axis) {
    const DQ::AxisRecord* a = DQ::machineAxis(axis);
    // Returns 0 when the axis has no record.
    return a ? a->value : 0.0;
}
