/*
 * Builds one QAction for every row of the command table, wires each to the run callback with its
 * id, and keeps them in a map by id. update() walks that map after each state change, and action()
 * lets other code fetch an action by its id.
 */
#include "CommandActions.h"

#include "../resources/StringTable.h"
#include "CommandIds.h"
#include "CommandTable.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include <utility>

namespace {

QString labelOf(const CommandRow& row) {
    // A nonzero string id is looked up and passed through labelWithoutKeyTip; 0 falls back to the
    // row's UTF-8 text.
    return row.labelString ? labelWithoutKeyTip(row.labelString) : QString::fromUtf8(row.text);
}

} // namespace

CommandActions::CommandActions(std::function<void(int)> run, QWidget* window, QWidget* viewArea)
    : QObject(window), m_run(std::move(run)) {
    for (const CommandRow& row : commandTable()) {
        auto* action = new QAction(labelOf(row), this);
        // FileNew's action, for example, is named command57600.
        action->setObjectName(QStringLiteral("command%1").arg(row.id));
        action->setData(row.id);
        action->setCheckable(row.checked != nullptr);
        const QString keys = QString::fromUtf8(row.keys);
        // Rows without keys are added to no widget and fire only through the ribbon and the menus
        // that use them.
        if (!keys.isEmpty()) {
            action->setShortcuts(QKeySequence::listFromString(keys));
            const bool inView = row.scope == KeyScope::View;
            // View-scope keys such as Space or the arrows fire only while the focus is inside
            // viewArea.
            action->setShortcutContext(inView ? Qt::WidgetWithChildrenShortcut
                                              : Qt::WindowShortcut);
            (inView ? viewArea : window)->addAction(action);
        }
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { m_run(id); });
        // emplace keeps the first action if an id were to repeat.
        m_actions.emplace(id, action);
    }
}

QAction* CommandActions::action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CommandActions::update(const CommandState& state) {
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(commandEnabled(id, state));
        const int checked = commandChecked(id, state);
        // -1 leaves actions without a check rule as they are.
        if (checked >= 0) action->setChecked(checked == 1);
    }
    if (QAction* doAction = action(cmd::Do)) doAction->setText(orvaneString(doLabelString(state)));
    emit updated(state);
}
