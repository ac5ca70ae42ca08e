// The 3-D view in the real program, read back as pixels: the sample scene
// as a user sees it, picking, the mouse mappings of rotating, panning and
// zooming, the context menu, tool placement, the trace on its timer with
// the alarm colour of a collision, and printing to a PDF page.
#include "ViewerTestSupport.h"

#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "document/COrvaneDoc.h"
#include "resources/StringTable.h"
#include "view/ViewOverlay.h"

#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fendal.h>

using namespace viewer_test;

namespace {

QPoint centre() { return view().rect().center(); }

bool sameOrientation(const double* a, const double* b) {
    for (int i = 0; i < 16; ++i)
        if (std::abs(a[i] - b[i]) > 1e-9) return false;
    return true;
}

// Pixels of img that differ from ref by more than a little.
int changedPixels(const QImage& img, const QImage& ref) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor a = img.pixelColor(x, y), b = ref.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                24)
                ++n;
        }
    return n;
}

// Distinct colours, coarsely: a frame of one colour is an empty view.
int colourCount(const QImage& img) {
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) colours.insert(img.pixel(x, y) & 0xF0F0F0);
    return int(colours.size());
}

// A drag with a button and modifiers held from press to release; moves go
// in a few steps, as a hand would make them.
void drag(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint from, QPoint to) {
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, view().mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(&view(), &event);
    };
    send(QEvent::MouseButtonPress, from, button);
    for (int i = 1; i <= 4; ++i) send(QEvent::MouseMove, from + (to - from) * i / 4, button);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    settle();
}

// Tags shown as pick candidates (select type 5).
QList<unsigned> candidates() {
    QList<unsigned> tags;
    for (unsigned t = 1; t < dqGetHighestTag(); ++t)
        if (dqGetClass(t) < 1000 && dqGetSelectType(t, nullptr) == 5u) tags << t;
    return tags;
}

// Pixels of `a` (away from its border) with no pixel of their colour, give
// or take a little, within one pixel in `b`.
int unmatchedPixels(const QImage& a, const QImage& b) {
    auto close = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) <=
               24;
    };
    int n = 0;
    for (int y = 1; y + 1 < a.height(); ++y)
        for (int x = 1; x + 1 < a.width(); ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = close(a.pixel(x, y), b.pixel(x + dx, y + dy));
            if (!found) ++n;
        }
    return n;
}

// A three-axis finishing raster much denser than the view's pixels.
QString writeDenseRaster(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QByteArray text = "G90 G00 X0. Y0. Z5.\nG01 Z0. F1000.\n";
    for (int row = 0; row < 60; ++row)
        for (int k = 0; k <= 2000; ++k) {
            const double x = row % 2 ? 100.0 - 0.05 * k : 0.05 * k, y = row * 0.5;
            char line[64];
            std::snprintf(line, sizeof line, "X%.3f Y%.3f Z%.4f\n", x, y,
                          std::sin(x * 0.1) * std::cos(y * 0.2));
            text += line;
        }
    file.write(text);
    return path;
}

void closeMenus() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) menu->close();
}

} // namespace

class ViewInteractionTest : public QObject {
    Q_OBJECT

    // An empty scene, idle, select mode, seen from the top and fitted.
    void startEmpty() {
        closeMenus();
        feSetStatusType(0);
        prompter().clear();
        prompter().yesNo = {true};
        frame().runCommand(cmd::FileInitialise);
        frame().runCommand(cmd::MouseSelect);
        prompter().clear();
    }

    void load(std::initializer_list<const char*> names) {
        QStringList files;
        for (const char* name : names) files << sample(name);
        prompter().openNames = {files};
        frame().runCommand(cmd::FileImport);
        QVERIFY(waitForJobs());
        frame().runCommand(cmd::ViewTop);
        settle();
    }

private slots:
    void theSampleSceneAsTheUserSeesIt() {
        startEmpty();
        // The program's positions name the tool tip through the machine.
        dqSetCutterShiftType(dqGetParamTag(22), 3);
        dqSetToolPosition();
        dqSetMark();
        load({"workpiece.stl", "vise.stl", "mill-5axis.nc"});
        // Seen from the front, then turned by a middle drag to look down on
        // the part from the side, as a user would look at it.
        frame().runCommand(cmd::ViewFront);
        drag(Qt::MiddleButton, {}, centre(), centre() + QPoint(-120, 60));
        frame().runCommand(cmd::Fit);
        const QImage shot = frame().grab().toImage();
        QVERIFY(shot.save(shotPath(QStringLiteral("main-window-sample-scene.png"))));
        const QImage scene = viewImage();
        QVERIFY(scene.save(shotPath(QStringLiteral("view-sample-scene.png"))));
        QVERIFY2(colourCount(scene) > 20, "the view shows the scene, not one flat colour");
        QVERIFY(frame().statusBar()->isVisible());
    }

    void theViewSizeTextFollowsItsFlag() {
        startEmpty();
        load({"workpiece.stl"});
        auto* overlay = dynamic_cast<ViewOverlay*>(view().findChild<QWidget*>());
        QVERIFY(overlay);
        viewImage();
        QVERIFY(overlay->viewSizeText().contains(QStringLiteral("mm")));
        // Drawn in the lower right corner, over the frame.
        const QImage withText = view().grab().toImage();
        frame().runCommand(cmd::ShowViewSize);
        QCOMPARE(feGetViewSizeFlag(), 0);
        viewImage();
        QCOMPARE(overlay->viewSizeText(), QString());
        const QImage without = view().grab().toImage();
        const QRect corner(withText.width() - 150, withText.height() - 40, 150, 40);
        QVERIFY2(changedPixels(withText.copy(corner), without.copy(corner)) > 50,
                 "the corner shows the size only while the flag is on");
        frame().runCommand(cmd::ShowViewSize);
        QCOMPARE(feGetViewSizeFlag(), 1);
    }

    void aClickSelectsTheFigureAndItsColourChanges() {
        startEmpty();
        load({"workpiece.stl"});
        const unsigned model = firstOfClass(dqCClassStl);
        QVERIFY(model);
        // Only shapes can be picked, so the tool above the model is no
        // second candidate under the cursor.
        for (int filter = 4; filter <= 7; ++filter) feSetFilterFlag(filter, 0);
        const QImage before = viewImage();
        QTest::mouseClick(&view(), Qt::LeftButton, {}, centre());
        settle();
        QCOMPARE(dqGetSelectType(model, nullptr), 4u);
        const QImage after = viewImage();
        QVERIFY2(changedPixels(after, before) > 1000,
                 "the selected model is drawn in another colour");
        // Refresh drops the uncommitted selection and brings back the base
        // pick filters.
        frame().runCommand(cmd::Refresh);
        QCOMPARE(dqGetSelectType(model, nullptr), 2u);
        for (int filter = 4; filter <= 7; ++filter)
            QCOMPARE(feGetFilterFlag(filter), feGetBaseFilterFlag(filter));
    }

    void ctrlClickStepsThroughTheFiguresUnderTheCursor() {
        startEmpty();
        load({"workpiece.stl", "vise.stl"});
        // Over the model the tool stands too: a click there finds several
        // figures and highlights the nearest as a candidate.
        QTest::mouseClick(&view(), Qt::LeftButton, {}, centre());
        settle();
        const QList<unsigned> first = candidates();
        QCOMPARE(first.size(), 1);
        QTest::mouseClick(&view(), Qt::LeftButton, Qt::ControlModifier, centre());
        settle();
        const QList<unsigned> second = candidates();
        QCOMPARE(second.size(), 1);
        QVERIFY2(first != second, "Ctrl + click moves the highlight to the next figure");
        // A plain click takes the highlighted one.
        QTest::mouseClick(&view(), Qt::LeftButton, {}, centre());
        settle();
        QCOMPARE(dqGetSelectType(second.first(), nullptr), 4u);
        frame().runCommand(cmd::Refresh);
    }

    void middleDragRotatesCtrlMiddlePansShiftMiddleZooms() {
        startEmpty();
        load({"workpiece.stl", "vise.stl"});
        double orientation[16];
        std::copy_n(frame().savedOrientation(), 16, orientation);
        const double centreBefore[2] = {view().windowCentre()[0], view().windowCentre()[1]};
        const double sizeBefore = view().viewSize();
        const QPoint a = centre(), b = centre() + QPoint(60, 25);

        drag(Qt::MiddleButton, {}, a, b);
        QVERIFY2(!sameOrientation(orientation, frame().savedOrientation()), "middle drag turns");
        QCOMPARE(view().viewSize(), sizeBefore);

        std::copy_n(frame().savedOrientation(), 16, orientation);
        drag(Qt::MiddleButton, Qt::ControlModifier, a, b);
        QVERIFY(sameOrientation(orientation, frame().savedOrientation()));
        QVERIFY2(view().windowCentre()[0] != centreBefore[0] ||
                     view().windowCentre()[1] != centreBefore[1],
                 "Ctrl + middle drag pans");

        drag(Qt::MiddleButton, Qt::ShiftModifier, a, a + QPoint(40, 30));
        QVERIFY(sameOrientation(orientation, frame().savedOrientation()));
        QVERIFY2(view().viewSize() < sizeBefore / 3, "the rectangle fills the window");
        QCOMPARE(view().paintState(), COrvaneView::Normal);
    }

    void whileTheViewMovesThePathIsDrawnWithinAPixelAndInFullAtRest() {
        startEmpty();
        QTemporaryDir dir;
        const QString raster = writeDenseRaster(dir.filePath(QStringLiteral("raster.nc")));
        QVERIFY(!raster.isEmpty());
        prompter().openNames = {{raster, sample("mill-5axis.nc")}};
        frame().runCommand(cmd::FileImport);
        QVERIFY(waitForJobs());
        frame().runCommand(cmd::ViewFront);
        settle();
        // A middle drag, held: the frames it shows draw the reduced paths.
        const QPoint a = centre(), b = centre() + QPoint(-90, 50);
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, view().mapToGlobal(at),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::MiddleButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(&view(), &event);
        };
        send(QEvent::MouseButtonPress, a, Qt::MiddleButton);
        QVERIFY(!view().moving());
        for (int i = 1; i <= 3; ++i) send(QEvent::MouseMove, a + (b - a) * i / 3, Qt::MiddleButton);
        QVERIFY2(view().moving(), "a drag that turns the view moves it");
        const QImage moving = viewImage();
        QVERIFY(moving.save(shotPath(QStringLiteral("view-while-dragging.png"))));
        send(QEvent::MouseButtonRelease, b, Qt::NoButton);
        QVERIFY2(!view().moving(), "the release brings the view to rest");
        const QImage atRest = viewImage();
        QVERIFY(atRest.save(shotPath(QStringLiteral("view-at-rest-after-drag.png"))));
        QVERIFY2(colourCount(atRest) > 3, "the paths are in the frame");
        // The same camera, so the two frames differ by less than a pixel
        // wherever they differ.
        QCOMPARE(unmatchedPixels(moving, atRest), 0);
        QCOMPARE(unmatchedPixels(atRest, moving), 0);

        // The wheel has no release: the view rests once the notches stop.
        const QPointF at = centre();
        QWheelEvent notch(at, view().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view(), &notch);
        QVERIFY(view().moving());
        QTRY_VERIFY_WITH_TIMEOUT(!view().moving(), 10 * COrvaneView::kWheelRestMs);
    }

    void theWheelZoomsAboutTheCursor() {
        startEmpty();
        load({"workpiece.stl"});
        const double size = view().viewSize();
        auto wheel = [&](int delta) {
            const QPointF at = centre() + QPoint(30, -20);
            QWheelEvent event(at, view().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view(), &event);
        };
        // The zoomed rectangle is cut to whole pixels: a factor near 1.1.
        wheel(120);
        QVERIFY2(std::abs(view().viewSize() / size - 1.1) < 0.02, "a notch forward shows more");
        wheel(-120);
        QVERIFY2(std::abs(view().viewSize() / size - 1.0) < 0.02, "and back shows the same again");
    }

    void rightClickOpensTheContextMenuAndShiftRightClickRunsDo() {
        startEmpty();
        load({"workpiece.stl"});
        QTest::mouseClick(&view(), Qt::RightButton, {}, centre());
        settle();
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("menu203") && w->isVisible())
                menu = qobject_cast<QMenu*>(w);
        QVERIFY(menu);
        QStringList texts;
        for (QAction* a : menu->actions()) texts << a->text();
        QCOMPARE(texts.first(), QStringLiteral("実行(&D) \tEnter"));
        QVERIFY(texts.contains(QStringLiteral("フィット(&F)\tCtrl+F")));
        menu->close();
        frame().setStatusText(QString());
        QTest::mouseClick(&view(), Qt::RightButton, Qt::ShiftModifier, centre());
        settle();
        // Do ran: with no command to offer, its list closes at once and says so.
        QVERIFY(!frame().statusText().isEmpty());
        closeMenus();
    }

    void inToolPlacementAClickMovesTheToolAndTheNextFrameChecks() {
        startEmpty();
        load({"workpiece.stl"});
        double before[6], after[6];
        feGetToolPos(before);
        feSetStatusType(3);
        QTest::mouseClick(&view(), Qt::LeftButton, {}, centre());
        feGetToolPos(after);
        QVERIFY2(std::abs(after[0] - before[0]) + std::abs(after[1] - before[1]) +
                         std::abs(after[2] - before[2]) >
                     1e-6,
                 "the tool moved to the picked point");
        QVERIFY(frame().statusText().startsWith(QStringLiteral("About X=")));
        QCOMPARE(feGetViewCommandType(), feCmdViewChecks);
        settle(100);
        viewImage(); // the frame runs the checks first
        QCOMPARE(feGetViewCommandType(), feCmdViewNone);
        feSetStatusType(0);
    }

    void theTraceStepsOnItsTimerStopsOnSpaceAndShowsACollision() {
        startEmpty();
        dqSetCutterShiftType(dqGetParamTag(22), 3);
        dqSetToolPosition();
        dqSetMark();
        load({"workpiece.stl", "vise.stl", "mill-5axis.nc"});
        const unsigned path = firstOfClass(dqCClassClPath);
        QVERIFY(path);
        // What a command plug-in does to start a trace, then its result 2.
        feStartCLTrace(path);
        feSetMSecTimer(20);
        feSetStatusType(2);
        frame().applyCommandResult(2);
        QVERIFY(frame().traceTimerActive());
        QTRY_VERIFY_WITH_TIMEOUT(frame().statusText().contains(QStringLiteral("Step=")), 5000);
        QVERIFY(frame().statusText().startsWith(QStringLiteral("X=")));
        QTRY_VERIFY_WITH_TIMEOUT(feGetCLTraceRate() > 0.0, 5000);
        // Space stops it; the timer goes with the trace state.
        view().setFocus();
        QTest::keyClick(&view(), Qt::Key_Space);
        QCOMPARE(feGetStatusType(), 1);
        const double rate = feGetCLTraceRate();
        settle(100);
        QCOMPARE(feGetCLTraceRate(), rate);
        QTRY_VERIFY(!frame().traceTimerActive());

        // The pass whose holder meets the vise: step onto it, one move at a
        // time, with the three checks switched on.
        const unsigned holder = dqGetParamTag(24);
        const unsigned settings = dqGetParamTag(36);
        for (int check = 3; check <= 5; ++check) dqSetIntListElem(settings, check, 1);
        dqSetIntListElem(settings, 2, 1);
        feSetHolderCheckAlamColor(false);
        feSetCLTraceRate(0.93);
        frame().runCommand(cmd::ViewFront);
        frame().runCommand(cmd::Fit);
        const QImage clear = viewImage();
        // The trace stands at the start of that move; a step puts the tool at
        // its end, and the next frame runs the checks there.
        double start[6], end[6];
        feGetCLTrace(start, nullptr);
        frame().runCommand(cmd::TraceNext);
        QCOMPARE(feGetViewCommandType(), feCmdViewChecks);
        QVERIFY(frame().statusText().endsWith(QStringLiteral("Step=1")));
        feGetToolPos(end);
        viewImage();
        QCOMPARE(feGetViewCommandType(), feCmdViewNone);
        // The holder meets the vise on the way: place the tool along the
        // move, as a click in tool placement does, until a frame's checks
        // raise the alarm.
        QImage alarm;
        for (int i = 1; i <= 16 && dqGetSelectType(holder, nullptr) != 7u; ++i) {
            double at[6];
            for (int k = 0; k < 6; ++k) at[k] = start[k] + (end[k] - start[k]) * i / 16.0;
            feSetToolPos(at);
            feSetViewCommandType(feCmdViewChecks);
            frame().updateAllViews();
            alarm = viewImage();
        }
        QCOMPARE(dqGetSelectType(holder, nullptr), 7u);
        QVERIFY(alarm.save(shotPath(QStringLiteral("view-holder-alarm.png"))));
        // The holder now shows in the alarm colour, red.
        int red = 0;
        for (int y = 0; y < alarm.height(); ++y)
            for (int x = 0; x < alarm.width(); ++x) {
                const QColor a = alarm.pixelColor(x, y), b = clear.pixelColor(x, y);
                if (a != b && a.red() > 2 * a.green() + 20 && a.red() > 2 * a.blue() + 20) ++red;
            }
        QVERIFY2(red > 200, qPrintable(QStringLiteral("%1 red pixels").arg(red)));
        feEndCLTrace();
        feSetStatusType(0);
    }

    void keysReachTheirCommands() {
        startEmpty();
        load({"workpiece.stl", "vise.stl"});
        QApplication::setActiveWindow(&frame());
        view().setFocus();
        settle();
        double top[16];
        std::copy_n(frame().savedOrientation(), 16, top);
        QTest::keyClick(&view(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
        settle();
        QVERIFY2(!sameOrientation(top, frame().savedOrientation()), "Ctrl+Alt+F: front view");
        QTest::keyClick(&view(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        settle();
        QVERIFY2(sameOrientation(top, frame().savedOrientation()), "Ctrl+Alt+T: top view again");
        QTest::keyClick(&view(), Qt::Key_Left, Qt::ShiftModifier);
        settle();
        QVERIFY2(!sameOrientation(top, frame().savedOrientation()), "Shift+Left turns the screen");
        // Ctrl+Z undoes the last load.
        QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(countClass(dqCClassStl), 1);
        QTest::keyClick(&view(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(countClass(dqCClassStl), 2);
    }

    void splitViewsShowTheSceneFromFourSides() {
        startEmpty();
        load({"workpiece.stl", "vise.stl"});
        frame().runCommand(cmd::SplitView);
        QCOMPARE(frame().views().size(), 4);
        settle(200);
        QList<QImage> frames;
        for (COrvaneView* v : frame().views()) {
            frames << viewImage(*v);
            // The display lists are shared: every view draws the models.
            QVERIFY2(colourCount(frames.back()) > 10, "each view shows the scene");
        }
        // The others start as right, front and top views: all different.
        for (int i = 1; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                QVERIFY2(changedPixels(frames[i], frames[j]) > 1000,
                         "the views look from other sides");
        QVERIFY(frame().grab().save(shotPath(QStringLiteral("main-window-split.png"))));
        frame().runCommand(cmd::SplitView);
        QCOMPARE(frame().views().size(), 1);
        QVERIFY(colourCount(viewImage()) > 10);
    }

    void panesAndTheStatusBarShowAndHide() {
        for (int pane : {cmd::ShowFileView, cmd::ShowOutput, cmd::ShowStatusBar}) {
            QCOMPARE(commandChecked(pane, frame().commandState()), 1);
            frame().runCommand(pane);
            QCOMPARE(commandChecked(pane, frame().commandState()), 0);
            frame().runCommand(pane);
            QCOMPARE(commandChecked(pane, frame().commandState()), 1);
        }
    }

    void stylesSwitchAtOnceBetweenDarkAndLight() {
        frame().runCommand(216);
        const int dark = QApplication::palette().color(QPalette::Window).lightness();
        frame().runCommand(211);
        const int light = QApplication::palette().color(QPalette::Window).lightness();
        QVERIFY2(dark < 100 && light > 200, "216 is dark, 211 light");
        QCOMPARE(frame().commandState().style, 211);
        settle(100);
        QVERIFY(frame().grab().save(shotPath(QStringLiteral("main-window-light-style.png"))));
        frame().runCommand(216);
    }

    void printingToAPdfPutsTheSceneOnThePage() {
        startEmpty();
        load({"workpiece.stl", "vise.stl"});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("view.pdf"));
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setResolution(150);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        view().printTo(printer);
        QVERIFY(QFileInfo(pdf).size() > 1000);
        const QString png = shotPath(QStringLiteral("printed-page"));
        QProcess convert;
        convert.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                       QStringLiteral("-singlefile"), pdf, png});
        if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
            QFAIL("pdftoppm (poppler-utils) did not turn the page into a picture");
        QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // The top of the page holds the scene: many colours, not white paper.
        const QImage top = page.copy(0, 0, page.width(), page.height() / 3);
        QVERIFY2(colourCount(top) > 10, "the scene is printed at the top of the page");
    }
};

ORVANE_VIEWER_TEST_MAIN(ViewInteractionTest)
#include "ViewInteractionTest.moc"
