#include "shapes/MachineChain.h"

#include "korvex.h"
#include "shapes/FigureData.h"

#include <cstring>

namespace DQ {

void* newMachineRecord(unsigned count, const unsigned* order) {
    MachineRecord record{};
    record.count = count > 6 ? 6 : count;
    for (unsigned i = 0; i < record.count && order; ++i) record.order[i] = order[i];
    return dqCreateData(&record, sizeof record);
}

unsigned machineAxisTag(unsigned axis) {
    return axis < 6 ? dqGetParamTag(dqCParamAxisX + int(axis)) : 0;
}

MachineChain machineChain(unsigned machineTag) {
    MachineChain chain;
    const auto* record =
        static_cast<const MachineRecord*>(payload(machineTag, sizeof(MachineRecord)));
    if (!record) return chain;
    chain.valid = true;
    // A count beyond six cannot be stored, but the record may come from a
    // scene file; so may an axis number beyond C, which names no axis.
    chain.count = record->count < 6 ? record->count : 6;
    std::memcpy(chain.order, record->order, sizeof chain.order);
    for (unsigned k = 0; k < chain.count; ++k) chain.axisTags[k] = machineAxisTag(chain.order[k]);
    return chain;
}

MachineChain machineChain() { return machineChain(dqGetParamTag(dqCParamMachine)); }

} // namespace DQ
