// The panes in the real program: the file view lists what can be loaded
// and loads it on a double-click, the output pane's lists and their menu,
// and the program pane following a trace through the five-axis sample line
// by line, a click on a line moving the trace there, a click on the path
// in the view finding its line, and a program of 100 MB shown at once.
#include "ViewerTestSupport.h"

#include "commands/CommandIds.h"
#include "panes/CFileView.h"
#include "panes/COutputWnd.h"
#include "panes/CProgramView.h"
#include "panes/ProgramModel.h"

#include <QClipboard>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextStream>
#include <QTreeView>
#include <cmath>
#include <fendal.h>

using namespace viewer_test;

namespace {

void touch(const QString& path, const QByteArray& bytes = "x\n") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The lines of a program that give move records, by the plain rule of the
// five-axis sample (no line longer than a block): an axis or centre word
// outside parenthesised comments.
QList<int> moveLines(const QString& program) {
    QFile file(program);
    file.open(QIODevice::ReadOnly);
    QList<int> lines;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        QString line = QString::fromLatin1(file.readLine());
        line.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)?")));
        if (line.contains(QRegularExpression(QStringLiteral("[XYZABCIJK]")))) lines << number;
    }
    return lines;
}

QString fileLine(const QString& program, int number) {
    QFile file(program);
    file.open(QIODevice::ReadOnly);
    for (int i = 1; !file.atEnd(); ++i) {
        const QByteArray line = file.readLine();
        if (i == number) return QString::fromLatin1(line).trimmed();
    }
    return QString();
}

QPoint rowCentre(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    return view->visualRect(index).center();
}

void startEmpty() {
    feEndCLTrace();
    feSetStatusType(0);
    prompter().clear();
    prompter().yesNo = {true};
    frame().runCommand(cmd::FileInitialise);
    prompter().clear();
    settle();
}

} // namespace

class PanesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    CFileView& files() { return frame().fileView(); }
    CProgramView& program() { return frame().programView(); }
    QStringList filesListed() { return frame().outputWindow().list(COutputWnd::Files)->lines(); }

    void doubleClick(const QString& name, Qt::KeyboardModifiers mods) {
        QTableWidget* list = files().fileList();
        const int row = int(files().names().indexOf(name));
        QVERIFY(row >= 0);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, mods,
                           rowCentre(list, list->model()->index(row, 0)));
    }

    void loadSample(bool threeAxisOnly = false) {
        startEmpty();
        // The program's positions name the tool tip through the machine.
        dqSetCutterShiftType(dqGetParamTag(22), threeAxisOnly ? 0 : 3);
        dqSetToolPosition();
        dqSetMark();
        QStringList names;
        if (!threeAxisOnly) names << sample("workpiece.stl") << sample("vise.stl");
        names << sample(threeAxisOnly ? "pocket.nc" : "mill-5axis.nc");
        prompter().openNames = {names};
        frame().runCommand(cmd::FileImport);
        QVERIFY(waitForJobs());
        frame().runCommand(threeAxisOnly ? cmd::ViewTop : cmd::ViewFront);
        settle();
        program().refresh();
    }

private slots:
    void theFileListShowsWhatCanBeLoaded() {
        for (const char* name : {"a.nc", "O1234", "b.stl", "c.ply", "d.obj", "e.txt", "f.mcv",
                                 "g.pdb", "h.cl", "i.3ds"})
            touch(m_folder.filePath(QString::fromLatin1(name)));
        QDir(m_folder.path()).mkdir(QStringLiteral("sub.nc"));
        files().selectFolder(m_folder.path());
        QStringList rows;
        for (int i = 0; i < files().names().size(); ++i)
            rows << files().names()[i] + QLatin1Char('=') + files().types()[i];
        rows.sort();
        QCOMPARE(rows, QStringList({QStringLiteral("O1234=NC"), QStringLiteral("a.nc=NC"),
                                    QStringLiteral("b.stl=STL"), QStringLiteral("c.ply=PLY"),
                                    QStringLiteral("d.obj=OBJ"), QStringLiteral("i.3ds=3DS")}));
        QCOMPARE(files()
                     .folderTree()
                     ->model()
                     ->data(files().folderTree()->currentIndex(), QFileSystemModel::FilePathRole)
                     .toString(),
                 QDir(m_folder.path()).absolutePath());
        // The chosen folder is scrolled into sight once the folders above it
        // are read, not left below the top of the tree.
        QTreeView* tree = files().folderTree();
        QTRY_VERIFY2(!tree->visualRect(tree->currentIndex()).isEmpty() &&
                         tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())),
                     "the chosen folder is in sight");
        // Refresh finds a file that came since.
        touch(m_folder.filePath(QStringLiteral("j.off")));
        files().runCommand(CFileView::Refresh);
        QVERIFY(files().names().contains(QStringLiteral("j.off")));
        // A folder that cannot be listed leaves the list empty.
        files().selectFolder(m_folder.filePath(QStringLiteral("missing")));
        QVERIFY(files().names().isEmpty());
        QFile::remove(m_folder.filePath(QStringLiteral("j.off")));
        QFile::remove(m_folder.filePath(QStringLiteral("i.3ds")));
    }

    void aDoubleClickLoadsAndShiftAdds() {
        startEmpty();
        QTemporaryDir folder;
        for (const char* name : {"pocket.nc", "vise.stl", "workpiece.stl"})
            QVERIFY(QFile::copy(sample(name), folder.filePath(QString::fromLatin1(name))));
        files().selectFolder(folder.path());
        frame().outputWindow().append(COutputWnd::Positions,
                                      QStringLiteral("1.0000 2.0000 3.0000"));

        doubleClick(QStringLiteral("pocket.nc"), Qt::NoModifier);
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), 1);
        QCOMPARE(filesListed(), QStringList{folder.filePath(QStringLiteral("pocket.nc"))});
        QVERIFY2(frame().outputWindow().list(COutputWnd::Positions)->count() == 0,
                 "a double-click empties the output lists");
        QCOMPARE(frame().recentFiles().first(), folder.filePath(QStringLiteral("pocket.nc")));

        // Click one model, Shift+double-click the other: both are added.
        QTableWidget* list = files().fileList();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            rowCentre(list, list->model()->index(
                                int(files().names().indexOf(QStringLiteral("vise.stl"))), 0)));
        doubleClick(QStringLiteral("workpiece.stl"), Qt::ShiftModifier);
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassStl), 2);
        QCOMPARE(countClass(dqCClassClPath), 1);
        QCOMPARE(filesListed().size(), 3);

        // A plain double-click restarts from the working file (what a scene
        // file keeps stays, the undo history goes) and loads the file.
        QVERIFY(feGetUndoFlag());
        doubleClick(QStringLiteral("pocket.nc"), Qt::NoModifier);
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), 1);
        QCOMPARE(filesListed().size(), 1);
        frame().runCommand(cmd::Undo);
        QCOMPARE(countClass(dqCClassClPath), 0);
        QCOMPARE(feGetUndoFlag(), 0);
    }

    void theOutputMenuCopiesClearsAndHides() {
        COutputWnd& output = frame().outputWindow();
        COutputList* positions = output.list(COutputWnd::Positions);
        positions->clear();
        output.append(COutputWnd::Positions, QStringLiteral("1.0000 2.0000 3.0000"));
        output.append(COutputWnd::Positions, QStringLiteral("4.0000 5.0000 6.0000"));
        output.tabs()->setCurrentWidget(positions);
        // The menu a right click opens.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                positions->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(positions->viewport(), &event);
        QMenu* menu = positions->findChild<QMenu*>(QStringLiteral("menu182"));
        QVERIFY(menu);
        QStringList ids;
        for (QAction* action : menu->actions()) ids << action->data().toString();
        QCOMPARE(ids, QStringList({QStringLiteral("57634"), QStringLiteral("57632"),
                                   QStringLiteral("149")}));
        menu->actions().first()->trigger();
        menu->close();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("1.0000 2.0000 3.0000\n4.0000 5.0000 6.0000"));
        positions->runCommand(COutputList::ClearOutput);
        QCOMPARE(positions->count(), 0);
        positions->runCommand(COutputList::HideOutput);
        QVERIFY(output.isHidden());
        frame().runCommand(cmd::ShowOutput);
        QVERIFY(!output.isHidden());
    }

    void theProgramPaneFollowsATraceLineByLine() {
        loadSample();
        const unsigned path = firstOfClass(dqCClassClPath);
        QVERIFY(path);
        QCOMPARE(program().shownPath(), path);
        QCOMPARE(program().program(), sample("mill-5axis.nc"));
        const QList<int> lines = moveLines(sample("mill-5axis.nc"));
        QCOMPARE(unsigned(lines.size()), feGetCLMoveCount(path));

        // What a command plug-in does to start a trace; one move a step.
        dqSetIntListElem(dqGetParamTag(36), 2, 1);
        feStartCLTrace(path);
        feSetStatusType(1);
        frame().runCommand(cmd::TraceNext); // the initial record
        QListView* list = program().lineList();
        for (int k = 0; k < lines.size(); ++k) {
            frame().runCommand(cmd::TraceNext);
            QCOMPARE(program().highlightedLine(), lines[k]);
            const QModelIndex row = list->model()->index(lines[k] - 1, 0);
            QVERIFY2(row.data().toString().trimmed().endsWith(
                         fileLine(sample("mill-5axis.nc"), lines[k])),
                     qPrintable(row.data().toString()));
            QVERIFY2(list->viewport()->rect().contains(list->visualRect(row)),
                     "the highlighted line is in sight");
            if (k == lines.size() / 2) {
                settle(100);
                QVERIFY(frame().grab().save(shotPath(QStringLiteral("program-pane-trace.png"))));
            }
        }
        // Back again, one move.
        frame().runCommand(cmd::TraceBack);
        QCOMPARE(program().highlightedLine(), lines[lines.size() - 2]);
        feEndCLTrace();
        feSetStatusType(0);
        program().refresh();
        QCOMPARE(program().highlightedLine(), 0);

        // A new scene has no program: the pane shows no lines and names none.
        startEmpty();
        program().refresh();
        QCOMPARE(program().lineList()->model()->rowCount(), 0);
        QVERIFY2(!program().windowTitle().contains(QStringLiteral("mill-5axis")),
                 qPrintable(program().windowTitle()));
    }

    void aClickOnLine37PutsTheToolAtTheCollision() {
        loadSample();
        const unsigned holder = dqGetParamTag(24);
        const unsigned settings = dqGetParamTag(36);
        for (int check = 3; check <= 5; ++check) dqSetIntListElem(settings, check, 1);
        dqSetMark(); // as the settings list closes its step
        feSetHolderCheckAlamColor(false);
        QCOMPARE(feGetStatusType(), 0);
        QListView* list = program().lineList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          rowCentre(list, list->model()->index(36, 0)));
        settle(100);
        QCOMPARE(feGetStatusType(), 1); // a trace started, stopped
        QCOMPARE(program().highlightedLine(), 37);
        QVERIFY(frame().statusText().startsWith(QStringLiteral("X=")));
        // The tool stands on the deburring pass (Y -43, Z -1, A 75) between
        // its clear ends, with the holder in the jaw.
        double tool[6];
        feGetToolPos(tool);
        const QString where = QString::asprintf("%.3f %.3f %.3f %.3f %.3f %.3f", tool[0], tool[1],
                                                tool[2], tool[3], tool[4], tool[5]);
        QVERIFY2(std::abs(tool[1] + 43) < 1e-3 && std::abs(tool[2] + 1) < 1e-3 &&
                     std::abs(tool[3] - 75) < 1e-3 && tool[0] > -110 + 1 && tool[0] < 110 - 1,
                 qPrintable(where));
        viewImage();
        QCOMPARE(dqGetSelectType(holder, nullptr), 7u);
        // Seen from the side, the holder shows red in the jaw.
        frame().runCommand(cmd::ViewLeft);
        const QImage side = viewImage();
        int red = 0;
        for (int y = 0; y < side.height(); ++y)
            for (int x = 0; x < side.width(); ++x) {
                const QColor c = side.pixelColor(x, y);
                if (c.red() > 2 * c.green() + 20 && c.red() > 2 * c.blue() + 20) ++red;
            }
        QVERIFY2(red > 200, qPrintable(QStringLiteral("%1 red pixels").arg(red)));
        QVERIFY(frame().grab().save(shotPath(QStringLiteral("program-pane-collision.png"))));
        // A click on a comment line puts the tool at the end of the block
        // before it; line 1 is before every move.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          rowCentre(list, list->model()->index(0, 0)));
        QCOMPARE(feGetCLTraceMove(), 0u);
        feEndCLTrace();
        feSetStatusType(0);
        for (int check = 3; check <= 5; ++check) dqSetIntListElem(settings, check, 0);
    }

    void aClickOnThePathFindsItsLine() {
        loadSample(true);
        frame().runCommand(cmd::Fit);
        const QImage image = viewImage();
        // The first pixel of the path's colour (blue) from the left across
        // the middle: the outer contour, cut with the table untilted.
        QPoint at(-1, -1);
        const int y = image.height() / 2;
        for (int x = 10; x < image.width() - 10 && at.x() < 0; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) at = QPoint(x, y);
        }
        QVERIFY2(at.x() >= 0, "the path is drawn");
        const double dpr = view().devicePixelRatioF();
        QTest::mouseClick(&view(), Qt::LeftButton, {},
                          QPoint(int(at.x() / dpr), int(at.y() / dpr)));
        settle();
        QCOMPARE(program().program(), sample("pocket.nc"));
        const int line = program().highlightedLine();
        QVERIFY2(moveLines(sample("pocket.nc")).contains(line), qPrintable(QString::number(line)));
    }

    void aProgramOfAHundredMegabytesShowsAtOnce() {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.nc"));
        int lines = 0;
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray chunk;
            while (file.size() + chunk.size() < 100 * 1024 * 1024) {
                ++lines;
                chunk += QByteArray("N") + QByteArray::number(lines) + " G01 X" +
                         QByteArray::number(lines % 1000) + ".5 Y-12.25 Z-1. F1200.\r\n";
                if (chunk.size() > (1 << 20)) {
                    file.write(chunk);
                    chunk.clear();
                }
            }
            file.write(chunk);
        }
        ProgramModel model;
        QVERIFY(model.setProgram(big));
        QCOMPARE(model.rowCount(), lines);
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(500, 300);
        view.show();
        model.setHighlight(lines);
        view.scrollTo(model.index(lines - 1));
        settle(100);
        const QString last = model.index(lines - 1).data().toString();
        QVERIFY2(
            last.endsWith(
                QStringLiteral("N%1 G01 X%2.5 Y-12.25 Z-1. F1200.").arg(lines).arg(lines % 1000)),
            qPrintable(last));
        QVERIFY(view.viewport()->rect().contains(view.visualRect(model.index(lines - 1))));
        QVERIFY(view.grab().save(shotPath(QStringLiteral("program-pane-100mb-end.png"))));
    }
};

ORVANE_VIEWER_TEST_MAIN(PanesTest)
#include "PanesTest.moc"
