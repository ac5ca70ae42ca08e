#include "MenuBuilder.h"

#include "../commands/CommandActions.h"

#include <QAction>
#include <QMenu>

QMenu* buildMenu(std::span<const MenuEntry> entries, CommandActions& actions, QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const MenuEntry& entry : entries) {
        if (entry.command == 0 && !entry.title) {
            menu->addSeparator();
        } else if (entry.command == 0) {
            QMenu* sub = buildMenu(entry.submenu, actions, menu);
            sub->setTitle(QString::fromUtf8(entry.title));
            menu->addMenu(sub);
        } else if (QAction* action = actions.action(entry.command)) {
            menu->addAction(action);
        }
    }
    return menu;
}
