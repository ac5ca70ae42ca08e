// The document's file flows through the real program: open with and
// without an undo step, import, save and merge, initialise, and the enable
// rules of undo and redo as the frame applies them.
#include "ViewerTestSupport.h"

#include "commands/CommandActions.h"
#include "commands/CommandIds.h"
#include "resources/StringTable.h"

#include <QAction>
#include <fendal.h>

using namespace viewer_test;

class DocumentFlowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // A file of the test's own with the given bytes; its path.
    QString writeFile(const char* name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return path;
    }

    // An empty scene without undo history (what the working file holds
    // after Initialise: loaded models and paths are not kept in it, only
    // the settings and the models mounted on the machine).
    void startEmpty() {
        startFreshScene(); // the working file is now empty too
        QCOMPARE(feGetUndoFlag(), 0);
    }
    // The two sample models, loaded: an undo step exists.
    void startWithModels() {
        startEmpty();
        prompter().openNames = {{sample("workpiece.stl"), sample("vise.stl")}};
        frame().runCommand(cmd::FileImport);
        QVERIFY(waitForJobs());
        QVERIFY(prompter().questions.isEmpty());
        QCOMPARE(countClass(dqCClassStl), 2);
        QCOMPARE(feGetUndoFlag(), 1);
    }

private slots:
    void openWithoutUndoStepAsksNothing() {
        startEmpty();
        QVERIFY(frame().document().openDocument(sample("mill-5axis.nc")));
        QVERIFY(waitForJobs());
        QVERIFY(prompter().questions.isEmpty());
        QCOMPARE(countClass(dqCClassClPath), 1);
        QCOMPARE(feGetUndoFlag(), 1);
    }

    void openWithUndoStepAsksAndNoKeepsTheHistory() {
        startWithModels();
        prompter().yesNo = {false};
        QVERIFY(frame().document().openDocument(sample("mill-3axis.nc")));
        QVERIFY(waitForJobs());
        QCOMPARE(prompter().questions, QStringList{orvaneString(str::ConfirmDeleteAll)});
        QCOMPARE(countClass(dqCClassClPath), 1);
        QCOMPARE(countClass(dqCClassStl), 2);
        // The import's undo step is still there behind the program's.
        for (int step = 0; step < 3; ++step) QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(countClass(dqCClassClPath), 0);
        QCOMPARE(countClass(dqCClassStl), 0);
    }

    void openWithUndoStepAndYesStartsFromTheWorkingFile() {
        startWithModels();
        prompter().yesNo = {true};
        QVERIFY(frame().document().openDocument(sample("mill-3axis.nc")));
        QVERIFY(waitForJobs());
        QCOMPARE(prompter().questions.size(), 1);
        // The scene restarted from the (empty) working file: the models are
        // gone, the program is loaded, and only its load can be undone.
        QCOMPARE(countClass(dqCClassStl), 0);
        QCOMPARE(countClass(dqCClassClPath), 1);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(feGetUndoFlag(), 0);
    }

    void importTakesModelsAndSkipsSceneFiles() {
        startEmpty();
        const QString scene = m_dir.filePath(QStringLiteral("titled.mcv"));
        QVERIFY(frame().document().onSaveDocument(scene));
        feSetTitle("changed");
        prompter().openNames = {{sample("vise.stl"), scene, sample("workpiece.stl")}};
        frame().runCommand(cmd::FileImport);
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassStl), 2);
        // The scene file was not merged: the title it stores did not return.
        QCOMPARE(QString::fromUtf8(feGetTitle()), QStringLiteral("changed"));
        QCOMPARE(frame().recentFiles().first(),
                 QFileInfo(sample("workpiece.stl")).absoluteFilePath());
        QCOMPARE(frame().recentFiles().at(1), QFileInfo(sample("vise.stl")).absoluteFilePath());
    }

    void saveThenOpenMergesTheScene() {
        startWithModels();
        feSetSpindleFlag(1);
        const QString scene = m_dir.filePath(QStringLiteral("saved"));
        prompter().saveNames = {scene};
        frame().runCommand(cmd::FileSaveAs);
        QVERIFY(QFileInfo::exists(scene + QStringLiteral(".mcv")));
        QCOMPARE(frame().document().pathName(), scene + QStringLiteral(".mcv"));
        QVERIFY(frame().windowTitle().startsWith(QStringLiteral("saved")));
        // Open of a scene file merges it into the scene at once: the
        // settings it stores come back, the loaded models stay.
        feSetSpindleFlag(0);
        feSetTitle("other");
        QVERIFY(frame().document().openDocument(scene + QStringLiteral(".mcv")));
        QCOMPARE(QString::fromUtf8(feGetTitle()), QStringLiteral("saved"));
        QCOMPARE(countClass(dqCClassStl), 2);
        // Save writes to the document's own file without asking.
        QVERIFY(frame().runCommand(cmd::FileSave));
        QVERIFY(prompter().saveNames.isEmpty());
    }

    void openOfABrokenSceneFileFailsAndChangesNothing() {
        startWithModels();
        const QString broken = writeFile("broken.mcv", "not a scene file at all");
        QVERIFY(!frame().document().openDocument(broken));
        QCOMPARE(prompter().messages.size(), 1);
        QCOMPARE(countClass(dqCClassStl), 2);
    }

    void initialiseNeedsAYesAndSetsTheStartFlags() {
        startWithModels();
        prompter().yesNo = {false};
        frame().runCommand(cmd::FileInitialise);
        QCOMPARE(prompter().questions, QStringList{orvaneString(str::ConfirmInitialise)});
        QCOMPARE(countClass(dqCClassStl), 2);

        for (int i = 0; i < 8; ++i) feSetFilterFlag(i, i % 2);
        feSetSpindleFlag(1);
        feSetCutterFlag(0);
        feSetViewSizeFlag(0);
        prompter().yesNo = {true};
        frame().runCommand(cmd::FileInitialise);
        QCOMPARE(countClass(dqCClassStl), 0);
        const int filters[8] = {0, 0, 1, 1, 1, 1, 1, 0};
        for (int i = 0; i < 8; ++i) QCOMPARE(feGetFilterFlag(i), filters[i]);
        QCOMPARE(feGetSpindleFlag(), 0);
        QCOMPARE(feGetCutterFlag(), 1);
        QCOMPARE(feGetHolderFlag(), 1);
        QCOMPARE(feGetOriginFlag(), 1);
        QCOMPARE(feGetViewSizeFlag(), 1);
        QCOMPARE(frame().document().pathName(), QString());
        QVERIFY(frame().windowTitle().startsWith(QStringLiteral("無題")));
    }

    void undoAndRedoFollowTheFrontEndAndTheStatus() {
        startEmpty();
        QAction* undo = frame().actions().action(cmd::Undo);
        QAction* redo = frame().actions().action(cmd::Redo);
        QVERIFY(!undo->isEnabled());
        QVERIFY(frame().document().openDocument(sample("pocket.nc")));
        QVERIFY(waitForJobs());
        frame().updateCommandUi();
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        // A trace, stopped or running, disables both.
        for (int traceStatus : {1, 2}) {
            feSetStatusType(traceStatus);
            frame().updateCommandUi();
            QVERIFY(!undo->isEnabled());
            QVERIFY(!frame().runCommand(cmd::Undo));
            QCOMPARE(countClass(dqCClassClPath), 1);
        }
        feSetStatusType(0);
        QVERIFY(frame().runCommand(cmd::Undo));
        QCOMPARE(countClass(dqCClassClPath), 0);
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        QVERIFY(frame().runCommand(cmd::Redo));
        QCOMPARE(countClass(dqCClassClPath), 1);
    }

    void droppedOrNamedFilesOpenOneAndImportSeveral() {
        startEmpty();
        auto drop = [](const QStringList& files) { frame().openDroppedFiles(files); };
        drop({sample("pocket.nc")});
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), 1);
        prompter().yesNo = {false};
        drop({sample("workpiece.stl"), sample("vise.stl")});
        QVERIFY(waitForJobs());
        // An import asks, like Open, before it would clear a scene with history.
        QCOMPARE(prompter().questions.size(), 1);
        QCOMPARE(countClass(dqCClassStl), 2);
        QCOMPARE(countClass(dqCClassClPath), 1);
    }

    void settingsListsSetTheirStatusAndGiveItBack() {
        startEmpty();
        const int lists[] = {cmd::ListInputFiles, cmd::ListInitialShapes, cmd::ListInitialPaths,
                             cmd::ListParts,      cmd::ListTrace,         cmd::ListOther};
        for (int list : lists) {
            QVERIFY(frame().runCommand(list));
            QCOMPARE(feGetStatusType(), 0);
        }
        // Only while idle: during a trace they do nothing.
        feSetStatusType(1);
        QVERIFY(!frame().runCommand(cmd::ListTrace));
        QCOMPARE(feGetStatusType(), 1);
        feSetStatusType(0);
    }

    void helpShowsWhatTheMouseAndKeysDo() {
        QVERIFY(frame().runCommand(cmd::Help));
        settle();
        QWidget* help = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("helpWindow") && w->isVisible()) help = w;
        QVERIFY(help);
        help->close();
    }

    void aFileOfUnknownTypeIsReportedNotIgnored() {
        startEmpty();
        const QString odd = writeFile("notes.qqq", "hello");
        QVERIFY(frame().document().openDocument(odd));
        QVERIFY(!frame().outputLines().isEmpty());
        QVERIFY(frame().outputLines().last().contains(odd));
        QVERIFY(frame().statusText().contains(QStringLiteral("notes.qqq")));
    }
};

ORVANE_VIEWER_TEST_MAIN(DocumentFlowsTest)
#include "DocumentFlowsTest.moc"
