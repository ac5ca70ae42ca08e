// One QAction per row of the command table: the ribbon, the menus and the
// keys all trigger these, and update() brings their enabled state, check
// marks and changing labels in line with the command state.
#pragma once

#include "CommandState.h"

#include <QObject>
#include <functional>
#include <map>

class QAction;
class QWidget;

class CommandActions : public QObject {
    Q_OBJECT
public:
    // run executes a command by id (the main frame's runCommand); taking it
    // as a function keeps the actions free of the frame, so the ribbon and
    // its tests build without it. Window-scope keys are added to window,
    // view-scope keys to viewArea.
    CommandActions(std::function<void(int)> run, QWidget* window, QWidget* viewArea);

    // The action of id; null for an id outside the table.
    QAction* action(int id) const;
    // Applies the rules of every row to state.
    void update(const CommandState& state);

signals:
    // Emitted after update(): widgets that show more than an action can
    // (the Do button's changing label) follow it.
    void updated(const CommandState& state);

private:
    std::function<void(int)> m_run;
    std::map<int, QAction*> m_actions;
};
