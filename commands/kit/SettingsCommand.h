// A settings-list command library: one line for each setting it edits, in
// the settings list of its mode. The kit's four entry points
// (SettingsCommand.cpp, linked into the library) do the asking and the
// writing from the library's table, which it gives in its definition of
// kit::settingsList.
#pragma once

#include "CommandKit.h"

#include <span>

namespace kit {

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

// The table's rows by kind of setting.
constexpr Setting integer(const char* config, const char* title, unsigned index, double minimum) {
    return {config, title, Store::Int, index, 1, 1, minimum, 0};
}
constexpr Setting real(const char* config, const char* title, unsigned index, double minimum,
                       double scale = 1) {
    return {config, title, Store::Real, index, 1, scale, minimum, 0};
}
constexpr Setting colour(const char* config, const char* title, unsigned index) {
    return {config, title, Store::Colour, index, 1, 1, 0, 0};
}
constexpr Setting figureColour(const char* config, const char* title, int param) {
    return {config, title, Store::FigureColour, unsigned(param), 1, 1, 0, 0};
}
// count entries from index, those from rotaryFrom on shown scaled.
constexpr Setting values(const char* config, const char* title, unsigned index, unsigned count,
                         unsigned rotaryFrom, double scale) {
    return {config, title, Store::Values, index, count, scale, 0, rotaryFrom};
}

struct SettingsList {
    int mode; // the orCommandMode of the list
    std::span<const Setting> settings;
};

// Defined by each library.
extern const SettingsList settingsList;

} // namespace kit
