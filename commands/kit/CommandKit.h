// What the standard commands share: finding a line's entry by its
// configuration text, writing the texts the program asks for, reading the
// answers, the figures marked for a command, and queueing what a change
// must redraw. Built against the public headers alone, as any plug-in
// author's code would be.
#pragma once

#include <orcommand.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fendal.h>
#include <iterator>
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

// The entry of a table (lines, settings, the switches of a line...) whose
// configuration text is config, or null.
template <typename Table>
auto byConfig(const Table& table, const char* config) -> decltype(&*std::begin(table)) {
    for (const auto& entry : table)
        if (config && std::strcmp(entry.config, config) == 0) return &entry;
    return nullptr;
}

// When the lines of most libraries are offered: with nothing going on.
inline bool idleOnly(int mode, const int*) { return mode == orModeIdle; }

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

// An on/off question: the current state first, then the two choices.
constexpr const char* kOn = "オン";
constexpr const char* kOff = "オフ";
inline std::string onOffChoice(bool on) {
    return std::string(on ? kOn : kOff) + ";" + kOn + ";" + kOff;
}
// The answer to one; false when it is neither.
inline bool readOnOff(const char* text, bool* on) {
    *on = std::strcmp(text, kOn) == 0;
    return *on || std::strcmp(text, kOff) == 0;
}

// The colour a kind 2 Run carries, with the alpha of the colour it
// replaces; false when the call carries none.
inline bool readColour(int argc, void** argv, const float* old, float* rgba) {
    if (argc != 3 || !argv || !argv[0] || !argv[1] || !argv[2]) return false;
    for (int i = 0; i < 3; ++i) rgba[i] = *static_cast<float*>(argv[i]);
    rgba[3] = old ? old[3] : 1.0f;
    return true;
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

} // namespace kit
