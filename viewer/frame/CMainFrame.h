// The main window: ribbon, the 3-D views, status bar, the two panes and the
// timers. It runs every command of the command table (runCommand), owns the
// document, and keeps what the views share: the saved orientation of the
// active view and the progress value of file loads.
#pragma once

#include "../commands/CommandState.h"
#include "../jobs/JobQueue.h"

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

class COrvaneDoc;
class COrvaneView;
class CommandActions;
class CommandHost;
class Prompter;
class QDockWidget;
class QLabel;
class QListWidgetItem;
class ProgramCheck;
class QProgressBar;
class QSplitter;
class Ribbon;
class CFileView;
class COutputWnd;
class CProgramView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // workingFile: the scene file kept between runs; prompter answers the
    // questions of the command flows (message boxes, file dialogs).
    CMainFrame(const QString& workingFile, Prompter& prompter);
    ~CMainFrame() override;

    // [SECTION] Commands
    // Runs command id when its enable rule allows it in the current state;
    // returns whether it ran. Tests drive the program through this.
    bool runCommand(int id);
    CommandState commandState() const;
    // Brings enabled states, check marks and labels up to date.
    void updateCommandUi();
    CommandActions& actions() { return *m_actions; }
    // Applies the result of a command plug-in's "Run" from the command list:
    // 0 finished (an undo step), 1 list again, 2 trace timer, 3 nothing,
    // 4 idle, 5 question dialog, 6 idle and an undo step.
    void applyCommandResult(int result);
    // Opens the command list for the current status beside the cursor, with
    // the plug-ins that accept it (the plug-ins are loaded first).
    void openCommandList();
    CommandHost& commandHost() { return *m_commands; }

    // [SECTION] Views
    COrvaneDoc& document() { return *m_document; }
    const QList<COrvaneView*>& views() const { return m_views; }
    COrvaneView* activeView() const { return m_activeView; }
    void setActiveView(COrvaneView* view);
    // Every view rebuilds the pending display lists, then the refresh list
    // is emptied; the views repaint.
    void updateAllViews();
    // Every view rebuilds its display lists and fits the scene.
    void rebuildAndFitAllViews();
    // The orientation the active view loads before each paint (column-major).
    double* savedOrientation() { return m_savedOrientation; }
    bool isSplit() const { return m_views.size() > 1; }
    void setSplit(bool split);
    int mouseMode() const { return m_mouseMode; }
    void setMouseMode(int mode);
    // The context menu of the views at a screen point.
    void showViewContextMenu(const QPoint& globalPos);
    // Focus to the next (+1) or previous (-1) view, then the panes.
    void switchPane(int direction);

    // [SECTION] Status, panes, style
    void setStatusText(const QString& text);
    QString statusText() const;
    // A line in the output pane's list "エラー".
    void appendOutput(const QString& line);
    // A line in the output pane's list "エラー" that is brought to the front;
    // the item stays the list's.
    QListWidgetItem* appendError(const QString& line);
    // A warning in the same list ("警告: "), e.g. of an NC program that was
    // read but holds words the user may not expect.
    QListWidgetItem* appendWarning(const QString& line);
    // The lines of the output pane's three lists, one after the other.
    QStringList outputLines() const;
    COutputWnd& outputWindow() { return *m_outputDock; }
    CFileView& fileView() { return *m_fileDock; }
    CProgramView& programView() { return *m_programDock; }
    void togglePane(int commandId);
    int visualStyle() const { return m_style; }
    // Switches the whole program to style 210..218 at once and stores it.
    void setVisualStyle(int style);
    // Shows the progress of the running file job, 0..100; -1 hides it.
    void showProgress(int percent);

    // [SECTION] Files
    const QString& workingFile() const { return m_workingFile; }
    Prompter& prompter() { return m_prompter; }
    // [SECTION] Background jobs
    // Queues what loading one file takes (a load, or a conversion and the
    // load of its result); a file that cannot be queued is reported in the
    // output pane and the status bar.
    void queueFile(const QString& name);
    // Ends the running job (a converter gets a short grace period) and
    // drops the ones behind it; the status becomes idle.
    void cancelJobs();
    // Runs every queued job to its end before the caller goes on; a
    // whole-program check is stopped instead.
    void finishJobs();
    JobQueue& jobs() { return *m_jobs; }
    // Queues a job the window made (a whole-program check).
    void queueJob(JobQueue::Job job);
    ProgramCheck& programCheck() { return *m_programCheck; }
    // A job owns the scene: the views neither paint nor take the mouse.
    bool viewsFrozen() const { return m_viewsFrozen; }
    // Files dropped on the window: one opens, several are imported.
    void openDroppedFiles(const QStringList& files);
    double* progress() { return &m_progress; }
    QStringList recentFiles() const { return m_recentFiles; }
    void addRecentFile(const QString& name);
    void setRecentFiles(const QStringList& files);
    void updateTitle();

    // [SECTION] Trace
    // Starts timer 1 with the trace period; it steps the active view while
    // the status is 2.
    void startTraceTimer();
    bool traceTimerActive() const { return m_traceTimer.isActive(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Adds text to the output pane's error list and brings the list to the front.
    QListWidgetItem* appendToErrorList(const QString& text);
    void createStatusBar();
    void createPanes();
    void createViews();
    void onTraceTimer();
    void startJob();
    void onJobTimer();
    void collectJob();
    void freezeViews(bool frozen);
    void reportFailure(const QString& name, const QString& reason);

    QString m_workingFile;
    Prompter& m_prompter;
    COrvaneDoc* m_document = nullptr;
    CommandActions* m_actions = nullptr;
    CommandHost* m_commands = nullptr;
    Ribbon* m_ribbon = nullptr;
    QWidget* m_viewArea = nullptr;
    QList<COrvaneView*> m_views;
    COrvaneView* m_activeView = nullptr;
    double m_savedOrientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int m_mouseMode = 0;
    int m_style = 216;
    double m_progress = 0.0;
    QStringList m_recentFiles;
    QLabel* m_messagePane = nullptr; // pane 120
    QLabel* m_secondPane = nullptr;  // pane 121
    QProgressBar* m_progressBar = nullptr;
    CFileView* m_fileDock = nullptr;
    COutputWnd* m_outputDock = nullptr;
    CProgramView* m_programDock = nullptr;
    ProgramCheck* m_programCheck = nullptr;
    QTimer m_traceTimer; // timer 1
    QTimer m_uiTimer;    // the idle pass that keeps the command UI current
    QTimer m_jobTimer;   // timer 50: watches the running job
    std::unique_ptr<JobQueue> m_jobs;
    bool m_viewsFrozen = false;
    bool m_batchFailed = false;
    CommandState m_lastState;
    bool m_closing = false;
};
