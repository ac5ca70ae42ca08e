// Handlers of the editing commands: Do, undo and redo, fit, refresh and the
// settings lists.
#include "../commands/CommandState.h"
#include "../frame/CMainFrame.h"
#include "../view/COrvaneView.h"
#include "CommandHandlers.h"
#include "CommandIds.h"

#include <fendal.h>

namespace handlers {

// Status 0 to 3 (idle, either trace state, tool placement) clears the selection colour and opens
// the command list; FileJob cancels the jobs; any other status only redraws.
void doCommand(CMainFrame& frame, int) {
    const int st = feGetStatusType();
    if (st <= status::ToolPlacement) {
        feClearSelectColor();
        frame.openCommandList();
    } else if (st == status::FileJob) {
        frame.cancelJobs();
    }
    frame.updateAllViews();
}

// Undo and redo act only in Idle status and free the selected figure first; the views are redrawn
// in every case.
void undo(CMainFrame& frame, int) {
    if (feGetStatusType() == status::Idle) {
        feFreeSelectedFigure(0);
        feUndo();
    }
    frame.updateAllViews();
}

void redo(CMainFrame& frame, int) {
    if (feGetStatusType() == status::Idle) {
        feFreeSelectedFigure(0);
        feRedo();
    }
    frame.updateAllViews();
}

void fit(CMainFrame& frame, int) {
    if (COrvaneView* view = frame.activeView()) view->rebuildAndFit();
    // Runs even when there is no active view.
    feFreeRefreshedFigure();
}

void refresh(CMainFrame& frame, int) {
    if (feGetStatusType() == status::Idle) {
        feFreeSelectedFigure(0);
        frame.updateAllViews();
    }
    // Restores all eight pick filters from their base flags and returns to select mode whatever
    // the status; only the figure release and redraw wait for Idle.
    for (int i = 0; i < 8; ++i) feSetFilterFlag(i, feGetBaseFilterFlag(i));
    frame.setMouseMode(0);
}

void settingsList(CMainFrame& frame, int id) {
    if (feGetStatusType() != status::Idle) return;
    struct ListStatus {
        int command, status;
    };
    static constexpr ListStatus kLists[] = {
        {cmd::ListInputFiles, 1017}, {cmd::ListInitialShapes, 1001}, {cmd::ListInitialPaths, 1002},
        {cmd::ListParts, 1005},      {cmd::ListTrace, 1018},         {cmd::ListOther, 1004},
    };
    // Refresh runs while still Idle, so its figure release and redraw take place; every list
    // status is 1000 or above, which then disables the file commands.
    refresh(frame, cmd::Refresh);
    for (const ListStatus& list : kLists) {
        // An id not in kLists changes nothing beyond the refresh.
        if (list.command != id) continue;
        feSetStatusType(list.status);
        frame.openCommandList();
    }
}

} // namespace handlers
