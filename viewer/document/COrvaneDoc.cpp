/*
 * Connects the document's file flows (new, open, save, import, file-list loads, initialise and
 * close) to the front end's scene and to the frame's job queue. Most flows first read the front
 * end's status and refuse at or above CommandList. They then end any trace, repaint, free the
 * selection and reset the status before they touch the scene. Scene files (*.mcv) are merged or
 * saved directly through the front end, while other names go to the frame, which queues them as
 * background jobs and adds them to the recent files. The path is kept only for scene files, and
 * the title follows it.
 */
#include "COrvaneDoc.h"

#include "../app/Prompter.h"
#include "../commands/CommandState.h"
#include "../frame/CMainFrame.h"
#include "../panes/COutputWnd.h"
#include "../resources/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <fendal.h>

namespace {

// Converts to the local 8-bit file-name encoding, because the front end's calls take char* names.
QByteArray fileName(const QString& name) { return QFile::encodeName(name); }

// The front end matches the name against "*.mcv"; every flow uses this test to choose between a
// direct merge or save and queueing the file as a job.
bool isSceneFile(const QString& name) {
    return feCheckTypeFileName(fileName(name).constData(), "*.mcv");
}

// A status that a background job owns is left to the job.
void becomeIdleUnlessJobRuns() {
    if (!status::jobRunning(feGetStatusType())) feSetStatusType(status::Idle);
}

} // namespace

// A null title and an empty title both give an empty QString, which the frame's updateTitle shows
// as 無題.
QString COrvaneDoc::title() const {
    const char* title = feGetTitle();
    return title && *title ? QString::fromUtf8(title) : QString();
}

// The front end is asked to end the trace only when the status says one is under way, so every
// flow can call this without checking first.
void COrvaneDoc::endTrace() {
    if (status::tracing(feGetStatusType())) feEndCLTrace();
}

// The byte array keeps the encoded name alive for the call; initialise passes null here instead of
// the working file.
void COrvaneDoc::clearToWorkingFile() {
    QByteArray working = fileName(m_frame.workingFile());
    feClearLoadFile(working.data());
}

// At or above CommandList, and during plug-in loading, the scene is left alone and success is
// still reported; plug-in loading only refreshes the title. A file job is cancelled first, because
// the reset below rewrites the scene it loads into.
bool COrvaneDoc::onNewDocument() {
    const int st = feGetStatusType();
    if (st >= status::CommandList) return true;
    if (st == status::PluginLoading) {
        m_frame.updateTitle();
        return true;
    }
    if (st == status::FileJob) m_frame.cancelJobs();
    endTrace();
    feFreeSelectedFigure(0);
    feSetStatusType(status::Idle);
    clearToWorkingFile();
    // With no path, the next Save asks for a name.
    m_path.clear();
    m_frame.updateTitle();
    m_frame.updateAllViews();
    return true;
}

// Asks only when the undo flag is set; a No leaves both the scene and its history as they are.
void COrvaneDoc::confirmDropHistory() {
    if (feGetUndoFlag() &&
        m_frame.prompter().askYesNo(&m_frame, orvaneString(str::ConfirmDeleteAll)))
        clearToWorkingFile();
}

// Refuses at or above CommandList. The file is opened only to prove that it can be read and is
// closed at once; it is read again later, by name.
bool COrvaneDoc::openDocument(const QString& name) {
    if (feGetStatusType() >= status::CommandList) return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        m_frame.prompter().inform(&m_frame, QStringLiteral("%1\nを開けません。").arg(name), true);
        return false;
    }
    file.close();
    if (status::jobRunning(feGetStatusType())) {
        // The running job owns the scene: a scene file waits for it, any
        // other file queues behind it.
        if (!isSceneFile(name)) {
            m_frame.addRecentFile(name);
            m_frame.queueFile(name);
            return true;
        }
        // finishJobs drains the whole queue, so the scene file merges into a scene that the queued
        // files have already reached.
        m_frame.finishJobs();
    }
    endTrace();
    m_frame.updateAllViews();
    feFreeSelectedFigure(0);
    becomeIdleUnlessJobRuns();
    // A scene file such as "a.mcv" merges here; any other name takes confirmDropHistory and the
    // queue below.
    if (isSceneFile(name)) {
        QByteArray bytes = fileName(name);
        // A negative return from feAddLoadFile is a failure; the path and title then stay as they
        // were.
        if (feAddLoadFile(bytes.data(), m_frame.progress()) < 0) {
            m_frame.prompter().inform(
                &m_frame, QStringLiteral("%1\nを読み込めませんでした。").arg(name), true);
            return false;
        }
        feFreshFigure();
        m_frame.rebuildAndFitAllViews();
        setPathName(name);
        return true;
    }
    confirmDropHistory();
    m_frame.updateAllViews();
    m_frame.addRecentFile(name);
    m_frame.queueFile(name);
    return true;
}

// Every name becomes a recent file, but only scene files set the path and title. The title drops
// only the last suffix: "/x/b.part.mcv" gives "b.part".
void COrvaneDoc::setPathName(const QString& name) {
    m_frame.addRecentFile(name);
    if (!isSceneFile(name)) return;
    m_path = name;
    feSetTitle(QFileInfo(name).completeBaseName().toUtf8().constData());
    m_frame.updateTitle();
}

// Returns false only at or above CommandList. A running job is cancelled rather than waited for,
// and then the whole scene is written with feSaveMCVFile.
bool COrvaneDoc::onSaveDocument(const QString& name) {
    const int st = feGetStatusType();
    if (st >= status::CommandList) return false;
    if (status::jobRunning(st)) m_frame.cancelJobs();
    endTrace();
    m_frame.updateAllViews();
    feFreeSelectedFigure(0);
    feSetStatusType(status::Idle);
    QByteArray bytes = fileName(name);
    feSaveMCVFile(bytes.data());
    setPathName(name);
    return true;
}

// With no path (after New, Initialise or at start), Save behaves as Save As.
bool COrvaneDoc::save() { return m_path.isEmpty() ? saveAs() : onSaveDocument(m_path); }

bool COrvaneDoc::saveAs() {
    QString name = m_frame.prompter().saveFileName(
        &m_frame, QStringLiteral("Orvane Files (*.mcv);;All Files (*)"));
    if (name.isEmpty()) return false;
    // Only a name without a suffix gets ".mcv": "plan" becomes "plan.mcv", while "plan.txt" is
    // saved as given.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".mcv");
    return onSaveDocument(name);
}

QString COrvaneDoc::nativeFilter() const {
    // The front end writes the filter as "text|patterns|...||" with
    // ";"-separated patterns; the file dialog wants "text (p1 p2);;...".
    char buffer[1024];
    feSetFileFilter(buffer, sizeof buffer);
    const QStringList parts = QString::fromUtf8(buffer).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Parts are taken in (text, patterns) pairs, and a last unpaired part is ignored. "Scene
    // (*.mcv)|*.mcv;*.txt||" gives "Scene (*.mcv *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const int paren = text.indexOf(QLatin1Char('('));
        // A '(' at index 0 keeps the text whole.
        if (paren > 0) text = text.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" becomes "*" so that the dialog also matches names with no suffix.
        if (patterns == QStringLiteral("*.*")) patterns = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(text, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

void COrvaneDoc::chooseAndOpen() {
    if (feGetStatusType() >= status::CommandList) return;
    // Only the first chosen name is opened.
    const QStringList names = m_frame.prompter().openFileNames(&m_frame, nativeFilter(), false);
    if (!names.isEmpty()) openDocument(names.first());
}

void COrvaneDoc::chooseAndImport() {
    if (feGetStatusType() >= status::CommandList) return;
    const QStringList names = m_frame.prompter().openFileNames(&m_frame, nativeFilter(), true);
    if (!names.isEmpty()) importFiles(names);
}

// Unlike Open, a running job leaves everything as it is (no reset and no question), and the files
// simply queue.
void COrvaneDoc::importFiles(const QStringList& names) {
    if (feGetStatusType() >= status::CommandList) return;
    // While a job owns the scene, the files queue behind it.
    if (!status::jobRunning(feGetStatusType())) {
        endTrace();
        m_frame.updateAllViews();
        feFreeSelectedFigure(0);
        becomeIdleUnlessJobRuns();
        confirmDropHistory();
        m_frame.updateAllViews();
    }
    for (const QString& name : names) {
        // Scene files are not imported: merging one is what Open does.
        if (isSceneFile(name)) continue;
        m_frame.addRecentFile(name);
        m_frame.queueFile(name);
    }
}

// The status is reset through becomeIdleUnlessJobRuns, so a running job keeps its status. Each
// file is queued before it is listed as recent and in the output.
void COrvaneDoc::loadFromFileList(const QStringList& paths, bool add) {
    if (feGetStatusType() >= status::CommandList) return;
    endTrace();
    m_frame.updateAllViews();
    feFreeSelectedFigure(0);
    becomeIdleUnlessJobRuns();
    if (!add) {
        // A running job writes the scene from its thread: the history is
        // then left alone and the files queue behind the job.
        if (!status::jobRunning(feGetStatusType())) clearToWorkingFile();
        // The output lists are emptied even while a job runs, although the history is kept then.
        m_frame.outputWindow().clearAll();
    }
    for (const QString& path : paths) {
        if (isSceneFile(path)) continue;
        m_frame.queueFile(path);
        m_frame.addRecentFile(path);
        m_frame.outputWindow().append(COutputWnd::Files, path);
    }
    m_frame.updateAllViews();
}

// After a Yes, a running job is cancelled, and feClearLoadFile(nullptr) empties the scene instead
// of reloading the working file.
void COrvaneDoc::initialise() {
    if (feGetStatusType() >= status::CommandList) return;
    if (!m_frame.prompter().askYesNo(&m_frame, orvaneString(str::ConfirmInitialise))) return;
    if (status::jobRunning(feGetStatusType())) m_frame.cancelJobs();
    endTrace();
    m_frame.updateAllViews();
    feFreeSelectedFigure(0);
    feSetStatusType(status::Idle);
    feClearLoadFile(nullptr);
    m_frame.rebuildAndFitAllViews();
    // Filter flags 2 through 6 are set to 1; flags 0, 1 and 7 are set to 0.
    for (int i = 0; i < 8; ++i) feSetFilterFlag(i, i >= 2 && i <= 6 ? 1 : 0);
    feSetCutterFlag(1);
    feSetHolderFlag(1);
    feSetOriginFlag(1);
    feSetSpindleFlag(0);
    feSetCoorSysFlag(1);
    feSetBackGradationFlag(1);
    feSetViewSizeFlag(1);
    m_path.clear();
    feSetTitle("");
    m_frame.updateTitle();
    m_frame.updateAllViews();
}

// Unlike the other flows there is no CommandList check: closing always ends any trace, cancels any
// running job and stores the scene in the working file.
void COrvaneDoc::closeDocument() {
    const int st = feGetStatusType();
    endTrace();
    if (status::jobRunning(st)) m_frame.cancelJobs();
    feFreeSelectedFigure(0);
    feSetStatusType(status::Idle);
    clearToWorkingFile();
}
