// The application object: start-up and shutdown in their fixed order.
//   1. Construction: the working scene file is found and the front end
//      opens the session with it (feViewStart).
//   2. initInstance(): the main frame with its ribbon, status bar and panes,
//      the first new document (the scene stays, the undo history goes), the
//      command line, the window shown, dropped files accepted.
//   3. Closing the main frame: the document is closed, which saves the
//      scene to the working file.
//   4. Destruction: feViewEnd saves once more and closes the session.
#pragma once

#include <QApplication>
#include <memory>

class CMainFrame;
class Prompter;

struct StartOptions {
    // Empty: the program's folder, or the state folder when that is not
    // writable. Tests put it in a temporary folder.
    QString workingFile;
    // Null: dialogs. Tests answer the questions themselves.
    Prompter* prompter = nullptr;
    bool show = true;
};

class COrvaneApp : public QApplication {
    Q_OBJECT
public:
    // Sets what must be set before any QApplication exists: the OpenGL
    // format (a compatibility profile with a depth buffer, no multisampling)
    // and shared contexts, so that split views share display lists.
    static void prepareGraphics();

    COrvaneApp(int& argc, char** argv, StartOptions options = {});
    ~COrvaneApp() override;

    // Creates the main frame and the first document; opens the files of the
    // command line. Returns false when the program cannot start.
    bool initInstance();
    // Files of the command line: one opens as with Open, several are
    // imported as when they are dropped on the window.
    void openStartFiles(const QStringList& files);
    CMainFrame* mainFrame() const { return m_frame.get(); }
    const QString& workingFile() const { return m_workingFile; }

    // Closes the main frame as the user would (settings, document saved to
    // the working file) and destroys it.
    void closeMainFrame();

private:
    StartOptions m_options;
    QString m_workingFile;
    std::unique_ptr<Prompter> m_ownPrompter;
    std::unique_ptr<CMainFrame> m_frame;
};
