// The command handlers do nothing here: the ribbon's test only watches
// which ids the widgets send through the command actions.
#include "commands/CommandHandlers.h"

namespace handlers {
void fileNew(CMainFrame&, int) {}
void fileOpen(CMainFrame&, int) {}
void fileSave(CMainFrame&, int) {}
void fileSaveAs(CMainFrame&, int) {}
void fileImport(CMainFrame&, int) {}
void fileInitialise(CMainFrame&, int) {}
void print(CMainFrame&, int) {}
void appExit(CMainFrame&, int) {}
void appAbout(CMainFrame&, int) {}
void help(CMainFrame&, int) {}
void doCommand(CMainFrame&, int) {}
void undo(CMainFrame&, int) {}
void redo(CMainFrame&, int) {}
void fit(CMainFrame&, int) {}
void refresh(CMainFrame&, int) {}
void settingsList(CMainFrame&, int) {}
void programCheck(CMainFrame&, int) {}
void toggleDisplay(CMainFrame&, int) {}
void toggleFilter(CMainFrame&, int) {}
void mouseMode(CMainFrame&, int) {}
void standardView(CMainFrame&, int) {}
void screenRotation(CMainFrame&, int) {}
void trace(CMainFrame&, int) {}
void togglePane(CMainFrame&, int) {}
void splitView(CMainFrame&, int) {}
void switchPane(CMainFrame&, int) {}
void visualStyle(CMainFrame&, int) {}
} // namespace handlers
