// The output pane: a flat tab control with three lists, "ファイル" (the
// files the file view queued), "位置" (point picks) and "エラー" (files that
// could not be loaded). Each list's context menu copies its lines, clears
// them or hides the pane.
#pragma once

#include <QDockWidget>
#include <QListWidget>
#include <QStringList>

class QMenu;
class QTabWidget;

// One list of the pane with its context menu.
class COutputList : public QListWidget {
    Q_OBJECT
public:
    // The commands of the context menu.
    enum Command { CopyOutput = 57634, ClearOutput = 57632, HideOutput = 149 };
    explicit COutputList(QWidget* parent);
    QStringList lines() const;
    void runCommand(int command);

signals:
    void hideRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static QAction* action(QMenu* menu, int id);
};

class COutputWnd : public QDockWidget {
    Q_OBJECT
public:
    enum List { Files = 0, Positions = 1, Errors = 2 };
    explicit COutputWnd(QWidget* parent);

    void append(List list, const QString& line);
    void clearAll();
    COutputList* list(List which) const { return m_lists[which]; }
    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs = nullptr;
    COutputList* m_lists[3] = {};
};
