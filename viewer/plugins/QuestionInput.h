// What the question dialog makes of a plug-in's texts: the choices of a
// drop-down question, the numbers of the three slider kinds and their
// formulas, the value texts sent back, and the input history. Pure
// functions, so the dialog holds no arithmetic of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Slider positions run from 0 to kSliderMax; the centre is where the
// scaled kinds rest.
constexpr int kSliderMax = 3600;
constexpr int kSliderCentre = 1800;
// Most decimals a value text is written with.
constexpr int kMaxDecimals = 15;

// The texts of a ";"-separated default text.
std::vector<std::string> splitFields(std::string_view text);

// A choice question's default text: the current value, then the choices.
struct ChoiceInput {
    std::string current;
    std::vector<std::string> choices;
};
ChoiceInput parseChoices(std::string_view defaultText);

// A slider question's default text "value;first;second;decimals":
//   kind 4: value, minimum, maximum
//   kind 7: value, minimum, base
//   kind 8: value, scale, exponent
// Missing or empty parts keep their defaults (1800, 0, 3600, 6). Numbers read as
// the C library reads them (text that is no number reads as 0); a value
// that is not finite reads as 0, decimals are held to 0..kMaxDecimals
// when positive.
struct SliderInput {
    int kind = 4;
    double value = 1800.0;
    double first = 0.0;
    double second = 3600.0;
    int decimals = 6;
};
SliderInput parseSlider(int kind, std::string_view defaultText);

// Where the slider starts: for kind 4 the value's place between minimum and
// maximum (truncated, held to 0..kSliderMax), for the others the centre.
int initialSliderPosition(const SliderInput& input);
// Where a kind-4 slider follows a value typed or applied (rounded).
int followingSliderPosition(const SliderInput& input, double value);
// The value at slider position p (held to 0..kSliderMax):
//   kind 4: minimum + p (maximum - minimum) / 3600
//   kind 7: minimum + max(value - minimum, 1e-6) base^((p - 1800) / 1800)
//   kind 8: value + scale t^exponent, t = (p - 1800) / 1800; left of the
//           centre a fractional exponent bends down as it bends up on the
//           right (-|t|^exponent), where the plain power has no real value
// A result that is not finite gives the value itself.
double sliderValue(const SliderInput& input, int p);

// The number as the plug-in receives it: with the given decimals, or rounded
// to a whole number for decimals 0 or less, then blanks and trailing zeros
// after the point cut ("10.0" -> "10.").
std::string formatSliderValue(double value, int decimals);

// The first number of a text as the C library reads it; 0 for none, and
// for a number that is not finite.
double readNumber(std::string_view text);

// The texts entered in text questions, most recent first: a new non-empty
// text moves or goes to the front; at most kHistoryMax are kept.
constexpr std::size_t kHistoryMax = 10;
void rememberInput(std::vector<std::string>& history, const std::string& text);
