#include "ProgramCheck.h"

#include "../commands/CommandState.h"
#include "../jobs/PathCheckJob.h"
#include "../panes/CProgramView.h"
#include "../view/COrvaneView.h"
#include "CMainFrame.h"

#include <GL/gl.h>
#include <QListWidget>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QStringList>
#include <fendal.h>

namespace {

// What a finding's line keeps for the double-click.
enum Role {
    kFrom = Qt::UserRole, // 6 doubles: where the stretch that fired starts
    kAt,                  // 6 doubles: where the tool first meets the model
    kChecks,              // the checks to run there
    kBlock,               // the status text
    kPath,                // the CL path checked
    kLine,                // the block's line in its program, 0 when unknown
};

QString checkNames(unsigned checks) {
    QStringList names;
    if (checks & feCLCheckHolder) names << QStringLiteral("ホルダー干渉");
    if (checks & feCLCheckShank) names << QStringLiteral("シャンク干渉");
    if (checks & feCLCheckRapidCut) names << QStringLiteral("早送り切削");
    return names.join(QStringLiteral("・"));
}

QString positionText(const double* p) {
    return QString::asprintf("X=%.4f Y=%.4f Z=%.4f A=%.4f B=%.4f C=%.4f", p[0], p[1], p[2], p[3],
                             p[4], p[5]);
}

QVariantList toVariant(const double* p) {
    QVariantList list;
    for (int i = 0; i < 6; ++i) list << p[i];
    return list;
}

bool fromVariant(const QVariant& value, double* p) {
    const QVariantList list = value.toList();
    if (list.size() != 6) return false;
    for (int i = 0; i < 6; ++i) p[i] = list[i].toDouble();
    return true;
}

} // namespace

ProgramCheck::ProgramCheck(CMainFrame& frame, QListWidget& errors)
    : QObject(&frame), m_frame(frame), m_errors(errors) {
    connect(&m_errors, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { showFinding(*item); });
}

void ProgramCheck::start() {
    if (feGetStatusType() != status::Idle) return;
    const unsigned path = feGetCLCheckPath();
    if (path == 0) {
        m_frame.setStatusText(QStringLiteral("チェックするパスを 1 つ選択してください"));
        return;
    }
    JobQueue::Job job;
    job.kind = JobQueue::CheckPath;
    job.source = "プログラムチェック";
    job.check = std::make_shared<PathCheckJob>(path, unsigned(feCLCheckAll));
    m_frame.queueJob(std::move(job));
}

void ProgramCheck::collected(const JobQueue::Finished& done) {
    if (done.cancelled) return;
    if (!done.reason.empty() || !done.job.check) {
        m_frame.appendError(
            QStringLiteral("プログラムチェック: %1").arg(QString::fromStdString(done.reason)));
        m_frame.setStatusText(
            QStringLiteral("プログラムチェック: %1").arg(QString::fromStdString(done.reason)));
        return;
    }
    // The lines of the last check go: they name positions of a path that
    // has just been checked again.
    for (int i = m_errors.count() - 1; i >= 0; --i)
        if (m_errors.item(i)->data(kAt).isValid()) delete m_errors.takeItem(i);

    const PathCheckJob& check = *done.job.check;
    for (const PathCheckJob::Finding& f : check.findings()) {
        const QString block = QString::fromUtf8(f.block.c_str());
        const QString where = f.line ? QStringLiteral("%1 行目: %2").arg(f.line).arg(block)
                                     : QStringLiteral("移動 %1").arg(f.move.move);
        QListWidgetItem* item = m_frame.appendError(
            QStringLiteral("%1  %2  %3")
                .arg(where, checkNames(f.move.checks), positionText(f.move.position)));
        // Standing at a cutting move's position the cutter is in the
        // material it cuts; only a rapid move is checked for cutting.
        const unsigned checks = f.move.motion == 0 ? unsigned(feCLCheckAll)
                                                   : unsigned(feCLCheckShank | feCLCheckHolder);
        item->setData(kFrom, toVariant(f.move.from));
        item->setData(kAt, toVariant(f.move.position));
        item->setData(kChecks, checks);
        item->setData(kBlock, where);
        item->setData(kPath, check.pathTag());
        item->setData(kLine, f.line);
    }
    const auto count = check.findings().size();
    m_frame.setStatusText(
        count == 0
            ? QStringLiteral("プログラムチェック: %1 の移動に干渉はありません").arg(check.moves())
            : QStringLiteral("プログラムチェック: %1 の移動に %2 件の干渉があります")
                  .arg(check.moves())
                  .arg(count));
}

bool ProgramCheck::showFinding(const QListWidgetItem& item) {
    double from[6], at[6];
    if (!fromVariant(item.data(kFrom), from) || !fromVariant(item.data(kAt), at)) return false;
    const int st = feGetStatusType();
    // A job or the command list owns the scene; a trace would move the
    // tool on at its next step.
    if (st != status::Idle && st != status::TraceStopped) return false;
    COrvaneView* view = m_frame.activeView();
    if (!view || !view->context()) return false;

    // The checks run over the stretch where the finding fired, in the
    // view's context, into a framebuffer of their own; the tool is left
    // at the finding's position.
    const unsigned checks = item.data(kChecks).toUInt();
    unsigned hits = 0;
    // The move first, so the machine's lists are queued for the new place.
    feSetToolPos(at);
    view->makeCurrent();
    const unsigned side = feGetCLCheckWindowSide(checks);
    if (side > 0) {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGBA8);
        QOpenGLFramebufferObject buffer(static_cast<int>(side), static_cast<int>(side), format);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (buffer.bind()) {
            hits = feCheckToolMove(from, at, checks);
            buffer.release();
        }
        view->context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER,
                                                        view->defaultFramebufferObject());
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    feSetCutterCheckAlamColor((hits & (feCLCheckRapidCut | feCLCheckShank)) != 0);
    feSetHolderCheckAlamColor((hits & feCLCheckHolder) != 0);
    view->doneCurrent();
    m_frame.setStatusText(item.data(kBlock).toString());
    // The program pane shows the block too, as a click on its line would.
    if (const int line = item.data(kLine).toInt(); line > 0) {
        m_frame.programView().showPath(item.data(kPath).toUInt());
        m_frame.programView().highlight(line);
    }
    m_frame.updateAllViews();
    return true;
}
