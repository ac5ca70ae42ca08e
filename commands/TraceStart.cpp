// "トレース開始": traces the one path marked for the command; the program's
// trace timer then moves the tool along it.
#include "kit/LineCommand.h"

namespace {

const kit::Line kLines[] = {{"start", "トレース開始", {0.55f, 0.85f, 0.55f}}};

bool onePath(int mode, const int* counts) {
    return mode == orModeIdle && counts && counts[orCountPaths] == 1;
}

int ask(const kit::Line&, char*) { return orInputNone; }

int run(const kit::Line&, int, void**) {
    const std::vector<unsigned> paths = kit::marked(dqCClassClPath);
    if (paths.size() != 1) return orResultFinished;
    // The path goes back to its normal colour; tracing is no edit.
    feFreeSelectedFigure(0);
    feStartCLTrace(paths.front());
    if (feGetCLTrace(nullptr, nullptr) == 0) return orResultIdle;
    feSetStatusType(orModeTraceRunning);
    return orResultTrace;
}

} // namespace

const kit::LineCommand kit::command = {.lines = kLines, .applies = onePath, .ask = ask, .run = run};
