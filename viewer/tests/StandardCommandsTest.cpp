// The standard command plug-ins, run through the host as a user runs them:
// each changes the scene as its line says, and one undo takes it back.
#include "ViewerTestSupport.h"

#include "commands/CommandIds.h"
#include "plugins/CListDlg.h"
#include "plugins/CQuestionDlg.h"
#include "plugins/CommandHost.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <fendal.h>

using namespace viewer_test;

class StandardCommandsTest : public QObject {
    Q_OBJECT

    CommandHost& host() { return frame().commandHost(); }
    CListDlg* list() { return host().listDialog(); }
    CQuestionDlg* question() { return host().questionDialog(); }
    QPushButton* button(QWidget* dialog, int id) {
        return dialog->findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
    }

    void startEmpty() {
        if (question()) question()->dismiss();
        if (list()) list()->dismiss();
        settle();
        if (feGetStatusType() == 1 || feGetStatusType() == 2) feEndCLTrace();
        feSetStatusType(0);
        prompter().clear();
        prompter().yesNo = {true};
        frame().runCommand(cmd::FileInitialise);
        frame().runCommand(cmd::FileNew);
        prompter().clear();
        QCOMPARE(feGetUndoFlag(), 0);
    }
    void load(std::initializer_list<const char*> files) {
        QStringList names;
        for (const char* f : files) names << sample(f);
        prompter().openNames = {names};
        frame().runCommand(cmd::FileImport);
        QVERIFY(waitForJobs());
        settle();
    }
    QStringList titles() {
        QStringList out;
        for (int i = 0; list() && i < list()->lines()->count(); ++i)
            out << list()->lines()->item(i)->text();
        return out;
    }
    // Opens the command list (Do) and runs the line whose title begins
    // with the text; false when the list does not offer it.
    bool runLine(const QString& title, int command = cmd::Do) {
        if (!list() || !list()->isVisible()) frame().runCommand(command);
        settle(20);
        if (!list()) return false;
        for (int i = 0; i < list()->lines()->count(); ++i) {
            if (!list()->lines()->item(i)->text().startsWith(title)) continue;
            list()->lines()->setCurrentRow(i);
            button(list(), 1000)->click();
            settle();
            return true;
        }
        return false;
    }
    // Answers the open question with a text and OK.
    void answer(const QString& text) {
        QVERIFY(question());
        question()->textBox()->setEditText(text);
        question()->ok();
        settle();
    }
    void choose(const QString& choice) {
        QVERIFY(question());
        QComboBox* box = question()->choices();
        box->hidePopup();
        const int i = box->findText(choice);
        QVERIFY(i >= 0);
        box->setCurrentIndex(i);
        emit box->activated(i);
        question()->ok();
        settle();
    }
    unsigned cutter() { return dqGetParamTag(dqCParamCutter); }

private slots:
    void initTestCase() {
        host().loadPlugins(QStringLiteral(ORVANE_BIN_DIR));
        QVERIFY(host().table().count() >= 4);
    }

    void traceStartsOnTheMarkedPathMovesAndEnds() {
        startEmpty();
        load({"mill-3axis.nc"});
        unsigned path = firstOfClass(dqCClassClPath);
        QVERIFY(path);
        // Without a path marked, the trace is not offered.
        frame().runCommand(cmd::Do);
        QVERIFY(!titles().contains(QStringLiteral("トレース開始")));
        button(list(), 2)->click();
        settle();
        feSelectFigures(1, &path);
        QVERIFY(runLine(QStringLiteral("トレース開始")));
        QCOMPARE(feGetStatusType(), 2);
        QVERIFY(frame().traceTimerActive());
        QTRY_VERIFY_WITH_TIMEOUT(feGetCLTraceRate() > 0.0, 5000);
        // Space stops it; a jump to the middle of the path takes the tool
        // there, and the trace stays stopped.
        view().setFocus();
        QTest::keyClick(&view(), Qt::Key_Space);
        QCOMPARE(feGetStatusType(), 1);
        double start[6];
        feGetToolPos(start);
        QVERIFY(runLine(QStringLiteral("トレース位置")));
        QVERIFY(question());
        QCOMPARE(feGetStatusType(), 1000);
        answer(QStringLiteral("50"));
        QCOMPARE(feGetStatusType(), 1);
        QVERIFY2(std::fabs(feGetCLTraceRate() - 0.5) < 0.05,
                 qPrintable(QString::number(feGetCLTraceRate())));
        double middle[6];
        feGetToolPos(middle);
        QVERIFY(std::fabs(middle[0] - start[0]) + std::fabs(middle[1] - start[1]) > 1.0);
        // The step count is the scene's, one undo step after the trace.
        QVERIFY(runLine(QStringLiteral("トレースステップ数")));
        answer(QStringLiteral("7"));
        QCOMPARE(*dqGetIntListElem(dqGetParamTag(dqCParamIntSettings), dqCIntSettingTraceSteps),
                 7u);
        QVERIFY(runLine(QStringLiteral("トレース終了")));
        QCOMPARE(feGetStatusType(), 0);
        QCOMPARE(feGetCLTrace(nullptr, nullptr), 0u);
        QTRY_VERIFY(!frame().traceTimerActive());
    }

    void toolDiameterWithPreviewIsOneUndoStep() {
        startEmpty();
        const double before = dqGetCutterDiameter(cutter());
        QVERIFY(runLine(QStringLiteral("工具径")));
        QVERIFY(question());
        QCOMPARE(question()->kind(), 7);
        // A drag previews, Cancel takes the preview back, the list's
        // "キャンセル" leaves no step.
        question()->slider()->setSliderDown(true);
        question()->slider()->setValue(3600);
        settle();
        QCOMPARE(dqGetCutterDiameter(cutter()), before * 2);
        question()->slider()->setSliderDown(false);
        button(question(), 2)->click();
        settle();
        QCOMPARE(dqGetCutterDiameter(cutter()), before);
        button(list(), 2)->click();
        settle();
        QCOMPARE(feGetUndoFlag(), 0);

        QVERIFY(runLine(QStringLiteral("工具径")));
        answer(QStringLiteral("10"));
        QCOMPARE(dqGetCutterDiameter(cutter()), 10.0);
        QCOMPARE(feGetStatusType(), 0);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(dqGetCutterDiameter(cutter()), before);
        QCOMPARE(feGetUndoFlag(), 0);
    }

    void toolTypeAndHolderOutline() {
        startEmpty();
        QVERIFY(runLine(QStringLiteral("工具の種類")));
        choose(QStringLiteral("フラット"));
        QCOMPARE(dqGetCutterType(cutter()), 2u);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(dqGetCutterType(cutter()), 1u);

        const unsigned holder = dqGetParamTag(dqCParamHolder);
        QVERIFY(runLine(QStringLiteral("ホルダー形状")));
        // A text that is no outline asks again.
        answer(QStringLiteral("no outline"));
        QVERIFY(question() && question()->isVisible());
        answer(QStringLiteral("10,0 10,20 20,30 20,60"));
        unsigned n = 0;
        dqGetRotation(holder, &n, nullptr);
        QCOMPARE(n, 4u);
        QCOMPARE(dqGetRotationMaxRadius(holder), 20.0);
        QVERIFY(frame().runCommand(cmd::Undo));
        QVERIFY(dqGetRotationMaxRadius(holder) != 20.0);
    }

    void checkSwitchesAndMargins() {
        startEmpty();
        const unsigned ints = dqGetParamTag(dqCParamIntSettings);
        const unsigned before = *dqGetIntListElem(ints, dqCIntSettingHolderCheck);
        QVERIFY(runLine(QStringLiteral("ホルダー干渉チェック")));
        choose(before ? QStringLiteral("オフ") : QStringLiteral("オン"));
        QCOMPARE(*dqGetIntListElem(ints, dqCIntSettingHolderCheck), before ? 0u : 1u);
        QCOMPARE(feGetHolderInterferenceCheckPixel(nullptr), before == 0);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(*dqGetIntListElem(ints, dqCIntSettingHolderCheck), before);

        const unsigned list = dqGetChild(cutter(), 0, 0, dqCClassRealList, nullptr);
        QVERIFY(list);
        QVERIFY(runLine(QStringLiteral("シャンクの半径方向の余裕")));
        answer(QStringLiteral("0.5"));
        QCOMPARE(*dqGetRealListElem(list, 7), 0.5);
        QVERIFY(frame().runCommand(cmd::Undo));
        QVERIFY(*dqGetRealListElem(list, 7) != 0.5);
    }
};

ORVANE_VIEWER_TEST_MAIN(StandardCommandsTest)
#include "StandardCommandsTest.moc"
