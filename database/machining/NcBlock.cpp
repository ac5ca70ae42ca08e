#include "machining/NcBlock.h"

#include "machining/NcReaderLines.h"
#include "machining/WordScannerCore.h"

#include <array>
#include <cstring>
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

// The target of an address in the word array of a block: X Y Z A B C I J K
// 0..8, G 9, and 10 for every word without effect on the path (R, F, S, T,
// M, N, O, '%', '/', lower case...).
constexpr unsigned kG = 9;
inline constexpr std::array<unsigned char, 256> kSlot = [] {
    std::array<unsigned char, 256> t{};
    for (auto& v : t) v = 10;
    const char* order = "XYZABCIJKG";
    for (int i = 0; order[i]; ++i)
        t[static_cast<unsigned char>(order[i])] = static_cast<unsigned char>(i);
    return t;
}();

// The addresses whose values a block uses (slots 0..9); the scanner need not
// compute the others.
inline constexpr std::array<unsigned char, 256> kValued = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = kSlot[c] <= kG;
    return t;
}();

void applyG(std::int64_t raw, NcState& s) {
    // Compared as raw integers: G01 is G1, and G1.0 (raw 10) is no motion word.
    switch (raw) {
    case 0: s.motion = 0; break;
    case 1: s.motion = 1; break;
    case 2: s.motion = 2; break;
    case 3: s.motion = 3; break;
    case 17: s.plane = 0; break;
    case 18: s.plane = 2; break;
    case 19: s.plane = 1; break;
    case 90: s.incremental = false; break;
    case 91: s.incremental = true; break;
    default: break; // units, compensation, cycles... are not modelled
    }
}

// Whether applyG does anything for this number.
bool changesModes(std::int64_t raw) {
    return (raw >= 0 && raw <= 3) || (raw >= 17 && raw <= 19) || raw == 90 || raw == 91;
}

// The values of a group in the order of its digit (digit 6: third, then
// first), from its counts and its presence mask (bit 0 first, bit 2 third).
// Three values are always written and the pointer moves past the ones the
// record carries (the next group or the tail overwrites the rest; the record
// space has room for them): no loop whose length changes from line to line,
// whose end the processor would keep mispredicting.
unsigned char* putGroup(unsigned char* out, unsigned mask, const std::int64_t* counts,
                        double resolution) {
    static constexpr unsigned char kOrder[8][3] = {
        {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 0, 0}, {1, 2, 0}, {0, 1, 2},
    };
    static constexpr unsigned char kCount[8] = {0, 1, 1, 2, 1, 2, 2, 3};
    const unsigned char* o = kOrder[mask];
    for (int k = 0; k < 3; ++k) {
        double value = double(counts[o[k]]) * resolution;
        std::memcpy(out + 8 * k, &value, 8);
    }
    return out + 8 * kCount[mask];
}

// One block's words applied in order to the modal positions themselves: no
// copy in and out per block. One array for the words' targets so that
// applying a word takes no branch on its address: 0..5 the axes, 6..8 the
// arc centre (relative to the block's start point in either mode, so it
// starts there), 9 G, 10 every ignored word.
class BlockBuilder {
public:
    explicit BlockBuilder(NcState& state) : state_(state), v_(state.axis) {
        v_[6] = v_[0];
        v_[7] = v_[1];
        v_[8] = v_[2];
    }

    [[gnu::always_inline]] void apply(unsigned slot, std::int64_t counts, std::int64_t raw) {
        bool absolute = slot < 6 && !state_.incremental;
        std::int64_t sum = addSaturated(v_[slot], counts);
        v_[slot] = absolute ? counts : sum;
        flags_ |= (1u << slot) & 0x1FFu;
        if (slot == kG) applyG(raw, state_);
    }
    [[gnu::always_inline]] void operator()(const NcWord& word) {
        apply(kSlot[static_cast<unsigned char>(word.address)], word.counts, word.raw);
    }

    // Ends the block: the modal position moves and the record, if any, is
    // written to out.
    void finish(const Resolutions& res, unsigned char* out, std::uint32_t& bytes) {
        NcState& state = state_;
        const std::int64_t* centre = v_ + 6;
        bytes = 0;
        if (!flags_) return;

        // A record carries the absolute position reached, also in incremental
        // mode, and every coordinate whose word appeared.
        const unsigned mXyz = flags_ & 7, mAbc = (flags_ >> 3) & 7, mIjk = (flags_ >> 6) & 7;
        std::int32_t code = joinMoveCode(groupDigitOfMask(mXyz), groupDigitOfMask(mIjk),
                                         groupDigitOfMask(mAbc), state.plane, state.motion);

        unsigned char* p = out;
        std::memset(p, 0, 8);
        std::memcpy(p, &code, 4);
        p += 8;
        p = putGroup(p, mXyz, state.axis, res.linear);
        // Most blocks have no arc centre, and three-axis programs no A B C.
        if (mIjk) p = putGroup(p, mIjk, centre, res.linear);
        if (mAbc) p = putGroup(p, mAbc, state.axis + 3, res.angular);
        std::memset(p, 0, 8);
        std::memcpy(p, &code, 4);
        p += 8;
        bytes = static_cast<std::uint32_t>(p - out);
    }

private:
    NcState& state_;
    std::int64_t* v_;
    unsigned flags_ = 0; // bit n: the word of slot n appeared
};

// Collects the effects of a line's words for a later BlockBuilder: the words
// that would change nothing there (slot 10, other G numbers) are left out.
struct EffectList {
    NcWordEffect* out;
    std::size_t count = 0;
    [[gnu::always_inline]] void operator()(const NcWord& word) {
        unsigned slot = kSlot[static_cast<unsigned char>(word.address)];
        bool keep = slot < kG || (slot == kG && changesModes(word.raw));
        out[count] = NcWordEffect{slot == kG ? word.raw : word.counts, slot};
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
int interpret(const char* line, std::size_t length, const Resolutions& res, NcState& state,
              unsigned char* out, std::uint32_t& bytes, std::size_t& pos) {
    bytes = 0;
    BlockBuilder block(state);
    if (int st = scanBlock<kPadded, kTerminated>(line, length, res, block, pos)) return st;
    block.finish(res, out, bytes);
    return 0;
}

template <bool kPadded, bool kTerminated>
int scanEffects(const char* line, std::size_t length, const Resolutions& res, NcWordEffect* out,
                std::size_t& count, std::size_t& pos) {
    EffectList list{out};
    int st = scanBlock<kPadded, kTerminated>(line, length, res, list, pos);
    count = list.count;
    return st;
}

} // namespace

int interpretBlock(const char* line, std::size_t length, const Resolutions& res, NcState& state,
                   unsigned char* out, std::uint32_t& bytes, LineBuffer buffer, std::size_t* end) {
    std::size_t pos;
    int st;
    switch (buffer) {
    case LineBuffer::Terminated:
        st = interpret<true, true>(line, length, res, state, out, bytes, pos);
        break;
    case LineBuffer::Padded:
        st = interpret<true, false>(line, length, res, state, out, bytes, pos);
        break;
    default: st = interpret<false, false>(line, length, res, state, out, bytes, pos); break;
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
                              unsigned char* out, std::uint32_t& bytes) {
    BlockBuilder block(state);
    std::size_t i = 0;
    for (; effects[i].slot <= kG; ++i)
        block.apply(effects[i].slot, effects[i].value, effects[i].value);
    block.finish(res, out, bytes);
    return i;
}

std::size_t scanLinesToEffects(const char* text, std::size_t length, const Resolutions& res,
                               NcWordEffect* out) {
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
                    if (slot <= kG) {
                        const std::uint64_t raw = scan::commonWordRaw(p, w);
                        // A G word acts by its raw number (G1.0 is no motion
                        // word), every other word by its counts.
                        std::int64_t value = std::int64_t(raw);
                        if (w.point && slot != kG)
                            value = scan::pointCounts(raw, int(w.fraction), slot - 3u < 3u, res);
                        value = scan::withSign(value, w.minus);
                        *o = NcWordEffect{value, slot};
                        o += slot < kG || changesModes(value);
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
                out[n++] = NcWordEffect{std::int64_t(pos - at + 1), kEffectLineEnd};
                at = pos + 1;
                continue;
            }
        }
#endif
        NcLine line = lineAt(text + at, length - at);
        std::size_t count, stop;
        int st = scanBlockEffects(line.text, line.length, res, out + n, count, line.buffer, &stop);
        if (st != 0) {
            out[n++] = NcWordEffect{st, kEffectLineError};
            break;
        }
        n += count;
        std::size_t lineLength = DQ::lineLength(line, stop);
        out[n++] = NcWordEffect{std::int64_t(lineLength), kEffectLineEnd};
        at += lineLength;
    }
    return n;
}

} // namespace DQ
