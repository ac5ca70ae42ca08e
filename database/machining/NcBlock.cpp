#include "machining/NcBlock.h"

#include "machining/NcDialect.h"
#include "machining/NcReaderLines.h"
#include "machining/NcRecordWriter.h"
#include "machining/NcUnusualBlock.h"
#include "machining/WordScannerCore.h"

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace DQ {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Incremental words and arc centres add counts; a program that sums past
// the 64-bit range pins at the end of it rather than wrapping.
std::int64_t addSaturated(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

// The slot of every address (NcSlot): X Y Z A B C I J K G R Q L M, the
// lower-case letters, '+', and kSlotIgnored for every other word without
// effect on the path (F, S, T, N, O, P, '%', '/'...).
constexpr unsigned kG = kSlotG;
constexpr unsigned char kFlowMark = 0xFF;
inline constexpr std::array<unsigned char, 256> kSlot = [] {
    std::array<unsigned char, 256> t{};
    for (auto& v : t) v = kSlotIgnored;
    const char* order = "XYZABCIJKGRQLM";
    for (int i = 0; order[i]; ++i)
        t[static_cast<unsigned char>(order[i])] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) t[std::size_t(c)] = kSlotLower;
    t['+'] = kSlotPlus;
    // Never a word's address (the scanner refuses them): marks for the walk
    // from word to word in scanLinesToEffects.
    for (char c : {'#', '[', ']'}) t[static_cast<unsigned char>(c)] = kFlowMark;
    return t;
}();

// The addresses whose values a block uses; the scanner need not compute the
// others.
inline constexpr std::array<unsigned char, 256> kValued = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = kSlot[c] < kSlotIgnored;
    return t;
}();

// G words act by their raw number (G1.0 is no G1), every other word by its
// counts (M98 is 98 counts; M98. is no M98).
inline std::int64_t slotValue(unsigned slot, const NcWord& word) {
    return slot == kG ? word.raw : word.counts;
}

// Slots whose words are lengths (converted from inches), and slots whose
// words are taken as written in either distance mode (the G number, R, Q,
// L, and the ignored words); in absolute mode X..C join them.
constexpr unsigned kLengthSlots = (1u << kSlotX) | (1u << kSlotY) | (1u << kSlotZ) |
                                  (1u << kSlotI) | (1u << kSlotJ) | (1u << kSlotK) |
                                  (1u << kSlotR) | (1u << kSlotQ);
constexpr unsigned kAsWritten[2] = {0x1FE3Fu, 0x1FE00u}; // absolute, incremental
constexpr unsigned kRepeatSlots = (1u << kSlotK) | (1u << kSlotL);
constexpr unsigned kUsualUnusual = (1u << kSlotG) | kRepeatSlots | kNoticeSlots;
constexpr unsigned kAxisWords = 0x1FFu; // X..C and I, J, K

// A length read in inches, in millimetre counts of the same resolution:
// exactly value * 25.4, rounded half away from zero and pinned to the range.
std::int64_t inchesToMillimetres(std::int64_t value) {
    __int128 tenths = __int128(value) * 254;
    __int128 r = (tenths + (tenths < 0 ? -5 : 5)) / 10;
    if (r > kMax) return kMax;
    if (r < kMin) return kMin;
    return std::int64_t(r);
}

// The slots beyond kUsualUnusual whose words need more than their value
// added: lengths while inches are converted, lengths and angles until the
// first is written with a point (see NcState::pointSeen).
unsigned unusualLengths(const NcState& s) {
    return (s.inches && !s.keepUnits ? kLengthSlots : 0u) | (s.pointSeen ? 0u : kMeasureSlots);
}

// The G numbers that change anything: motion, plane, distance mode, units,
// the canned cycles and their return level, and the blocks whose axis
// words are no plain move. Compared as raw integers: G01 is G1, and G1.0
// (raw 10) is no motion word.
inline constexpr std::array<unsigned char, 100> kActiveG = [] {
    std::array<unsigned char, 100> t{};
    for (int g : {0,  1,  2,  3,  4,  10, 17, 18, 19, 20, 21, 28, 30, 53, 65, 66, 73,
                  74, 76, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 98, 99})
        t[std::size_t(g)] = 1;
    return t;
}();

bool changesModes(std::int64_t raw) { return raw >= 0 && raw < 100 && kActiveG[std::size_t(raw)]; }

// Applies a G word to the modal state; returns the NcSpecial bits it gives
// the block. The codes of motion, plane and distance mode match by their
// raw number as always (G1. and G01 are G1); the others only when written
// without a decimal point, so that G1.0 (raw 10) stays no code at all
// rather than G10, and G2.0 no G20.
unsigned applyOtherG(std::int64_t raw, NcState& s);

[[gnu::always_inline]] inline unsigned applyG(std::int64_t raw, unsigned point, NcState& s) {
    switch (raw) {
    // A motion code of group 1 also ends a canned cycle.
    case 0:
    case 1:
    case 2:
    case 3:
        s.motion = int(raw);
        if (s.cycle.code) [[unlikely]]
            s.cycle = NcCycle{};
        return 0;
    case 17: s.plane = 0; return 0;
    case 18: s.plane = 2; return 0;
    case 19: s.plane = 1; return 0;
    case 90:
        s.incremental = false;
        s.asWrittenSlots = kAsWritten[0];
        return 0;
    case 91:
        s.incremental = true;
        s.asWrittenSlots = kAsWritten[1];
        return 0;
    default: return point ? 0u : applyOtherG(raw, s);
    }
}

// The G codes that programs write seldom, out of the way of the common ones.
[[gnu::noinline]] unsigned applyOtherG(std::int64_t raw, NcState& s) {
    s.attention = true;
    switch (raw) {
    case 20:
        s.inches = true;
        s.sawInches = true;
        ++s.notices[kNoticeInches];
        s.unusualSlots = kUsualUnusual | unusualLengths(s);
        return 0;
    case 21:
        s.inches = false;
        s.unusualSlots = kUsualUnusual | unusualLengths(s);
        return 0;
    case 98: s.returnToR = false; return 0;
    case 99: s.returnToR = true; return 0;
    case 80: s.cycle = NcCycle{}; return 0;
    case 73:
    case 74:
    case 76:
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89: {
        // The cycle's words and initial level last from the block that
        // starts it to its cancel; another cycle code meanwhile keeps them.
        const bool starts = s.cycle.code == 0;
        s.cycle.code = int(raw);
        return starts ? unsigned(kSpecialCycleStart) : 0u;
    }
    case 4:  // dwell: X, P, U are times
    case 10: // data setting
    case 65: // macro call: the axis words are its arguments
    case 66: return kSpecialNoMotion;
    case 92: return kSpecialSetPosition;
    case 28:
    case 30: return kSpecialReturnHome;
    case 53: return kSpecialMachine;
    default: return 0; // compensation, work offsets... are not modelled
    }
}

// One block's words applied in order to the modal positions themselves: no
// copy in and out per block beyond the position it starts from. One array
// for the words' targets so that applying a word takes no branch on its
// address: 0..5 the axes, 6..8 the arc centre (relative to the block's
// start point in either mode, so it starts there), then G, R, Q, L and the
// ignored words, which take their values as written.
class BlockBuilder {
public:
    explicit BlockBuilder(NcState& state) : state_(state), v_(state.axis) {
        std::memcpy(before_, v_, sizeof before_);
        v_[kSlotI] = v_[kSlotX];
        v_[kSlotJ] = v_[kSlotY];
        v_[kSlotK] = v_[kSlotZ];
    }

    // value: counts, the raw number for G; scaled: value was worked out from
    // units (a decimal point).
    [[gnu::always_inline]] void apply(unsigned slot, std::int64_t value, unsigned scaled) {
        flags_ |= 1u << slot;
        points_ |= scaled << slot;
        if ((state_.unusualSlots >> slot) & 1) {
            if (slot == kG) {
                v_[kG] = value;
                special_ |= applyG(value, scaled, state_);
                return;
            }
            if ((kNoticeSlots >> slot) & 1) {
                note(slot, value);
                return;
            }
            // Lengths and angles stay unusual until the first one written
            // with a point, which is all the notes need to know of points.
            if (scaled & ((kMeasureSlots >> slot) & 1) & !state_.pointSeen) firstPoint();
            if ((kRepeatSlots >> slot) & 1) {
                // K is also a canned cycle's repeat count: kept as written.
                repeats_ = value;
                repeatsScaled_ = scaled;
            }
            if (state_.inches && !state_.keepUnits && ((kLengthSlots >> slot) & 1))
                value = inchesToMillimetres(value);
        }
        const bool asWritten = (state_.asWrittenSlots >> slot) & 1;
        v_[slot] = addSaturated(asWritten ? state_.base[slot] : v_[slot], value);
    }
    [[gnu::always_inline]] void operator()(const NcWord& word) {
        const unsigned slot = kSlot[static_cast<unsigned char>(word.address)];
        apply(slot, slotValue(slot, word), word.point);
    }

    // Ends the block: the modal position moves and the records, if any, are
    // written to out. Returns 0 or kBlockArcRadius.
    int finish(const Resolutions& res, NcBlockOut& out) {
        NcState& state = state_;
        out.bytes = 0;
        // Blocks whose axis words are no plain move, canned cycles and R
        // words are worked out apart; the rest is a record of the words.
        // Lengths and angles written as whole numbers are noted on the way,
        // behind the same test.
        const unsigned apart = special_ | unsigned(state.cycle.code) | (flags_ & (1u << kSlotR));
        const unsigned whole = flags_ & ~points_ & kMeasureSlots;
        if (apart | whole) [[unlikely]] {
            if (whole) noteWholeNumbers(whole);
            if (apart) return finishApart(res, out);
        }
        const unsigned moved = flags_ & kAxisWords;
        if (!moved) return 0;
        // A record carries the absolute position reached, also in incremental
        // mode, and every coordinate whose word appeared.
        out.bytes =
            writeMoveRecord(out.record, moved & 7, (moved >> 6) & 7, (moved >> 3) & 7, state.axis,
                            v_ + kSlotI, state.axis + 3, state.plane, state.motion, res);
        return 0;
    }

private:
    [[gnu::noinline]] void firstPoint() {
        state_.pointSeen = true;
        state_.unusualSlots = kUsualUnusual | unusualLengths(state_);
    }

    // A word that moves nothing but is worth a note.
    [[gnu::noinline]] void note(unsigned slot, std::int64_t value) {
        if (slot == kSlotM && value != 98 && value != 99) return;
        const NcNotice notice = slot == kSlotM       ? kNoticeSubprogram
                                : slot == kSlotLower ? kNoticeLowerCase
                                                     : kNoticePlus;
        ++state_.notices[notice];
        state_.attention = true;
    }

    // The lengths and angles of the block written as whole numbers (slots),
    // those that are not 0: read as counts, they are most likely meant as
    // units when the program writes points elsewhere. A canned cycle's K
    // and a dwell's time are no lengths.
    [[gnu::noinline]] void noteWholeNumbers(unsigned slots) {
        if (special_ & kSpecialNoMotion) return;
        if (state_.cycle.code) slots &= ~(1u << kSlotK);
        std::uint64_t count = 0;
        for (unsigned slot = 0; slot < kSlotM; ++slot) {
            if (!((slots >> slot) & 1)) continue;
            std::int64_t from = 0;
            if (slot < kSlotI)
                from = state_.incremental ? before_[slot] : state_.base[slot];
            else if (slot < kSlotG)
                from = before_[slot - kSlotI];
            count += v_[slot] != from;
        }
        if (!count) return;
        state_.notices[kNoticeWholeNumbers] += count;
        state_.attention = true;
    }

    [[gnu::noinline]] int finishApart(const Resolutions& res, NcBlockOut& out) {
        state_.attention = true;
        NcBlockWords words{before_, flags_, special_, -1};
        if (flags_ & ((1u << kSlotK) | (1u << kSlotL))) {
            // K2. is two repeats as much as K2; far more than any count of
            // repeats is simply that many.
            double units = double(repeats_) * res.linear;
            units = units > 1e9 ? 1e9 : units < -1e9 ? -1e9 : units;
            words.repeats = repeatsScaled_ ? std::llround(units) : repeats_;
        }
        return finishSpecialBlock(state_, words, res, out);
    }

    NcState& state_;
    std::int64_t* v_;
    std::int64_t before_[6];
    unsigned flags_ = 0;   // bit n: a word of slot n appeared
    unsigned points_ = 0;  // bit n: a word of slot n had a decimal point
    unsigned special_ = 0; // NcSpecial bits of the block's G words
    // Read only when a K or L word set them.
    std::int64_t repeats_;
    unsigned repeatsScaled_;
};

// Collects the effects of a line's words for a later BlockBuilder: the words
// that would change nothing there (slot 10, other G numbers) are left out.
struct EffectList {
    NcWordEffect* out;
    std::size_t count = 0;
    [[gnu::always_inline]] void operator()(const NcWord& word) {
        unsigned slot = kSlot[static_cast<unsigned char>(word.address)];
        bool keep = slot < kSlotIgnored && (slot != kG || changesModes(word.raw));
        out[count] = NcWordEffect{slotValue(slot, word), slot, word.point};
        count += keep;
    }
};

// Scans the words of a line into sink, in order. Returns 0 at the end of the
// line or the scanner's error; pos is where scanning stopped.
template <bool kPadded, bool kTerminated, class Sink>
[[gnu::always_inline]] inline int scanBlock(const char* line, std::size_t length,
                                            const Resolutions& res, Sink& sink, std::size_t& pos) {
    pos = 0;
    NcWord word;
    for (;;) {
        ScanStatus st =
            scan::scanWord<true, kPadded, kTerminated, &kValued>(line, length, pos, res, word);
        if (st == kScanEndOfLine) return 0;
        if (st != kScanWord) return st;
        sink(word);
    }
}

template <bool kPadded, bool kTerminated>
[[gnu::always_inline]] inline int interpret(const char* line, std::size_t length,
                                            const Resolutions& res, NcState& state, NcBlockOut& out,
                                            std::size_t& pos) {
    out.bytes = 0;
    BlockBuilder block(state);
    if (int st = scanBlock<kPadded, kTerminated>(line, length, res, block, pos)) return st;
    return block.finish(res, out);
}

template <bool kPadded, bool kTerminated>
[[gnu::always_inline]] inline int scanEffects(const char* line, std::size_t length,
                                              const Resolutions& res, NcWordEffect* out,
                                              std::size_t& count, std::size_t& pos) {
    EffectList list{out};
    int st = scanBlock<kPadded, kTerminated>(line, length, res, list, pos);
    count = list.count;
    return st;
}

} // namespace

int interpretBlock(const char* line, std::size_t length, const Resolutions& res, NcState& state,
                   NcBlockOut& out, LineBuffer buffer, std::size_t* end) {
    std::size_t pos;
    int st;
    switch (buffer) {
    case LineBuffer::Terminated:
        st = interpret<true, true>(line, length, res, state, out, pos);
        break;
    case LineBuffer::Padded: st = interpret<true, false>(line, length, res, state, out, pos); break;
    default: st = interpret<false, false>(line, length, res, state, out, pos); break;
    }
    if (end) *end = pos;
    return st;
}

int scanBlockEffects(const char* line, std::size_t length, const Resolutions& res,
                     NcWordEffect* out, std::size_t& count, LineBuffer buffer, std::size_t* end) {
    std::size_t pos;
    int st;
    switch (buffer) {
    case LineBuffer::Terminated:
        st = scanEffects<true, true>(line, length, res, out, count, pos);
        break;
    case LineBuffer::Padded:
        st = scanEffects<true, false>(line, length, res, out, count, pos);
        break;
    default: st = scanEffects<false, false>(line, length, res, out, count, pos); break;
    }
    if (end) *end = pos;
    return st;
}

std::size_t applyBlockEffects(const NcWordEffect* effects, const Resolutions& res, NcState& state,
                              NcBlockOut& out, int& status) {
    BlockBuilder block(state);
    std::size_t i = 0;
    for (; effects[i].slot < kSlotIgnored; ++i)
        block.apply(effects[i].slot, effects[i].value, effects[i].scaled);
    status = block.finish(res, out);
    return i;
}

std::size_t scanLinesToEffects(const char* text, std::size_t length, const Resolutions& res,
                               NcWordEffect* out, NcDialect dialect) {
    if (dialect == NcDialect::LinuxCnc) return scanLinuxCncLinesToEffects(text, length, res, out);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    // Lines that start before the last newline end with a newline inside the
    // text, which stops every word read there (it is no number byte): those
    // can be scanned word after word without looking for their end first.
    const void* lastNewline = memrchr(text, '\n', length);
    const std::size_t terminated =
        lastNewline ? static_cast<const char*>(lastNewline) - text + 1 : 0;
    std::size_t n = 0;
    for (std::size_t at = 0; at < length;) {
#if defined(__SSE2__)
        if (at < terminated) {
            // Words of the common shape up to the newline, which must come
            // within the 255 characters of a line; anything else, and the
            // line is scanned again below.
            // The effects are written here directly, not through scanWord and
            // an EffectList: only the value the effect keeps is computed,
            // and the words that have none are only checked.
            NcWordEffect* o = out + n;
            std::size_t pos = at;
            const std::size_t limit = at + kLineMax;
            if (scan::kClass[s[pos]] == scan::kOther) {
                while (pos < limit) {
                    const unsigned char* p = s + pos;
                    const scan::CommonWord w = scan::measureCommonWord(p);
                    if (!w.next) break;
                    const unsigned slot = kSlot[p[0]];
                    if (slot < kSlotIgnored) {
                        const std::uint64_t raw = scan::commonWordRaw(p, w);
                        // A G word acts by its raw number (G1.0 is no motion
                        // word), every other word by its counts.
                        std::int64_t value = std::int64_t(raw);
                        if (w.point && slot != kG)
                            value = scan::pointCounts(raw, int(w.fraction), slot - 3u < 3u, res);
                        value = scan::withSign(value, w.minus);
                        *o = NcWordEffect{value, slot, w.point};
                        o += slot != kG || changesModes(value);
                    } else if (slot != kSlotIgnored) [[unlikely]] {
                        // '#', '[' or ']' in place of an address: the line
                        // is left to the loop below, which refuses it.
                        break;
                    }
                    pos += w.next;
                    // What follows a word is no number byte and no '(': the
                    // next address, or the newline (or a zero byte or another
                    // control character, left to the loop below).
                    if (s[pos] <= '\n') break;
                }
            }
            if (s[pos] == '\n' && pos < limit) {
                n = std::size_t(o - out);
                out[n++] = NcWordEffect{std::int64_t(pos - at + 1), kEffectLineEnd, 0};
                at = pos + 1;
                continue;
            }
        }
#endif
        NcLine line = lineAt(text + at, length - at);
        std::size_t count, stop;
        int st = scanBlockEffects(line.text, line.length, res, out + n, count, line.buffer, &stop);
        if (st != 0) {
            out[n++] = NcWordEffect{st, kEffectLineError, 0};
            break;
        }
        n += count;
        std::size_t lineLength = DQ::lineLength(line, stop);
        out[n++] = NcWordEffect{std::int64_t(lineLength), kEffectLineEnd,
                                line.text[lineLength - 1] != '\n'};
        at += lineLength;
    }
    return n;
}

std::size_t scanLinuxCncLinesToEffects(const char* text, std::size_t length, const Resolutions& res,
                                       NcWordEffect* out) {
    char iso[kRewrittenLineRoom];
    std::size_t n = 0;
    for (std::size_t at = 0; at < length;) {
        NcLine line = lineAt(text + at, length - at);
        std::size_t stop, count;
        const std::size_t isoLength = rewriteLinuxCncLine(line.text, line.length, iso, stop);
        int st = scanBlockEffects(iso, isoLength, res, out + n, count, LineBuffer::Terminated);
        if (st != 0) {
            out[n++] = NcWordEffect{st, kEffectLineError, 0};
            break;
        }
        n += count;
        std::size_t lineLength = DQ::lineLength(line, stop);
        out[n++] = NcWordEffect{std::int64_t(lineLength), kEffectLineEnd,
                                line.text[lineLength - 1] != '\n'};
        at += lineLength;
    }
    return n;
}

} // namespace DQ
