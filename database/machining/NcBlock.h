// Block interpretation: applies the words of one NC line to the reader's
// modal state and builds the move record the block produces.
#pragma once

#include "machining/ClRecord.h"
#include "machining/NcDialect.h"
#include "machining/WordScanner.h"

#include <cstdint>
#include <vector>

namespace DQ {

// The word slots of a block: where each address's value goes. X Y Z A B C,
// the arc centre I J K, the G number, then R (arc radius or a cycle's R
// level), Q (a cycle's peck), L (a cycle's repeats), then the words that
// move nothing but are worth a note to the user (M for its subprogram calls,
// a lower-case letter, '+') and one slot for every other word without
// effect on the path.
enum NcSlot : unsigned {
    kSlotX,
    kSlotY,
    kSlotZ,
    kSlotA,
    kSlotB,
    kSlotC,
    kSlotI,
    kSlotJ,
    kSlotK,
    kSlotG,
    kSlotR,
    kSlotQ,
    kSlotL,
    kSlotM,
    kSlotLower,
    kSlotPlus,
    kSlotIgnored,
    kSlotCount,
};

// A canned cycle in effect (G73, G74, G76, G81..G89 until G80 or a motion
// code). Its words are modal while it lasts: a hole takes the R, Z and Q
// last given.
struct NcCycle {
    int code = 0;                     // the G number, 0 when no cycle is in effect
    std::int64_t initial = 0;         // drill-axis position when the cycle began (CL counts)
    std::int64_t r = 0, z = 0, q = 0; // the words as given (counts)
    bool rGiven = false, zGiven = false;
    bool rIncremental = false, zIncremental = false; // read in G91
};

// What a read notices that a user may not expect (see NcReadNotes).
enum NcNotice : unsigned {
    kNoticeWholeNumbers, // a length or angle written without a decimal point, not 0
    kNoticeLowerCase,    // a word at a lower-case letter, which is ignored
    kNoticePlus,         // a '+', an ignored word of its own
    kNoticeSubprogram,   // M98 or M99, whose calls are not followed
    kNoticeInches,       // G20
    kNoticeCount,
};

// Slots whose words are lengths or angles, where a whole number in an ISO
// program is read as counts.
constexpr unsigned kMeasureSlots = 0x1FFu | (1u << kSlotR) | (1u << kSlotQ);

// The slots of the words noted but otherwise ignored.
constexpr unsigned kNoticeSlots = (1u << kSlotM) | (1u << kSlotLower) | (1u << kSlotPlus);

// Everything that survives from one block to the next. Positions are counts
// of the resolution so that incremental moves add up without rounding drift.
//
// Power-on state: the program is read in absolute distance mode and rapid
// motion until it states otherwise. That is how milling controls come up
// (G90 and G00 are their usual reset modals), and programs are expected to
// set both before their first axis word anyway.
struct NcState {
    // X, Y, Z, A, B, C counts (where the tool is, in the frame of the CL
    // buffer), then room for the block being applied (its arc centre I, J,
    // K and the other slots), so that every word's slot indexes this array.
    std::int64_t axis[kSlotCount] = {};
    // What an absolute word adds to its value: the shift G92 sets for X..C,
    // 0 for every other slot.
    std::int64_t base[kSlotCount] = {};
    // Machine zero, where G28 returns and what G53 measures from: the start
    // pose, as a machine's reference position is where its tool starts.
    std::int64_t home[6] = {};
    bool incremental = false;
    int plane = 0;  // 0 XY (G17), 1 YZ (G19), 2 ZX (G18)
    int motion = 0; // 0 rapid, 1 linear, 2 clockwise, 3 counter-clockwise
    // Units: lengths of a G20 program are turned into millimetres unless
    // the reading keeps the program's units.
    bool inches = false;
    bool keepUnits = false;
    bool sawInches = false; // some block said G20
    bool returnToR = false; // G99 (else G98: back to the initial level)
    NcCycle cycle;
    // Bit n: words of slot n need more than their value added (G; K and
    // L, also a canned cycle's repeats; lengths while inches are
    // converted), so that the usual word is applied with one test.
    // The noted words are unusual in every state, lengths and angles until
    // the first point (pointSeen).
    unsigned unusualSlots =
        (1u << kSlotG) | (1u << kSlotK) | (1u << kSlotL) | kNoticeSlots | kMeasureSlots;
    // Bit n: words of slot n are taken as written (plus the G92 shift)
    // rather than added to the position: X..C in G90, and G and the slots
    // after it.
    unsigned asWrittenSlots = 0x1FE3Fu;
    // Set by a block that asks the reader to look at more than its one
    // record: records in NcBlockOut::more, or a notice. The reader clears it.
    bool attention = false;
    // How often each NcNotice came up, and whether a length or angle was
    // written with a decimal point (whole numbers are only worth a note in a
    // program that also writes points).
    std::uint64_t notices[kNoticeCount] = {};
    bool pointSeen = false;
};

// The largest record a block can produce: nine values plus head and tail.
constexpr std::uint32_t kMaxRecordBytes = 8 * (2 + 9);

// A block makes at most this many records (a canned cycle repeated over
// many holes with many pecks each), so that a short line cannot ask for an
// unbounded amount of memory and time. Repeats beyond kMaxCycleRepeats are
// read as that many (a hole takes at most 6 records besides its pecks);
// pecks are at most kMaxPecksPerHole, and fewer (each one deeper) where the
// holes of one block would otherwise pass this bound.
constexpr std::uint32_t kMaxBlockRecords = 1u << 13;
constexpr std::int64_t kMaxCycleRepeats = 1000;
constexpr std::int64_t kMaxPecksPerHole = 1000;
static_assert(kMaxCycleRepeats * 6 <= kMaxBlockRecords);

// Where a block's records go. Nearly every block makes at most one, written
// straight to `record` (room for kMaxRecordBytes; `bytes` gets its length,
// 0 for none). A block that makes several (a canned cycle, a return to the
// reference position through an intermediate point) or whose moves the
// reader works out itself appends all of them to `more` instead (at most
// kMaxBlockRecords), which the caller empties after each block; then bytes
// is 0. Growing `more` may throw std::bad_alloc.
struct NcBlockOut {
    unsigned char* record = nullptr;
    std::uint32_t bytes = 0;
    std::vector<unsigned char>* more = nullptr;
};

// Interprets one line (a zero byte or newline ends it early). On a word
// error returns that scanner status (1, 2, 3 or 5), on a block that cannot
// be made (an R arc too short for its chord) kBlockArcRadius, and writes
// no record; the state is then unusable (a read ends there). Otherwise
// returns 0 and writes the block's records to out (see NcBlockOut), none
// when the block moves nothing.
// buffer says what lies around the line: Padded, a buffer with at least
// scan::kPadding readable bytes after its end, which lets the scanner read
// digits eight at a time; Terminated, in addition line[length - 1] is the
// line's newline (and no other byte is one), which spares it every bounds
// check. end, when given, receives where the scanning stopped on success:
// at the newline or zero byte that ended the line, or at length.
enum class LineBuffer { Plain, Padded, Terminated };
int interpretBlock(const char* line, std::size_t length, const Resolutions& res, NcState& state,
                   NcBlockOut& out, LineBuffer buffer = LineBuffer::Plain,
                   std::size_t* end = nullptr);

// The same work in two halves, for a reader that scans lines on one thread
// and interprets them on another. Scanning needs no modal state: it reduces a
// line to the effects of its words in their order (an axis, arc-centre, R,
// Q or L word with its counts, or a G word the reader acts on); every other
// word has no effect on the path and is dropped. Applying those effects to the state then gives
// exactly the records that interpretBlock gives for the line.
struct NcWordEffect {
    std::int64_t value;   // counts of a word, the raw number of a G word
    std::uint32_t slot;   // an NcSlot below kSlotIgnored; higher free for the caller
    std::uint32_t scaled; // 1: value was worked out from units (a decimal point);
                          // in a kEffectLineEnd mark, 1: the line had no newline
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
// In the LinuxCNC dialect each line is rewritten first (see NcDialect.h);
// each line's effects are scanned alone then.
std::size_t scanLinesToEffects(const char* text, std::size_t length, const Resolutions& res,
                               NcWordEffect* out, NcDialect dialect = NcDialect::Iso);
std::size_t scanLinuxCncLinesToEffects(const char* text, std::size_t length, const Resolutions& res,
                                       NcWordEffect* out);

// Applies the effects of one line to the state and builds its records, as
// interpretBlock does; status gets 0 or kBlockArcRadius. The line's effects
// end at the first one with a slot of kSlotIgnored or more, a mark of the
// caller's (the end of the line in a batch), so that the caller need not
// find it first; returns its index.
std::size_t applyBlockEffects(const NcWordEffect* effects, const Resolutions& res, NcState& state,
                              NcBlockOut& out, int& status);

} // namespace DQ
