// The handlers of the command table, grouped by topic in FileCommands.cpp,
// EditCommands.cpp, ViewCommands.cpp and WindowCommands.cpp. Each takes the
// main frame and the id it was invoked with, so that one handler serves a
// family of ids (the seven standard views, the display toggles...).
#pragma once

class CMainFrame;

namespace handlers {
// Files and the application
void fileNew(CMainFrame&, int);
void fileOpen(CMainFrame&, int);
void fileSave(CMainFrame&, int);
void fileSaveAs(CMainFrame&, int);
void fileImport(CMainFrame&, int);
void fileInitialise(CMainFrame&, int);
void print(CMainFrame&, int);
void appExit(CMainFrame&, int);
void appAbout(CMainFrame&, int);
void help(CMainFrame&, int);

// Editing
void doCommand(CMainFrame&, int);
void undo(CMainFrame&, int);
void redo(CMainFrame&, int);
void fit(CMainFrame&, int);
void refresh(CMainFrame&, int);
void settingsList(CMainFrame&, int);
void programCheck(CMainFrame&, int);

// The view
void toggleDisplay(CMainFrame&, int);
void toggleFilter(CMainFrame&, int);
void mouseMode(CMainFrame&, int);
void standardView(CMainFrame&, int);
void screenRotation(CMainFrame&, int);
void trace(CMainFrame&, int);

// The window
void togglePane(CMainFrame&, int);
void splitView(CMainFrame&, int);
void switchPane(CMainFrame&, int);
void visualStyle(CMainFrame&, int);
} // namespace handlers
