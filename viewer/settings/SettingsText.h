// The texts of the settings entries: numbers separated by ":" as the
// program writes them, and the checks a value read back must pass before
// the program takes it. Pure functions without Qt: the settings file is
// plain text a user may edit, so every reader here takes any bytes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// Up to 16 numbers of one entry. Integers are held exactly (32 bits).
struct Numbers {
    int count = 0;
    std::array<double, 16> v{};
    bool operator==(const Numbers&) const = default;
};

enum class Field {
    AnyBaseInt, // as "%i": decimal, 0x hexadecimal, 0 octal
    DecimalInt, // as "%d"
    Real,       // as "%f" / "%lf"
};

// Reads up to wanted numbers of kind field, separated by single ":", the
// way the scanf family does with "%i:%i:...": blanks before a number are
// skipped, reading stops at the first field that does not parse, and
// whatever follows the last wanted field is ignored. Returns what was read.
// An integer outside the 32-bit range, a real that is not finite and a
// number text longer than 64 characters end the reading there.
Numbers readFields(std::string_view text, int wanted, Field field);

// The numbers joined by ":", each as printf writes it with "%d" (decimals
// < 0) or "%.<decimals>f", independent of the locale.
std::string writeFields(const Numbers& numbers, int decimals);

// [SECTION] The entries
// Each parser returns the value only when the whole entry is usable: all
// its fields were read and they pass the entry's checks; otherwise nothing,
// and the program keeps its start value.

// "WindowPos": flags, show state, minimised x and y, maximised x and y,
// normal left, top, right, bottom. The normal rectangle must have a
// positive size of at most 32767 pixels each way and lie within +-100000.
std::optional<Numbers> parseWindowPos(std::string_view text);
std::string formatWindowPos(const Numbers& n);
// "ViewMenu": 0, status bar shown, coordinate system, gradation, view size.
std::optional<Numbers> parseViewMenu(std::string_view text);
std::string formatViewMenu(const Numbers& n);
// "SelectionFilter": the eight base pick filters, each 0 or 1.
std::optional<Numbers> parseSelectionFilter(std::string_view text);
std::string formatSelectionFilter(const Numbers& n);
// "CopiedColor": red, green, blue, alpha, each in 0..1.
std::optional<Numbers> parseCopiedColor(std::string_view text);
std::string formatCopiedColor(const Numbers& n);
// "ViewMatrix": a column-major 4 x 4 rotation (orthonormal upper 3 x 3,
// no translation), as the views' orientation always is.
std::optional<Numbers> parseViewMatrix(std::string_view text);
std::string formatViewMatrix(const Numbers& n);
// "DialogPos": list dialog x and y, question dialog x and y, within
// +-100000 of the main window.
std::optional<Numbers> parseDialogPos(std::string_view text);
std::string formatDialogPos(const Numbers& n);
// "CColorDialog": the 16 custom colours as 0x00BBGGRR values.
std::optional<Numbers> parseCustomColors(std::string_view text);
std::string formatCustomColors(const Numbers& n);

} // namespace settings
