// The command plug-in host: the table of loaded plug-ins, the list and
// question dialogs, and what the program does with a plug-in's results.
//
// Modes. Opening the list saves the status type as the list's saved mode
// and sets status 1000 (every other command waits); running a line puts
// the saved mode back before the plug-in runs. The question dialog saves
// and restores the status the same way. Closing the list ends the command:
// a saved mode of 0 (or a settings list) finishes it.
//
// Undo steps. A command that changed the scene ends in one undo step
// (feSetMark); one that changed nothing drops the figures it marked
// (feFreeSelectedFigure(0)), so no empty step is left behind. Whether a
// plug-in changed the scene is told by the store's highest tag: every
// journaled change adds a record.
#pragma once

#include "CommandSettings.h"
#include "PluginTable.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CMainFrame;
class CListDlg;
class CQuestionDlg;

class CommandHost : public QObject {
    Q_OBJECT
public:
    explicit CommandHost(CMainFrame& frame);
    ~CommandHost() override;

    // [SECTION] The table
    PluginTable& table() { return m_table; }
    // The folder of ORCommands.txt and Commands/: the program's folder.
    const QString& programFolder() const { return m_folder; }
    // Loads the table from the folder; the start-up job calls this on its
    // thread, tests call it to load a table of their own.
    void loadPlugins(const QString& folder);
    void loadPlugins() { loadPlugins(m_folder); }

    // [SECTION] The list
    // Opens the list dialog for the current status with the plug-ins whose
    // Check accepts it, at the remembered list position. Nothing happens
    // while a list or question dialog is open (status 1000). When no
    // plug-in applies, the list closes at once as its "キャンセル" does and
    // the status bar says so.
    void openList();
    // The list position (main-window client coordinates) for the next list:
    // Do and the settings lists put it beside the cursor.
    void setListPosition(QPoint clientPos) { m_positions.list = clientPos; }
    // What the program does after Run returned result from the list.
    void applyListResult(int result);
    // Runs the plug-in of table index as the list's selected line does.
    void runPlugin(int index);
    // Closing the list: "終了" (cancelled false) or "キャンセル".
    void closeList(bool cancelled);

    // [SECTION] The question
    void openQuestion(int index, const PluginTable::Message& message);
    // Called by the question dialog when it ends: result of the final Run
    // for OK, or nullopt for Cancel.
    void finishQuestion(std::optional<int> result);

    // Runs the plug-in and notes whether it changed the scene.
    int callRun(int index, int argc, void** argv);

    // [SECTION] State
    CListDlg* listDialog() const;
    CQuestionDlg* questionDialog() const;
    int listSavedMode() const { return m_listSavedMode; }
    int questionSavedMode() const { return m_questionSavedMode; }
    std::vector<std::string>& history() { return m_history; }
    DialogPositions& positions() { return m_positions; }
    // Writes the dialog positions to the settings (when the frame closes).
    void saveSettings() const;
    CMainFrame& frame() { return m_frame; }

    // The colour a kind-2 command asks for: the initial colour in, the
    // chosen one out, nothing when cancelled. Tests answer it themselves.
    using ColorChooser = std::function<std::optional<QColor>(QWidget* parent, QColor initial)>;
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }

signals:
    // A line of the list could not be run (the plug-in's message was bad).
    void pluginRefused(const QString& name);

private:
    // The command ends as for result 0: status 0, an undo step when the
    // scene changed, otherwise the marked figures go back.
    void finishCommand();
    // Opens the list without starting a new command (the list again after
    // a result 1 or a cancelled question).
    void showList();
    void endStrandedList();
    QPoint listDialogPosition() const;

    CMainFrame& m_frame;
    PluginTable m_table;
    QString m_folder;
    QPointer<CListDlg> m_list;
    QPointer<CQuestionDlg> m_question;
    int m_listSavedMode = 1000;
    int m_questionSavedMode = 1000;
    bool m_changed = false;
    std::vector<std::string> m_history;
    DialogPositions m_positions;
    ColorChooser m_chooseColor;
};
