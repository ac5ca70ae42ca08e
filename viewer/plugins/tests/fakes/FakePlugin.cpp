// A command plug-in for the host's tests, built in several variants:
//   FAKE_ACCEPTS    the one mode its Check accepts (-1: modes 0 to 3)
//   FAKE_NO_RUN     lacks "Run", so the host must not list it
//   FAKE_GARBAGE    writes a title without its zero, a colour that is no
//                   number and an input kind of 99
// Each line's configuration text is "title|red|green|blue|kind|default|result|action"
// (colour in 0..1). GetMessage remembers the line, Run logs what it got
// and returns the line's result; action "block" creates a block first,
// action "ask" makes the next question a text (after a result 5).
#include <orcommand.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <korvex.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fields(const char* config) {
    std::vector<std::string> out;
    std::string text = config ? config : "";
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        out.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    out.resize(8);
    return out;
}

std::vector<std::string> active = fields("");
std::string runLog;
int results[16];
int pendingResults = 0;
int nextKind = -1; // a kind the next GetMessage returns instead of the line's

} // namespace

extern "C" __attribute__((visibility("default"))) const char* fakeLog() { return runLog.c_str(); }
extern "C" __attribute__((visibility("default"))) void fakeClear() {
    runLog.clear();
    pendingResults = 0;
}
// Results for the next Run calls, before the line's own.
extern "C" __attribute__((visibility("default"))) void fakeQueueResult(int result) {
    if (pendingResults < 16) results[pendingResults++] = result;
}

OR_COMMAND_EXPORT int Check(int mode, int* counts) {
    (void)counts;
    if (FAKE_ACCEPTS < 0) return mode >= 0 && mode <= 3 ? 0 : 1;
    return mode == FAKE_ACCEPTS ? 0 : 1;
}

OR_COMMAND_EXPORT int GetTitle(const char* config, char* title, float* colour) {
#ifdef FAKE_GARBAGE
    (void)config;
    std::memset(title, 'G', OR_COMMAND_TEXT_SIZE);
    colour[0] = NAN;
    colour[1] = -3.0f;
    colour[2] = 1e30f;
#else
    const std::vector<std::string> f = fields(config);
    std::snprintf(title, OR_COMMAND_TEXT_SIZE, "%s", f[0].c_str());
    for (int i = 0; i < 3; ++i) colour[i] = std::strtof(f[std::size_t(i) + 1].c_str(), nullptr);
#endif
    return 0;
}

OR_COMMAND_EXPORT int GetMessage(const char* config, char* prompt, char* defaultText) {
    active = fields(config);
    std::snprintf(prompt, OR_COMMAND_TEXT_SIZE, "%s?", active[0].c_str());
#ifdef FAKE_GARBAGE
    std::memset(defaultText, 'D', OR_COMMAND_TEXT_SIZE);
    return 99;
#else
    std::snprintf(defaultText, OR_COMMAND_TEXT_SIZE, "%s", active[5].c_str());
    const int kind = nextKind >= 0 ? nextKind : std::atoi(active[4].c_str());
    nextKind = -1;
    return kind;
#endif
}

#ifndef FAKE_NO_RUN
OR_COMMAND_EXPORT int Run(int argc, void** argv) {
    runLog += active[0] + ":" + std::to_string(argc);
    if (argc == 2)
        runLog += std::string(":") + static_cast<char*>(argv[0]) + ":" +
                  std::to_string(*static_cast<int*>(argv[1]));
    if (argc == 1) runLog += std::string(":") + static_cast<char*>(argv[0]);
    if (argc == 3)
        for (int i = 0; i < 3; ++i)
            runLog += ":" + std::to_string(int(std::lround(*static_cast<float*>(argv[i]) * 255)));
    runLog += "\n";
    if (active[7] == "block") dqCreateBlock(10, 20, 30);
    if (active[7] == "ask") nextKind = orInputTextApply;
    if (pendingResults > 0) {
        const int result = results[0];
        std::memmove(results, results + 1, sizeof(int) * std::size_t(--pendingResults));
        return result;
    }
    return std::atoi(active[6].c_str());
}
#endif
