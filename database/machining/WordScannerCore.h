// The word scanner's inner loop, inline so that the block interpreter can
// run it without a call per word; scanWord (WordScanner.h) is the same
// function behind an ordinary interface. One pass over the characters, each
// classified by table, with no allocation.
#pragma once

#include "machining/WordScanner.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DQ::scan {

// kFlow: the characters of parameters and expressions ('#', '[', ']'),
// which no reading of a word can make sense of.
enum CharClass : unsigned char { kOther, kBlank, kMinus, kDot, kDigit, kEnd, kOpen, kFlow };

inline constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> t{};
    t[' '] = kBlank;
    t['('] = kOpen;
    t['-'] = kMinus;
    t['.'] = kDot;
    for (int c = '0'; c <= '9'; ++c) t[c] = kDigit;
    t['\n'] = kEnd;
    t['\0'] = kEnd;
    t['#'] = kFlow;
    t['['] = kFlow;
    t[']'] = kFlow;
    return t;
}();

// tenth[k] is 1.0 multiplied k times by 0.1, exactly as a running product
// would give it (the table only saves the multiplications). It reaches 0 long
// before its end, so indices past it are clamped without changing a value.
struct TenthPowers {
    static constexpr int kSize = 400;
    double v[kSize];
    TenthPowers() {
        double s = 1.0;
        for (int k = 0; k < kSize; ++k, s *= 0.1) v[k] = s;
    }
};
inline const TenthPowers kTenth;

constexpr std::uint64_t kRawMax = 0x7FFFFFFFFFFFFFFFull;
// Below this, ten times the value plus a digit cannot exceed kRawMax.
constexpr std::uint64_t kRawSafe = (kRawMax - 9) / 10;

// ceiling(x - 0.5) as a 32-bit count, saturated at the ends of the range; a
// NaN gives 0. The ceiling is taken by truncation, exact inside the range.
inline std::int64_t countOf(double value) {
    double x = value - 0.5;
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    std::int64_t t = static_cast<std::int64_t>(x);
    return double(t) < x ? t + 1 : t;
}

// countOf(value / resolution), the quotient being the one the division
// rounds to. A multiplication by the reciprocal lands within a few units in
// the last place of it, which changes the count only when value / resolution
// - 0.5 lies that close to an integer (a number at exactly half a count) or
// out of range; only then is the division made.
inline std::int64_t countOfQuotient(double value, double resolution, double inverse) {
    // value is a magnitude (the sign is applied afterwards), so x >= -0.5.
    double x = value * inverse - 0.5;
    if (x >= 0.0 && x < 2147483000.0) {
        std::int64_t t = static_cast<std::int64_t>(x); // floor, as x >= 0
        double gap = x - double(t);
        double margin = 1e-15 * (1.0 + x);
        if (gap > margin && gap < 1.0 - margin) return t + 1;
    } else if (value == 0.0) {
        return 0; // ceiling(-0.5), whatever the resolution
    }
    return countOf(value / resolution);
}

// Skips a comment opened at line[i] == '('; false when the line ends first.
inline bool skipComment(const unsigned char* s, std::size_t length, std::size_t& i) {
    for (++i; i < length; ++i) {
        unsigned char c = s[i];
        if (c == ')') {
            ++i;
            return true;
        }
        if (kClass[c] == kEnd) return false;
    }
    return false;
}

// Reading digits eight at a time (SWAR: the bytes of one 64-bit word),
// which needs no branch per digit. Only for lines that lie in a buffer with
// at least kPadding readable bytes after their end; the bytes past the end
// are read but never used.
constexpr std::size_t kPadding = 32;

inline std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// How many of the (up to 8) bytes of v are digits before the first other.
inline unsigned leadingDigits(std::uint64_t v) {
    std::uint64_t x = v ^ 0x3030303030303030ull; // digits become 0..9
    std::uint64_t other = (((x & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | x) &
                          0x8080808080808080ull; // high bit: byte is not 0..9
    return other ? unsigned(__builtin_ctzll(other)) / 8 : 8;
}

// The value of the first n (0..8) digit bytes of v.
inline std::uint64_t digitsValue(std::uint64_t v, unsigned n) {
    if (n == 0) return 0;
    // Digits moved to the top bytes; the zero bytes below are leading zeros.
    std::uint64_t x = (v - 0x3030303030303030ull) << (8 * (8 - n));
    x = (x * 10) + (x >> 8);
    x = (((x & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((x >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    return x;
}

inline constexpr std::uint64_t kPow10[16] = {1,
                                             10,
                                             100,
                                             1000,
                                             10000,
                                             100000,
                                             1000000,
                                             10000000,
                                             100000000,
                                             1000000000,
                                             10000000000,
                                             100000000000,
                                             1000000000000,
                                             10000000000000,
                                             100000000000000,
                                             1000000000000000};

// The counts of a number with a decimal point, raw * 0.1^fraction divided by
// the resolution, as ceiling(quotient - 0.5) saturated at the 32-bit range.
// When the resolution is 10^-k and the number has at most k fraction digits
// the quotient is the whole number raw * 10^(k - fraction): the double
// computation lands within 1e-5 of it below 2^31 counts, so its rounding
// gives exactly that number, which is computed here in integers. Every
// other number takes the double computation.
inline std::int64_t decimalCounts(std::uint64_t raw, int fraction, int decimals, double resolution,
                                  double inverse) {
    if (fraction <= decimals) {
        if (raw > 2147483647u) return 2147483647;
        std::uint64_t n = raw * kPow10[decimals - fraction]; // below 2^31 * 10^9
        return n > 2147483647u ? 2147483647 : std::int64_t(n);
    }
    double scale = kTenth.v[fraction < TenthPowers::kSize ? fraction : TenthPowers::kSize - 1];
    return countOfQuotient(double(raw) * scale, resolution, inverse);
}

// The counts of a number with a decimal point at an address of the given
// kind (A, B and C are angular).
inline std::int64_t pointCounts(std::uint64_t raw, int fraction, bool angular,
                                const Resolutions& res) {
    return angular
               ? decimalCounts(raw, fraction, res.decimalsAngular, res.angular, res.inverseAngular)
               : decimalCounts(raw, fraction, res.decimalsLinear, res.linear, res.inverseLinear);
}

// -value when minus is 1, without a branch: signs of coordinates follow no
// pattern the processor could predict. Never INT64_MIN: values saturate one
// short of it.
inline std::int64_t withSign(std::int64_t value, unsigned minus) {
    const std::int64_t flip = -std::int64_t(minus);
    return (value ^ flip) - flip;
}

// The value of a word from its parts.
inline ScanStatus finishWord(unsigned char address, bool minus, bool dot, std::uint64_t raw,
                             int fraction, const Resolutions& res, NcWord& word) {
    std::int64_t r = static_cast<std::int64_t>(raw);
    std::int64_t counts = r;
    if (dot)
        counts =
            pointCounts(raw, fraction, address == 'A' || address == 'B' || address == 'C', res);
    word.address = static_cast<char>(address);
    word.raw = withSign(r, minus);
    word.counts = withSign(counts, minus);
    word.point = dot;
    return kScanWord;
}

// The value of the digit bytes of a number read eight at a time: n1 digits
// at the bottom of v, and when there was a decimal point the n2 digits after
// it at the bottom of w (0 when there was none). n1, n2 < 8.
inline std::uint64_t numberValue(std::uint64_t v, unsigned n1, std::uint64_t w, unsigned n2) {
    if (n1 + n2 <= 8) {
        // Both runs side by side in one word: the integer digits, then the
        // fraction digits in place of the point and what follows it.
        std::uint64_t low = v & ((std::uint64_t(1) << (8 * n1)) - 1);
        return digitsValue(low | (w << (8 * n1)), n1 + n2);
    }
    return digitsValue(v, n1) * kPow10[n2] + digitsValue(w, n2);
}

#if defined(__SSE2__)
// The classes of the 16 bytes from p that a word's number is made of, one
// bit per byte (bit k: p[k]). The bits from 16 up of the complements are all
// set, so that a count of digits, or of number bytes, always ends.
struct WordMasks {
    unsigned notNumber; // neither digit, '.', '-' nor blank
    unsigned nonDigit;
    unsigned dot;
    unsigned blank;
};

inline WordMasks wordMasks(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // v - '0' in 0..9, compared as signed bytes with 0 moved to -128.
    const __m128i low =
        _mm_xor_si128(_mm_sub_epi8(v, _mm_set1_epi8('0')), _mm_set1_epi8(char(0x80)));
    const __m128i digit = _mm_cmplt_epi8(low, _mm_set1_epi8(char(0x80 + 10)));
    const __m128i dot = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
    const __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    const __m128i minus = _mm_cmpeq_epi8(v, _mm_set1_epi8('-'));
    const __m128i number = _mm_or_si128(_mm_or_si128(digit, dot), _mm_or_si128(blank, minus));
    return {~unsigned(_mm_movemask_epi8(number)), ~unsigned(_mm_movemask_epi8(digit)),
            unsigned(_mm_movemask_epi8(dot)), unsigned(_mm_movemask_epi8(blank))};
}

// The value of a run of n (0..15) digits at p.
inline std::uint64_t digitRunValue(const unsigned char* p, unsigned n) {
    const unsigned high = n > 8 ? n - 8 : 0;
    return digitsValue(load64(p), high) * 100000000 + digitsValue(load64(p + high), n - high);
}

// A word of the common shape (see scanWord) at s[0], its address character,
// measured within the 16 bytes from there with one load. Where the next word
// starts is found first, and from one mask: it is all that the next word
// waits on, so the words of a line overlap instead of each waiting on the
// whole reading of the one before. The shape is then checked against that
// start: the number walked from the address must end there, or one blank
// before it. Only for lines that end with their newline and have kPadding
// bytes after it: bytes past the newline may be loaded but are never used,
// as the newline is no number byte and ends the word.
struct CommonWord {
    unsigned next;       // offset of what follows: the next word's address or the newline
    unsigned minus;      // 1 when the number has a sign
    unsigned first;      // offset of its first digit
    unsigned whole;      // digits before the point
    unsigned point;      // 1 when there is a decimal point
    unsigned fractionAt; // offset of the first digit after the point
    unsigned fraction;   // digits after the point
};

// The measures of the word at s; next is 0 when the word has another shape,
// which is then left to the general loop of scanWord.
[[gnu::always_inline]] inline CommonWord measureCommonWord(const unsigned char* s) {
    const WordMasks k = wordMasks(s);
    const unsigned next = unsigned(__builtin_ctz(k.notNumber & ~1u));
    const unsigned m = s[1] == '-';
    const unsigned a = 1 + m; // first digit
    const unsigned n1 = unsigned(__builtin_ctz(k.nonDigit >> a));
    const unsigned d = (k.dot >> (a + n1)) & 1;
    const unsigned c = a + n1 + d; // after the point
    // Without a point the byte at c is the one that ended the digits.
    const unsigned n2 = unsigned(__builtin_ctz(k.nonDigit >> c));
    const unsigned e = c + n2; // after the number
    // next < 16: the byte there was loaded, not one of the bits past the
    // 16; it is a letter or the newline, or '(' (left to the general loop:
    // a comment may go on with the number), or '#', '[' or ']', which a
    // caller walking from word to word must not take for an address.
    // A number that short has at most 13 digits and never saturates.
    // A word without a number (e == 1) is left to the general loop, which
    // knows the keywords of program flow.
    const bool shape = next < 16 && e > 1 && (next == e || (next == e + 1 && ((k.blank >> e) & 1)));
    if (!shape || s[next] == '(') return CommonWord{};
    return CommonWord{next, m, a, n1, d, c, n2};
}

// The digits of a measured word as one integer, the point ignored.
[[gnu::always_inline]] inline std::uint64_t commonWordRaw(const unsigned char* s,
                                                          const CommonWord& w) {
    if ((w.whole | w.fraction) < 8)
        return numberValue(load64(s + w.first), w.whole, w.point ? load64(s + w.fractionAt) : 0,
                           w.fraction);
    return digitRunValue(s + w.first, w.whole) * kPow10[w.fraction] +
           digitRunValue(s + w.fractionAt, w.fraction);
}

// Reads a word of the common shape into word; returns the offset of what
// follows it, or 0 when the word has another shape.
template <const std::array<unsigned char, 256>* kValued = nullptr>
[[gnu::always_inline]] inline unsigned readCommonWord(const unsigned char* s,
                                                      const Resolutions& res, NcWord& word) {
    const CommonWord w = measureCommonWord(s);
    if (!w.next) return 0;
    if constexpr (kValued != nullptr) {
        if (!(*kValued)[s[0]]) {
            word.address = static_cast<char>(s[0]);
            word.raw = 0;
            word.counts = 0;
            word.point = false;
            return w.next;
        }
    }
    finishWord(s[0], w.minus, w.point, commonWordRaw(s, w), int(w.fraction), res, word);
    return w.next;
}
#endif

// Finds the address of the word at or after line[i], past blanks and
// comments: kScanWord with address set and i just past it, or the status
// that ends the scan, i where it stopped.
[[gnu::always_inline]] inline ScanStatus findAddress(const unsigned char* s, std::size_t length,
                                                     std::size_t& i, unsigned char& address) {
    while (i < length) {
        switch (kClass[s[i]]) {
        case kBlank: ++i; continue;
        case kOpen:
            if (!skipComment(s, length, i)) return kScanOpenComment;
            continue;
        case kEnd: return kScanEndOfLine;
        case kMinus: return kScanMisplacedMinus;
        case kDot: return kScanMisplacedDot;
        case kDigit: return kScanDigitFirst;
        case kFlow: return kScanProgramFlow;
        default: address = s[i++]; return kScanWord;
        }
    }
    return kScanEndOfLine;
}

// The parts of a word's number, as the fast readers below find them.
struct PlainNumber {
    std::size_t end; // where the next word (or the end of the line) starts
    bool minus;
    bool dot;
    std::uint64_t raw; // the digits as one integer, the point ignored
    int fraction;      // digits after the point
};

// The fast readers of the number of a word from line[i], just past its
// address. Nearly every number is [-]digits[.digits] followed by blanks and
// the next address: they read that shape with tight loops and no
// per-character class dispatch, and return false for anything else (a
// comment, a blank inside the number, too many digits, a misplaced sign),
// which is left to the general loop of scanWord. There is one for each
// thing the caller can promise about the line.

// The line ends with its newline and has kPadding bytes after it. Every
// byte read lies at or before the newline (a digit run stops there) or in
// the padding after it; bytes past the newline are never used. Fewer than 8
// digits on each side of the point.
[[gnu::always_inline]] inline bool readNumberTerminated(const unsigned char* s, std::size_t i,
                                                        PlainNumber& number) {
    std::size_t j = i;
    bool m = s[j] == '-';
    j += m;
    std::uint64_t v = load64(s + j);
    unsigned n1 = leadingDigits(v);
    j += n1;
    bool d = s[j] == '.';
    j += d;
    std::uint64_t w = d ? load64(s + j) : 0;
    unsigned n2 = d ? leadingDigits(w) : 0;
    j += n2;
    j += s[j] == ' ';
    unsigned next = kClass[s[j]];
    if (!(n1 < 8 && n2 < 8 && (m | n1 | d) && (next == kOther || next == kEnd))) return false;
    number = PlainNumber{j, m, d, numberValue(v, n1, w, n2), int(n2)};
    return true;
}

// kPadding readable bytes follow the line, which may end without a newline:
// digits past its end are read but not taken. Fewer than 8 digits on each
// side of the point.
[[gnu::always_inline]] inline bool readNumberPadded(const unsigned char* s, std::size_t length,
                                                    std::size_t i, PlainNumber& number) {
    std::size_t j = i;
    bool m = j < length && s[j] == '-';
    j += m;
    std::size_t room = length > j ? length - j : 0; // digits past the line are not ours
    unsigned n1 = leadingDigits(load64(s + j));
    n1 = n1 < room ? n1 : unsigned(room);
    std::uint64_t r = digitsValue(load64(s + j), n1);
    j += n1;
    bool d = j < length && s[j] == '.';
    j += d;
    room = length > j ? length - j : 0;
    unsigned n2 = d ? leadingDigits(load64(s + j)) : 0;
    n2 = n2 < room ? n2 : unsigned(room);
    r = r * kPow10[n2] + digitsValue(load64(s + j), n2);
    j += n2;
    j += j < length && s[j] == ' ';
    if (!(n1 < 8 && n2 < 8 && (m | n1 | d) &&
          (j >= length || kClass[s[j]] == kOther || kClass[s[j]] == kEnd)))
        return false;
    number = PlainNumber{j, m, d, r, int(n2)};
    return true;
}

// Nothing is known past the line: a byte at a time, up to 18 digits.
[[gnu::always_inline]] inline bool readNumberBytewise(const unsigned char* s, std::size_t length,
                                                      std::size_t i, PlainNumber& number) {
    std::size_t j = i;
    bool m = j < length && s[j] == '-';
    j += m;
    std::size_t first = j;
    std::uint64_t r = 0;
    while (j < length && unsigned(s[j] - '0') <= 9) r = r * 10 + unsigned(s[j++] - '0');
    std::size_t n = j - first;
    bool d = j < length && s[j] == '.';
    int f = 0;
    if (d) {
        std::size_t fs = ++j;
        while (j < length && unsigned(s[j] - '0') <= 9) r = r * 10 + unsigned(s[j++] - '0');
        f = int(j - fs);
        n += std::size_t(f);
    }
    while (j < length && s[j] == ' ') ++j;
    if (!(n <= 18 && (m | d | (n > 0)) &&
          (j >= length || kClass[s[j]] == kOther || kClass[s[j]] == kEnd)))
        return false;
    number = PlainNumber{j, m, d, r, f};
    return true;
}

// The keywords of program flow in an ISO program (IF[...] GOTO n, WHILE
// [...] DO n), seen from their first letter as an address followed at once
// by the rest (at, length characters of the line): a G word without a
// number would otherwise read GOTO as a rapid motion.
inline bool startsProgramFlow(unsigned char address, const unsigned char* at, std::size_t length) {
    auto follows = [&](const char* rest) {
        const std::size_t n = std::strlen(rest);
        return length >= n && std::memcmp(at, rest, n) == 0;
    };
    return (address == 'G' && follows("OTO")) || (address == 'I' && follows("F")) ||
           (address == 'W' && follows("HILE"));
}

// The general reading of a word's number from line[i], just past its
// address, to the next address or the end of the line: every shape, with
// comments and blanks anywhere, signs and points checked, digits past 64
// bits saturated. The reference behaviour that the fast readers agree with.
[[gnu::always_inline]] inline ScanStatus readNumberGeneral(const unsigned char* s,
                                                           std::size_t length, std::size_t& pos,
                                                           std::size_t i, unsigned char address,
                                                           const Resolutions& res, NcWord& word) {
    bool minus = false, dot = false, digits = false, full = false;
    std::uint64_t raw = 0;
    int fraction = 0;
    if (i < length && kClass[s[i]] == kOther && startsProgramFlow(address, s + i, length - i)) {
        pos = i;
        return kScanProgramFlow;
    }
    while (i < length) {
        unsigned char c = s[i];
        unsigned cls = kClass[c];
        if (cls == kDigit) {
            unsigned d = c - '0';
            digits = true;
            if (raw <= kRawSafe) {
                raw = raw * 10 + d;
                fraction += dot;
            } else if (!full && raw <= (kRawMax - d) / 10) {
                raw = raw * 10 + d;
                fraction += dot;
            } else {
                // Past 64 bits: the integer part pins at the maximum; fraction
                // digits below the precision held are dropped.
                if (!dot) raw = kRawMax;
                full = true;
            }
            ++i;
        } else if (cls == kBlank) {
            ++i;
        } else if (cls == kOpen) {
            if (!skipComment(s, length, i)) {
                pos = i;
                return kScanOpenComment;
            }
        } else if (cls == kMinus) {
            if (minus || digits || dot) {
                pos = i;
                return kScanMisplacedMinus;
            }
            minus = true;
            ++i;
        } else if (cls == kDot) {
            if (dot) {
                pos = i;
                return kScanMisplacedDot;
            }
            dot = true;
            ++i;
        } else {
            break; // end of line, or the next word's address left for the next call
        }
    }
    pos = i;
    return finishWord(address, minus, dot, raw, fraction, res, word);
}

// With kFast false only the general loop runs: the reference that the fast
// path is checked against in the tests and the fuzz target.
// kPadded: at least kPadding readable bytes follow line[length - 1].
// kTerminated (implies kPadded): line[length - 1] is the newline that ends the
// line, so no scan can run past it and the fast path needs no bounds checks.
// kValued, when given, holds a non-zero entry for every address whose value
// the caller uses; words at other addresses (N, F, M... for the path) are
// still checked and skipped, but the terminated fast path leaves their raw
// value and counts 0 instead of computing them.
//
// The steps: a word of the common shape read whole where the line allows
// it; else the address found, the number read by the fastest reader the
// line allows, and when that declines, by the general loop.
template <bool kFast = true, bool kPadded = false, bool kTerminated = false,
          const std::array<unsigned char, 256>* kValued = nullptr>
[[gnu::always_inline]] inline ScanStatus scanWord(const char* line, std::size_t length,
                                                  std::size_t& pos, const Resolutions& res,
                                                  NcWord& word) {
    const auto* s = reinterpret_cast<const unsigned char*>(line);
    std::size_t i = pos;
    unsigned char address = 0;
    bool atAddress = false;
    if constexpr (kFast && kTerminated) {
        // Nearly every word starts right at its address character.
        if (kClass[s[i]] == kOther) {
#if defined(__SSE2__)
            if (const unsigned next = readCommonWord<kValued>(s + i, res, word)) {
                pos = i + next;
                return kScanWord;
            }
#endif
            address = s[i++];
            atAddress = true;
        }
    }
    if (!atAddress) {
        if (const ScanStatus status = findAddress(s, length, i, address); status != kScanWord) {
            pos = i;
            return status;
        }
    }

    if constexpr (kFast) {
        PlainNumber n;
        bool read;
        if constexpr (kTerminated)
            read = readNumberTerminated(s, i, n);
        else if constexpr (kPadded)
            read = readNumberPadded(s, length, i, n);
        else
            read = readNumberBytewise(s, length, i, n);
        if (read) {
            pos = n.end;
            return finishWord(address, n.minus, n.dot, n.raw, n.fraction, res, word);
        }
    }
    return readNumberGeneral(s, length, pos, i, address, res, word);
}

} // namespace DQ::scan
