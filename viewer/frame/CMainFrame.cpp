/*
 * Main window: it builds the ribbon, the status bar, the docked panes and the 3-D views, routes
 * command ids through the command table, and runs background jobs from a queue. runCommand checks
 * a row's enable rule against a CommandState snapshot and refuses most commands while a job owns
 * the scene. Jobs begin in startJob, are polled every 500 ms by onJobTimer and end in collectJob,
 * which reports errors, repaints or fits the views and starts the next queued job. A 200 ms idle
 * timer pushes a new state to the actions only when it has changed. The front end's status type is
 * the state all of these read and set.
 */
#include "CMainFrame.h"

#include "../app/Prompter.h"
#include "../commands/CommandActions.h"
#include "../commands/CommandIds.h"
#include "../commands/CommandTable.h"
#include "../commands/RibbonLayout.h"
#include "../document/COrvaneDoc.h"
#include "../jobs/JobQueue.h"
#include "../panes/CFileView.h"
#include "../panes/COutputWnd.h"
#include "../panes/CProgramView.h"
#include "../plugins/CommandHost.h"
#include "../resources/StringTable.h"
#include "../ribbon/MenuBuilder.h"
#include "../ribbon/Ribbon.h"
#include "../settings/SettingsTable.h"
#include "../view/COrvaneView.h"
#include "ProgramCheck.h"
#include "VisualStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <fendal.h>

namespace {
// addRecentFile and setRecentFiles both cap the list at this many entries, and the oldest entries
// drop off.
constexpr int kRecentFileCount = 16;
// The idle pass: enable states, check marks and labels follow the status,
// which background work and plug-ins change without a command.
constexpr int kIdlePassMs = 200;
// The interval at which the running job is polled for its end and its progress.
constexpr int kJobTimerMs = 500;

// Commands that leave the scene alone, or stop or queue behind the running
// job, may run while a job owns the scene; every other one waits.
bool runsBesideAJob(int id) {
    switch (id) {
    case cmd::Do:
    case cmd::FileNew:
    case cmd::FileOpen:
    case cmd::FileSave:
    case cmd::FileSaveAs:
    case cmd::FileImport:
    case cmd::FileInitialise:
    case cmd::AppExit:
    case cmd::AppAbout:
    case cmd::Help:
    case cmd::HelpFinder:
    case cmd::ContextHelp:
    case cmd::NextPane:
    case cmd::PrevPane:
    case cmd::ShowFileView:
    case cmd::ShowOutput:
    case cmd::ShowStatusBar:
    case cmd::MouseSelect:
    case cmd::MouseMove:
    case cmd::MouseRotate:
    case cmd::MouseZoom: return true;
    // Visual style ids are allowed by range, StyleFirst through StyleLast inclusive.
    default: return id >= cmd::StyleFirst && id <= cmd::StyleLast;
    }
}
} // namespace

// [SECTION] Creation ------------------------------------------------------------

CMainFrame::CMainFrame(const QString& workingFile, Prompter& prompter)
    : m_workingFile(workingFile), m_prompter(prompter) {
    setObjectName(QStringLiteral("mainFrame"));
    setAcceptDrops(true);
    resize(1280, 800);
    // The document holds a reference to this frame and is deleted in the destructor, because it is
    // not a QObject.
    m_document = new COrvaneDoc(*this);
    m_viewArea = new QWidget(this);
    m_viewArea->setObjectName(QStringLiteral("viewArea"));
    auto* layout = new QVBoxLayout(m_viewArea);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(m_viewArea);

    // Every action calls runCommand with its id, so the enable and job checks apply to every
    // action built here.
    m_actions = new CommandActions([this](int id) { runCommand(id); }, this, m_viewArea);
    m_style = readVisualStyle();
    applyVisualStyle(m_style);
    m_ribbon = new Ribbon(*m_actions, this);
    setMenuWidget(m_ribbon);
    connect(m_ribbon, &Ribbon::recentFileChosen, this,
            [this](const QString& file) { m_document->openDocument(file); });
    createStatusBar();
    // Recent files are read before createPanes because the file view starts in the newest one's
    // folder.
    setRecentFiles(readRecentFiles());
    createPanes();
    createViews();

    m_traceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_traceTimer, &QTimer::timeout, this, &CMainFrame::onTraceTimer);
    // Does nothing once closing has started. Otherwise the program view refreshes on every tick,
    // and the actions are updated only when the new state's bytes differ from the last one pushed.
    connect(&m_uiTimer, &QTimer::timeout, this, [this] {
        if (m_closing) return;
        m_programDock->refresh();
        const CommandState state = commandState();
        if (std::memcmp(&state, &m_lastState, sizeof state) != 0) updateCommandUi();
    });
    m_uiTimer.start(kIdlePassMs);
    m_jobs = std::make_unique<JobQueue>();
    m_commands = new CommandHost(*this);
    // For a LoadPlugins job the queue calls back into the command host, which is created just
    // before this.
    m_jobs->setPluginLoader([this] { m_commands->loadPlugins(); });
    // The stored settings, once the panes, the views and the command host
    // (which keeps the dialog positions) exist.
    readSettings(*this);
    connect(&m_jobTimer, &QTimer::timeout, this, &CMainFrame::onJobTimer);
    updateTitle();
    updateCommandUi();
    // The command plug-ins load in the background from the start.
    JobQueue::Job plugins;
    plugins.kind = JobQueue::LoadPlugins;
    // The job starts only when enqueue reports that it should; startJob then sets the status to
    // PluginLoading.
    if (m_jobs->enqueue(plugins)) startJob();
}

// The timers stop first, so no tick runs against the cancelled queue or the deleted document.
CMainFrame::~CMainFrame() {
    m_uiTimer.stop();
    m_traceTimer.stop();
    m_jobTimer.stop();
    // Nothing the jobs started outlives the window.
    m_jobs->cancel();
    if (status::jobRunning(feGetStatusType())) feSetStatusType(status::Idle);
    delete m_document;
}

void CMainFrame::createStatusBar() {
    m_messagePane = new QLabel(orvaneString(str::StatusIdle));
    m_messagePane->setObjectName(QStringLiteral("pane120"));
    m_secondPane = new QLabel(orvaneString(str::StatusPane2));
    m_secondPane->setObjectName(QStringLiteral("pane121"));
    // The progress bar sits left of the message and stays hidden until a job shows progress.
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progress117"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setMaximumWidth(500);
    m_progressBar->setFixedHeight(22);
    m_progressBar->hide();
    statusBar()->addWidget(m_progressBar);
    statusBar()->addWidget(m_messagePane, 1);
    statusBar()->addPermanentWidget(m_secondPane);
}

void CMainFrame::createPanes() {
    // The file view starts in the folder of the newest recent file.
    QString folder = QDir::homePath();
    if (!m_recentFiles.isEmpty() && QFileInfo(m_recentFiles.first()).absoluteDir().exists())
        folder = QFileInfo(m_recentFiles.first()).absolutePath();
    m_fileDock = new CFileView(*this, folder);
    m_fileDock->setMinimumWidth(200);
    addDockWidget(Qt::LeftDockWidgetArea, m_fileDock);

    m_outputDock = new COutputWnd(this);
    // The program check writes into the output pane's error list, so the output pane must exist
    // first.
    m_programCheck = new ProgramCheck(*this, *m_outputDock->list(COutputWnd::Errors));
    m_outputDock->setMinimumHeight(100);
    addDockWidget(Qt::BottomDockWidgetArea, m_outputDock);
    resizeDocks({m_outputDock}, {120}, Qt::Vertical);

    m_programDock = new CProgramView(*this);
    m_programDock->setMinimumWidth(260);
    addDockWidget(Qt::RightDockWidgetArea, m_programDock);
}

void CMainFrame::createViews() {
    // Starts with one view; setSplit adds three more.
    auto* view = new COrvaneView(*this, m_viewArea);
    m_viewArea->layout()->addWidget(view);
    m_views = {view};
    m_activeView = view;
    view->setFocus();
}

// [SECTION] Commands ------------------------------------------------------------

CommandState CMainFrame::commandState() const {
    CommandState s;
    s.status = feGetStatusType();
    // While a job owns the scene the worker writes the store: the scene's
    // flags keep the values read before it started.
    if (status::jobRunning(s.status)) {
        // Example: during a FileJob, the undo, display and filter fields repeat the values from
        // the last update, and only status is read fresh.
        const int status = s.status;
        s = m_lastState;
        s.status = status;
    } else {
        // Undo and redo count only when the flag equals 1; the display flags count when nonzero.
        s.undoAvailable = feGetUndoFlag() == 1;
        s.redoAvailable = feGetRedoFlag() == 1;
        s.cutter = feGetCutterFlag() != 0;
        s.holder = feGetHolderFlag() != 0;
        s.spindle = feGetSpindleFlag() != 0;
        s.origin = feGetOriginFlag() != 0;
        s.coordinateSystem = feGetCoorSysFlag() != 0;
        s.gradation = feGetBackGradationFlag() != 0;
        s.viewSize = feGetViewSizeFlag() != 0;
        for (int i = 0; i < 8; ++i) s.filters[i] = feGetFilterFlag(i);
    }
    // What the window shows is the window's own, job or not.
    s.mouseMode = m_mouseMode;
    // The null checks allow a state to be built before the panes exist.
    s.fileView = m_fileDock && !m_fileDock->isHidden();
    s.output = m_outputDock && !m_outputDock->isHidden();
    s.statusBar = !statusBar()->isHidden();
    s.split = isSplit();
    s.style = m_style;
    return s;
}

void CMainFrame::updateCommandUi() {
    m_lastState = commandState();
    m_actions->update(m_lastState);
}

// Refuses when there is no row, no handler or the row's enable rule fails, or when a job runs and
// the id is not in runsBesideAJob. A refusal still refreshes the actions so that a stale enabled
// one turns off. Returns true once the handler has run.
bool CMainFrame::runCommand(int id) {
    const CommandRow* row = findCommand(id);
    const CommandState state = commandState();
    if (!row || !row->run || !row->enabled(state) ||
        (status::jobRunning(state.status) && !runsBesideAJob(id))) {
        updateCommandUi();
        return false;
    }
    row->run(*this, id);
    // A handler that started closing skips the refresh.
    if (!m_closing) updateCommandUi();
    return true;
}

void CMainFrame::applyCommandResult(int result) { m_commands->applyListResult(result); }

void CMainFrame::openCommandList() {
    // The table is filled by the start-up job; the list waits for it.
    if (m_jobs->frontKind() == JobQueue::LoadPlugins) finishJobs();
    // The list opens 200 px left of and 100 px above the cursor, in window coordinates.
    m_commands->setListPosition(mapFromGlobal(QCursor::pos()) - QPoint(200, 100));
    m_commands->openList();
}

// [SECTION] Views -----------------------------------------------------------------

void CMainFrame::setActiveView(COrvaneView* view) {
    if (view == m_activeView || !m_views.contains(view)) return;
    m_activeView = view;
}

// Each view first takes its pending rebuild, then the refreshed names are freed once, and then
// every view repaints.
void CMainFrame::updateAllViews() {
    bool anyPainted = false;
    for (COrvaneView* view : m_views) {
        if (view->paintState() != COrvaneView::NeverPainted) anyPainted = true;
        view->rebuildPending();
    }
    // Until a view has painted, nothing was built: the first paint builds
    // every list, so the pending names can go.
    if (anyPainted) feFreeRefreshedFigure();
    for (COrvaneView* view : m_views) view->update();
}

// Same order as updateAllViews, but each view also fits, and the names are freed whether or not
// any view has painted.
void CMainFrame::rebuildAndFitAllViews() {
    for (COrvaneView* view : m_views) view->rebuildAndFit();
    feFreeRefreshedFigure();
}

// The first view always survives. It is detached before the old splitters are deleted so it is not
// destroyed with them, and it becomes the active view again.
void CMainFrame::setSplit(bool split) {
    if (split == isSplit()) return;
    COrvaneView* keep = m_views.first();
    keep->setParent(nullptr);
    // takeAt(0) removes the layout's only item; delete frees that item, not its widget.
    delete m_viewArea->layout()->takeAt(0);
    for (QObject* child : m_viewArea->children())
        if (qobject_cast<QSplitter*>(child)) child->deleteLater();
    if (split) {
        // Four views: this one, then right, front and top views.
        auto* rows = new QSplitter(Qt::Vertical, m_viewArea);
        auto* top = new QSplitter(Qt::Horizontal, rows);
        auto* bottom = new QSplitter(Qt::Horizontal, rows);
        top->addWidget(keep);
        m_views = {keep};
        for (int i = 1; i < 4; ++i) {
            auto* view = new COrvaneView(*this);
            (i == 1 ? top : bottom)->addWidget(view);
            m_views.push_back(view);
        }
        m_viewArea->layout()->addWidget(rows);
    } else {
        for (int i = 1; i < m_views.size(); ++i) m_views[i]->deleteLater();
        m_views = {keep};
        m_viewArea->layout()->addWidget(keep);
    }
    m_activeView = keep;
    keep->show();
    keep->setFocus();
    updateAllViews();
}

// The mode is stored for commandState, and every view refreshes its cursor.
void CMainFrame::setMouseMode(int mode) {
    m_mouseMode = mode;
    for (COrvaneView* view : m_views) view->refreshCursor();
}

void CMainFrame::showViewContextMenu(const QPoint& globalPos) {
    // The actions are refreshed first so the menu shows current enable and check states; the menu
    // deletes itself on close.
    updateCommandUi();
    QMenu* menu = buildMenu(viewContextMenu(), *m_actions, this);
    menu->setObjectName(QStringLiteral("menu203"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// Focus cycles through the views in order, then the widgets of the visible docks. With 4 views
// plus file view and output (6 panes), +1 from index 5 gives (5+1+6)%6 = 0, and −1 from 0 gives 5.
// If nothing has focus, index 0 is taken as the current one.
void CMainFrame::switchPane(int direction) {
    QList<QWidget*> panes;
    for (COrvaneView* view : m_views) panes << view;
    if (!m_fileDock->isHidden()) panes << m_fileDock->widget();
    if (!m_outputDock->isHidden()) panes << m_outputDock->widget();
    if (!m_programDock->isHidden()) panes << m_programDock->widget();
    int at = 0;
    for (int i = 0; i < panes.size(); ++i)
        if (panes[i]->hasFocus()) at = i;
    const int next = (at + direction + int(panes.size())) % int(panes.size());
    panes[next]->setFocus(Qt::OtherFocusReason);
}

// [SECTION] Status, panes, style ------------------------------------------------------

void CMainFrame::setStatusText(const QString& text) { m_messagePane->setText(text); }

QString CMainFrame::statusText() const { return m_messagePane->text(); }

void CMainFrame::appendOutput(const QString& line) {
    m_outputDock->append(COutputWnd::Errors, line);
}

// Errors and warnings differ only in their prefix.
QListWidgetItem* CMainFrame::appendError(const QString& line) {
    return appendToErrorList(QStringLiteral("エラー: ") + line);
}

QListWidgetItem* CMainFrame::appendWarning(const QString& line) {
    return appendToErrorList(QStringLiteral("警告: ") + line);
}

// The new item is parented to the error list, and the Errors tab is brought to the front.
QListWidgetItem* CMainFrame::appendToErrorList(const QString& text) {
    COutputList* errors = m_outputDock->list(COutputWnd::Errors);
    auto* item = new QListWidgetItem(text, errors);
    errors->scrollToBottom();
    // What went wrong is what the user needs to see next.
    m_outputDock->tabs()->setCurrentWidget(errors);
    return item;
}

// Lines come in the order Files, Positions, Errors.
QStringList CMainFrame::outputLines() const {
    QStringList lines;
    for (auto list : {COutputWnd::Files, COutputWnd::Positions, COutputWnd::Errors})
        lines << m_outputDock->list(list)->lines();
    return lines;
}

void CMainFrame::togglePane(int commandId) {
    // Any id other than the file view or the output toggles the status bar.
    QWidget* pane = commandId == cmd::ShowFileView ? static_cast<QWidget*>(m_fileDock)
                    : commandId == cmd::ShowOutput ? static_cast<QWidget*>(m_outputDock)
                                                   : static_cast<QWidget*>(statusBar());
    pane->setVisible(pane->isHidden());
}

void CMainFrame::setVisualStyle(int style) {
    // Ids out of range are ignored. The wait cursor covers applying the style and repainting every
    // child, and the style is then stored.
    if (style < cmd::StyleFirst || style > cmd::StyleLast) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_style = style;
    applyVisualStyle(style);
    update();
    for (QWidget* child : findChildren<QWidget*>()) child->update();
    writeVisualStyle(style);
    QApplication::restoreOverrideCursor();
}

// A negative percent hides the bar, and a status bar under 30 px wide shows nothing. The bar is
// otherwise kept 10 px narrower than the status bar, up to 500 px: a width of 300 gives 290.
void CMainFrame::showProgress(int percent) {
    if (percent < 0) {
        m_progressBar->hide();
        return;
    }
    if (statusBar()->width() < 30) return;
    m_progressBar->setMaximumWidth(std::min(500, statusBar()->width() - 10));
    m_progressBar->setValue(std::clamp(percent, 0, 100));
    m_progressBar->show();
}

// [SECTION] Files ------------------------------------------------------------------------

void CMainFrame::reportFailure(const QString& name, const QString& reason) {
    // The error list gets the full name and the status text gets only the file name. The batch
    // flag keeps collectJob from replacing this text with the idle text.
    appendError(QStringLiteral("%1: %2").arg(name, reason));
    setStatusText(QStringLiteral("%1: %2").arg(QFileInfo(name).fileName(), reason));
    m_batchFailed = true;
}

void CMainFrame::queueFile(const QString& name) {
    // A file queued into an empty queue starts a new batch: the failure flag is reset and the job
    // starts, while later files only queue. A return of 0 is a refusal with its reason in why.
    const bool idle = m_jobs->count() == 0;
    if (idle) m_batchFailed = false;
    std::string why;
    if (m_jobs->queueFile(QFile::encodeName(name).toStdString(), &why) == 0) {
        reportFailure(name, QString::fromStdString(why));
        return;
    }
    if (idle) startJob();
}

void CMainFrame::queueJob(JobQueue::Job job) {
    if (m_jobs->count() == 0) m_batchFailed = false;
    if (m_jobs->enqueue(std::move(job))) startJob();
}

void CMainFrame::startJob() {
    const int kind = m_jobs->frontKind();
    // A negative kind means nothing is queued. Plug-in loading neither freezes the views nor shows
    // progress. With 2 jobs behind, the text is "  0.0% 2 ".
    if (kind < 0) return;
    if (kind != JobQueue::LoadPlugins) freezeViews(true);
    m_jobs->start();
    feSetStatusType(kind == JobQueue::LoadPlugins ? status::PluginLoading : status::FileJob);
    if (kind != JobQueue::LoadPlugins) {
        showProgress(0);
        const int behind = m_jobs->behind();
        setStatusText(behind == 0 ? QStringLiteral("  0.0%   ")
                                  : QString::asprintf("  0.0%%%2d ", behind));
    }
    m_jobTimer.start(kJobTimerMs);
}

void CMainFrame::onJobTimer() {
    int st = feGetStatusType();
    // The worker only says that it ended; the status changes here, on the
    // thread that owns it.
    if (status::jobRunning(st) && m_jobs->workDone()) {
        feSetStatusType(status::JobFinished);
        st = status::JobFinished;
    }
    if (st == status::FileJob) {
        const double progress = m_jobs->pollProgress();
        // A progress below −1e-6 leaves the display as it was. Example: 0.423 with 1 behind shows
        // " 42.3% 1 " and 42 percent on the bar.
        if (progress >= -1e-6) {
            const int behind = m_jobs->behind();
            setStatusText(behind == 0 ? QString::asprintf("%5.1f%%   ", progress * 100.0)
                                      : QString::asprintf("%5.1f%%%2d ", progress * 100.0, behind));
            showProgress(int(std::clamp(progress * 100.0, 0.0, 100.0)));
        }
        return;
    }
    // These statuses keep the timer running without collecting.
    if (st == status::PluginLoading || st >= status::CommandList || st == status::TraceRunning)
        return;
    m_jobTimer.stop();
    collectJob();
}

void CMainFrame::collectJob() {
    const JobQueue::Finished done = m_jobs->collect();
    if (done.job.kind == JobQueue::CheckPath) {
        // The check moves nothing the user sees: no fit.
        m_programCheck->collected(done);
        updateAllViews();
        showProgress(-1);
    } else if (done.job.kind != JobQueue::LoadPlugins) {
        const QString source = QFile::decodeName(QByteArray::fromStdString(done.job.source));
        if (!done.reason.empty() && !done.cancelled)
            reportFailure(source, QString::fromStdString(done.reason));
        for (const std::string& warning : done.warnings)
            appendWarning(QStringLiteral("%1: %2").arg(source, QString::fromStdString(warning)));
        if (done.result != 0 || !done.reason.empty() || m_jobs->count() > 0)
            updateAllViews();
        else
            rebuildAndFitAllViews();
        showProgress(-1);
    }
    // The next queued job starts unless the queue was cancelled. Otherwise the queue resets, the
    // status returns to Idle, the idle text replaces the status text unless the batch failed, and
    // the views unfreeze.
    if (m_jobs->count() > 0 && !m_jobs->cancelled()) {
        startJob();
        return;
    }
    m_jobs->reset();
    const int st = feGetStatusType();
    if (status::jobRunning(st) || st == status::JobFinished) feSetStatusType(status::Idle);
    if (done.job.kind != JobQueue::LoadPlugins && done.job.kind != JobQueue::CheckPath &&
        !m_batchFailed)
        setStatusText(orvaneString(str::StatusIdle));
    freezeViews(false);
}

void CMainFrame::cancelJobs() {
    m_jobTimer.stop();
    // Read before the cancel, so "中止しました" appears only when something was queued.
    const bool any = m_jobs->count() > 0;
    m_jobs->cancel();
    showProgress(-1);
    const int st = feGetStatusType();
    if (status::jobRunning(st) || st == status::JobFinished) feSetStatusType(status::Idle);
    freezeViews(false);
    if (any) setStatusText(QStringLiteral("中止しました"));
}

// Drains the queue on this thread. Each round starts the front job if no thread runs, sets
// JobFinished and collects it; collectJob may itself start the next one.
void CMainFrame::finishJobs() {
    while (m_jobs->count() > 0) {
        if (!m_jobs->threadRunning()) startJob();
        // A check is stopped rather than waited for: it may run for long
        // and leaves nothing in the scene.
        m_jobs->stopRunningCheck();
        m_jobTimer.stop();
        feSetStatusType(status::JobFinished);
        collectJob();
    }
}

void CMainFrame::freezeViews(bool frozen) {
    if (frozen == m_viewsFrozen) return;
    m_viewsFrozen = frozen;
    // The views still take paint events: they draw nothing while frozen and
    // keep showing their last frame.
    for (COrvaneView* view : m_views) view->setAttribute(Qt::WA_TransparentForMouseEvents, frozen);
    if (!frozen)
        for (COrvaneView* view : m_views) view->update();
}

// The path is made absolute, and an earlier entry is removed so the file moves to the front; a
// 17th entry drops the oldest.
void CMainFrame::addRecentFile(const QString& name) {
    const QString path = QFileInfo(name).absoluteFilePath();
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kRecentFileCount) m_recentFiles.removeLast();
    m_ribbon->setRecentFiles(m_recentFiles);
}

void CMainFrame::setRecentFiles(const QStringList& files) {
    m_recentFiles = files.mid(0, kRecentFileCount);
    m_ribbon->setRecentFiles(m_recentFiles);
}

void CMainFrame::updateTitle() {
    QString title = m_document->title();
    if (title.isEmpty()) title = QStringLiteral("無題");
    setWindowTitle(title + QStringLiteral(" - Orvane"));
}

// [SECTION] Trace ----------------------------------------------------------------------------

void CMainFrame::startTraceTimer() { m_traceTimer.start(std::max(1, feGetMSecTimer())); }

// While tracing, each tick frees the refreshed names, steps the active view and re-reads the
// interval, so speed changes apply from the next tick. The timer keeps running through job
// statuses and at or above CommandList, and stops for any other status; the interval is at least 1
// ms.
void CMainFrame::onTraceTimer() {
    const int st = feGetStatusType();
    if (st == status::TraceRunning) {
        feFreeRefreshedFigure();
        if (m_activeView) m_activeView->traceStep();
        m_traceTimer.setInterval(std::max(1, feGetMSecTimer()));
    } else if (st != status::FileJob && st != status::PluginLoading && st < status::CommandList) {
        m_traceTimer.stop();
    }
}

// [SECTION] Window events ----------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A second close is accepted at once, with nothing saved again.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    m_uiTimer.stop();
    m_traceTimer.stop();
    // The settings go before the document closes, while the window and its
    // views still stand as the user left them.
    writeSettings(*this);
    writeRecentFiles(m_recentFiles);
    m_document->closeDocument();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList files;
    // Only local files are kept; with none, the drop is not accepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    openDroppedFiles(files);
}

void CMainFrame::openDroppedFiles(const QStringList& files) {
    // One file opens; several are imported.
    if (files.size() == 1)
        m_document->openDocument(files.first());
    else if (!files.isEmpty())
        m_document->importFiles(files);
}
