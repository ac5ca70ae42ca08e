/*
 * Reads a plug-in question's ";"-separated default text either as a current value with its choices
 * or as the four numbers of a slider, and converts between slider positions and values with one
 * formula per slider kind. splitFields feeds parseChoices and parseSlider, and readNumber turns
 * each slider part into a finite number. place() maps a value onto 0..kSliderMax for
 * initialSliderPosition and followingSliderPosition, while sliderValue goes the other way.
 * formatSliderValue makes the text the plug-in receives, and rememberInput edits a history the
 * caller owns. Apart from that history, no state is kept between calls.
 */
#include "QuestionInput.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fendal.h>

// Always returns at least one field: "" gives one empty field, "a;;b" gives "a", "" and "b", and a
// trailing ";" adds a trailing empty field. On the last pass substr(0, npos) takes the rest of the
// text.
std::vector<std::string> splitFields(std::string_view text) {
    std::vector<std::string> fields;
    while (true) {
        const std::size_t semicolon = text.find(';');
        fields.emplace_back(text.substr(0, semicolon));
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    return fields;
}

ChoiceInput parseChoices(std::string_view defaultText) {
    ChoiceInput input;
    std::vector<std::string> fields = splitFields(defaultText);
    // front() always exists because splitFields never returns an empty list, so "" gives an empty
    // current value and no choices. Repeated texts stay among the choices as written.
    input.current = fields.front();
    input.choices.assign(fields.begin() + 1, fields.end());
    return input;
}

double readNumber(std::string_view text) {
    // strtod needs a terminated text; a number longer than this is no
    // number anyone typed.
    char buffer[256];
    // A text longer than 255 characters is cut, so only its first 255 characters are parsed.
    const std::size_t n = std::min(text.size(), sizeof buffer - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    const double value = std::strtod(buffer, nullptr);
    // strtod accepts "inf" and "nan" and gives an infinity on overflow, and all of these read as 0
    // here, so every SliderInput number is finite.
    return std::isfinite(value) ? value : 0.0;
}

SliderInput parseSlider(int kind, std::string_view defaultText) {
    SliderInput input;
    input.kind = kind;
    const std::vector<std::string> fields = splitFields(defaultText);
    // An empty part counts as missing: it keeps its default rather than
    // reading as 0 (or shifting the parts after it).
    auto given = [&](std::size_t i) { return fields.size() > i && !fields[i].empty(); };
    if (given(0)) input.value = readNumber(fields[0]);
    if (given(1)) input.first = readNumber(fields[1]);
    if (given(2)) input.second = readNumber(fields[2]);
    // Decimals of zero or less end up in -1..0 and positive ones at most kMaxDecimals, and int()
    // truncates the rest: "-7" gives -1, "99999999" gives 15 and "2.7" gives 2.
    if (given(3)) {
        const double decimals = readNumber(fields[3]);
        input.decimals = decimals <= 0 ? int(std::max(decimals, -1.0))
                                       : int(std::min(decimals, double(kMaxDecimals)));
    }
    return input;
}

namespace {

int clampPosition(double p) {
    if (!(p > 0.0)) return 0; // also NaN
    if (p > kSliderMax) return kSliderMax;
    return int(p);
}

// The value's place in 0..kSliderMax, unbounded. Halved before the
// differences so that numbers near the largest double do not overflow.
double place(const SliderInput& input, double value) {
    // The span has a floor of 0.00005, so equal or reversed bounds do not divide by zero. For
    // "5;0;10" the span is 5 and value 5 gives (2.5 - 0) / 5 * 3600 = 1800.
    const double span = std::max(input.second / 2 - input.first / 2, 0.0001 / 2);
    return (value / 2 - input.first / 2) / span * kSliderMax;
}

} // namespace

int initialSliderPosition(const SliderInput& input) {
    // Kinds 7 and 8 scale around their value, so they always start at the centre, 1800.
    if (input.kind != 4) return kSliderCentre;
    // Truncation keeps a value just under the maximum off the end: "0.00009999;0;0.0001" gives
    // 3599.6, which starts at 3599.
    return clampPosition(std::trunc(place(input, input.value)));
}

int followingSliderPosition(const SliderInput& input, double value) {
    // Here the place is rounded: 7.5 on 0..10 gives 2700.
    return clampPosition(std::round(place(input, value)));
}

double sliderValue(const SliderInput& input, int p) {
    // Out-of-range positions take the value at the nearer end. t runs from -1 to 1, so p = 900
    // gives t = -0.5.
    p = std::clamp(p, 0, kSliderMax);
    const double t = double(p - kSliderCentre) / kSliderCentre;
    double v = input.value;
    switch (input.kind) {
    case 4: v = input.first + p * (input.second - input.first) / kSliderMax; break;
    case 7:
        // The value's distance from the minimum is scaled by base^t, so the centre gives the value
        // itself. For "10;2;4", p = 3600 gives 2 + 8 * 4 = 34 and p = 0 gives 2 + 8 / 4 = 4. The
        // 1e-6 floor keeps a value at or below the minimum moving.
        v = input.first + std::max(input.value - input.first, 1e-6) * std::pow(input.second, t);
        break;
    case 8: {
        double curve = std::pow(t, input.second);
        // pow of a negative t with a non-integer exponent is NaN, so the curve is mirrored
        // instead: t = -0.5 with exponent 0.5 gives -sqrt(0.5). An integer exponent keeps pow's
        // own sign, so exponent 3 at t = -0.5 gives -0.125.
        if (std::isnan(curve) && t < 0) curve = -std::pow(-t, input.second);
        v = input.value + input.first * curve;
        break;
    }
    default: break;
    }
    // A pole or overflow, such as a negative exponent at t = 0, falls back to the value, which
    // parseSlider has already made finite.
    return std::isfinite(v) ? v : input.value;
}

std::string formatSliderValue(double value, int decimals) {
    char text[512];
    // The largest double has 309 digits before the point: the text has room.
    if (!std::isfinite(value)) value = 0.0;
    // Decimals are held to kMaxDecimals again here, so a caller passing more cannot lengthen the
    // text.
    if (decimals > 0) {
        std::snprintf(text, sizeof text, "%.*f", std::min(decimals, kMaxDecimals), value);
    } else {
        const double rounded = std::round(value);
        // Whole numbers in int range are printed through int, and larger ones with %.0f, so the
        // int conversion never overflows: 1e12 prints as "1000000000000".
        if (rounded >= double(INT_MIN) && rounded <= double(INT_MAX))
            std::snprintf(text, sizeof text, "%d", int(rounded));
        else
            std::snprintf(text, sizeof text, "%.0f", rounded);
    }
    // feChangeFloatString edits the text in place. The tests show one decimal of 10.0 ending as
    // "10." and 12.500 as "12.5".
    feChangeFloatString(text);
    return text;
}

void rememberInput(std::vector<std::string>& history, const std::string& text) {
    if (text.empty()) return;
    // Any earlier copy of the text is removed before it goes to the front, so entering a text
    // again moves it to the front and never adds a second copy.
    history.erase(std::remove(history.begin(), history.end(), text), history.end());
    history.insert(history.begin(), text);
    if (history.size() > kHistoryMax) history.resize(kHistoryMax);
}
