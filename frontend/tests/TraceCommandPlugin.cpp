// A command plug-in as a third party would write one, built against the two
// public headers only: it traces the path marked in the scene from a start
// position the user picks on a slider, at the timer period named in its
// line of the command list. The front-end tests load it with dlopen.
#include <cstdio>
#include <cstdlib>

#include "fendal.h"
#include "korvex.h"

#define COMMAND_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// dqGetSelectType's code for a figure marked for a command.
constexpr unsigned kMarked = 3;
// Input kind: a number on a linear slider.
constexpr int kSliderInput = 4;
// Results of Run.
constexpr int kKeepAsking = -1, kDone = 0, kStartTimer = 2;

// Timer period in milliseconds from the configuration text; 0 keeps the
// scene's own.
int g_timerMs = 0;

unsigned markedPath() {
    const unsigned highest = dqGetHighestTag();
    for (unsigned t = 1; t < highest; ++t)
        if (dqGetClass(t) == dqCClassClPath && dqGetSelectType(t, nullptr) == kMarked) return t;
    return 0;
}

// Puts the tool where the trace stands, as the program's timer does.
void placeTool() {
    double position[6];
    int steps = 0;
    if (feGetCLTrace(position, &steps) != 0) feSetToolPos(position);
}

double rateOf(const char* text) {
    double percent = text ? std::strtod(text, nullptr) : 0.0;
    if (!(percent >= 0.0)) percent = 0.0;
    if (percent > 100.0) percent = 100.0;
    return percent / 100.0;
}

} // namespace

// Offered while the program is idle and exactly one path is marked.
COMMAND_EXPORT int Check(int mode, int* counts) {
    if (mode != 0 || !counts) return 1;
    return counts[1] == 1 ? 0 : 1;
}

COMMAND_EXPORT int GetTitle(const char* /*config*/, char* title, float* colour) {
    std::snprintf(title, 1024, "パスをトレース");
    colour[0] = 0.8f;
    colour[1] = 0.9f;
    colour[2] = 1.0f;
    return 0;
}

COMMAND_EXPORT int GetMessage(const char* config, char* prompt, char* defaultText) {
    g_timerMs = config ? std::atoi(config) : 0;
    std::snprintf(prompt, 1024, "開始位置 (%%)");
    std::snprintf(defaultText, 1024, "0;0;100;1"); // value, minimum, maximum, decimals
    return kSliderInput;
}

COMMAND_EXPORT int Run(int argc, void** argv) {
    if (argc != 2 || !argv || !argv[0] || !argv[1]) return kKeepAsking;
    const char* text = static_cast<const char*>(argv[0]);
    const bool dragging = *static_cast<const int*>(argv[1]) != 0;

    if (dragging) {
        // While the slider moves, a running trace follows it.
        if (feGetCLTrace(nullptr, nullptr) == 0) return kDone;
        feSetCLTraceRate(rateOf(text));
        placeTool();
        return kDone;
    }

    unsigned path = markedPath();
    if (path == 0) return kKeepAsking;
    feStartCLTrace(path);
    feSetCLTraceRate(rateOf(text));
    if (g_timerMs > 0) feSetMSecTimer(g_timerMs);
    feGoCLNextTrace();
    placeTool();
    // The traced path shows in the selection colour while it runs, and the
    // cutter is redrawn: the start may have changed its shift type.
    feSelectFigures(1, &path);
    feSetRefreshedFigure(dqGetParamTag(22) + 1);
    feSetStatusType(2);
    return kStartTimer;
}
