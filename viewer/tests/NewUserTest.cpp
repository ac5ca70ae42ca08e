// What a new user does on the first day, with the mouse and the dialogs:
// set the tool up for the five-axis program, load the samples, pick the
// path in the view, start a trace from the command list, jump near the
// end and step until the holder turns the alarm colour where it sweeps
// through the vise, end the trace, run the whole-program check from the
// ribbon and double-click its finding, save the scene, and find the set-up
// again after a restart. Screenshots of each stage go to the screenshot
// folder.
#include "ViewerTestSupport.h"

#include "commands/CommandIds.h"
#include "commands/CommandState.h"
#include "panes/COutputWnd.h"
#include "plugins/CListDlg.h"
#include "plugins/CQuestionDlg.h"
#include "plugins/CommandHost.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>
#include <cstdio>
#include <fendal.h>

using namespace viewer_test;

namespace {

int g_failed = 0, g_passed = 0;

bool expect(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    ok ? ++g_passed : ++g_failed;
    return ok;
}

CommandHost& host() { return frame().commandHost(); }

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// Opens the list with the command and double-clicks the line.
bool runLine(const QString& title, int command = cmd::Do) {
    frame().runCommand(command);
    settle();
    CListDlg* list = host().listDialog();
    if (!list) return false;
    for (int i = 0; i < list->lines()->count(); ++i) {
        QListWidgetItem* item = list->lines()->item(i);
        if (!item->text().startsWith(title)) continue;
        const QPoint at = list->lines()->visualItemRect(item).center();
        QTest::mouseClick(list->lines()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->lines()->viewport(), Qt::LeftButton, {}, at);
        settle();
        return true;
    }
    click(list->findChild<QPushButton*>(QStringLiteral("button2")));
    return false;
}

// Types the answer into the question and clicks OK.
void answer(const QString& text) {
    CQuestionDlg* q = host().questionDialog();
    if (!q) return;
    QLineEdit* edit = q->textBox()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    click(q->findChild<QPushButton*>(QStringLiteral("button1")));
}

// Chooses from the opened list of a choice question, then OK.
void choose(const QString& choice) {
    CQuestionDlg* q = host().questionDialog();
    if (!q) return;
    QComboBox* box = q->choices();
    QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 2000);
    const int row = box->findText(choice);
    const QModelIndex index = box->view()->model()->index(row, 0);
    box->view()->scrollTo(index);
    QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {},
                      box->view()->visualRect(index).center());
    settle();
    click(q->findChild<QPushButton*>(QStringLiteral("button1")));
}

int redPixels(const QImage& image, const QImage& before) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor a = image.pixelColor(x, y), b = before.pixelColor(x, y);
            if (a != b && a.red() > 2 * a.green() + 20 && a.red() > 2 * a.blue() + 20) ++red;
        }
    return red;
}

// The whole-program check from the ribbon's Home tab: its one finding is
// the planted collision, and a double-click on it shows the holder there
// in the alarm colour. clear is the view with the tool clear of the vise.
void checkTheWholeProgram(const QImage& clear) {
    auto* tabs = frame().findChild<QTabWidget*>(QStringLiteral("ribbonCategories"));
    if (!expect(tabs, "the ribbon has its category tabs")) return;
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    settle();
    auto* button = frame().findChild<QAbstractButton*>(QStringLiteral("command32920"));
    if (!expect(button && button->isVisible(), "Home shows プログラムチェック")) return;
    // The idle pass brings the buttons up to date after the trace.
    expect(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000),
           "プログラムチェック can be clicked when the trace has ended");
    QListWidget& errors = *frame().outputWindow().list(COutputWnd::Errors);
    const int before = errors.count();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    expect(feGetStatusType() == status::FileJob, "the check runs in the background");
    frame().grab().save(shotPath(QStringLiteral("new-user-check-running.png")));
    expect(waitForJobs(), "the check finishes");
    settle(400);
    expect(feGetStatusType() == status::Idle, "and leaves the program idle");
    QListWidgetItem* finding = nullptr;
    int findings = 0;
    for (int i = before; i < errors.count(); ++i)
        if (errors.item(i)->data(Qt::UserRole).isValid()) {
            finding = errors.item(i);
            ++findings;
        }
    frame().grab().save(shotPath(QStringLiteral("new-user-check-finding.png")));
    viewImage().save(shotPath(QStringLiteral("new-user-check-done.png")));
    if (!expect(findings == 1 && errors.isVisible(), "the error list shows one finding")) return;
    expect(finding->text().startsWith(
               QStringLiteral("エラー: 37 行目: N310 G01 X-110. F2000.  ホルダー干渉  X=")),
           "the finding is the holder's, at line 37");

    // The alarm colour went with the trace: only the double-click can
    // paint the holder again.
    const unsigned holder = dqGetParamTag(dqCParamHolder);
    expect(dqGetSelectType(holder, nullptr) != 7u, "the holder is back to normal");
    errors.scrollToItem(finding);
    const QPoint at = errors.visualItemRect(finding).center();
    QTest::mouseClick(errors.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(errors.viewport(), Qt::LeftButton, {}, at);
    settle(200);
    expect(frame().statusText().contains(QStringLiteral("N310 G01 X-110. F2000.")),
           "the status line names the block of the finding");
    const QVariantList where = finding->data(Qt::UserRole + 1).toList();
    double tool[6] = {};
    feGetToolPos(tool);
    bool there = where.size() == 6;
    for (int i = 0; there && i < 6; ++i) there = std::abs(tool[i] - where[i].toDouble()) < 1e-6;
    expect(there, "the tool stands where the finding says");
    expect(dqGetSelectType(holder, nullptr) == 7u, "the holder raises the alarm");
    const QImage alarm = viewImage();
    alarm.save(shotPath(QStringLiteral("new-user-check-alarm.png")));
    frame().grab().save(shotPath(QStringLiteral("new-user-check-window.png")));
    expect(redPixels(alarm, clear) > 200, "the view shows the alarm colour");
    // The same frame without the alarm: the pixels that change are the
    // holder's, and they were red.
    feSetHolderCheckAlamColor(false);
    frame().updateAllViews();
    const QImage normal = viewImage();
    const AlarmPixels pixels = alarmPixels(alarm, normal);
    std::printf("alarm red pixels of the holder: %d of %d changed\n", pixels.red, pixels.changed);
    expect(pixels.red > 200 && pixels.red > pixels.changed * 8 / 10,
           "the red pixels are the holder's");
    feSetHolderCheckAlamColor(true);
    frame().updateAllViews();
}

} // namespace

int main(int argc, char** argv) {
    COrvaneApp::prepareGraphics();
    QTemporaryDir dir;
    const StartOptions options = optionsIn(dir);
    const QString scene = dir.filePath(QStringLiteral("chamfer.mcv"));
    {
        COrvaneApp app(argc, argv, options);
        appSlot() = &app;
        app.initInstance();
        QApplication::setActiveWindow(app.mainFrame());
        waitForJobs();
        host().loadPlugins(QStringLiteral(ORVANE_BIN_DIR));
        settle(200);

        // The program names the ball's centre through the machine: the tool
        // is set up so before the program is loaded.
        expect(runLine(QStringLiteral("工具位置の基準")), "the tool's reference is offered");
        choose(QStringLiteral("3 工具先端点"));
        const unsigned cutter = dqGetParamTag(dqCParamCutter);
        expect(dqGetCutterShiftType(cutter) == 3, "the tool follows the tool centre point");
        expect(runLine(QStringLiteral("ホルダー干渉チェック")), "the holder check is offered");
        choose(QStringLiteral("オン"));
        expect(feGetHolderInterferenceCheckPixel(nullptr), "the holder check is on");

        prompter().openNames = {
            {sample("workpiece.stl"), sample("vise.stl"), sample("mill-5axis.nc")}};
        frame().runCommand(cmd::FileImport);
        waitForJobs();
        settle(200);
        const unsigned path = firstOfClass(dqCClassClPath);
        expect(path && countClass(dqCClassStl) == 2, "the samples are loaded");

        // Only paths take the click: the path is picked where it shows blue.
        for (int id : {cmd::FilterShapes, cmd::FilterCutter, cmd::FilterHolder, cmd::FilterOrigin})
            frame().runCommand(id);
        frame().runCommand(cmd::Fit);
        const QImage loaded = viewImage();
        loaded.save(shotPath(QStringLiteral("new-user-loaded.png")));
        QPoint onPath(-1, -1);
        for (int y = 0; y < loaded.height() && onPath.x() < 0; y += 2)
            for (int x = 0; x < loaded.width() && onPath.x() < 0; x += 2) {
                const QColor c = loaded.pixelColor(x, y);
                if (c.blue() > 200 && c.red() < 60 && c.green() < 60) onPath = QPoint(x, y);
            }
        const qreal dpr = view().devicePixelRatioF();
        QTest::mouseClick(&view(), Qt::LeftButton, {}, (QPointF(onPath) / dpr).toPoint());
        settle();
        expect(dqGetSelectType(path, nullptr) == 4, "a click on the path selects it");

        expect(runLine(QStringLiteral("トレース開始")),
               "the list offers the trace of the picked path");
        expect(feGetStatusType() == 2 && frame().traceTimerActive(), "the trace runs");
        view().setFocus();
        QTest::keyClick(&view(), Qt::Key_Space);
        expect(runLine(QStringLiteral("トレース位置")), "the trace can jump");
        answer(QStringLiteral("92"));
        expect(feGetStatusType() == 1, "the stopped trace stays stopped");
        expect(runLine(QStringLiteral("トレースステップ数")), "the step count is offered");
        answer(QStringLiteral("1"));

        // Step along, watching the status line, to the end of the pass
        // that deburrs the lower edge leaning 75 degrees (N310, X-110).
        view().setFocus();
        double at[6] = {};
        for (int step = 0; step < 400 && !(at[0] < -109 && at[3] > 74); ++step) {
            QTest::keyClick(&view(), Qt::Key_Right);
            feGetToolPos(at);
        }
        expect(at[0] < -109 && at[3] > 74, "the trace reaches the end of the deburring pass");
        frame().runCommand(cmd::ViewFront);
        frame().runCommand(cmd::Fit);
        const QImage clear = viewImage();
        clear.save(shotPath(QStringLiteral("new-user-pass-end.png")));
        const unsigned holder = dqGetParamTag(dqCParamHolder);
        expect(dqGetSelectType(holder, nullptr) != 7u, "the pass ends clear of the vise");
        // Slide the tool back along the pass: the holder meets the jaw on the way.
        expect(runLine(QStringLiteral("移動内の位置")), "the tool can slide along the move");
        CQuestionDlg* q = host().questionDialog();
        QImage alarm;
        if (q) {
            q->slider()->setSliderDown(true);
            for (int p = 3600; p >= 0 && dqGetSelectType(holder, nullptr) != 7u; p -= 200) {
                q->slider()->setValue(p);
                alarm = viewImage();
            }
            alarm.save(shotPath(QStringLiteral("new-user-alarm.png")));
            expect(dqGetSelectType(holder, nullptr) == 7u,
                   "the holder raises the alarm at the planted collision");
            expect(redPixels(alarm, clear) > 200, "and shows in the alarm colour");
            q->slider()->setSliderDown(false);
            click(q->findChild<QPushButton*>(QStringLiteral("button1")));
        }
        expect(frame().statusText().startsWith(QStringLiteral("X=")),
               "the status line shows the tool position");

        expect(runLine(QStringLiteral("トレース終了")), "the trace can end");
        expect(feGetStatusType() == 0, "the program is idle again");
        expect(dqGetSelectType(holder, nullptr) != 7u,
               "the holder loses the alarm colour as the tool leaves");
        checkTheWholeProgram(clear);
        prompter().saveNames = {scene};
        frame().runCommand(cmd::FileSaveAs);
        expect(QFileInfo(scene).size() > 0, "the scene is saved");
        app.closeMainFrame();
        appSlot() = nullptr;
    }
    {
        COrvaneApp app(argc, argv, options);
        appSlot() = &app;
        app.initInstance();
        QApplication::setActiveWindow(app.mainFrame());
        waitForJobs();
        settle(200);
        // Back to the defaults first, so the set-up can only come from the file.
        prompter().yesNo = {true};
        frame().runCommand(cmd::FileInitialise);
        expect(dqGetCutterShiftType(dqGetParamTag(dqCParamCutter)) != 3,
               "initialised, the tool is the default one");
        prompter().openNames = {{scene}};
        frame().runCommand(cmd::FileOpen);
        waitForJobs();
        settle(200);
        viewImage().save(shotPath(QStringLiteral("new-user-reopened.png")));
        expect(dqGetCutterShiftType(dqGetParamTag(dqCParamCutter)) == 3,
               "the reopened scene has the tool's set-up");
        expect(feGetHolderInterferenceCheckPixel(nullptr), "and the holder check");
        app.closeMainFrame();
        appSlot() = nullptr;
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed ? 1 : 0;
}
