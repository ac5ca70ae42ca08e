// Start-up and shutdown in their order, twice in one process as two runs of
// the program: the first run starts without a working file and gets the
// empty default scene; closing it writes the working file; the second run
// starts with the scene the first left (what a scene file keeps: title,
// display flags, settings).
#include "ViewerTestSupport.h"

#include "commands/CommandIds.h"
#include "panes/CFileView.h"

#include <QFileSystemModel>
#include <QTreeView>

#include <cstdio>
#include <fendal.h>

namespace {

int g_failed = 0, g_passed = 0;

void expect(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    ok ? ++g_passed : ++g_failed;
}

} // namespace

int main(int argc, char** argv) {
    using namespace viewer_test;
    COrvaneApp::prepareGraphics();
    QTemporaryDir dir;
    const StartOptions options = optionsIn(dir);
    int spindle = 0;
    {
        COrvaneApp app(argc, argv, options);
        appSlot() = &app;
        app.initInstance();
        settle(100);
        expect(!QFileInfo::exists(options.workingFile) || QFileInfo(options.workingFile).size() > 0,
               "a first start makes no empty working file");
        expect(countClass(dqCClassStl) == 0 && countClass(dqCClassClPath) == 0,
               "a start without a working file shows an empty scene");
        expect(feGetUndoFlag() == 0, "and has nothing to undo");
        spindle = feGetSpindleFlag();
        feSetSpindleFlag(!spindle);
        feSetTitle("kept between runs");
        dqSetIntListElem(dqGetParamTag(36), 2, 7); // trace steps per tick
        dqSetMark();                               // as a command would close its step
        frame().document().openDocument(sample("pocket.nc"));
        waitForJobs();
        expect(countClass(dqCClassClPath) == 1, "a program loads");
        app.closeMainFrame();
        expect(QFileInfo(options.workingFile).size() > 0, "closing writes the working file");
        appSlot() = nullptr;
    }
    const qint64 written = QFileInfo(options.workingFile).size();
    expect(written > 0, "the end of the run saves the working file once more");
    {
        COrvaneApp app(argc, argv, options);
        appSlot() = &app;
        app.initInstance();
        settle(100);
        expect(QString::fromUtf8(feGetTitle()) == QStringLiteral("kept between runs"),
               "the next start has the title");
        expect(feGetSpindleFlag() == !spindle, "and the display flags");
        const unsigned* steps = dqGetIntListElem(dqGetParamTag(36), 2);
        expect(steps && *steps == 7, "and the settings");
        expect(feGetUndoFlag() == 0, "and no undo history");
        expect(frame().windowTitle().startsWith(QStringLiteral("kept between runs")),
               "the window shows the scene's title");
        // The file view opens in the folder of the newest recent file, with
        // that folder in sight once the tree has read the folders above it.
        QTreeView* tree = frame().fileView().folderTree();
        const auto folderInSight = [tree] {
            const QRect row = tree->visualRect(tree->currentIndex());
            return !row.isEmpty() && tree->viewport()->rect().contains(row);
        };
        for (int waited = 0; waited < 5000 && !folderInSight(); waited += 50) settle(50);
        expect(tree->model()->data(tree->currentIndex(), QFileSystemModel::FilePathRole) ==
                   QFileInfo(sample("pocket.nc")).absolutePath(),
               "the file view starts in the newest file's folder");
        expect(folderInSight(), "and shows that folder in its tree");
        app.closeMainFrame();
        appSlot() = nullptr;
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed ? 1 : 0;
}
