// The command plug-in host through the real program with fake plug-ins:
// the list file, the list dialog's lines and pictures, the question dialog
// with its slider, the results of Run, undo steps, the settings lists, and
// plug-ins that return garbage.
#include "ViewerTestSupport.h"

#include "commands/CommandIds.h"
#include "plugins/CListDlg.h"
#include "plugins/CQuestionDlg.h"
#include "plugins/CommandHost.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <dlfcn.h>
#include <fendal.h>

using namespace viewer_test;

// Each private slot starts from an empty scene with startEmpty, writes a list file into m_folder
// with loadPlugins and drives the frame's command host. m_folder is a QTemporaryDir, which is
// removed when the test object goes.
class CommandHostTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;

    // These accessors go through frame() on every call. listDialog and questionDialog may return
    // null, and the tests check for that before use.
    CommandHost& host() { return frame().commandHost(); }
    CListDlg* list() { return host().listDialog(); }
    CQuestionDlg* question() { return host().questionDialog(); }

    // A program folder with the given list file and the fake libraries.
    void loadPlugins(const QByteArray& listFile, bool pictures = true) {
        // The folder is emptied and rebuilt on each call, so nothing from an earlier call remains,
        // for example pictures when pictures is false.
        QDir dir(m_folder.path());
        dir.removeRecursively();
        QDir().mkpath(m_folder.filePath(QStringLiteral("Commands")));
        // Each fake library is linked, not copied, from ORVANE_FAKE_COMMANDS into Commands;
        // QFile::link makes a symbolic link.
        for (const char* name : {"fake_command", "fake_settings", "fake_norun", "fake_garbage"}) {
            const QString so = QString::fromLatin1(name) + QStringLiteral(".so");
            QFile::link(QStringLiteral(ORVANE_FAKE_COMMANDS "/") + so,
                        m_folder.filePath(QStringLiteral("Commands/") + so));
        }
        // The base picture is blue and fake_settings's own picture is red. The tests tell them
        // apart by whether the centre pixel's blue or red channel is above 200.
        if (pictures) {
            QImage base(60, 40, QImage::Format_RGB32);
            base.fill(Qt::blue);
            base.save(m_folder.filePath(QStringLiteral("Commands/BaseJpeg.jpg")));
            QImage own(60, 40, QImage::Format_RGB32);
            own.fill(Qt::red);
            own.save(m_folder.filePath(QStringLiteral("Commands/fake_settings.jpg")));
        }
        // The list file is written byte for byte, so a test can include comment lines starting
        // with "/" and "\r\n" endings.
        QFile file(m_folder.filePath(QStringLiteral("ORCommands.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(listFile);
        file.close();
        // The host loads only after the files exist. fakeClear in the loaded fake_command is then
        // called, as the tests also do before each run whose log they compare.
        host().loadPlugins(m_folder.path());
        fake<void (*)()>("fakeClear")();
    }
    // The symbol is looked up with dlsym in the first loaded plugin named fake_command. If the
    // list file names no fake_command, the result is a captureless lambda turned into a function
    // pointer by the unary plus; that function does nothing.
    template <typename F> F fake(const char* symbol) {
        for (int i = 0; i < host().table().count(); ++i)
            if (host().table().plugin(i).name == "fake_command")
                return reinterpret_cast<F>(dlsym(host().table().plugin(i).library, symbol));
        return reinterpret_cast<F>(+[] {});
    }
    // The log is read as UTF-8. The tests compare its whole text with lines such as
    // "Slide:2:10.:1".
    QString runLog() { return QString::fromUtf8(fake<const char* (*)()>("fakeLog")()); }

    // Any open question and list dialog are closed first, events are settled, and then the scene
    // is reset. Undo flag 0 confirms that each test begins with no undo step.
    void startEmpty() {
        if (question()) question()->dismiss();
        if (list()) list()->dismiss();
        settle();
        startFreshScene();
        QCOMPARE(feGetUndoFlag(), 0);
    }
    // The titles come in row order. The loop condition calls list() on every step, so no list
    // dialog gives an empty list.
    QStringList lineTitles() {
        QStringList titles;
        for (int i = 0; list() && i < list()->lines()->count(); ++i)
            titles << list()->lines()->item(i)->text();
        return titles;
    }
    // settle(20) lets the dialog react to the new row, for example by showing the selected
    // plug-in's own picture.
    void selectLine(int row) {
        list()->lines()->setCurrentRow(row);
        settle(20);
    }
    // Buttons are found by the object name "button" followed by the id. The ids used below are
    // 1000 to run the selected line, 2 for "キャンセル" and 1 for "終了".
    QPushButton* button(QWidget* dialog, int id) {
        return dialog->findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
    }

private slots:
    // Fields are separated by "|". The third to fifth numbers are the line's colour in 0..1,
    // scaled so that 1|1|0.5 becomes (255, 255, 127) and 0|0|0 black. Three of the six lines are
    // dropped and fake_settings is not offered to Do, which leaves Dark and Light.
    void listsApplicablePluginsInFileOrderWithTheirColours() {
        startEmpty();
        loadPlugins("/fake_command|comment|1|1|1|0||0\n"
                    "fake_command|Dark|0|0|0|0||0\n"
                    "fake_norun|No run|1|1|1|0||0\n"
                    "fake_settings|Settings only|1|1|1|0||0\n"
                    "missing_library|Missing|1|1|1|0||0\n"
                    "fake_command|Light|1|1|0.5|0||0\r\n");
        // The comment, the library without Run and the missing one are gone.
        QCOMPARE(host().table().count(), 3);
        // Do opens the list and sets status 1000.
        QVERIFY(frame().runCommand(cmd::Do));
        QVERIFY(list());
        QCOMPARE(feGetStatusType(), 1000);
        QCOMPARE(lineTitles(), (QStringList{QStringLiteral("Dark"), QStringLiteral("Light")}));
        QCOMPARE(list()->lines()->item(1)->data(CListDlg::ColourRole).value<QColor>(),
                 QColor(255, 255, 127));
        // A second Do while the list is open is refused (status 1000).
        QVERIFY(!frame().runCommand(cmd::Do));

        // What the user sees: the line's colour with white text on black,
        // black text on the light line, and the base picture.
        settle(100);
        // The viewport is grabbed once and saved as a screenshot, and the pixel counts below read
        // that image.
        const QImage lines = list()->lines()->viewport()->grab().toImage();
        lines.save(shotPath(QStringLiteral("command-list.png")));
        // Pixels of a line near a colour (text is antialiased).
        auto countColour = [&](int row, QRgb colour) {
            const QRect r = list()->lines()->visualItemRect(list()->lines()->item(row));
            const qreal dpr = lines.devicePixelRatio();
            int n = 0;
            for (int y = int(r.top() * dpr); y < int(r.bottom() * dpr); ++y)
                for (int x = int(r.left() * dpr); x < int(r.right() * dpr); ++x) {
                    const QRgb p = lines.pixel(x, y);
                    if (std::abs(qRed(p) - qRed(colour)) < 40 &&
                        std::abs(qGreen(p) - qGreen(colour)) < 40 &&
                        std::abs(qBlue(p) - qBlue(colour)) < 40)
                        ++n;
                }
            return n;
        };
        // The dark line needs a black background with white text. The light line needs its own
        // colour with black text and no white at all.
        QVERIFY(countColour(0, qRgb(0, 0, 0)) > 50);      // the background
        QVERIFY(countColour(0, qRgb(255, 255, 255)) > 3); // the text
        QVERIFY(countColour(1, qRgb(255, 255, 127)) > 50);
        QVERIFY(countColour(1, qRgb(0, 0, 0)) > 3);
        QCOMPARE(countColour(1, qRgb(255, 255, 255)), 0);
        // A frame gets light grey 191 on black and dark grey 64 on white.
        QCOMPARE(CListDlg::frameColourOn(Qt::black), QColor(191, 191, 191));
        QCOMPARE(CListDlg::frameColourOn(Qt::white), QColor(64, 64, 64));
        // No line is selected yet, so the picture shown is the blue BaseJpeg.
        const QImage base = list()->picture()->pixmap().toImage();
        QVERIFY(!base.isNull());
        QCOMPARE(QColor(base.pixel(base.width() / 2, base.height() / 2)).blue() > 200, true);

        list()->dismiss();
        feSetStatusType(0);
    }

    // ListOther opens the list in saved mode 1004 and offers only fake_settings. Selecting it
    // swaps the base picture for the plug-in's own red one.
    void settingsListOffersThePluginsOfItsNumberAndShowsTheirPicture() {
        startEmpty();
        loadPlugins("fake_command|Command|1|1|1|0||0\nfake_settings|Other settings|0|0.5|0|0||0\n");
        QVERIFY(frame().runCommand(cmd::ListOther));
        QVERIFY(list());
        QCOMPARE(host().listSavedMode(), 1004);
        QCOMPARE(lineTitles(), QStringList{QStringLiteral("Other settings")});
        selectLine(0);
        const QImage own = list()->picture()->pixmap().toImage();
        QVERIFY(QColor(own.pixel(own.width() / 2, own.height() / 2)).red() > 200);
        // "終了" on a settings list finishes the command: status 0.
        button(list(), 1)->click();
        settle();
        QVERIFY(!list() || !list()->isVisible());
        QCOMPARE(feGetStatusType(), 0);
    }

    // The ninth field "block" makes the run add a block (countClass rises by one). Result 3 closes
    // the list without committing, so a second Do followed by button 2 takes the block away and
    // leaves no undo step.
    void aChangeIsOneUndoStepAndCancelRollsItBack() {
        startEmpty();
        loadPlugins("fake_command|Block|1|0|0|0||3|block\nfake_command|Done|1|0|0|0||0\n");
        const int blocks = countClass(dqCClassBlock);
        QVERIFY(frame().runCommand(cmd::Do));
        selectLine(0);
        button(list(), 1000)->click(); // result 3: nothing further, list closes
        settle();
        QCOMPARE(countClass(dqCClassBlock), blocks + 1);
        QCOMPARE(feGetStatusType(), 0);
        // Not yet committed: Do and "キャンセル" take it back.
        QVERIFY(frame().runCommand(cmd::Do));
        button(list(), 2)->click();
        settle();
        QCOMPARE(countClass(dqCClassBlock), blocks);
        QCOMPARE(feGetUndoFlag(), 0);

        // Result 0 after a change: one undo step.
        loadPlugins("fake_command|Block|1|0|0|0||0|block\n");
        QVERIFY(frame().runCommand(cmd::Do));
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        QCOMPARE(countClass(dqCClassBlock), blocks + 1);
        QCOMPARE(feGetUndoFlag(), 1);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(countClass(dqCClassBlock), blocks);
        QCOMPARE(feGetUndoFlag(), 0);
        QVERIFY(frame().runCommand(cmd::Redo));
        QCOMPARE(countClass(dqCClassBlock), blocks + 1);

        // Result 0 without a change leaves no empty undo step behind.
        startEmpty();
        loadPlugins("fake_command|Nothing|1|0|0|0||0\n");
        QVERIFY(frame().runCommand(cmd::Do));
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        QCOMPARE(feGetUndoFlag(), 0);
        // The run happened, as its log line shows, yet no undo step was left.
        QCOMPARE(runLog(), QStringLiteral("Nothing:0\n"));
    }

    // Result 1 reopens the list, listSavedMode 0 shows it is Do's list, and status stays 1000.
    // Result 5 opens the question with the prompt "Ask?". fakeQueueResult(3) sets the next run's
    // result, and 3 closes the question and restores the saved status 0.
    void resultsFromTheListReopenStartTheQuestionOrWaitForTheTrace() {
        startEmpty();
        loadPlugins("fake_command|Again|1|0|0|0||1\nfake_command|Ask|1|0|0|0|abc|5|ask\n");
        QVERIFY(frame().runCommand(cmd::Do));
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        QVERIFY(list() && list()->isVisible()); // result 1: the list again
        QCOMPARE(feGetStatusType(), 1000);
        QCOMPARE(host().listSavedMode(), 0);
        selectLine(1);
        button(list(), 1000)->click();
        settle();
        // Result 5: the question, with the plug-in's prompt and text.
        QVERIFY(question() && question()->isVisible());
        QCOMPARE(question()->prompt()->text(), QStringLiteral("Ask?"));
        fake<void (*)(int)>("fakeQueueResult")(3);
        question()->ok();
        settle();
        QCOMPARE(feGetStatusType(), 0); // 3: the saved status
        QVERIFY(!question() || !question()->isVisible());
    }

    // Kind 4 with the text "5;0;10;1" starts at 5 on 0..10. The slider runs 0..3600 here, so 5
    // maps to 5 / 10 × 3600 = 1800 and 3600 maps to 10. Its runs are logged as "10." with a last
    // field of 1 while the slider is held and 0 on release.
    void linearSliderStartsAtTheValueAndSendsTheTrailingPoint() {
        startEmpty();
        loadPlugins("fake_command|Slide|1|0|0|4|5;0;10;1|0\n");
        QVERIFY(frame().runCommand(cmd::Do));
        const QPoint listAt = list()->pos();
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        QVERIFY(question());
        QVERIFY(!list() || !list()->isVisible());
        // The question opens where the list was.
        QCOMPARE(question()->pos(), listAt); // the question opens where the list was
        QCOMPARE(question()->slider()->value(), 1800);
        QCOMPARE(question()->textBox()->currentText(), QStringLiteral("5"));
        QVERIFY(question()->choices()->isHidden());
        // Dragged to the end: intermediate while it moves, 0 on release.
        question()->slider()->setSliderDown(true);
        question()->slider()->setValue(3600);
        question()->slider()->setSliderDown(false);
        settle();
        QCOMPARE(runLog(), QStringLiteral("Slide:2:10.:1\nSlide:2:10.:0\n"));
        // Cancel sends the default text again, then the list returns.
        fake<void (*)()>("fakeClear")();
        button(question(), 2)->click();
        settle();
        QCOMPARE(runLog(), QStringLiteral("Slide:2:5;0;10;1:0\n"));
        QVERIFY(list() && list()->isVisible());
        QCOMPARE(feGetStatusType(), 1000);
        button(list(), 2)->click();
        settle();
        QCOMPARE(feGetStatusType(), 0);
    }

    // Kind 1 is a text without Apply. A queued -1 keeps the question open for another answer. The
    // text that is finally accepted is the first entry of host().history().
    void questionKeepsOpenOnANegativeResultAndRemembersTexts() {
        startEmpty();
        loadPlugins("fake_command|Text|1|0|0|1|first|0\nfake_command|Pick|1|0|0|3|b;a;b;c|0\n");
        QVERIFY(frame().runCommand(cmd::Do));
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        QVERIFY(question());
        QVERIFY(question()->applyButton()->isHidden()); // kind 1 has no Apply
        question()->textBox()->setEditText(QStringLiteral("second"));
        fake<void (*)(int)>("fakeQueueResult")(-1);
        question()->ok();
        settle();
        QVERIFY(question() && question()->isVisible()); // asked again
        question()->ok();
        settle();
        QVERIFY(!question() || !question()->isVisible());
        QCOMPARE(feGetStatusType(), 0);
        QCOMPARE(host().history().front(), std::string("second"));

        // A choice: the list shows the choices with the current one.
        QVERIFY(frame().runCommand(cmd::Do));
        // Kind 3 with "b;a;b;c" shows three choices with "b" current. Activating index 2 sends "c"
        // at once, logged as "Pick:2:c:0".
        selectLine(1);
        button(list(), 1000)->click();
        settle();
        QVERIFY(question());
        QComboBox* choices = question()->choices();
        choices->hidePopup();
        QCOMPARE(choices->count(), 3);
        QCOMPARE(choices->currentText(), QStringLiteral("b"));
        QVERIFY(question()->slider()->isHidden());
        fake<void (*)()>("fakeClear")();
        emit choices->activated(2);
        settle();
        QCOMPARE(runLog(), QStringLiteral("Pick:2:c:0\n"));
        question()->ok();
        settle();
        QCOMPARE(feGetStatusType(), 0);
    }

    // setColorChooser replaces the colour dialog with a lambda. The copied colour (0, 1, 0, 1) is
    // offered as (0, 255, 0), and the chosen colour (255, 0, 51) reaches the run as
    // "Colour:3:255:0:51".
    void colourAndSceneFileInputsReachTheRun() {
        startEmpty();
        loadPlugins("fake_command|Colour|1|0|0|2||4\nfake_command|Save|1|0|0|5||4\n");
        QColor offered;
        host().setColorChooser([&](QWidget*, QColor initial) -> std::optional<QColor> {
            offered = initial;
            return QColor(255, 0, 51);
        });
        float copied[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        feSetCopiedColor(copied);
        QVERIFY(frame().runCommand(cmd::Do));
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        QCOMPARE(offered, QColor(0, 255, 0));
        QCOMPARE(runLog(), QStringLiteral("Colour:3:255:0:51\n"));
        QCOMPARE(feGetStatusType(), 0); // result 4

        fake<void (*)()>("fakeClear")();
        // The prompter's queued name "part" reaches the Save run as "part.mcv".
        prompter().saveNames = {m_folder.filePath(QStringLiteral("part"))};
        QVERIFY(frame().runCommand(cmd::Do));
        selectLine(1);
        button(list(), 1000)->click();
        settle();
        QCOMPARE(runLog(),
                 QStringLiteral("Save:1:%1\n").arg(m_folder.filePath(QStringLiteral("part.mcv"))));
        // A cancelled save dialog runs nothing and keeps the list.
        fake<void (*)()>("fakeClear")();
        QVERIFY(frame().runCommand(cmd::Do));
        selectLine(1);
        button(list(), 1000)->click();
        settle();
        QCOMPARE(runLog(), QString());
        QVERIFY(list() && list()->isVisible());
        button(list(), 2)->click();
        settle();
        QCOMPARE(feGetStatusType(), 0);
    }

    // The first line "fake_garbage|x" still yields a line, so there are two. The tests read the
    // title and colour that fake_garbage reports rather than the list file's fields.
    void garbageFromAPluginDoesNoHarm() {
        startEmpty();
        loadPlugins("fake_garbage|x\nfake_command|Fine|1|1|1|0||0\n");
        QVERIFY(frame().runCommand(cmd::Do));
        QCOMPARE(list()->lines()->count(), 2);
        // The title without its zero is cut at the buffer; the colour that
        // is no number is held to 0..255.
        QCOMPARE(lineTitles().first(), QString(OR_COMMAND_TEXT_SIZE - 1, QLatin1Char('G')));
        QCOMPARE(list()->lines()->item(0)->data(CListDlg::ColourRole).value<QColor>(),
                 QColor(0, 0, 255));
        // Kind 99 runs nothing and keeps the list open.
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        QVERIFY(list() && list()->isVisible());
        QVERIFY(!question());
        QCOMPARE(feGetStatusType(), 1000);
        button(list(), 2)->click();
        settle();
        QCOMPARE(feGetStatusType(), 0);
    }

    // fake_command does not take the trace mode, so ListTrace has nothing to offer. The list
    // closes at once, status returns to 0, and the status bar says so.
    void aListWithNothingToOfferClosesAtOnceAndSaysSo() {
        startEmpty();
        loadPlugins("fake_command|Command|1|1|1|0||0\n");
        frame().setStatusText(QString());
        QVERIFY(frame().runCommand(cmd::ListTrace)); // fake_command takes modes 0-3 only
        QVERIFY(!list() || !list()->isVisible());
        QCOMPARE(feGetStatusType(), 0);
        QCOMPARE(frame().statusText(), QStringLiteral("コマンドがありません"));
    }

    void aSettingsListLeftWithoutADialogEndsTheCommand() {
        startEmpty();
        loadPlugins("fake_settings|Other|0|0|0|0||3\n");
        QVERIFY(frame().runCommand(cmd::ListOther));
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        // Result 3 would leave status 1004 with no dialog: every command
        // disabled for good. The command ends instead.
        QCOMPARE(feGetStatusType(), 0);
        // Do opening again shows that commands are no longer disabled, and button 2 closes that
        // list.
        QVERIFY(frame().runCommand(cmd::Do));
        button(list(), 2)->click();
        settle();
    }

    // The dialogs are moved to points given in the frame's coordinates. After saveSettings,
    // readDialogPositions returns the same points, (321, 123) and (222, 111), relative to the
    // frame.
    void dialogPositionsAreKeptInTheSettings() {
        startEmpty();
        loadPlugins("fake_command|Text|1|0|0|6|x|0\n");
        QVERIFY(frame().runCommand(cmd::Do));
        list()->move(frame().mapToGlobal(QPoint(321, 123)));
        settle();
        selectLine(0);
        button(list(), 1000)->click();
        settle();
        QVERIFY(question());
        question()->move(frame().mapToGlobal(QPoint(222, 111)));
        settle();
        question()->ok();
        settle();
        host().saveSettings();
        const DialogPositions saved = readDialogPositions();
        QCOMPARE(saved.list, QPoint(321, 123));
        QCOMPARE(saved.question, QPoint(222, 111));
    }
};

ORVANE_VIEWER_TEST_MAIN(CommandHostTest)
#include "CommandHostTest.moc"
