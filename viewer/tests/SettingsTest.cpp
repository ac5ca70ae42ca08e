// The stored settings through restarts of the real program, several runs
// in one process: a first start without a settings file has the start
// values; a file a user broke leaves them; a hidden status bar and a short
// orientation entry are taken as they should be; every entry written at
// one close comes back at the next start. Each visual style is
// photographed on the way.
#include "ViewerTestSupport.h"

#include "commands/CommandIds.h"
#include "panes/CFileView.h"
#include "plugins/CommandHost.h"
#include "settings/SettingsTable.h"

#include <QFile>
#include <QStatusBar>
#include <cstdio>
#include <fendal.h>

namespace {

using namespace viewer_test;

// Run-wide tallies. expect prints one PASS or FAIL line per check and never stops the run, so
// every later check still runs after a failure; main turns any failure into exit code 1.
int g_failed = 0, g_passed = 0;

void expect(bool ok, const QString& what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", qPrintable(what));
    ok ? ++g_passed : ++g_failed;
}

// The text each entry would be written as now.
QMap<QString, QString> currentTexts() {
    // A row whose collect yields no value is left out of the map. A map smaller than the table
    // therefore means some entries had nothing to write, which the check on written.size() relies
    // on.
    QMap<QString, QString> texts;
    for (const SettingRow& row : settingsTable())
        if (const auto value = row.collect(frame()))
            texts[QString::fromLatin1(row.name)] = QString::fromStdString(row.format(*value));
    return texts;
}

// Every entry that has a start value shows it.
void expectStartValues(const char* run) {
    // The comparison is on formatted text, not on values, so two values that format alike count as
    // equal; rows with no start value are skipped.
    const QMap<QString, QString> texts = currentTexts();
    for (const SettingRow& row : settingsTable()) {
        if (!row.start) continue;
        const QString name = QString::fromLatin1(row.name);
        const QString start = QString::fromStdString(row.format(*row.start));
        expect(texts.value(name) == start,
               QStringLiteral("%1: %2 is %3 (start %4)")
                   .arg(QLatin1String(run), name, texts.value(name), start));
    }
    // After a start without usable stored filters, each of the eight current pick filters must
    // equal its base filter, not just the stored base ones.
    for (int i = 0; i < 8; ++i)
        expect(feGetFilterFlag(i) == feGetBaseFilterFlag(i),
               QStringLiteral("%1: current pick filter %2 is the base one").arg(run).arg(i));
    expect(frame().visualStyle() == kDefaultVisualStyle,
           QStringLiteral("%1: visual style %2").arg(run).arg(frame().visualStyle()));
    expect(!frame().statusBar()->isHidden(), QStringLiteral("%1: the status bar shows").arg(run));
}

// A settings file as a user would edit it.
void writeSettingsFile(const QTemporaryDir& dir, const QByteArray& text) {
    // The path matches the ini that main checks. mkpath lets the first write succeed before any
    // close has made the folder, and Truncate replaces the whole earlier file.
    QDir(dir.path()).mkpath(QStringLiteral("Tavik"));
    QFile file(dir.filePath(QStringLiteral("Tavik/Orvane.ini")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
}

// Each call builds a whole application in this process: settings are read during initInstance and
// written by closeMainFrame. body runs between them, so whatever body changes is exactly what the
// close writes.
template <typename Body> void run(int argc, char** argv, const StartOptions& options, Body body) {
    COrvaneApp app(argc, argv, options);
    // appSlot holds the app only from before initInstance until after the close, so it is never
    // left pointing at an app that is gone.
    appSlot() = &app;
    app.initInstance();
    QApplication::setActiveWindow(app.mainFrame());
    // Start-up work is waited for and the window settled before body, so checks never see a
    // half-started frame.
    waitForJobs();
    settle(150);
    body();
    app.closeMainFrame();
    appSlot() = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    COrvaneApp::prepareGraphics();
    QTemporaryDir dir;
    // Every run uses the same options on the same temporary folder, so each start reads what the
    // previous close wrote.
    const StartOptions options = optionsIn(dir);
    const QString ini = dir.filePath(QStringLiteral("Tavik/Orvane.ini"));

    // The temporary folder is new here, so this is a true first start.
    run(argc, argv, options, [&] {
        expect(!QFile::exists(ini), QStringLiteral("the first start finds no settings"));
        expectStartValues("first start");
    });
    // This is checked after run returns, that is, after closeMainFrame has written.
    expect(QFile::exists(ini), QStringLiteral("closing writes the settings file"));

    // Garbage in every entry: nothing of it is taken.
    writeSettingsFile(dir, "ApplicationLook=999\n[Settings]\n"
                           "WindowPos=0:1:-1:-1:-1:-1:500:500:100:100\n"
                           "ViewMenu=0:1:1\n"
                           "SelectionFilter=1:1:0:0:0:0:0:7\n"
                           "CopiedColor=0.5:nan:0.5:1\n"
                           "ViewMatrix=2:0:0:0:0:2:0:0:0:0:2:0:0:0:0:1\n"
                           "DialogPos=\"1,2,3\"\n"
                           "CColorDialog=1:2:3:-4:5:6:7:8:9:10:11:12:13:14:15:16\n");
    // Every entry is malformed in some way (a style outside [Settings], wrong value counts, a NaN
    // colour, a negative custom colour, a scaled matrix), and each must still show its start
    // value.
    run(argc, argv, options, [&] { expectStartValues("garbage in every entry"); });

    // A hidden status bar; an orientation one value short.
    writeSettingsFile(dir, "[Settings]\nViewMenu=0:0:1:1:1\n"
                           "ViewMatrix=1:0:0:0:0:0:-1:0:0:1:0:0:0:0:0\n");
    run(argc, argv, options, [&] {
        expect(frame().statusBar()->isHidden(),
               QStringLiteral("ViewMenu 0:0:... hides the status bar"));
        const double* m = frame().savedOrientation();
        bool identity = true;
        // i % 5 == 0 picks indices 0, 5, 10 and 15, the diagonal of a 4x4 array stored row by row.
        for (int i = 0; i < 16; ++i) identity = identity && m[i] == (i % 5 == 0 ? 1.0 : 0.0);
        expect(identity, QStringLiteral("a ViewMatrix of 15 values leaves the identity"));
        // The test relies on this command toggling: here it turns the bar back on before the
        // close, and in the next run the same command hides it, which the check after the restart
        // expects.
        frame().runCommand(cmd::ShowStatusBar);
    });

    // Everything changed, then a restart.
    QMap<QString, QString> written;
    QStringList recent;
    QRect geometry;
    run(argc, argv, options, [&] {
        // Each visual style, as the user sees the window in it.
        for (int style = cmd::StyleFirst; style <= cmd::StyleLast; ++style) {
            frame().runCommand(style);
            settle(100);
            frame().grab().save(shotPath(QStringLiteral("style-%1.png").arg(style)));
        }
        // This exact style id is what the restart must bring back.
        frame().runCommand(213);
        frame().setGeometry(QRect(40, 60, 1100, 760));
        frame().runCommand(cmd::ShowStatusBar);
        feSetCoorSysFlag(0);
        feSetBackGradationFlag(0);
        // Filters 0 and 7 are set to 1 so the restart can check the first and last of them.
        const int filters[8] = {1, 0, 0, 1, 0, 1, 0, 1};
        for (int i = 0; i < 8; ++i) feSetBaseFilterFlag(i, filters[i]);
        float colour[4] = {0.25f, 0.5f, 0.75f, 0.125f};
        feSetCopiedColor(colour);
        unsigned custom[16];
        // i * 0x010203 gives sixteen distinct values, from 0 up to 0x0F1E2D for i = 15.
        for (unsigned i = 0; i < 16; ++i) custom[i] = i * 0x010203u;
        feSetCustColors(custom);
        // Front view and then a turn move the orientation off the identity, so ViewMatrix has
        // something non-trivial to store.
        frame().runCommand(cmd::ViewFront);
        frame().runCommand(cmd::TurnLeft);
        settle(100);
        frame().commandHost().positions().list = QPoint(10, 20);
        frame().commandHost().positions().question = QPoint(-30, 40);
        frame().addRecentFile(sample("pocket.nc"));
        frame().addRecentFile(sample("vise.stl"));
        settle(100);
        // The snapshot is taken last, after settling, so it matches exactly what the close then
        // writes.
        written = currentTexts();
        recent = frame().recentFiles();
        geometry = frame().geometry();
    });
    run(argc, argv, options, [&] {
        const QMap<QString, QString> back = currentTexts();
        for (auto it = written.begin(); it != written.end(); ++it)
            expect(back.value(it.key()) == it.value(),
                   QStringLiteral("%1 comes back: %2 (written %3)")
                       .arg(it.key(), back.value(it.key()), it.value()));
        // This holds only if every row's collect gave a value at the close.
        expect(written.size() == int(settingsTable().size()),
               QStringLiteral("every entry was written"));
        expect(frame().statusBar()->isHidden(), QStringLiteral("the status bar stays hidden"));
        expect(feGetFilterFlag(0) == 1 && feGetFilterFlag(7) == 1,
               QStringLiteral("the stored filters are the current ones too"));
        expect(frame().visualStyle() == 213, QStringLiteral("the visual style comes back"));
        expect(frame().recentFiles() == recent, QStringLiteral("the recent files come back"));
        expect(frame().geometry() == geometry,
               QStringLiteral("the window comes back where it was"));
        expect(frame().fileView().folder() == QFileInfo(recent.first()).absolutePath(),
               QStringLiteral("the file view opens the folder of the newest recent file"));
    });
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    // A non-zero exit code is the failure signal for the whole run.
    return g_failed ? 1 : 0;
}
