#include "CProgramView.h"

#include "../commands/CommandState.h"
#include "../frame/CMainFrame.h"
#include "../resources/StringTable.h"
#include "../view/COrvaneView.h"
#include "ProgramModel.h"
#include "RecordLines.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QListView>
#include <fendal.h>

namespace {

QString programOf(unsigned pathTag) {
    const unsigned length = feGetCLFilePath(pathTag, nullptr, 0);
    if (length == 0) return QString();
    QByteArray name(int(length) + 1, '\0');
    feGetCLFilePath(pathTag, name.data(), unsigned(name.size()));
    name.chop(1);
    return QFile::decodeName(name);
}

} // namespace

CProgramView::CProgramView(CMainFrame& frame)
    : QDockWidget(orvaneString(str::ProgramTitle), &frame), m_frame(frame) {
    setObjectName(QStringLiteral("paneProgram"));
    m_model = new ProgramModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("programLines"));
    m_list->setAccessibleName(orvaneString(str::ProgramTitle));
    // Every row has the height of one line of a fixed-pitch font, so a view
    // of millions of lines lays out without asking for each.
    m_list->setUniformItemSizes(true);
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setModel(m_model);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { clickLine(index.row() + 1); });
    setWidget(m_list);
}

CProgramView::~CProgramView() = default;

QString CProgramView::program() const { return m_model->program(); }

void CProgramView::showPath(unsigned pathTag) {
    const QString path = programOf(pathTag);
    if (pathTag == m_path && path == m_model->program()) return;
    m_path = path.isEmpty() ? 0 : pathTag;
    m_lines.reset();
    // The title names the program whose lines the pane shows, and none when
    // it shows none (a new scene, an undone load, a file gone from disk).
    if (!m_model->setProgram(path)) {
        setWindowTitle(orvaneString(str::ProgramTitle));
        return;
    }
    m_lines = readRecordLines(pathTag, feGetCLMoveCount(pathTag));
    setWindowTitle(
        QStringLiteral("%1 - %2").arg(orvaneString(str::ProgramTitle), QFileInfo(path).fileName()));
}

unsigned CProgramView::lineOfMove(unsigned move) const {
    return m_lines && move > 0 ? m_lines->lineOf(move) : 0;
}

int CProgramView::highlightedLine() const { return m_model->highlight(); }

void CProgramView::highlight(int line) {
    // Only a new line is scrolled to: the user may look elsewhere while the
    // trace stands.
    if (line == m_model->highlight()) return;
    m_model->setHighlight(line);
    if (line > 0) m_list->scrollTo(m_model->index(line - 1), QAbstractItemView::EnsureVisible);
}

void CProgramView::followTrace() {
    const unsigned traced = feGetCLTrace(nullptr, nullptr);
    if (traced == 0) return;
    showPath(traced);
    m_following = true;
    highlight(int(lineOfMove(feGetCLTraceMove())));
}

void CProgramView::refresh() {
    const int st = feGetStatusType();
    // A job writes the scene from its thread.
    if (status::jobRunning(st)) return;
    // A trace may also be moved by a command plug-in, without a step.
    if (feGetCLTrace(nullptr, nullptr)) {
        followTrace();
        return;
    }
    // Without a trace: the newest path, when it is another than at the last
    // pass (a load, an undo, a new scene); otherwise the path shown stays
    // (it may be one picked on the view) while it lasts.
    const unsigned highest = unsigned(feGetHighestTag());
    unsigned newest = 0;
    for (unsigned tag = 1; tag < highest; ++tag)
        if (feGetCLFilePath(tag, nullptr, 0) > 0) newest = tag;
    const QString newestProgram = programOf(newest);
    if (newest != m_newest || newestProgram != m_newestProgram) {
        m_newest = newest;
        m_newestProgram = newestProgram;
        showPath(newest);
    } else if (m_path != 0 && programOf(m_path) != m_model->program()) {
        showPath(newest);
    }
    // The trace ended: its position is gone.
    if (m_following) {
        m_following = false;
        m_model->setHighlight(0);
    }
}

bool CProgramView::selectAt(int x, int y, int width, int height, double* windowCentre,
                            double viewSize, double pixels) {
    unsigned pathTag = 0;
    const unsigned move =
        feFindCLMove(x, y, width, -height, windowCentre, viewSize, pixels, &pathTag);
    if (move == 0) return false;
    showPath(pathTag);
    highlight(int(lineOfMove(move)));
    return true;
}

void CProgramView::clickLine(int line) {
    const int st = feGetStatusType();
    if (m_path == 0 || !m_lines || (st != status::Idle && !status::tracing(st))) return;
    if (st == status::Idle) {
        // No trace runs: one starts on the shown path, stopped.
        feFreeSelectedFigure(0);
        feStartCLTrace(m_path);
        if (feGetCLTrace(nullptr, nullptr) != m_path) return;
        feSetStatusType(status::TraceStopped);
    } else if (feGetCLTrace(nullptr, nullptr) != m_path) {
        return;
    }
    const unsigned record = lastRecordUpToLine(*m_lines, unsigned(line));
    // Where the block's move begins: the end of the record before it.
    double from[6] = {0, 0, 0, 0, 0, 0}, to[6];
    const bool hasMove = record > 0 && feSetCLTraceMove(record - 1) == 0;
    if (hasMove) feGetCLTrace(from, nullptr);
    if (feSetCLTraceMove(record) != 0) return;
    feGetCLTrace(to, nullptr);
    if (COrvaneView* view = m_frame.activeView()) {
        view->traceJumped();
        // The question behind a click on a block is mostly "does this move
        // collide?": the tool stops where it first does.
        if (hasMove) view->stopAtCollision(from, to);
    }
    followTrace();
}
