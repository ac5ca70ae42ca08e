// The scene's own settings: the integer, real and colour lists with the
// default and the name of every entry, and the table of input file-type
// patterns.
//
// The default of an entry is written once, in the tables below: the session
// set-up fills its lists from them, and whoever reads an entry falls back on
// the same value when the list or the entry is missing (a scene file may
// carry shorter lists).
#pragma once

#include "korvex.h"

#include <numbers>

namespace DQ {

template <class Value> struct SettingDefault {
    unsigned entry; // the dqC*SettingEnum value, also the row's index
    const char* name;
    Value value;
};

struct ColorSettingDefault {
    unsigned entry;
    const char* name;
    float rgba[4];
};

namespace settings {
constexpr double deg(double d) { return d * std::numbers::pi / 180.0; }
} // namespace settings

inline constexpr SettingDefault<unsigned> kIntSettings[] = {
    {dqCIntSettingPathRapids, "path rapid moves", 0},
    {dqCIntSettingPathEndPoints, "path end points", 1},
    {dqCIntSettingTraceSteps, "trace steps", 10},
    {dqCIntSettingCuttingCheck, "cutting check", 0},
    {dqCIntSettingShankCheck, "shank check", 0},
    {dqCIntSettingHolderCheck, "holder check", 0},
    {dqCIntSettingSpare6, "spare 6", 0},
    {dqCIntSettingNcDialect, "NC dialect", 0},
    {dqCIntSettingNcUnits, "NC units", 0},
};

inline constexpr SettingDefault<double> kRealSettings[] = {
    {dqCRealSettingPathLineWidth, "path line width", 1.0},
    {dqCRealSettingPathPointSize, "path point size", 3.0},
    {dqCRealSettingLinearResolution, "linear resolution", 0.0001},
    {dqCRealSettingAngularResolution, "angular resolution", 0.0001},
    {dqCRealSettingArcStep, "arc step", settings::deg(10)},
    {dqCRealSettingRotaryStep, "rotary step", settings::deg(10)},
    {dqCRealSettingStartX, "start X", 0.0},
    {dqCRealSettingStartY, "start Y", 0.0},
    {dqCRealSettingStartZ, "start Z", 100.0},
    {dqCRealSettingStartA, "start A", 0.0},
    {dqCRealSettingStartB, "start B", 0.0},
    {dqCRealSettingStartC, "start C", 0.0},
    {dqCRealSettingLineWidth, "line width", 1.0},
    {dqCRealSettingPointSize, "point size", 3.0},
    {dqCRealSettingTracePeriod, "trace period", 0.1},
    {dqCRealSettingShapeTolerance, "shape tolerance", 0.01},
    {dqCRealSettingShortMove, "short move", 0.01},
    {dqCRealSettingShortRotaryMove, "short rotary move", settings::deg(0.01)},
    {dqCRealSettingRotaryTooLittle, "rotary too little", settings::deg(0.01)},
    {dqCRealSettingRotaryTooMuch, "rotary too much", settings::deg(50)},
    {dqCRealSettingPlaneNormalX, "plane normal X", 0.0},
    {dqCRealSettingPlaneNormalY, "plane normal Y", 0.0},
    {dqCRealSettingPlaneNormalZ, "plane normal Z", 1.0},
    {dqCRealSettingPlaneOffset, "plane offset", 0.0},
    {dqCRealSettingMarkerSize, "marker size", 5.0},
    {dqCRealSettingLinearTooLittle, "linear too little", 0.01},
    {dqCRealSettingLinearTooMuch, "linear too much", 50.0},
};

inline constexpr ColorSettingDefault kColorSettings[] = {
    {dqCColorSettingBase, "base", {1, 1, 1, 1}},
    {dqCColorSettingModel, "model", {0, 1, 1, 1}},
    {dqCColorSettingPath, "path", {0, 0, 1, 1}},
    {dqCColorSettingPathRapids, "path rapid moves", {0.1f, 0.1f, 0.1f, 1}},
    {dqCColorSettingPathEndPoints, "path end points", {1, 0.5f, 0.25f, 1}},
    {dqCColorSettingSpare5, "spare 5", {0.5f, 0, 1, 1}},
    {dqCColorSettingSpare6, "spare 6", {0, 0.5f, 0.5f, 1}},
    {dqCColorSettingCandidate, "pick candidate", {1, 1, 0, 1}},
    {dqCColorSettingSelected, "selected", {0, 1, 0, 1}},
    {dqCColorSettingBackground, "background", {0, 0, 0, 1}},
    {dqCColorSettingAlarm, "alarm", {1, 0, 0, 1}},
};

namespace settings {
template <class Row, unsigned N> constexpr bool inEntryOrder(const Row (&rows)[N], unsigned count) {
    if (N != count) return false;
    for (unsigned i = 0; i < N; ++i)
        if (rows[i].entry != i) return false;
    return true;
}
} // namespace settings
static_assert(settings::inEntryOrder(kIntSettings, dqCIntSettingCount));
static_assert(settings::inEntryOrder(kRealSettings, dqCRealSettingCount));
static_assert(settings::inEntryOrder(kColorSettings, dqCColorSettingCount));

constexpr unsigned kFileTypeCount = 21;

// New list blocks holding the defaults; null when out of memory.
void* newDefaultIntSettings();
void* newDefaultRealSettings();
void* newDefaultColorSettings();

// The session's entry, or the entry's default when the list or the entry is
// missing.
unsigned intSetting(dqCIntSettingEnum entry);
double realSetting(dqCRealSettingEnum entry);

// The name pattern of file type 0..20 (semicolon-separated wildcards).
const char* fileTypePattern(unsigned type);

} // namespace DQ
