/*
 * A dock pane for picking files. A folder tree over a QFileSystemModel lists only folders and
 * drives, and below it a table lists the files of the chosen folder whose type the front end can
 * name. Choosing a folder, whether by the user in the tree or through selectFolder, sets m_folder
 * and refills the table through fillList. Double-clicks, the context menu and the toolbar all end
 * in runCommand, which hands the selected paths to the document to load or add, or makes the tree
 * read its folders again.
 */
#include "CFileView.h"

#include "../document/COrvaneDoc.h"
#include "../frame/CMainFrame.h"
#include "../resources/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <fendal.h>

namespace {

// Double-clicks on the list arrive here so that Shift can be told apart.
class DoubleClickFilter : public QObject {
public:
    // The filter is parented to the list, so it is deleted with the list.
    DoubleClickFilter(QTableWidget* list, std::function<void(bool shift)> onDoubleClick)
        : QObject(list), m_list(list), m_onDoubleClick(std::move(onDoubleClick)) {}

protected:
    // A left double-click is always consumed here, so the table's own double-click handling never
    // runs.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const bool shift = mouse->modifiers() & Qt::ShiftModifier;
                // The row under the cursor is part of what is loaded, even
                // when the first click did not select it.
                const QModelIndex row = m_list->indexAt(mouse->position().toPoint());
                // A double-click below the last row loads nothing.
                if (!row.isValid()) return true;
                // A row that is already selected keeps the whole selection, so double-clicking one
                // of three selected rows loads all three. An unselected row replaces the
                // selection, or is added to it with Shift.
                if (!m_list->selectionModel()->isSelected(row))
                    m_list->selectionModel()->select(row,
                                                     (shift ? QItemSelectionModel::Select
                                                            : QItemSelectionModel::ClearAndSelect) |
                                                         QItemSelectionModel::Rows);
                m_onDoubleClick(shift);
                return true;
            }
        }
        // Every other event passes on unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* m_list;
    std::function<void(bool)> m_onDoubleClick;
};

// The controls sit in a 1-pixel frame of the button-shadow colour.
void frameControl(QFrame* control) {
    // A plain box frame draws its line in the WindowText colour, which is why that role is set to
    // Dark below.
    control->setFrameShape(QFrame::Box);
    control->setFrameShadow(QFrame::Plain);
    control->setLineWidth(1);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
    control->setPalette(palette);
}

} // namespace

CFileView::CFileView(CMainFrame& frame, const QString& startFolder)
    : QDockWidget(orvaneString(str::FileViewTitle), &frame), m_frame(frame) {
    setObjectName(QStringLiteral("pane133"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);

    // Toolbar 169.
    auto* toolbar = new QToolBar(body);
    toolbar->setObjectName(QStringLiteral("toolbar169"));
    toolbar->setIconSize(QSize(16, 16));
    QAction* refresh = toolbar->addAction(style()->standardIcon(QStyle::SP_BrowserReload),
                                          orvaneString(str::RefreshFolder));
    // The action carries its command id, as the context menu's actions do.
    refresh->setData(int(Refresh));
    connect(refresh, &QAction::triggered, this, [this] { runCommand(Refresh); });
    layout->addWidget(toolbar);

    auto* split = new QSplitter(Qt::Vertical, body);
    m_model = new QFileSystemModel(this);
    // Without QDir::Files the tree shows folders and drives only; the files go to the table.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(split);
    m_tree->setObjectName(QStringLiteral("folderTree126"));
    m_tree->setModel(m_model);
    // Hides every column after the name, such as size and date.
    for (int column = 1; column < m_model->columnCount(); ++column) m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setAccessibleName(orvaneString(str::FileViewTitle));
    // The model reads folders in the background and the tree gets its size
    // only when the window is laid out, so the chosen folder's row finds its
    // place late: until the user takes the tree in hand, new rows and a new
    // size scroll the folder into sight again, once the tree has laid them
    // out (rows come in bursts, hence the short wait).
    m_scrollTimer = new QTimer(this);
    m_scrollTimer->setSingleShot(true);
    m_scrollTimer->setInterval(30);
    connect(m_scrollTimer, &QTimer::timeout, this, &CFileView::keepFolderInSight);
    // Each inserted batch restarts the single-shot timer, so a burst of rows causes one scroll, 30
    // ms after its last batch.
    connect(m_model, &QAbstractItemModel::rowsInserted, m_scrollTimer, qOverload<>(&QTimer::start));
    // Resizes of the tree's viewport arrive in eventFilter below, which restarts the same timer.
    m_tree->viewport()->installEventFilter(this);
    frameControl(m_tree);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Only the user's choice counts: the model moves the current
                // index by itself when a folder beside it comes or goes.
                if (!m_tree->hasFocus()) return;
                const QString path = m_model->filePath(current);
                // An invalid index gives an empty path. The same folder again does not refill the
                // table.
                if (path.isEmpty() || path == m_folder) return;
                m_folder = path;
                fillList();
            });

    m_list = new QTableWidget(0, 2, split);
    m_list->setObjectName(QStringLiteral("fileList127"));
    m_list->setHorizontalHeaderLabels(
        {orvaneString(str::FileNameColumn), orvaneString(str::FileTypeColumn)});
    m_list->setColumnWidth(0, 200);
    m_list->setColumnWidth(1, 50);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    // The row height is the font height plus 6 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->setAccessibleName(orvaneString(str::FileNameColumn));
    frameControl(m_list);
    // Mouse events of a table go to its viewport, so the filter is installed there.
    m_list->viewport()->installEventFilter(new DoubleClickFilter(
        m_list, [this](bool shift) { runCommand(shift ? AddSelected : LoadSelected); }));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CFileView::showListMenu);
    split->addWidget(m_tree);
    split->addWidget(m_list);
    layout->addWidget(split, 1);
    setWidget(body);

    // Fills the table for the start folder even when the tree cannot find it yet.
    selectFolder(startFolder);
}

bool CFileView::eventFilter(QObject* watched, QEvent* event) {
    // The resize is not consumed; it only schedules another scroll.
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize) m_scrollTimer->start();
    return QDockWidget::eventFilter(watched, event);
}

void CFileView::keepFolderInSight() {
    // Once the tree has focus the user is steering it, so it is not scrolled. Only the chosen
    // folder's row is centred, and only while it is still the current row.
    if (m_tree->hasFocus()) return;
    const QModelIndex index = m_model->index(m_folder);
    if (index.isValid() && index == m_tree->currentIndex())
        m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// m_folder is set before setCurrentIndex. If the tree has focus, the currentChanged handler then
// sees the same path and does not fill the table a second time. The table is filled from the path
// even when the model has not found the folder yet.
void CFileView::selectFolder(const QString& folder) {
    const QString path = QDir(folder).absolutePath();
    const QModelIndex index = m_model->index(path);
    m_folder = path;
    if (index.isValid()) {
        m_tree->expand(m_model->index(QDir::rootPath()));
        // Expands every ancestor of the folder so that its row can be shown.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) m_tree->expand(up);
        m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    fillList();
}

void CFileView::fillList() {
    m_list->clearContents();
    m_list->setRowCount(0);
    // A folder that cannot be listed leaves the list empty.
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The file name goes to the front end as local 8-bit bytes.
        const QByteArray name = QFile::encodeName(entry.fileName());
        // A type without a short name (PDB) can be neither loaded nor
        // converted: it is not offered.
        const char* shortName = feGetFileTypeString(feGetFileType(name.constData()));
        if (!shortName) continue;
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, new QTableWidgetItem(entry.fileName()));
        m_list->setItem(row, 1, new QTableWidgetItem(QString::fromLatin1(shortName)));
    }
}

QStringList CFileView::names() const {
    QStringList out;
    // Column 0 holds the file names, in row order.
    for (int row = 0; row < m_list->rowCount(); ++row) out << m_list->item(row, 0)->text();
    return out;
}

QStringList CFileView::types() const {
    QStringList out;
    // Column 1 holds the front end's type short names, in row order.
    for (int row = 0; row < m_list->rowCount(); ++row) out << m_list->item(row, 1)->text();
    return out;
}

void CFileView::selectNames(const QStringList& wanted) {
    // The previous selection is cleared first. Names in wanted that have no row are ignored.
    m_list->clearSelection();
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (wanted.contains(m_list->item(row, 0)->text()))
            m_list->selectionModel()->select(m_list->model()->index(row, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
}

QStringList CFileView::selectedPaths() const {
    QStringList paths;
    const QDir dir(m_folder);
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (m_list->item(row, 0)->isSelected()) paths << dir.filePath(m_list->item(row, 0)->text());
    return paths;
}

void CFileView::runCommand(int command) {
    switch (command) {
    case Refresh: {
        // The tree reads the folders again and the folder is chosen anew.
        const QString folder = m_folder;
        // Clearing the root path and setting it again makes the model read the folders anew.
        m_model->setRootPath(QString());
        m_model->setRootPath(QDir::rootPath());
        selectFolder(folder);
        break;
    }
    case LoadSelected:
    case AddSelected:
        // The second argument is true only for AddSelected. Unknown command ids do nothing.
        m_frame.document().loadFromFileList(selectedPaths(), command == AddSelected);
        break;
    default: break;
    }
}

void CFileView::showListMenu(const QPoint& pos) {
    // Menu 204.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu204"));
    // The menu deletes itself when it closes, so each request builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Load and Add are disabled when no row is selected; Refresh is always enabled.
    const bool any = !selectedPaths().isEmpty();
    const struct {
        int id;
        int text;
        bool enabled;
    } items[] = {{LoadSelected, str::LoadFile, any},
                 {AddSelected, str::AddFile, any},
                 {Refresh, str::RefreshFolder, true}};
    for (const auto& item : items) {
        // A separator sets Refresh apart from the two load commands.
        if (item.id == Refresh) menu->addSeparator();
        QAction* action = menu->addAction(orvaneString(item.text));
        action->setData(item.id);
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this, [this, id = item.id] { runCommand(id); });
    }
    // pos comes in viewport coordinates because the list emits the request from its viewport.
    menu->popup(m_list->viewport()->mapToGlobal(pos));
}
