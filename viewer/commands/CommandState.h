// The small state every enable and check rule reads: what the front end
// reports (status type, undo and redo, display flags, pick filters) and what
// the window shows (mouse mode, panes, style). Rules are pure functions of
// it, so a table test can check every command in every status.
#pragma once

struct CommandState {
    int status = 0;
    bool undoAvailable = false;
    bool redoAvailable = false;
    bool cutter = true, holder = true, spindle = true, origin = true;
    bool coordinateSystem = true, gradation = true, viewSize = true;
    int filters[8] = {0, 0, 1, 1, 1, 1, 1, 1};
    int mouseMode = 0; // 0 select, 1 move, 2 rotate, 3 zoom
    bool fileView = true, output = true, statusBar = true;
    bool split = false;
    int style = 216;
};

// Status types of the front end, as the program gives them meaning.
namespace status {
constexpr int Idle = 0;
constexpr int TraceStopped = 1;
constexpr int TraceRunning = 2;
constexpr int ToolPlacement = 3;
constexpr int FileJob = 4;
constexpr int PluginLoading = 5;
constexpr int JobFinished = 6;
constexpr int CommandList = 1000;

inline bool tracing(int s) { return s == TraceStopped || s == TraceRunning; }
inline bool jobRunning(int s) { return s == FileJob || s == PluginLoading; }
} // namespace status
