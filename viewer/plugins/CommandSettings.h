// The settings the command host keeps between runs, all in one place:
// the entry "DialogPos" of the group "Settings", "%d:%d:%d:%d" with the
// list dialog's x and y and the question dialog's x and y, relative to the
// main window's top-left.
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

struct DialogPositions {
    QPoint list{100, 100};
    QPoint question{100, 100};
};

// "x:y:x:y" (a trailing ":" and blanks allowed); nothing unless all four
// numbers are there and fit an int.
std::optional<DialogPositions> parseDialogPositions(const QString& text);
QString formatDialogPositions(const DialogPositions& positions);

// The stored positions, or the defaults.
DialogPositions readDialogPositions();
void writeDialogPositions(const DialogPositions& positions);
