// The file view pane: a toolbar with a refresh button, a folder tree in the
// upper half and, in the lower half, the files of the chosen folder that the
// program can load, with their short type names. A double-click loads the
// selected files into a scene whose undo history starts afresh; with Shift
// they are added to the scene as it is.
#pragma once

#include <QDockWidget>
#include <QStringList>

class CMainFrame;
class QFileSystemModel;
class QTableWidget;
class QTimer;
class QTreeView;

class CFileView : public QDockWidget {
    Q_OBJECT
public:
    // Command ids of the pane: the toolbar's refresh and the list's two
    // double-click flows.
    enum Command { Refresh = 189, LoadSelected = 32891, AddSelected = 32892 };

    CFileView(CMainFrame& frame, const QString& startFolder);

    QString folder() const { return m_folder; }
    // Selects folder in the tree (its parents expanded) and fills the list.
    void selectFolder(const QString& folder);
    void runCommand(int command);
    // The rows of the list: names and short type names, in order.
    QStringList names() const;
    QStringList types() const;
    // Selects the rows of the given names (the others are deselected).
    void selectNames(const QStringList& names);
    QTableWidget* fileList() const { return m_list; }
    QTreeView* folderTree() const { return m_tree; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    // Scrolls the chosen folder into the middle of the tree.
    void keepFolderInSight();
    QStringList selectedPaths() const;
    void showListMenu(const QPoint& pos);

    CMainFrame& m_frame;
    QString m_folder;
    QFileSystemModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QTableWidget* m_list = nullptr;
    QTimer* m_scrollTimer = nullptr;
};
