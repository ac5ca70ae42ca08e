// The command table: one row per command id with its label, keys, enable
// and check rules and the handler that runs it. The ribbon, the menus and
// the accelerators are built from these rows; nothing else knows what a
// command does.
#pragma once

#include "CommandState.h"

#include <span>

class CMainFrame;

enum class KeyScope {
    Window, // anywhere in the main window
    View,   // only while a 3-D view has the focus: arrows and Space must
            // keep working in the panes' lists and trees
};

struct CommandRow {
    int id;
    int labelString;  // string id of the label; 0 when text below is used
    const char* text; // label when the string table has none (UTF-8)
    const char* keys; // "; "-separated key sequences in Qt's portable form
    KeyScope scope;
    bool (*enabled)(const CommandState&);
    int (*checked)(const CommandState&); // null: the command has no check mark
    void (*run)(CMainFrame&, int id);    // null: the command is never enabled
};

std::span<const CommandRow> commandTable();
// The row of id, or null.
const CommandRow* findCommand(int id);
// The rule of the row, false for an unknown id or a row without handler.
bool commandEnabled(int id, const CommandState& state);
// 1 or 0 for a checkable command, -1 otherwise.
int commandChecked(int id, const CommandState& state);
// The label the user sees now: the Do button reads "中止" while a file job
// runs or has just finished.
int doLabelString(const CommandState& state);
