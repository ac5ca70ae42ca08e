#include "MenuBuilder.h"

#include "../commands/CommandActions.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// An entry with a title of its own shows that title, not the action's
// text, so it is an action of the menu that forwards to the command's.
QAction* titledEntry(const MenuEntry& entry, QAction* command, QMenu* menu) {
    auto* item = new QAction(QString::fromUtf8(entry.title), menu);
    item->setData(entry.command);
    item->setObjectName(QStringLiteral("menuCommand%1").arg(entry.command));
    item->setIcon(command->icon());
    auto mirror = [item, command] {
        item->setEnabled(command->isEnabled());
        item->setCheckable(command->isCheckable());
        item->setChecked(command->isChecked());
    };
    mirror();
    QObject::connect(menu, &QMenu::aboutToShow, item, mirror);
    QObject::connect(command, &QAction::changed, item, mirror);
    // trigger() toggles the command's own check mark; the entry's mark is
    // set again from the command once that has run.
    QObject::connect(item, &QAction::triggered, command, [command, mirror] {
        command->trigger();
        mirror();
    });
    return item;
}

// A command entry that also carries a submenu (print with its kinds of
// printing): pointing at it opens the submenu, clicking it runs the
// command, as a split menu item does.
class SplitItemClick : public QObject {
public:
    SplitItemClick(QMenu* menu, QAction* item, QAction* command)
        : QObject(menu), m_menu(menu), m_item(item), m_command(command) {
        menu->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton ||
            m_menu->actionAt(mouse->position().toPoint()) != m_item || !m_command->isEnabled())
            return false;
        // Close the whole chain of menus first, as a normal entry does.
        QWidget* top = m_menu;
        while (auto* parentMenu = qobject_cast<QMenu*>(top->parentWidget())) top = parentMenu;
        top->close();
        m_menu->close();
        m_command->trigger();
        return true;
    }

private:
    QMenu* m_menu;
    QAction* m_item;
    QAction* m_command;
};

} // namespace

QMenu* buildMenu(std::span<const MenuEntry> entries, CommandActions& actions, QWidget* parent) {
    auto* menu = new QMenu(parent);
    // The mirrored states are refreshed before the entries appear.
    for (const MenuEntry& entry : entries) {
        if (entry.command == 0 && !entry.title) {
            menu->addSeparator();
            continue;
        }
        if (entry.command == 0) {
            QMenu* submenu = buildMenu(entry.submenu, actions, menu);
            submenu->setTitle(QString::fromUtf8(entry.title));
            menu->addMenu(submenu);
            continue;
        }
        QAction* command = actions.action(entry.command);
        if (!command) continue; // an id outside the table has nothing to run
        if (!entry.submenu.empty()) {
            QMenu* submenu = buildMenu(entry.submenu, actions, menu);
            submenu->setTitle(entry.title ? QString::fromUtf8(entry.title) : command->text());
            submenu->setIcon(command->icon());
            submenu->setObjectName(QStringLiteral("submenu%1").arg(entry.command));
            QAction* item = menu->addMenu(submenu);
            item->setData(entry.command);
            auto mirror = [item, command] { item->setEnabled(command->isEnabled()); };
            mirror();
            QObject::connect(menu, &QMenu::aboutToShow, item, mirror);
            new SplitItemClick(menu, item, command);
            continue;
        }
        menu->addAction(entry.title ? titledEntry(entry, command, menu) : command);
    }
    return menu;
}
