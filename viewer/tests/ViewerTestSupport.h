// What the GUI tests share: a prompter that answers from a script, a main
// that starts the real program code (application, frame, document, views)
// with its working file in a temporary folder, and helpers to let the
// window settle and to read the view's pixels back.
#pragma once

#include "app/COrvaneApp.h"
#include "app/Prompter.h"
#include "commands/CommandIds.h"
#include "document/COrvaneDoc.h"
#include "frame/CMainFrame.h"
#include "jobs/JobQueue.h"
#include "view/COrvaneView.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <fendal.h>
#include <korvex.h>

// Answers questions and file dialogs from queues the test fills, and
// records what the program asked. An empty queue answers No / Cancel.
class ScriptedPrompter : public Prompter {
public:
    QList<bool> yesNo;
    QList<QStringList> openNames;
    QStringList saveNames;
    QStringList questions, messages;

    bool askYesNo(QWidget*, const QString& text) override {
        questions << text;
        return !yesNo.isEmpty() && yesNo.takeFirst();
    }
    void inform(QWidget*, const QString& text, bool) override { messages << text; }
    QStringList openFileNames(QWidget*, const QString&, bool) override {
        return openNames.isEmpty() ? QStringList() : openNames.takeFirst();
    }
    QString saveFileName(QWidget*, const QString&) override {
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
    void clear() {
        yesNo.clear();
        openNames.clear();
        saveNames.clear();
        questions.clear();
        messages.clear();
    }
};

namespace viewer_test {

inline ScriptedPrompter& prompter() {
    static ScriptedPrompter p;
    return p;
}
inline COrvaneApp*& appSlot() {
    static COrvaneApp* app = nullptr;
    return app;
}
inline CMainFrame& frame() { return *appSlot()->mainFrame(); }
inline COrvaneView& view() { return *frame().activeView(); }

inline QString sample(const char* name) {
    return QStringLiteral(ORVANE_SOURCE_DIR "/samples/") + QString::fromLatin1(name);
}
inline QString testData(const char* name) {
    return QStringLiteral(ORVANE_SOURCE_DIR "/") + QString::fromLatin1(name);
}

// Lets paint and timer events run.
inline void settle(int ms = 50) {
    QCoreApplication::processEvents();
    QTest::qWait(ms);
}

// Lets the background jobs run to their end, as the user would wait.
inline bool waitForJobs(int ms = 120000) {
    return QTest::qWaitFor([] { return frame().jobs().count() == 0; }, ms);
}

// The default scene with an empty working file and no undo history, as
// Initialise and New leave it, any trace ended and the status idle.
inline void startFreshScene() {
    if (feGetStatusType() == 1 || feGetStatusType() == 2) feEndCLTrace();
    feSetStatusType(0);
    prompter().clear();
    prompter().yesNo = {true};
    frame().runCommand(cmd::FileInitialise);
    frame().runCommand(cmd::FileNew);
    prompter().clear();
}

// The view's frame as the user sees it (the OpenGL content).
inline QImage viewImage(COrvaneView& v = view()) {
    settle();
    return v.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

// The first figure of a class in the scene, or 0. Undoing a creation keeps
// the entry and its class but empties its data.
inline unsigned firstOfClass(dqCClassEnum cls, int skip = 0) {
    for (unsigned t = 1; t < dqGetHighestTag(); ++t)
        if (dqGetClass(t) == cls && dqGetData(t) && skip-- == 0) return t;
    return 0;
}

inline int countClass(dqCClassEnum cls) {
    int n = 0;
    while (firstOfClass(cls, n)) ++n;
    return n;
}

// Pixels of the alarm colour (lit red: the light only scales it).
inline bool alarmRed(QRgb c) {
    return qRed(c) > 90 && qRed(c) > 3 * qGreen(c) && qRed(c) > 3 * qBlue(c);
}

// The pixels that differ between a frame with a part in the alarm colour
// and the same frame without it, and how many of them were alarm red there.
struct AlarmPixels {
    int changed = 0, red = 0;
};
inline AlarmPixels alarmPixels(const QImage& alarm, const QImage& normal) {
    AlarmPixels n;
    for (int y = 0; y < alarm.height(); ++y)
        for (int x = 0; x < alarm.width(); ++x)
            if (alarm.pixel(x, y) != normal.pixel(x, y)) {
                ++n.changed;
                n.red += alarmRed(alarm.pixel(x, y)) && !alarmRed(normal.pixel(x, y));
            }
    return n;
}

// Where tests write pictures for people to look at.
inline QString shotPath(const QString& name) {
    QDir().mkpath(QStringLiteral(ORVANE_SHOT_DIR));
    return QStringLiteral(ORVANE_SHOT_DIR "/") + name;
}

// How tests start the program: its working file and settings in a
// temporary folder of the test's own, questions answered by the script.
inline StartOptions optionsIn(const QTemporaryDir& dir) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    StartOptions options;
    options.workingFile = dir.filePath(QStringLiteral("Orvane.mcv"));
    options.prompter = &prompter();
    return options;
}

// Starts the program with a working file in a fresh temporary folder and
// runs the test object's functions.
template <typename Test> int runViewerTest(int argc, char** argv) {
    COrvaneApp::prepareGraphics();
    QTemporaryDir dir;
    const StartOptions options = optionsIn(dir);
    int result = 0;
    {
        COrvaneApp app(argc, argv, options);
        appSlot() = &app;
        app.initInstance();
        QApplication::setActiveWindow(app.mainFrame());
        waitForJobs();
        settle(200);
        Test test;
        result = QTest::qExec(&test, argc, argv);
        appSlot() = nullptr;
    }
    return result;
}

} // namespace viewer_test

#define ORVANE_VIEWER_TEST_MAIN(Test)                                                              \
    int main(int argc, char** argv) { return viewer_test::runViewerTest<Test>(argc, argv); }
