// Block interpretation: applies the words of one NC line to the reader's
// modal state and builds the move record the block produces.
#pragma once

#include "machining/ClRecord.h"
#include "machining/WordScanner.h"

#include <cstdint>

namespace DQ {

// Everything that survives from one block to the next. Positions are counts
// of the resolution so that incremental moves add up without rounding drift.
//
// Power-on state: the program is read in absolute distance mode and rapid
// motion until it states otherwise. That is how milling controls come up
// (G90 and G00 are their usual reset modals), and programs are expected to
// set both before their first axis word anyway.
struct NcState {
    // X, Y, Z, A, B, C counts, then room for the block being applied (its arc
    // centre I, J, K and two slots for words without a target), so that every
    // word's slot indexes this one array.
    std::int64_t axis[11] = {};
    bool incremental = false;
    int plane = 0;  // 0 XY (G17), 1 YZ (G19), 2 ZX (G18)
    int motion = 0; // 0 rapid, 1 linear, 2 clockwise, 3 counter-clockwise
};

// The largest record a block can produce: nine values plus head and tail.
constexpr std::uint32_t kMaxRecordBytes = 8 * (2 + 9);

// Interprets one line (a zero byte or newline ends it early). On a word
// error returns that scanner status (1, 2, 3 or 5) and leaves `bytes` 0; the
// state then holds the words before the bad one (a read ends there).
// Otherwise returns 0 and writes the block's record to out (room for
// kMaxRecordBytes), setting `bytes` to its length, or to 0 when the block
// carried no axis word.
// buffer says what lies around the line: Padded, a buffer with at least
// scan::kPadding readable bytes after its end, which lets the scanner read
// digits eight at a time; Terminated, in addition line[length - 1] is the
// line's newline (and no other byte is one), which spares it every bounds
// check. end, when given, receives where the scanning stopped on success:
// at the newline or zero byte that ended the line, or at length.
enum class LineBuffer { Plain, Padded, Terminated };
int interpretBlock(const char* line, std::size_t length, const Resolutions& res, NcState& state,
                   unsigned char* out, std::uint32_t& bytes, LineBuffer buffer = LineBuffer::Plain,
                   std::size_t* end = nullptr);

// The same work in two halves, for a reader that scans lines on one thread
// and interprets them on another. Scanning needs no modal state: it reduces a
// line to the effects of its words in their order (an axis or arc-centre
// word with its counts, or a G word that changes motion, plane or distance
// mode); every other word has no effect on the path and is dropped.
// Applying those effects to the state then gives exactly the record that
// interpretBlock gives for the line.
struct NcWordEffect {
    std::int64_t value; // counts of an axis or centre word, raw number of a G word
    std::uint32_t slot; // 0..5 X Y Z A B C, 6..8 I J K, 9 G; higher free for the caller
};
// At most one word per character of a line.
constexpr std::size_t kMaxLineEffects = 255;

// Scans one line as interpretBlock would and appends the effects of its
// words to out (room for kMaxLineEffects), setting count. Returns 0 or the
// word error (count is then meaningless); end as for interpretBlock.
int scanBlockEffects(const char* line, std::size_t length, const Resolutions& res,
                     NcWordEffect* out, std::size_t& count, LineBuffer buffer = LineBuffer::Plain,
                     std::size_t* end = nullptr);

// The marks after a line's effects in a list of many lines: its end (value:
// the length of the line read, as fgets with a 256-byte buffer would read
// it), or a word error that ends the list (value: the scanner status).
constexpr std::uint32_t kEffectLineEnd = 100;
constexpr std::uint32_t kEffectLineError = 101;

// Scans text[0..length), whole lines followed by at least scan::kPadding
// readable bytes, into out: each line's effects as scanBlockEffects gives
// them, then its mark; a word error ends the list. Returns the number of
// entries written (out needs room for one per character, and one more per
// line without a newline).
std::size_t scanLinesToEffects(const char* text, std::size_t length, const Resolutions& res,
                               NcWordEffect* out);

// Applies the effects of one line to the state and builds its record, as
// interpretBlock does. The line's effects end at the first one with a slot
// past 9, a mark of the caller's (the end of the line in a batch), so that
// the caller need not find it first; returns its index.
std::size_t applyBlockEffects(const NcWordEffect* effects, const Resolutions& res, NcState& state,
                              unsigned char* out, std::uint32_t& bytes);

} // namespace DQ
