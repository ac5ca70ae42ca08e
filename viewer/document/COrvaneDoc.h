// The document: the one place where files enter and leave the scene. It
// holds no data of its own (the scene lives behind the front end), only its
// path and title; every flow checks the status type first and ends a
// running trace before it touches the scene.
#pragma once

#include <QString>
#include <QStringList>

class CMainFrame;

class COrvaneDoc {
public:
    explicit COrvaneDoc(CMainFrame& frame) : m_frame(frame) {}

    // New (and the first document at start): the scene is saved to the
    // working file and read back, which keeps it and drops the undo history.
    bool onNewDocument();
    // Open: a scene file merges at once and the views fit it; any other
    // file, after asking whether to clear a scene with undo history, goes to
    // the loader. False when the open is refused.
    bool openDocument(const QString& name);
    void chooseAndOpen();
    // Save (to the document's scene file, or as Save As without one) and
    // Save As (asks for a name).
    bool save();
    bool saveAs();
    bool onSaveDocument(const QString& name);
    // Import: the chosen files except scene files go to the loader.
    void importFiles(const QStringList& names);
    void chooseAndImport();
    // The file view's double-click: the files (scene files excepted) go to
    // the loader and into the output list "ファイル". Without add the undo
    // history is dropped first (the scene stays) and the output lists are
    // emptied; with add (Shift) the files join the scene as it is.
    void loadFromFileList(const QStringList& paths, bool add);
    // Initialise: after a question, an empty scene with the start flags.
    void initialise();
    // Closing: the scene goes to the working file.
    void closeDocument();

    const QString& pathName() const { return m_path; }
    QString title() const;

private:
    void endTrace();
    void setPathName(const QString& name);
    // Asks string 113 when the scene has an undo step; a Yes restarts from
    // the working file.
    void confirmDropHistory();
    void clearToWorkingFile();
    QString nativeFilter() const;

    CMainFrame& m_frame;
    QString m_path;
};
