// What the standard commands share: finding a line's entry by its
// configuration text, writing the texts the program asks for, reading the
// figures marked for a command, and queueing what a change must redraw.
// Header-only and built against the public headers alone, as any plug-in
// author's code would be.
#pragma once

#include <orcommand.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fendal.h>
#include <korvex.h>
#include <string>
#include <vector>

namespace kit {

// One line of a command library: its configuration text, title and colour.
struct Line {
    const char* config;
    const char* title;
    float colour[3];
};

template <std::size_t N> const Line* findLine(const Line (&lines)[N], const char* config) {
    for (const Line& line : lines)
        if (config && std::strcmp(line.config, config) == 0) return &line;
    return nullptr;
}

inline void copyText(char* out, const std::string& text) {
    std::snprintf(out, OR_COMMAND_TEXT_SIZE, "%s", text.c_str());
}

// A number as the slider texts carry it.
inline std::string number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::isfinite(value) ? value : 0.0);
    feChangeFloatString(text);
    return text;
}

// The number of a text answer; false when it is none.
inline bool readNumber(const void* text, double* value) {
    const char* s = static_cast<const char*>(text);
    char* end = nullptr;
    *value = std::strtod(s, &end);
    return end != s && std::isfinite(*value);
}

// Exactly count numbers separated by commas, blanks or semicolons.
inline bool readNumbers(const char* text, unsigned count, std::vector<double>* values) {
    const char* s = text;
    values->clear();
    while (*s) {
        while (*s == ' ' || *s == ',' || *s == ';' || *s == '\t') ++s;
        if (!*s) break;
        if (values->size() == count) return false;
        char* end = nullptr;
        const double v = std::strtod(s, &end);
        if (end == s || !std::isfinite(v)) return false;
        values->push_back(v);
        s = end;
    }
    return values->size() == count;
}

// The text argument of a kind 1, 3, 4, 6, 7 or 8 Run, or null.
inline const char* textArgument(int argc, void** argv) {
    return argc == 2 && argv && argv[0] ? static_cast<const char*>(argv[0]) : nullptr;
}
inline bool intermediate(int argc, void** argv) {
    return argc == 2 && argv && argv[1] && *static_cast<int*>(argv[1]) != 0;
}

// The figures of a class marked for the command (select code 3).
inline std::vector<unsigned> marked(int cls) {
    std::vector<unsigned> tags;
    for (unsigned t = 1; t < dqGetHighestTag(); ++t)
        if (int(dqGetClass(t)) == cls && dqGetData(t) && dqGetSelectType(t, nullptr) == 3)
            tags.push_back(t);
    return tags;
}
// Every marked model (STL, block, cone, sphere).
inline std::vector<unsigned> markedModels() {
    std::vector<unsigned> tags;
    for (int cls : {dqCClassStl, dqCClassBlock, dqCClassCone, dqCClassSphere})
        for (unsigned t : marked(cls)) tags.push_back(t);
    return tags;
}

// A figure's list and its pre-draw list, and the scene list.
inline void redraw(unsigned tag) {
    if (tag == 0) return;
    feSetRefreshedFigure(tag);
    feSetRefreshedFigure(tag + 1);
    feSetRefreshedFigure(1);
}

// The tool's figures after a change of the cutter or holder.
inline void redrawTool() {
    dqSetToolPosition();
    redraw(dqGetParamTag(dqCParamCutter));
    redraw(dqGetParamTag(dqCParamHolder));
    redraw(dqGetParamTag(dqCParamSpindle));
}

// The figure's real list (class 1017 child), 0 when it has none.
inline unsigned realList(unsigned tag) {
    return tag ? dqGetChild(tag, 0, 0, dqCClassRealList, nullptr) : 0;
}
inline double realEntry(unsigned list, unsigned index, double fallback) {
    const double* value = list ? dqGetRealListElem(list, index) : nullptr;
    return value ? *value : fallback;
}

// The settings lists.
inline unsigned intSettings() { return dqGetParamTag(dqCParamIntSettings); }
inline unsigned realSettings() { return dqGetParamTag(dqCParamRealSettings); }
inline unsigned colorSettings() { return dqGetParamTag(dqCParamColorSettings); }
inline unsigned intSetting(unsigned index, unsigned fallback) {
    const unsigned* value = dqGetIntListElem(intSettings(), index);
    return value ? *value : fallback;
}
inline double realSetting(unsigned index, double fallback) {
    return realEntry(realSettings(), index, fallback);
}

constexpr double kPi = 3.14159265358979323846;

// Where a setting lives: an entry of the scene's integer, real or colour
// settings list, several real entries edited as one text, or the colour of
// one of the session's figures (index: its dqCParamEnum number).
enum class Store { Int, Real, Colour, Values, FigureColour };

struct Setting {
    const char* config;
    const char* title;
    Store store;
    unsigned index;      // entry of the scene's settings list (first of Values)
    unsigned count;      // Values: how many entries, shown as "a,b,c"
    double scale;        // shown = stored x scale (degrees for radians, ms for s)
    double minimum;      // smallest value taken (Int, Real)
    unsigned rotaryFrom; // Values: entries from here on are scaled by scale
};

} // namespace kit
