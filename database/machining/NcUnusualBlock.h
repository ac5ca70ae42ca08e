// Blocks whose words are no plain move of the tool: words that are times,
// settings or arguments (G04, G10, G65, G66), a new frame (G92), moves to
// the reference position (G28, G30) or in machine coordinates (G53),
// canned cycles, and arcs given by their radius. The block interpreter
// applies the words as usual and hands such a block over here at its end,
// with the position it started from.
#pragma once

#include "machining/NcBlock.h"

#include <cstdint>

namespace DQ {

// What a block's G words ask for beyond the modal state.
enum NcSpecial : unsigned {
    kSpecialNoMotion = 1,    // G04, G10, G65, G66: the axis words move nothing
    kSpecialSetPosition = 2, // G92: the axis words name the current position
    kSpecialReturnHome = 4,  // G28, G30: through the words' point to machine zero
    kSpecialMachine = 8,     // G53: the words are machine coordinates
    kSpecialCycleStart = 16, // a canned cycle begins with this block
};

struct NcBlockWords {
    const std::int64_t* before; // X..C where the block started (CL counts)
    unsigned flags;             // bit n: a word of slot n (NcSlot) appeared
    unsigned special;           // NcSpecial bits
    std::int64_t repeats;       // K or L as a whole number; -1 when neither appeared
};

// Finishes such a block: the state holds its words applied as plain words
// (state.axis the positions they name, the slots past the axes their
// values); puts the state right and writes the block's records to out.
// Returns 0, or kBlockArcRadius for an R arc too short for its chord.
int finishSpecialBlock(NcState& state, const NcBlockWords& words, const Resolutions& res,
                       NcBlockOut& out);

// The holes of a block in a canned cycle (state.cycle.code is not 0),
// appended to out.more; the same contract.
void expandCannedCycle(NcState& state, const NcBlockWords& words, const Resolutions& res,
                       NcBlockOut& out);

// The centre of an arc from start to end (X, Y, Z counts) in the plane
// (0 XY, 1 YZ, 2 ZX) given by its radius: radius > 0 the arc of at most
// 180 degrees, radius < 0 the longer one; clockwise for G02. Writes the two
// in-plane components of centre (the third is left alone). False when the
// radius is shorter than half the chord by more than tolerance counts; a
// radius shorter by less is taken as half the chord. A start equal to the
// end gives the start as centre (no arc can be known).
bool arcCentreFromRadius(const std::int64_t start[3], const std::int64_t end[3],
                         std::int64_t radius, int plane, bool clockwise, std::int64_t tolerance,
                         std::int64_t centre[3]);

// The moves a special block works out, appended to out.more, each from the
// current position, which the state keeps. A move that would change nothing
// is left out. Past kMaxBlockRecords records nothing more is written (the
// callers' own bounds keep them below it).
class NcMoveList {
public:
    NcMoveList(NcState& s, const Resolutions& res, NcBlockOut& out) : s_(s), res_(res), out_(out) {}

    // The axes in mask (bits 0..5 X..C) to target, carried by the record.
    void to(const std::int64_t target[6], unsigned mask, int motion);
    // One axis to a position.
    void along(unsigned axis, std::int64_t position, int motion);

private:
    NcState& s_;
    const Resolutions& res_;
    NcBlockOut& out_;
    std::uint32_t records_ = 0;
};

// Saturating arithmetic on counts: a program that sums past the 64-bit
// range pins at its end rather than wrapping.
std::int64_t addCounts(std::int64_t a, std::int64_t b);
std::int64_t subCounts(std::int64_t a, std::int64_t b);

} // namespace DQ
