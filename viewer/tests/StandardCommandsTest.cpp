// The standard command plug-ins, run through the host as a user runs them:
// each changes the scene as its line says, and one undo takes it back.
#include "ViewerTestSupport.h"

#include "commands/CommandIds.h"
#include "plugins/CListDlg.h"
#include "plugins/CQuestionDlg.h"
#include "plugins/CommandHost.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <fendal.h>

using namespace viewer_test;

// Each private slot is one test: it begins with startEmpty, drives a command line through the
// host's list and question dialogs as a user would, checks the scene through the engine calls, and
// for edits checks that one Undo restores the earlier value.
class StandardCommandsTest : public QObject {
    Q_OBJECT

    CommandHost& host() { return frame().commandHost(); }
    // Both return null when that dialog does not exist, which is why callers test them before use.
    CListDlg* list() { return host().listDialog(); }
    CQuestionDlg* question() { return host().questionDialog(); }
    // Buttons are found by object name "button<id>": runLine clicks id 1000 to run the chosen
    // line, and id 2 closes the list or cancels a question without running anything.
    QPushButton* button(QWidget* dialog, int id) {
        return dialog->findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
    }

    // Open dialogs are dismissed first so one left open by a failed test does not carry into the
    // next. The undo flag of 0 confirms the fresh scene has nothing to undo.
    void startEmpty() {
        if (question()) question()->dismiss();
        if (list()) list()->dismiss();
        settle();
        startFreshScene();
        QCOMPARE(feGetUndoFlag(), 0);
    }
    // The queued names answer the import command's file prompt without a dialog; waitForJobs then
    // waits for the import work to finish before the scene is checked.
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
        // With no list this returns an empty list rather than failing.
        for (int i = 0; list() && i < list()->lines()->count(); ++i)
            out << list()->lines()->item(i)->text();
        return out;
    }
    // Opens the command list (Do) and runs the line whose title begins
    // with the text; false when the list does not offer it.
    bool runLine(const QString& title, int command = cmd::Do) {
        // An already visible list is reused, so the command argument only matters when the list is
        // closed or absent.
        if (!list() || !list()->isVisible()) frame().runCommand(command);
        settle(20);
        if (!list()) return false;
        for (int i = 0; i < list()->lines()->count(); ++i) {
            // Matching is by prefix, so a title may be given without its trailing unit or detail.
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
        // The text goes into the editable combo box of the question, which is what OK then reads.
        question()->textBox()->setEditText(text);
        question()->ok();
        settle();
    }
    void choose(const QString& choice) {
        QVERIFY(question());
        QComboBox* box = question()->choices();
        // The popup is closed first so it cannot hold the selection or focus.
        box->hidePopup();
        const int i = box->findText(choice);
        QVERIFY(i >= 0);
        box->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user picks, so
        // the signal is sent by hand to act like a real choice.
        emit box->activated(i);
        question()->ok();
        settle();
    }
    // The scene's cutter parameter, read through the engine for each check.
    unsigned cutter() { return dqGetParamTag(dqCParamCutter); }

private slots:
    void initTestCase() {
        host().loadPlugins(QStringLiteral(ORVANE_BIN_DIR));
        // Every line of the shipped list names a library with all four
        // functions and a configuration its library knows, with a picture.
        QFile file(QStringLiteral(ORVANE_BIN_DIR "/ORCommands.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Empty lines and lines starting with '/' are not counted, so the table must hold exactly
        // one plugin for each remaining line.
        int lines = 0;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith('/')) ++lines;
        QCOMPARE(host().table().count(), lines);
        for (int i = 0; i < host().table().count(); ++i) {
            const PluginTable::Plugin& plugin = host().table().plugin(i);
            // A title of "?" marks a configuration its library did not know; the config string is
            // printed on failure.
            QVERIFY2(host().table().title(i).text != QStringLiteral("?"), plugin.config.c_str());
            QVERIFY2(!plugin.picture.isNull(), plugin.name.c_str());
        }
        QVERIFY(!host().table().basePicture().isNull());
    }

    void traceStartsOnTheMarkedPathMovesAndEnds() {
        startEmpty();
        load({"mill-3axis.nc"});
        unsigned path = firstOfClass(dqCClassClPath);
        QVERIFY(path);
        // Without a path marked, the trace is not offered.
        frame().runCommand(cmd::Do);
        QVERIFY(!titles().contains(QStringLiteral("トレース開始")));
        // Button 2 closes the list without running a line, so the path can be marked and the list
        // opened afresh.
        button(list(), 2)->click();
        settle();
        feSelectFigures(1, &path);
        QVERIFY(runLine(QStringLiteral("トレース開始")));
        // Status type 2 is seen while the trace runs; the trace rate must rise above zero within
        // five seconds, showing the tool is really moving.
        QCOMPARE(feGetStatusType(), 2);
        QVERIFY(frame().traceTimerActive());
        QTRY_VERIFY_WITH_TIMEOUT(feGetCLTraceRate() > 0.0, 5000);
        // Space stops it; a jump to the middle of the path takes the tool
        // there, and the trace stays stopped.
        view().setFocus();
        // With the view focused, Space stops the trace: the status falls back to 1.
        QTest::keyClick(&view(), Qt::Key_Space);
        QCOMPARE(feGetStatusType(), 1);
        double start[6];
        feGetToolPos(start);
        QVERIFY(runLine(QStringLiteral("トレース位置")));
        QVERIFY(question());
        // While the question is open the status is 1000; answering returns it to 1, so the trace
        // stays stopped.
        QCOMPARE(feGetStatusType(), 1000);
        answer(QStringLiteral("50"));
        QCOMPARE(feGetStatusType(), 1);
        // The answer 50 must give a rate of 0.5, within 0.05.
        QVERIFY2(std::fabs(feGetCLTraceRate() - 0.5) < 0.05,
                 qPrintable(QString::number(feGetCLTraceRate())));
        double middle[6];
        feGetToolPos(middle);
        // The jump must move the tool more than one unit in X plus Y from where it stopped.
        QVERIFY(std::fabs(middle[0] - start[0]) + std::fabs(middle[1] - start[1]) > 1.0);
        // The step count is the scene's, one undo step after the trace.
        QVERIFY(runLine(QStringLiteral("トレースステップ数")));
        answer(QStringLiteral("7"));
        QCOMPARE(*dqGetIntListElem(dqGetParamTag(dqCParamIntSettings), dqCIntSettingTraceSteps),
                 7u);
        // Ending the trace clears the status to 0 and leaves no trace data; QTRY polls for the
        // timer rather than checking it once.
        QVERIFY(runLine(QStringLiteral("トレース終了")));
        QCOMPARE(feGetStatusType(), 0);
        QCOMPARE(feGetCLTrace(nullptr, nullptr), 0u);
        QTRY_VERIFY(!frame().traceTimerActive());
    }

    void toolDiameterWithPreviewIsOneUndoStep() {
        startEmpty();
        // What the user sees first: the list with its lines and picture.
        frame().runCommand(cmd::Do);
        // Row 1 is selected so the screenshot shows a highlighted line and its picture.
        list()->lines()->setCurrentRow(1);
        settle(100);
        list()->grab().save(shotPath(QStringLiteral("standard-command-list.png")));
        button(list(), 2)->click();
        settle();
        const double before = dqGetCutterDiameter(cutter());
        QVERIFY(runLine(QStringLiteral("工具径")));
        QVERIFY(question());
        QCOMPARE(question()->kind(), 7);
        // A drag previews, Cancel takes the preview back, the list's
        // "キャンセル" leaves no step.
        question()->slider()->setSliderDown(true);
        question()->slider()->setValue(3600);
        settle();
        // Holding the slider down at 3600 must preview exactly twice the starting diameter,
        // without committing it.
        QCOMPARE(dqGetCutterDiameter(cutter()), before * 2);
        question()->slider()->setSliderDown(false);
        button(question(), 2)->click();
        settle();
        QCOMPARE(dqGetCutterDiameter(cutter()), before);
        button(list(), 2)->click();
        settle();
        // After the cancelled preview and closing the list, nothing may be left to undo.
        QCOMPARE(feGetUndoFlag(), 0);

        QVERIFY(runLine(QStringLiteral("工具径")));
        question()->grab().save(shotPath(QStringLiteral("standard-question.png")));
        answer(QStringLiteral("10"));
        // The answer is committed at once: the status clears, and a single Undo restores both the
        // diameter and an empty undo state, so the change was one step.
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
        // The fresh scene's cutter type is 1; choosing the flat one gives 2 and Undo goes back.
        QCOMPARE(dqGetCutterType(cutter()), 1u);

        const unsigned holder = dqGetParamTag(dqCParamHolder);
        QVERIFY(runLine(QStringLiteral("ホルダー形状")));
        // A text that is no outline asks again.
        answer(QStringLiteral("no outline"));
        QVERIFY(question() && question()->isVisible());
        // Four points whose first values are 10, 10, 20 and 20 give the largest radius 20; the
        // second values 0 to 60 do not count towards it.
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
        // The opposite of the current value is chosen, so the test works whatever the start state
        // is.
        choose(before ? QStringLiteral("オフ") : QStringLiteral("オン"));
        QCOMPARE(*dqGetIntListElem(ints, dqCIntSettingHolderCheck), before ? 0u : 1u);
        // The interference check in the view must follow the switch: on exactly when it was off
        // before.
        QCOMPARE(feGetHolderInterferenceCheckPixel(nullptr), before == 0);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(*dqGetIntListElem(ints, dqCIntSettingHolderCheck), before);

        // The cutter's first real list; its element 7 is the margin being edited.
        const unsigned list = dqGetChild(cutter(), 0, 0, dqCClassRealList, nullptr);
        QVERIFY(list);
        QVERIFY(runLine(QStringLiteral("シャンクの半径方向の余裕")));
        answer(QStringLiteral("0.5"));
        QCOMPARE(*dqGetRealListElem(list, 7), 0.5);
        QVERIFY(frame().runCommand(cmd::Undo));
        QVERIFY(*dqGetRealListElem(list, 7) != 0.5);
    }

    void figuresAreCreatedColouredMovedHiddenAndDeleted() {
        startEmpty();
        QVERIFY(runLine(QStringLiteral("直方体を作成")));
        answer(QStringLiteral("40,30,20"));
        // Width 40 is taken from the first of the three numbers, and the new block is the only
        // undo step.
        unsigned block = firstOfClass(dqCClassBlock);
        QVERIFY(block);
        QCOMPARE(dqGetBlockWidth(block), 40.0);
        QCOMPARE(feGetUndoFlag(), 1);
        // The block is in the view: a frame shows its colour in the middle.
        frame().runCommand(cmd::Fit);
        settle(200);
        const QImage shot = viewImage();
        shot.save(shotPath(QStringLiteral("standard-block.png")));
        int cyan = 0;
        // Sampling every fourth pixel in each direction checks about one pixel in sixteen; cyan
        // must fill over a tenth of those. At 800x600 that is 30000 samples, needing more than
        // 3000.
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() < 40 && c.green() > 200 && c.blue() > 200) ++cyan;
            }
        QVERIFY(cyan > shot.width() * shot.height() / 16 / 10);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(countClass(dqCClassBlock), 0);
        QVERIFY(frame().runCommand(cmd::Redo));
        // The block is looked up again after Redo, so a new tag is never missed.
        block = firstOfClass(dqCClassBlock);

        // Colour, move, turn and mount work on the marked models.
        feSelectFigures(1, &block);
        // The chooser is replaced so no colour dialog opens; it always answers red.
        host().setColorChooser(
            [](QWidget*, QColor) -> std::optional<QColor> { return QColor(255, 0, 0); });
        QVERIFY(runLine(QStringLiteral("図形の色")));
        float* colour = nullptr;
        dqGetColor(block, 0, &colour);
        QVERIFY(colour && colour[0] == 1.0f && colour[1] == 0.0f);
        QVERIFY(frame().runCommand(cmd::Undo));
        dqGetColor(block, 0, &colour);
        QVERIFY(colour && colour[1] != 0.0f);

        feSelectFigures(1, &block);
        QVERIFY(runLine(QStringLiteral("形状を移動")));
        answer(QStringLiteral("5,-7,2"));
        void* placement = nullptr;
        QVERIFY(dqGetChild(block, 0, 0, dqCClassPlacement, &placement));
        // The placement data starts with the offset, so entries 0 and 1 must hold the moved X and
        // Y.
        QCOMPARE(static_cast<double*>(placement)[0], 5.0);
        QCOMPARE(static_cast<double*>(placement)[1], -7.0);
        QVERIFY(frame().runCommand(cmd::Undo));
        dqGetChild(block, 0, 0, dqCClassPlacement, &placement);
        QCOMPARE(static_cast<double*>(placement)[0], 0.0);

        feSelectFigures(1, &block);
        QVERIFY(runLine(QStringLiteral("形状を回転")));
        answer(QStringLiteral("Z,90"));
        dqGetChild(block, 0, 0, dqCClassPlacement, &placement);
        QVERIFY(std::fabs(static_cast<double*>(placement)[7] - 1.0) < 1e-9); // B turned to +Y
        QVERIFY(frame().runCommand(cmd::Undo));

        feSelectFigures(1, &block);
        QVERIFY(runLine(QStringLiteral("形状を軸に載せる")));
        choose(QStringLiteral("C"));
        void* mount = nullptr;
        QVERIFY(dqGetChild(block, 0, 0, dqCClassAxisMount, &mount) && mount);
        // Undo must remove the mount child itself, not just reset it; mount is nulled first so a
        // stale pointer cannot pass.
        QCOMPARE(*static_cast<unsigned*>(mount), 5u); // C is last in ZXYABC
        QVERIFY(frame().runCommand(cmd::Undo));
        mount = nullptr;
        dqGetChild(block, 0, 0, dqCClassAxisMount, &mount);
        QVERIFY(!mount);

        feSelectFigures(1, &block);
        QVERIFY(runLine(QStringLiteral("図形を隠す")));
        // Hide sets select type 0 and showing hidden figures gives 2. Two Undos take back the show
        // and then the hide, one step each.
        QCOMPARE(dqGetSelectType(block, nullptr), 0u);
        QVERIFY(runLine(QStringLiteral("隠した図形を表示")));
        QCOMPARE(dqGetSelectType(block, nullptr), 2u);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(dqGetSelectType(block, nullptr), 0u);
        QVERIFY(frame().runCommand(cmd::Undo));

        feSelectFigures(1, &block);
        QVERIFY(runLine(QStringLiteral("図形を削除")));
        QCOMPARE(countClass(dqCClassBlock), 0);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(countClass(dqCClassBlock), 1);

        // Sizes out of range ask again.
        QVERIFY(runLine(QStringLiteral("球を作成")));
        // A negative size is refused and the same question asks again; 12 then creates the sphere.
        answer(QStringLiteral("-3"));
        QVERIFY(question() && question()->isVisible());
        answer(QStringLiteral("12"));
        QCOMPARE(countClass(dqCClassSphere), 1);
    }

    void machineOriginChainAndRotaryAxes() {
        startEmpty();
        const unsigned origin = dqGetParamTag(dqCParamOrigin);
        QVERIFY(runLine(QStringLiteral("ワーク原点")));
        answer(QStringLiteral("10,20,30,0,90,0"));
        const double* values = static_cast<const double*>(dqGetData(origin));
        QCOMPARE(values[0], 10.0);
        // Angles are entered in degrees and stored in radians: 90 becomes pi/2.
        QVERIFY(std::fabs(values[4] - M_PI / 2) < 1e-12);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(static_cast<const double*>(dqGetData(origin))[0], 0.0);

        // Eight zeroed chars hold the six letters of ZXYABC and the terminating NUL.
        char chain[8] = {};
        QVERIFY(runLine(QStringLiteral("軸の順序")));
        answer(QStringLiteral("ZXYACC")); // C twice: asked again
        QVERIFY(question() && question()->isVisible());
        // Five distinct letters are accepted; Undo brings back the six-letter ZXYABC.
        answer(QStringLiteral("ZXYBC"));
        dqGetMachineString(dqGetParamTag(dqCParamMachine), chain);
        QCOMPARE(QString::fromLatin1(chain), QStringLiteral("ZXYBC"));
        QVERIFY(frame().runCommand(cmd::Undo));
        dqGetMachineString(dqGetParamTag(dqCParamMachine), chain);
        QCOMPARE(QString::fromLatin1(chain), QStringLiteral("ZXYABC"));

        QVERIFY(runLine(QStringLiteral("B 軸の中心")));
        answer(QStringLiteral("0,0,-150"));
        gqCMachineTableData table;
        dqGetMachineTable(&table);
        // axes[4] is B and axes[3] is A, following the ZXYABC order restored just above.
        QCOMPARE(table.axes[4].pivot[2], -150.0);
        QVERIFY(runLine(QStringLiteral("A 軸の向き")));
        answer(QStringLiteral("0,2,0"));
        dqGetMachineTable(&table);
        QCOMPARE(table.axes[3].direction[1], 1.0); // normalised
        QVERIFY(frame().runCommand(cmd::Undo));
        // Two Undos for the two axis edits, one step each; the B centre is back to 0.
        QVERIFY(frame().runCommand(cmd::Undo));
        dqGetMachineTable(&table);
        QCOMPARE(table.axes[4].pivot[2], 0.0);
    }

    void pathSwitchesAndThresholds() {
        startEmpty();
        load({"mill-3axis.nc"});
        unsigned path = firstOfClass(dqCClassClPath);
        const unsigned ints = dqGetChild(path, 0, 0, dqCClassIntList, nullptr);
        QVERIFY(ints);
        // Offered only with a path marked.
        frame().runCommand(cmd::Do);
        QVERIFY(!titles().contains(QStringLiteral("工具軸ベクトルを表示")));
        button(list(), 2)->click();
        settle();
        // Element 2 of the path's int list is the switch; choosing the opposite makes the test
        // independent of its start value.
        const unsigned before = *dqGetIntListElem(ints, 2);
        feSelectFigures(1, &path);
        QVERIFY(runLine(QStringLiteral("工具軸ベクトルを表示")));
        choose(before ? QStringLiteral("オフ") : QStringLiteral("オン"));
        QCOMPARE(*dqGetIntListElem(ints, 2), before ? 0u : 1u);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(*dqGetIntListElem(ints, 2), before);

        feSelectFigures(1, &path);
        QVERIFY(runLine(QStringLiteral("短い移動の長さ")));
        answer(QStringLiteral("0.25"));
        const unsigned reals = dqGetChild(path, 0, 0, dqCClassRealList, nullptr);
        // Element 2 of the path's real list stores the short-move length exactly as typed.
        QCOMPARE(*dqGetRealListElem(reals, 2), 0.25);
        QVERIFY(frame().runCommand(cmd::Undo));
    }

    void settingsListsEditTheirOwnEntries() {
        startEmpty();
        // Each settings list offers its own editors only.
        frame().runCommand(cmd::ListTrace);
        // The trace list offers exactly these three lines in this order and nothing from the other
        // lists.
        QCOMPARE(titles(), (QStringList{QStringLiteral("トレースステップ数"),
                                        QStringLiteral("トレース間隔 (ms)"),
                                        QStringLiteral("開始位置 (X,Y,Z,A,B,C 度)")}));
        QVERIFY(runLine(QStringLiteral("トレース間隔")));
        answer(QStringLiteral("40"));
        QCOMPARE(feGetStatusType(), 0);
        // The interval is taken at once; Undo restores the start value of 100 ms.
        QCOMPARE(feGetMSecTimer(), 40);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(feGetMSecTimer(), 100);

        // The list command is passed so runLine can reopen the trace list if the previous line
        // closed it.
        QVERIFY(runLine(QStringLiteral("開始位置"), cmd::ListTrace));
        answer(QStringLiteral("1,2,3,0,0,90"));
        const unsigned reals = dqGetParamTag(dqCParamRealSettings);
        QCOMPARE(*dqGetRealListElem(reals, dqCRealSettingStartY), 2.0);
        // The C start angle 90 is stored as pi/2 radians.
        QVERIFY(std::fabs(*dqGetRealListElem(reals, dqCRealSettingStartC) - M_PI / 2) < 1e-12);
        QVERIFY(frame().runCommand(cmd::Undo));

        // The background colour: the view shows it.
        host().setColorChooser(
            [](QWidget*, QColor) -> std::optional<QColor> { return QColor(0, 128, 0); });
        frame().runCommand(cmd::ShowGradation);
        // Gradation is toggled once, and again if it is still on, so it ends off whatever its
        // start state, letting the plain background colour show.
        if (feGetBackGradationFlag()) frame().runCommand(cmd::ShowGradation);
        QVERIFY(runLine(QStringLiteral("背景色"), cmd::ListOther));
        QCOMPARE(feGetStatusType(), 0);
        const QImage shot = viewImage();
        shot.save(shotPath(QStringLiteral("standard-background.png")));
        // A pixel at the left edge, halfway down, is background away from any model.
        const QColor corner = shot.pixelColor(5, shot.height() / 2);
        QVERIFY2(corner.green() > 100 && corner.red() < 40, qPrintable(corner.name()));
        QVERIFY(frame().runCommand(cmd::Undo));
        frame().runCommand(cmd::ShowGradation);

        QVERIFY(runLine(QStringLiteral("新しい形状の色"), cmd::ListInitialShapes));
        const float* model =
            dqGetColorListElem(dqGetParamTag(dqCParamColorSettings), dqCColorSettingModel);
        // The chooser's green of 128 maps to 128/255, about 0.502, inside the 0.49 to 0.51 window.
        QVERIFY(model[1] > 0.49f && model[1] < 0.51f);
        QVERIFY(frame().runCommand(cmd::Undo));

        QVERIFY(runLine(QStringLiteral("ホルダーの色"), cmd::ListParts));
        float* holderColour = nullptr;
        dqGetColor(dqGetParamTag(dqCParamHolder), 0, &holderColour);
        // The holder colour comes from the same chooser: red 0 and green about 0.502.
        QVERIFY(holderColour && holderColour[0] == 0.0f && holderColour[1] > 0.49f);
        QVERIFY(frame().runCommand(cmd::Undo));

        QVERIFY(runLine(QStringLiteral("直線軸の分解能"), cmd::ListInputFiles));
        answer(QStringLiteral("0.01"));
        // The resolution is stored exactly as typed, 0.01.
        QCOMPARE(*dqGetRealListElem(reals, dqCRealSettingLinearResolution), 0.01);
        QVERIFY(frame().runCommand(cmd::Undo));

        QVERIFY(runLine(QStringLiteral("パスの線幅"), cmd::ListInitialPaths));
        answer(QStringLiteral("2.5"));
        QCOMPARE(*dqGetRealListElem(reals, dqCRealSettingPathLineWidth), 2.5);
        QVERIFY(frame().runCommand(cmd::Undo));
    }

    void selectedFiguresSaveAsASceneFile() {
        startEmpty();
        load({"workpiece.stl", "vise.stl"});
        unsigned workpiece = firstOfClass(dqCClassStl);
        feSelectFigures(1, &workpiece);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("part.mcv"));
        // The queued name answers the save prompt, so the file lands in the temporary folder.
        prompter().saveNames = {file};
        QVERIFY(runLine(QStringLiteral("選択した図形をシーンファイルに保存")));
        QVERIFY(QFileInfo::exists(file));
        // Saving leaves the status at 0, like a finished command.
        QCOMPARE(feGetStatusType(), 0);
        // Saving is no edit: nothing to undo beyond the loads.
        QCOMPARE(dqGetSelectType(workpiece, nullptr), 2u);
        // Loaded back, the file holds the one model.
        startEmpty();
        QCOMPARE(countClass(dqCClassStl), 0);
        QVERIFY(frame().document().openDocument(file));
        // Only the marked workpiece was saved, so one STL comes back, not two.
        QCOMPARE(countClass(dqCClassStl), 1);
    }
};

ORVANE_VIEWER_TEST_MAIN(StandardCommandsTest)
#include "StandardCommandsTest.moc"
