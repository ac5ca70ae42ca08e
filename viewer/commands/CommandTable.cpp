/*
 * Holds the one static table of command rows together with the enable and check rules they point
 * to, and answers lookups by id. Every rule is a pure function of CommandState, so whether a
 * command is enabled or checked depends on nothing but the state passed in. commandEnabled and
 * commandChecked find the row by linear search and then apply its rules; an id missing from the
 * table counts as disabled and uncheckable. CommandActions builds its actions in the order of
 * these rows.
 */
#include "CommandTable.h"

#include "../resources/StringTable.h"
#include "CommandHandlers.h"
#include "CommandIds.h"

#include <algorithm>

namespace {

// [SECTION] Enable rules --------------------------------------------------

bool always(const CommandState&) { return true; }
// Used by the clipboard rows; those rows also have no handler, so commandEnabled rejects them on
// either count.
bool never(const CommandState&) { return false; }
// Files and initialise wait while the command list is open.
bool belowCommandList(const CommandState& s) { return s.status < status::CommandList; }
// New also waits for the plug-ins to load.
bool newAllowed(const CommandState& s) {
    // Example: PluginLoading (5) gives false; a settings-list status such as 1005 gives false
    // because it is not below CommandList (1000); Idle (0) or FileJob (4) gives true.
    return s.status != status::PluginLoading && s.status < status::CommandList;
}
// Same condition as newAllowed, so Do stays enabled while a file job runs (4) or has finished (6),
// the statuses in which its label is DoStop.
bool doAllowed(const CommandState& s) {
    return s.status != status::PluginLoading && s.status < status::CommandList;
}
// Each needs both the front end's flag and Idle status: with undo available during a trace (status
// 1 or 2), Undo stays disabled.
bool undoAllowed(const CommandState& s) { return s.undoAvailable && s.status == status::Idle; }
bool redoAllowed(const CommandState& s) { return s.redoAvailable && s.status == status::Idle; }
// Guards the check and the settings lists; settingsList itself also returns unless the status is
// Idle.
bool idleOnly(const CommandState& s) { return s.status == status::Idle; }
// True for status 1 and 2 only.
bool whileTracing(const CommandState& s) { return status::tracing(s.status); }

// [SECTION] Check rules ---------------------------------------------------

int cutter(const CommandState& s) { return s.cutter; }
// Each display rule turns its bool into 1 or 0 for commandChecked.
int holder(const CommandState& s) { return s.holder; }
int spindle(const CommandState& s) { return s.spindle; }
int origin(const CommandState& s) { return s.origin; }
int coordinateSystem(const CommandState& s) { return s.coordinateSystem; }
int gradation(const CommandState& s) { return s.gradation; }
int viewSize(const CommandState& s) { return s.viewSize; }
// index picks a slot of CommandState::filters and any nonzero value counts as checked; with the
// default {0,0,1,1,1,1,1,1}, FilterColour (slot 0) starts unchecked and FilterShapes (slot 2)
// checked. Slots do not follow the row order: FilterOrigin reads slot 4, FilterCutter slot 5.
template <int index> int filter(const CommandState& s) { return s.filters[index] != 0; }
// mode follows CommandState's numbering (0 select, 1 move, 2 rotate, 3 zoom), not the order of the
// ids: MouseRotate (32799) is checked at mode 2, MouseMove (32800) at mode 1.
template <int mode> int mouse(const CommandState& s) { return s.mouseMode == mode; }
int fileView(const CommandState& s) { return s.fileView; }
int output(const CommandState& s) { return s.output; }
int statusBar(const CommandState& s) { return s.statusBar; }
int split(const CommandState& s) { return s.split; }
// style is compared with the whole id, so with the default 216 only the row with id 216 is
// checked, and a style outside 210 to 218 checks none.
template <int style> int look(const CommandState& s) { return s.style == style; }

// [SECTION] The table -------------------------------------------------------

using namespace handlers;
// Aliases for the scope column of the rows below.
constexpr KeyScope W = KeyScope::Window;
constexpr KeyScope V = KeyScope::View;

// Labels come from the string table where the ribbon names one; the texts
// beside them are for commands that only have keys or menu entries.
constexpr CommandRow kRows[] = {
    // Files and the application
    {cmd::FileNew, 262, nullptr, "Ctrl+N", W, newAllowed, nullptr, fileNew},
    {cmd::FileOpen, 263, nullptr, "Ctrl+O", W, belowCommandList, nullptr, fileOpen},
    {cmd::FileSave, 264, nullptr, "Ctrl+S", W, belowCommandList, nullptr, fileSave},
    {cmd::FileSaveAs, 265, nullptr, "", W, belowCommandList, nullptr, fileSaveAs},
    {cmd::FileImport, 0, "インポート(&I)...", "Ctrl+I", W, belowCommandList, nullptr, fileImport},
    {cmd::FileInitialise, 112, nullptr, "", W, belowCommandList, nullptr, fileInitialise},
    {cmd::FilePrint, 266, nullptr, "Ctrl+P", W, always, nullptr, print},
    {cmd::FilePrintDirect, 268, nullptr, "", W, always, nullptr, print},
    {cmd::FilePrintPreview, 269, nullptr, "", W, always, nullptr, print},
    {cmd::FilePrintSetup, 270, nullptr, "", W, always, nullptr, print},
    {cmd::AppExit, 273, nullptr, "", W, always, nullptr, appExit},
    {cmd::AppAbout, 0, "バージョン情報(&A)...", "", W, always, nullptr, appAbout},
    {cmd::Help, 0, "ヘルプ", "", W, always, nullptr, help},
    {cmd::HelpFinder, 0, "ヘルプ", "F1", W, always, nullptr, help},
    {cmd::ContextHelp, 0, "ヘルプ", "Shift+F1", W, always, nullptr, help},
    {cmd::NextPane, 0, "次のペイン", "F6", W, always, nullptr, switchPane},
    {cmd::PrevPane, 0, "前のペイン", "Shift+F6", W, always, nullptr, switchPane},
    {cmd::EditCopy, 0, "コピー", "Ctrl+C; Ctrl+Ins", V, never, nullptr, nullptr},
    {cmd::EditCut, 0, "切り取り", "Ctrl+X; Shift+Del", V, never, nullptr, nullptr},
    {cmd::EditPaste, 0, "貼り付け", "Ctrl+V; Shift+Ins", V, never, nullptr, nullptr},

    // Editing
    {cmd::Do, 102, nullptr, "Return; Enter", V, doAllowed, nullptr, doCommand},
    {cmd::Undo, 103, nullptr, "Ctrl+Z; Alt+Backspace", W, undoAllowed, nullptr, undo},
    {cmd::Redo, 104, nullptr, "Ctrl+Y", W, redoAllowed, nullptr, redo},
    {cmd::Fit, 129, nullptr, "Ctrl+F", W, always, nullptr, fit},
    {cmd::Refresh, 130, nullptr, "Ctrl+R", W, always, nullptr, refresh},

    // Display toggles
    {cmd::ShowCutter, 119, nullptr, "", W, always, cutter, toggleDisplay},
    {cmd::ShowHolder, 120, nullptr, "", W, always, holder, toggleDisplay},
    {cmd::ShowSpindle, 0, "マシニングセンタ", "", W, always, spindle, toggleDisplay},
    {cmd::ShowOrigin, 124, nullptr, "", W, always, origin, toggleDisplay},
    {cmd::ShowCoordinateSystem, 125, nullptr, "", W, always, coordinateSystem, toggleDisplay},
    {cmd::ShowGradation, 170, nullptr, "", W, always, gradation, toggleDisplay},
    {cmd::ShowViewSize, 171, nullptr, "", W, always, viewSize, toggleDisplay},

    // Panes and window
    {cmd::ShowFileView, 105, nullptr, "", W, always, fileView, togglePane},
    {cmd::ShowOutput, 108, nullptr, "", W, always, output, togglePane},
    {cmd::ShowStatusBar, 289, nullptr, "", W, always, statusBar, togglePane},
    {cmd::SplitView, 131, nullptr, "", W, always, split, splitView},

    // Pick filters
    {cmd::FilterShapes, 147, nullptr, "", W, always, filter<2>, toggleFilter},
    {cmd::FilterPaths, 148, nullptr, "", W, always, filter<3>, toggleFilter},
    {cmd::FilterCutter, 119, nullptr, "", W, always, filter<5>, toggleFilter},
    {cmd::FilterHolder, 120, nullptr, "", W, always, filter<6>, toggleFilter},
    {cmd::FilterOrigin, 124, nullptr, "", W, always, filter<4>, toggleFilter},
    {cmd::FilterSpindle, 149, nullptr, "", W, always, filter<7>, toggleFilter},
    {cmd::FilterColour, 150, nullptr, "", W, always, filter<0>, toggleFilter},

    // Mouse modes
    {cmd::MouseSelect, 142, nullptr, "", W, always, mouse<0>, mouseMode},
    {cmd::MouseMove, 144, nullptr, "", W, always, mouse<1>, mouseMode},
    {cmd::MouseRotate, 143, nullptr, "", W, always, mouse<2>, mouseMode},
    {cmd::MouseZoom, 145, nullptr, "", W, always, mouse<3>, mouseMode},

    // Standard views
    {cmd::ViewTop, 133, nullptr, "Ctrl+Alt+T", W, always, nullptr, standardView},
    {cmd::ViewFront, 134, nullptr, "Ctrl+Alt+F", W, always, nullptr, standardView},
    {cmd::ViewLeft, 135, nullptr, "Ctrl+Alt+L", W, always, nullptr, standardView},
    {cmd::ViewRight, 136, nullptr, "Ctrl+Alt+R", W, always, nullptr, standardView},
    {cmd::ViewBack, 137, nullptr, "Ctrl+Alt+B", W, always, nullptr, standardView},
    {cmd::ViewBottom, 138, nullptr, "Ctrl+Alt+O", W, always, nullptr, standardView},
    {cmd::ViewToolAxis, 139, nullptr, "Ctrl+Alt+C", W, always, nullptr, standardView},

    // Screen rotations
    {cmd::TurnLeft, 163, nullptr, "", W, always, nullptr, screenRotation},
    {cmd::TurnRight, 164, nullptr, "", W, always, nullptr, screenRotation},
    {cmd::TurnForward, 165, nullptr, "", W, always, nullptr, screenRotation},
    {cmd::TurnBackward, 166, nullptr, "", W, always, nullptr, screenRotation},
    {cmd::TurnCounterClockwise, 167, nullptr, "", W, always, nullptr, screenRotation},
    {cmd::TurnClockwise, 168, nullptr, "", W, always, nullptr, screenRotation},
    {cmd::TurnLeftKey, 163, nullptr, "Shift+Left", V, always, nullptr, screenRotation},
    {cmd::TurnRightKey, 164, nullptr, "Shift+Right", V, always, nullptr, screenRotation},
    {cmd::TurnForwardKey, 165, nullptr, "Shift+Down", V, always, nullptr, screenRotation},
    {cmd::TurnBackwardKey, 166, nullptr, "Shift+Up", V, always, nullptr, screenRotation},
    {cmd::TurnCounterClockwiseKey1, 167, nullptr, "Ctrl+Down", V, always, nullptr, screenRotation},
    {cmd::TurnCounterClockwiseKey2, 167, nullptr, "Ctrl+Left", V, always, nullptr, screenRotation},
    {cmd::TurnClockwiseKey1, 168, nullptr, "Ctrl+Right", V, always, nullptr, screenRotation},
    {cmd::TurnClockwiseKey2, 168, nullptr, "Ctrl+Up", V, always, nullptr, screenRotation},

    // Trace keys
    {cmd::TraceNext, 0, "トレース: 次へ", "Right", V, whileTracing, nullptr, trace},
    {cmd::TraceBack, 0, "トレース: 戻る", "Left", V, whileTracing, nullptr, trace},
    {cmd::TraceFaster, 0, "トレース: 速く", "Up", V, whileTracing, nullptr, trace},
    {cmd::TraceSlower, 0, "トレース: 遅く", "Down", V, whileTracing, nullptr, trace},
    {cmd::TraceStop, 0, "トレース: 停止", "Space", V, whileTracing, nullptr, trace},

    // The whole-program check
    {cmd::ProgramCheck, str::ProgramCheck, nullptr, "", W, idleOnly, nullptr, programCheck},

    // Settings lists
    {cmd::ListInputFiles, 152, nullptr, "", W, idleOnly, nullptr, settingsList},
    {cmd::ListInitialShapes, 153, nullptr, "", W, idleOnly, nullptr, settingsList},
    {cmd::ListInitialPaths, 154, nullptr, "", W, idleOnly, nullptr, settingsList},
    {cmd::ListParts, 149, nullptr, "", W, idleOnly, nullptr, settingsList},
    {cmd::ListTrace, 159, nullptr, "", W, idleOnly, nullptr, settingsList},
    {cmd::ListOther, 160, nullptr, "", W, idleOnly, nullptr, settingsList},

    // Visual styles; the names describe the look, they name no product
    {210, 0, "クラシック", "", W, always, look<210>, visualStyle},
    {211, 0, "フラット", "", W, always, look<211>, visualStyle},
    {212, 0, "システム", "", W, always, look<212>, visualStyle},
    {213, 0, "ブルーグレー", "", W, always, look<213>, visualStyle},
    {214, 0, "グレー", "", W, always, look<214>, visualStyle},
    {215, 0, "ブルー", "", W, always, look<215>, visualStyle},
    {216, 0, "ブラック", "", W, always, look<216>, visualStyle},
    {217, 0, "シルバー", "", W, always, look<217>, visualStyle},
    {218, 0, "アクア", "", W, always, look<218>, visualStyle},
};

} // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const CommandRow> commandTable() { return kRows; }

// Linear search over the rows: the first row with a matching id wins, and null comes back when
// none matches.
const CommandRow* findCommand(int id) {
    auto it = std::find_if(std::begin(kRows), std::end(kRows),
                           [id](const CommandRow& r) { return r.id == id; });
    return it == std::end(kRows) ? nullptr : &*it;
}

bool commandEnabled(int id, const CommandState& state) {
    const CommandRow* row = findCommand(id);
    // A row without handler is disabled whatever its rule says, so no rule has to repeat that
    // case.
    return row && row->run && row->enabled(state);
}

int commandChecked(int id, const CommandState& state) {
    const CommandRow* row = findCommand(id);
    // -1 both for an unknown id and for a row whose checked pointer is null.
    return row && row->checked ? row->checked(state) : -1;
}

// Example: status 4 (FileJob) or 6 (JobFinished) gives str::DoStop; 0, 5 or any command-list
// status gives str::DoRun.
int doLabelString(const CommandState& state) {
    return state.status == status::FileJob || state.status == status::JobFinished ? str::DoStop
                                                                                  : str::DoRun;
}
