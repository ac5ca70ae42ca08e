// The whole-program check as the user meets it: the command checks the
// five-axis sample against the workpiece and the vise on the worker, lists
// the one planted finding in the error list, a double-click on it shows the
// holder in the alarm colour, and Do stops a long check at once, leaving the
// scene as it was.
#include "ViewerTestSupport.h"
#include "commands/CommandIds.h"
#include "commands/CommandState.h"
#include "panes/COutputWnd.h"
#include "panes/CProgramView.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTextStream>
#include <fendal.h>

using namespace viewer_test;

namespace {

QListWidget& errorList() {
    // The output pane's list "エラー".
    return *frame().outputWindow().list(COutputWnd::Errors);
}

QListWidgetItem* findingItem() {
    for (int i = 0; i < errorList().count(); ++i)
        if (errorList().item(i)->data(Qt::UserRole).isValid()) return errorList().item(i);
    return nullptr;
}

int countAlarmRed(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += alarmRed(image.pixel(x, y));
    return n;
}

void toolPos(double* p) { feGetToolPos(p); }

} // namespace

class ProgramCheckTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    unsigned m_samplePath = 0;

private slots:
    void initTestCase() {
        // The sample names the ball's centre with the tool centre point
        // followed through the machine; the path keeps the shift type it
        // was loaded with.
        // It is set as a settings command would set it: one undo step.
        dqSetCutterShiftType(dqGetParamTag(dqCParamCutter), 3);
        feSetMark();
        frame().document().importFiles(
            {sample("workpiece.stl"), sample("vise.stl"), sample("mill-5axis.nc")});
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), 1);
        m_samplePath = firstOfClass(dqCClassClPath);
        QCOMPARE(dqGetCLCutterShiftType(m_samplePath), 3u);
        settle(200);
    }

    void theCheckListsThePlantedHolderFindingAndNothingElse() {
        const int lines = errorList().count();
        QProgressBar* bar = frame().findChild<QProgressBar*>(QStringLiteral("progress117"));
        QVERIFY(frame().runCommand(cmd::ProgramCheck));
        QCOMPARE(feGetStatusType(), status::FileJob);
        QCOMPARE(frame().statusText(), QStringLiteral("  0.0%   "));
        QList<int> seen;
        QElapsedTimer clock;
        clock.start();
        while (frame().jobs().count() > 0 && clock.elapsed() < 120000) {
            if (feGetStatusType() == status::FileJob && bar->isVisible() &&
                (seen.isEmpty() || seen.last() != bar->value()))
                seen << bar->value();
            QTest::qWait(50);
        }
        const qint64 ran = clock.elapsed();
        QCOMPARE(frame().jobs().count(), 0);
        QCOMPARE(feGetStatusType(), status::Idle);
        QVERIFY(!seen.isEmpty());
        // The bar follows the moves checked when the check outlasts two
        // looks of the half-second timer.
        if (ran > 1500)
            QVERIFY2(seen.size() >= 2 && seen.last() > seen.first(),
                     qPrintable(QString::number(ran)));

        const QStringList added = frame().outputLines().mid(lines);
        QCOMPARE(added.size(), 1);
        QVERIFY2(added.first().startsWith(
                     QStringLiteral("エラー: 37 行目: N310 G01 X-110. F2000.  ホルダー干渉  X=")),
                 qPrintable(added.first()));
        QVERIFY2(frame().statusText().contains(QStringLiteral("1 件の干渉")),
                 qPrintable(frame().statusText()));
        QVERIFY(findingItem());
        settle(400); // the idle pass brings the ribbon up to date
        frame().grab().save(shotPath(QStringLiteral("program-check-window.png")));
    }

    void doubleClickingTheFindingShowsTheHolderInTheAlarmColour() {
        QListWidgetItem* item = findingItem();
        QVERIFY(item);
        const QImage before = viewImage();
        errorList().scrollToItem(item);
        const QRect rect = errorList().visualItemRect(item);
        QVERIFY2(errorList().isVisible() && errorList().viewport()->rect().contains(rect.center()),
                 qPrintable(QStringLiteral("%1 %2").arg(rect.y()).arg(errorList().height())));
        // A double-click is a press, a release and a second press that
        // arrives as a double-click.
        QTest::mouseClick(errorList().viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(errorList().viewport(), Qt::LeftButton, {}, rect.center());
        settle(200);
        QVERIFY2(frame().statusText().contains(QStringLiteral("N310 G01 X-110. F2000.")),
                 qPrintable(frame().statusText()));
        // The tool stands where the finding says.
        const QVariantList at = item->data(Qt::UserRole + 1).toList();
        double p[6];
        toolPos(p);
        for (int i = 0; i < 6; ++i) QVERIFY(std::abs(p[i] - at[i].toDouble()) < 1e-6);
        // And the program pane shows the block.
        QCOMPARE(frame().programView().highlightedLine(), 37);
        const QImage alarm = viewImage();
        alarm.save(shotPath(QStringLiteral("program-check-alarm.png")));

        // The same frame without the alarm: the pixels that differ are the
        // holder's, and they were red.
        feSetHolderCheckAlamColor(false);
        frame().updateAllViews();
        const QImage normal = viewImage();
        normal.save(shotPath(QStringLiteral("program-check-normal.png")));
        const AlarmPixels pixels = alarmPixels(alarm, normal);
        QVERIFY2(pixels.red > 200 && pixels.red > pixels.changed * 8 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(pixels.red).arg(pixels.changed)));
        QVERIFY(countAlarmRed(alarm) > countAlarmRed(before));
    }

    void doStopsALongCheckAtOnceAndLeavesTheSceneAsItWas() {
        // The sample's moves four hundred times over: long enough to stop
        // well before its end even where nothing is near the tool.
        QFile in(sample("mill-5axis.nc"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray body = in.readAll();
        const QString nc = m_dir.filePath(QStringLiteral("long.nc"));
        {
            QFile out(nc);
            QVERIFY(out.open(QIODevice::WriteOnly));
            for (int i = 0; i < 400; ++i) out.write(body);
        }
        frame().document().importFiles({nc});
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), 2);
        // Two paths: the check asks which.
        QVERIFY(frame().runCommand(cmd::ProgramCheck));
        QCOMPARE(frame().jobs().count(), 0);
        QVERIFY(frame().statusText().contains(QStringLiteral("パス")));
        unsigned path = firstOfClass(dqCClassClPath, 1);
        feSelectFigures(1, &path);
        frame().updateAllViews();

        const QImage before = viewImage();
        double toolBefore[6];
        toolPos(toolBefore);
        const int undo = feGetUndoFlag();
        const int lines = errorList().count();
        QVERIFY(frame().runCommand(cmd::ProgramCheck));
        // Into it, far from its end, with the bar and the status text
        // following the moves checked.
        QProgressBar* bar = frame().findChild<QProgressBar*>(QStringLiteral("progress117"));
        QList<int> seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (bar->isVisible() && (seen.isEmpty() || seen.last() != bar->value()))
                    seen << bar->value();
                return seen.size() >= 3;
            },
            60000));
        QVERIFY2(seen.last() > seen.first() && seen.last() < 50,
                 qPrintable(QStringLiteral("%1 .. %2").arg(seen.first()).arg(seen.last())));
        QVERIFY2(QRegularExpression(QStringLiteral("^ *[1-9][0-9]*\\.[0-9]%   $"))
                     .match(frame().statusText())
                     .hasMatch(),
                 qPrintable(frame().statusText()));
        QVERIFY(frame().jobs().count() == 1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(frame().runCommand(cmd::Do));
        const qint64 stopMs = clock.elapsed();
        QVERIFY2(stopMs < 1000, qPrintable(QString::number(stopMs)));
        QCOMPARE(frame().jobs().count(), 0);
        QCOMPARE(feGetStatusType(), status::Idle);
        QCOMPARE(frame().statusText(), QStringLiteral("中止しました"));
        QCOMPARE(errorList().count(), lines);
        double toolAfter[6];
        toolPos(toolAfter);
        for (int i = 0; i < 6; ++i) QCOMPARE(toolAfter[i], toolBefore[i]);
        QCOMPARE(feGetUndoFlag(), undo);
        const QImage after = viewImage();
        QCOMPARE(after, before);
    }

    // What needs the scene (opening a scene file, the plug-ins) finishes the
    // jobs first: a long check is stopped rather than waited for, and the
    // load queued behind it still runs.
    void finishingTheJobsStopsACheckAndRunsTheLoadBehindIt() {
        unsigned path = firstOfClass(dqCClassClPath, 1);
        feSelectFigures(1, &path);
        const int lines = errorList().count();
        const int models = countClass(dqCClassStl);
        QVERIFY(frame().runCommand(cmd::ProgramCheck));
        QVERIFY(QTest::qWaitFor(
            [] {
                return std::atomic_ref<double>(*frame().jobs().progressCell())
                           .load(std::memory_order_relaxed) > 0.01;
            },
            60000));
        frame().document().importFiles({sample("vise.stl")});
        QCOMPARE(frame().jobs().count(), 2);
        QElapsedTimer clock;
        clock.start();
        frame().finishJobs();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(frame().jobs().count(), 0);
        QCOMPARE(feGetStatusType(), status::Idle);
        QCOMPARE(countClass(dqCClassStl), models + 1);
        QCOMPARE(errorList().count(), lines);
    }

    // New stops a running check as it stops a load.
    void newStopsARunningCheck() {
        unsigned path = firstOfClass(dqCClassClPath, 1);
        feSelectFigures(1, &path);
        const int lines = errorList().count();
        QVERIFY(frame().runCommand(cmd::ProgramCheck));
        QCOMPARE(feGetStatusType(), status::FileJob);
        QTest::qWait(300);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(frame().runCommand(cmd::FileNew));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(frame().jobs().count(), 0);
        QCOMPARE(feGetStatusType(), status::Idle);
        QCOMPARE(errorList().count(), lines);
        QVERIFY(frame().runCommand(cmd::Fit)); // the scene is the GUI's again
    }
};

ORVANE_VIEWER_TEST_MAIN(ProgramCheckTest)
#include "ProgramCheckTest.moc"
