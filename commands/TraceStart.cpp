// "トレース開始": traces the one path marked for the command; the program's
// trace timer then moves the tool along it.
#include "kit/CommandKit.h"

OR_COMMAND_EXPORT int Check(int mode, int* counts) {
    return mode == orModeIdle && counts && counts[orCountPaths] == 1 ? 0 : 1;
}

OR_COMMAND_EXPORT int GetTitle(const char*, char* title, float* colour) {
    kit::copyText(title, "トレース開始");
    colour[0] = 0.55f;
    colour[1] = 0.85f;
    colour[2] = 0.55f;
    return 0;
}

OR_COMMAND_EXPORT int GetMessage(const char*, char* prompt, char* defaultText) {
    kit::copyText(prompt, "");
    kit::copyText(defaultText, "");
    return orInputNone;
}

OR_COMMAND_EXPORT int Run(int, void**) {
    const std::vector<unsigned> paths = kit::marked(dqCClassClPath);
    if (paths.size() != 1) return orResultFinished;
    // The path goes back to its normal colour; tracing is no edit.
    feFreeSelectedFigure(0);
    feStartCLTrace(paths.front());
    if (feGetCLTrace(nullptr, nullptr) == 0) return orResultIdle;
    feSetStatusType(orModeTraceRunning);
    return orResultTrace;
}
