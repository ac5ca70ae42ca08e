// One QAction per row of the command table: the ribbon, the menus and the
// keys all trigger these, and update() brings their enabled state, check
// marks and changing labels in line with the command state.
#pragma once

#include "CommandState.h"

#include <QObject>
#include <map>

class QAction;
class QWidget;
class CMainFrame;

class CommandActions : public QObject {
    Q_OBJECT
public:
    // Window-scope keys are added to window, view-scope keys to viewArea.
    CommandActions(CMainFrame& frame, QWidget* window, QWidget* viewArea);

    // The action of id; null for an id outside the table.
    QAction* action(int id) const;
    // Applies the rules of every row to state.
    void update(const CommandState& state);

signals:
    // Emitted after update(): widgets that show more than an action can
    // (the Do button's changing label) follow it.
    void updated(const CommandState& state);

private:
    CMainFrame& m_frame;
    std::map<int, QAction*> m_actions;
};
