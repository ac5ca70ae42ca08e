// The machine axis chain: the record of the machine element (class 1012),
// the session's six axis elements by axis number, and the chain as every
// reader of it sees it. The display lists, the view directions, the
// interference model, the kinematics and the mounted poses all walk the
// chain through machineChain(), so a record from a scene file is held to
// six axes and an axis number beyond C names no axis in one place only.
#pragma once

#include <cstdint>

namespace DQ {

struct MachineRecord {
    std::uint32_t count;    // axes in the chain, 0..6
    std::uint32_t order[6]; // axis numbers: X 0, Y 1, Z 2, A 3, B 4, C 5
};
static_assert(sizeof(MachineRecord) == 28);

// A new 28-byte block for the chain; counts above 6 are stored as 6. Null
// when out of memory.
void* newMachineRecord(unsigned count, const unsigned* order);

// The session's axis element for axis number 0..5 (X..C); 0 for any other
// number or a missing axis.
unsigned machineAxisTag(unsigned axis);

struct MachineChain {
    bool valid = false;        // the machine element holds its record
    unsigned count = 0;        // axes in the chain, 0..6, tool side first
    unsigned order[6] = {};    // the record's six axis numbers as stored
    unsigned axisTags[6] = {}; // each position's axis element, 0 when none
};
// The chain of the machine element machineTag; an empty, invalid chain when
// the element holds no machine record.
MachineChain machineChain(unsigned machineTag);
// The chain of the session's machine (dqCParamMachine).
MachineChain machineChain();

} // namespace DQ
