/*
 * Turns the colon-separated number texts of the settings entries into Numbers and back, and checks
 * each entry's values before they reach the program. readFields drives the reading: between fields
 * it demands one ':', skips blanks, then hands the position to readInteger or readReal, which
 * advance it only when a number was read. The first failure ends the list. The per-entry parsers
 * go through readAll, which rejects any shorter result, and then apply their range or shape
 * checks. The formatters all go through writeFields in the entry's integer or fixed-decimal form.
 */
#include "SettingsText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace settings {

namespace {

// Longer number texts are not numbers the program wrote.
constexpr std::size_t kMaxNumberChars = 64;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 exceeds every base used (8, 10, 16), so a non-digit always ends the digit loop.
    return 99;
}

// One integer at text[at...]; advances at past it. The base is found as
// strtol finds it for base 0 (anyBase) or is 10.
std::optional<double> readInteger(std::string_view text, std::size_t& at, bool anyBase) {
    std::size_t i = at;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // A leading 0 means octal, and "0x" counts as hexadecimal only when a hex digit follows. So
    // "0x" alone reads as 0 and leaves "x" unread, and "08" reads as 0 and leaves "8", which then
    // fails the ':' check.
    if (anyBase && i < text.size() && text[i] == '0') {
        base = 8;
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
            digitValue(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }
    const std::size_t first = i;
    std::int64_t value = 0;
    while (i < text.size() && digitValue(text[i]) < base) {
        if (i - first >= kMaxNumberChars) return std::nullopt;
        value = value * base + digitValue(text[i]);
        // Accumulation stops once the value passes 2^31, so the 64-bit value never overflows.
        // Exactly 2^31 is kept so that "-2147483648" fits after negation; unsigned, it fails the
        // range check below.
        if (value > std::int64_t(1) << 31) return std::nullopt;
        ++i;
    }
    // A sign with no digits fails, and at stays where it was.
    if (i == first) return std::nullopt;
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    at = i;
    return double(value);
}

std::optional<double> readReal(std::string_view text, std::size_t& at) {
    std::size_t i = at;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading '+'; after it, a digit
    // or '.' must follow, so "--1" fails.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return std::nullopt;
    const char* begin = text.data() + i;
    // from_chars sees at most 64 characters from the number's start.
    const char* end = text.data() + std::min(text.size(), i + kMaxNumberChars);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // An exponent too large for a double makes from_chars fail, and non-finite results are refused
    // as well.
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    at = i + std::size_t(ptr - begin);
    return negative ? -value : value;
}

std::optional<Numbers> readAll(std::string_view text, int wanted, Field field) {
    // "1:2:3" with 5 wanted reads three fields and yields nothing.
    Numbers n = readFields(text, wanted, field);
    if (n.count != wanted) return std::nullopt;
    return n;
}

bool allWithin(const Numbers& n, double low, double high) {
    // Both bounds are inclusive.
    for (int i = 0; i < n.count; ++i)
        if (n.v[i] < low || n.v[i] > high) return false;
    return true;
}

} // namespace

Numbers readFields(std::string_view text, int wanted, Field field) {
    Numbers n;
    // Clamping to 0..16 keeps the loop within v.
    wanted = std::clamp(wanted, 0, int(n.v.size()));
    std::size_t at = 0;
    while (n.count < wanted) {
        if (n.count > 0) {
            // The separator is exactly one ':' with no blanks before it, so "1 :2" stops after 1,
            // while "1: 2" reads both because blanks after ':' are skipped.
            if (at >= text.size() || text[at] != ':') break;
            ++at;
        }
        while (at < text.size() && isBlank(text[at])) ++at;
        const std::optional<double> value = field == Field::Real
                                                ? readReal(text, at)
                                                : readInteger(text, at, field == Field::AnyBaseInt);
        if (!value) break;
        n.v[std::size_t(n.count++)] = *value;
    }
    return n;
}

std::string writeFields(const Numbers& numbers, int decimals) {
    std::string out;
    char buffer[400];
    for (int i = 0; i < numbers.count && i < int(numbers.v.size()); ++i) {
        if (i > 0) out += ':';
        const double value = numbers.v[std::size_t(i)];
        std::to_chars_result r;
        // The integer form clamps to the 32-bit range and truncates toward zero: 2.7 writes "2"
        // and 3e9 writes "2147483647".
        if (decimals < 0)
            r = std::to_chars(
                buffer, buffer + sizeof buffer,
                std::int64_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX))));
        else
            r = std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(value) ? value : 0.0,
                              std::chars_format::fixed, decimals);
        // A failed conversion appends nothing for the field, leaving only its separator.
        out.append(buffer, r.ec == std::errc() ? r.ptr : buffer);
    }
    return out;
}

// [SECTION] The entries

std::optional<Numbers> parseWindowPos(std::string_view text) {
    std::optional<Numbers> n = readAll(text, 10, Field::AnyBaseInt);
    if (!n) return n;
    const auto& v = n->v;
    // Width is right minus left, with right exclusive: 100 and 900 give 800.
    const double width = v[8] - v[6], height = v[9] - v[7];
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return std::nullopt;
    for (int i = 6; i < 10; ++i)
        if (std::abs(v[std::size_t(i)]) > 100000) return std::nullopt;
    return n;
}
std::string formatWindowPos(const Numbers& n) { return writeFields(n, -1); }

std::optional<Numbers> parseViewMenu(std::string_view text) {
    return readAll(text, 5, Field::AnyBaseInt);
}
std::string formatViewMenu(const Numbers& n) { return writeFields(n, -1); }

std::optional<Numbers> parseSelectionFilter(std::string_view text) {
    std::optional<Numbers> n = readAll(text, 8, Field::AnyBaseInt);
    // The n test in the loop condition lets a failed readAll pass through as nothing; otherwise
    // every field must be exactly 0 or 1.
    for (int i = 0; n && i < 8; ++i)
        if (n->v[std::size_t(i)] != 0 && n->v[std::size_t(i)] != 1) return std::nullopt;
    return n;
}
std::string formatSelectionFilter(const Numbers& n) { return writeFields(n, -1); }

std::optional<Numbers> parseCopiedColor(std::string_view text) {
    std::optional<Numbers> n = readAll(text, 4, Field::Real);
    if (n && !allWithin(*n, 0.0, 1.0)) return std::nullopt;
    return n;
}
// Three decimals: 0.5 is written as "0.500".
std::string formatCopiedColor(const Numbers& n) { return writeFields(n, 3); }

std::optional<Numbers> parseViewMatrix(std::string_view text) {
    std::optional<Numbers> n = readAll(text, 16, Field::Real);
    if (!n) return n;
    // Written with six decimals from a rotation: columns of unit length at
    // right angles, nothing in the fourth row and column but the final 1.
    constexpr double kTolerance = 1e-3;
    const auto& m = n->v;
    // In column-major order, column a occupies indices 4a, 4a+1 and 4a+2 for its first three rows.
    auto dot = [&](int a, int b) {
        return m[std::size_t(4 * a)] * m[std::size_t(4 * b)] +
               m[std::size_t(4 * a + 1)] * m[std::size_t(4 * b + 1)] +
               m[std::size_t(4 * a + 2)] * m[std::size_t(4 * b + 2)];
    };
    // Starting b at a checks each pair once: a column with itself must give 1 and two different
    // columns 0, within the tolerance.
    for (int a = 0; a < 3; ++a)
        for (int b = a; b < 3; ++b)
            if (std::abs(dot(a, b) - (a == b ? 1.0 : 0.0)) > kTolerance) return std::nullopt;
    // Indices 3, 7 and 11 are the fourth row of the first three columns; 12, 13 and 14 are the
    // translation column.
    for (int i : {3, 7, 11, 12, 13, 14})
        if (std::abs(m[std::size_t(i)]) > kTolerance) return std::nullopt;
    if (std::abs(m[15] - 1.0) > kTolerance) return std::nullopt;
    return n;
}
std::string formatViewMatrix(const Numbers& n) { return writeFields(n, 6); }

std::optional<Numbers> parseDialogPos(std::string_view text) {
    // Only decimal digits count, so "0x10" reads one 0, stops at 'x' and is rejected for having
    // too few fields.
    std::optional<Numbers> n = readAll(text, 4, Field::DecimalInt);
    if (n && !allWithin(*n, -100000, 100000)) return std::nullopt;
    return n;
}
std::string formatDialogPos(const Numbers& n) { return writeFields(n, -1); }

std::optional<Numbers> parseCustomColors(std::string_view text) {
    std::optional<Numbers> n = readAll(text, 16, Field::DecimalInt);
    // The 24-bit limit matches what collectCustomColors writes, after it masks off the upper bits.
    if (n && !allWithin(*n, 0, 0xFFFFFF)) return std::nullopt;
    return n;
}
std::string formatCustomColors(const Numbers& n) { return writeFields(n, -1); }

} // namespace settings
