/*
 * Builds the output pane as a tab control with its tabs at the bottom, holding three COutputList
 * widgets indexed by the List enum. Each list builds a fresh context menu on each right-click, and
 * the menu's actions route their command id back through runCommand. append adds a line to one
 * list and keeps it in sight. A list's hide request moves focus to the pane's parent and then
 * hides the whole pane.
 */
#include "COutputWnd.h"

#include "../resources/StringTable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>

COutputList::COutputList(QWidget* parent) : QListWidget(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
}

QStringList COutputList::lines() const {
    QStringList all;
    // Item texts are gathered in row order, one string per row.
    for (int i = 0; i < count(); ++i) all << item(i)->text();
    return all;
}

void COutputList::runCommand(int command) {
    switch (command) {
    case CopyOutput:
        // An empty list leaves the clipboard as it was; lines "a" and "b" are copied as "a\nb",
        // with no newline after the last.
        if (count() > 0) QApplication::clipboard()->setText(lines().join(QLatin1Char('\n')));
        break;
    case ClearOutput: clear(); break;
    case HideOutput: emit hideRequested(); break;
    default: break;
    }
}

void COutputList::contextMenuEvent(QContextMenuEvent* event) {
    // Menu 182.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu182"));
    // A new menu is parented to the list on every right-click, so it must delete itself when
    // closed or menus would pile up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const struct {
        int id;
        int text;
    } items[] = {{CopyOutput, str::CopyOutput},
                 {ClearOutput, str::ClearOutput},
                 {HideOutput, str::HideOutput}};
    for (const auto& item : items) {
        QAction* action = menu->addAction(orvaneString(item.text));
        // The command id rides on the action so that action() can find it again below.
        action->setData(item.id);
        // The id is captured by value because item is only the loop variable.
        connect(action, &QAction::triggered, this, [this, id = item.id] { runCommand(id); });
    }
    // Copy and clear are disabled on an empty list; hide always stays enabled.
    action(menu, CopyOutput)->setEnabled(count() > 0);
    action(menu, ClearOutput)->setEnabled(count() > 0);
    menu->popup(event->globalPos());
}

// Returns the first action whose data equals id, or null; the ids asked for above are always among
// those just added.
QAction* COutputList::action(QMenu* menu, int id) {
    for (QAction* a : menu->actions())
        if (a->data().toInt() == id) return a;
    return nullptr;
}

COutputWnd::COutputWnd(QWidget* parent) : QDockWidget(orvaneString(str::OutputTitle), parent) {
    setObjectName(QStringLiteral("pane149"));
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true); // flat tabs
    m_tabs->setTabPosition(QTabWidget::South);
    const int titles[3] = {str::OutputFiles, str::OutputPositions, str::OutputErrors};
    for (int i = 0; i < 3; ++i) {
        m_lists[i] = new COutputList(m_tabs);
        // Object names run outputList2 to outputList4 for i = 0..2.
        m_lists[i]->setObjectName(QStringLiteral("outputList%1").arg(i + 2));
        m_lists[i]->setAccessibleName(orvaneString(titles[i]));
        m_tabs->addTab(m_lists[i], orvaneString(titles[i]));
        connect(m_lists[i], &COutputList::hideRequested, this, [this] {
            // Focus goes to the parent before the pane is hidden, so it doesn't stay in a hidden
            // widget.
            if (parentWidget()) parentWidget()->setFocus();
            hide();
        });
    }
    setWidget(m_tabs);
}

void COutputWnd::append(List which, const QString& line) {
    // which indexes m_lists directly, so it must be Files, Positions or Errors.
    m_lists[which]->addItem(line);
    // Scrolling after each append keeps the newest line visible.
    m_lists[which]->scrollToBottom();
}

void COutputWnd::clearAll() {
    for (COutputList* list : m_lists) list->clear();
}
