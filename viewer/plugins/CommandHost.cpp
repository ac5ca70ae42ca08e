/*
 * Drives a command from the plug-in list to its end. It shows the plug-ins whose Check accepts the
 * current status and selection, and runs the chosen one with the input its message asks for. When
 * needed it opens the question dialog, then turns each Run result into a status change, an undo
 * step or a dropped selection. While open, the list and the question each save the status they
 * found and set status::CommandList, and they put the saved value back before the plug-in runs or
 * when they close. callRun sets m_changed when the store's highest tag moves, and finishCommand
 * reads it to choose between feSetMark and feFreeSelectedFigure(0).
 */
#include "CommandHost.h"

#include "../app/Prompter.h"
#include "../commands/CommandState.h"
#include "../frame/CMainFrame.h"
#include "CListDlg.h"
#include "CQuestionDlg.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <fendal.h>

namespace {

bool isQuestionKind(int kind) {
    // Kinds answered by the question dialog; orInputColor, orInputSceneFile and the remaining
    // kinds are handled in runPlugin itself.
    return kind == orInputText || kind == orInputChoice || kind == orInputLinearSlider ||
           kind == orInputTextApply || kind == orInputScaleSlider || kind == orInputCurveSlider;
}

// The system colour dialog with the program's 16 custom colours, which it
// keeps in the front end as 0x00BBGGRR values.
std::optional<QColor> chooseWithDialog(QWidget* parent, QColor initial) {
    unsigned int* custom = feGetCustColors();
    // A null array leaves the dialog's custom colours as they were.
    for (int i = 0; i < 16 && custom; ++i)
        QColorDialog::setCustomColor(i, QColor(int(custom[i] & 0xFF), int((custom[i] >> 8) & 0xFF),
                                               int((custom[i] >> 16) & 0xFF)));
    const QColor colour = QColorDialog::getColor(initial, parent);
    // All 16 are written back whether or not a colour was chosen, so custom colours edited in a
    // cancelled dialog are kept as well.
    unsigned int kept[16];
    for (int i = 0; i < 16; ++i) {
        const QColor c = QColorDialog::customColor(i);
        // Example: red 0x12, green 0x34 and blue 0x56 give 0x00563412.
        kept[i] = unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
    }
    feSetCustColors(kept);
    if (!colour.isValid()) return std::nullopt;
    return colour;
}

} // namespace

CommandHost::CommandHost(CMainFrame& frame)
    : QObject(&frame), m_frame(frame), m_folder(QCoreApplication::applicationDirPath()),
      m_positions(readDialogPositions()), m_chooseColor(chooseWithDialog) {}

CommandHost::~CommandHost() {
    // Deleted with the host rather than left to the frame; a dialog that is already gone reads as
    // null through its QPointer.
    if (m_question) delete m_question.data();
    if (m_list) delete m_list.data();
}

void CommandHost::loadPlugins(const QString& folder) {
    m_folder = folder;
    // PluginTable::load closes the libraries of the previous table first.
    m_table.load(folder);
}

CListDlg* CommandHost::listDialog() const { return m_list; }
CQuestionDlg* CommandHost::questionDialog() const { return m_question; }

void CommandHost::saveSettings() const { writeDialogPositions(m_positions); }

int CommandHost::callRun(int index, int argc, void** argv) {
    const int before = feGetHighestTag();
    // A change of the highest tag sets m_changed but never clears it; only a new command,
    // finishCommand and the cancel paths clear it. Example: tag 40 before and 42 after means the
    // scene changed.
    const int result = m_table.run(index, argc, argv);
    if (feGetHighestTag() != before) m_changed = true;
    return result;
}

// [SECTION] The list -------------------------------------------------------------

QPoint CommandHost::listDialogPosition() const {
    if (!m_list) return m_positions.list;
    // The open list's window position, turned into the main-window coordinates the settings store.
    return m_frame.mapFromGlobal(m_list->pos());
}

void CommandHost::openList() {
    // A command starts: no plug-in has changed the scene for it yet.
    if (feGetStatusType() == status::Idle) m_changed = false;
    showList();
}

void CommandHost::showList() {
    // A list or question is already open: this one goes at once.
    if (feGetStatusType() == status::CommandList) return;
    // Kept until a line is run, so the plug-in runs under the status the command started in.
    m_listSavedMode = feGetStatusType();
    feSetStatusType(status::CommandList);

    if (m_list) m_list->dismiss();
    m_list = new CListDlg(*this, &m_frame);
    // The selection counts are read once and used for every Check call.
    int counts[orCountCount] = {};
    feGetSelectedTypes(counts);
    for (int i = 0; i < m_table.count(); ++i) {
        // Each line keeps its table index, so a skipped plug-in leaves a gap rather than shifting
        // the later ones.
        if (!m_table.applies(i, m_listSavedMode, counts)) continue;
        const PluginTable::Title title = m_table.title(i);
        m_list->addLine(i, title.text, QColor(title.red, title.green, title.blue));
    }
    // Nothing applies: an empty list would only have to be closed again.
    if (m_list->lines()->count() == 0) {
        m_list->dismiss();
        // closeList(true) restores the saved status and drops the marked figures, as a cancel
        // does.
        closeList(true);
        m_frame.setStatusText(QStringLiteral("コマンドがありません"));
        return;
    }
    m_list->move(m_frame.mapToGlobal(m_positions.list));
    m_list->show();
}

void CommandHost::runPlugin(int index) {
    // An index out of range does nothing.
    if (index < 0 || index >= m_table.count()) return;
    const PluginTable::Message message = m_table.message(index);
    if (message.kind < 0) {
        emit pluginRefused(QString::fromStdString(m_table.plugin(index).name));
        return;
    }
    // Saved before any dismiss, so the next list and the question open where this list was.
    if (m_list) m_positions.list = listDialogPosition();

    if (isQuestionKind(message.kind)) {
        // The list's saved status goes back first; otherwise openQuestion would see
        // status::CommandList and open nothing, and the question would save that status as its
        // own.
        feSetStatusType(m_listSavedMode);
        if (m_list) m_list->dismiss();
        m_positions.question = m_positions.list;
        openQuestion(index, message);
        return;
    }

    int result = 0;
    if (message.kind == orInputColor) {
        // Opaque black unless feGetCopiedColor fills it; only the first three components are used.
        float copied[4] = {0, 0, 0, 1};
        feGetCopiedColor(copied);
        const std::optional<QColor> colour =
            m_chooseColor(m_list, QColor::fromRgbF(copied[0], copied[1], copied[2]));
        // A cancelled colour dialog returns with the list still open and its status still set, so
        // another line can be chosen.
        if (!colour) return;
        feSetStatusType(m_listSavedMode);
        float red = float(colour->redF()), green = float(colour->greenF()),
              blue = float(colour->blueF());
        void* argv[3] = {&red, &green, &blue};
        result = callRun(index, 3, argv);
    } else if (message.kind == orInputSceneFile) {
        const QString name = m_frame.prompter().saveFileName(
            m_list, QStringLiteral("Orvane Files (*.mcv);;All Files (*)"));
        if (name.isEmpty()) return;
        // A name typed without an extension gets the scene files' one.
        QByteArray path = QFile::encodeName(
            QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".mcv") : name);
        feSetStatusType(m_listSavedMode);
        void* argv[1] = {path.data()};
        result = callRun(index, 1, argv);
    } else {
        feSetStatusType(m_listSavedMode);
        result = callRun(index, 0, nullptr);
    }
    // Dismissed after Run, since applyListResult may open a fresh list.
    if (m_list) m_list->dismiss();
    applyListResult(result);
    // Result 5: the plug-in asks its question now.
    if (result == orResultQuestion) {
        // The plug-in's message is read again after Run; a kind that is not a question opens
        // nothing.
        const PluginTable::Message again = m_table.message(index);
        if (isQuestionKind(again.kind)) {
            m_positions.question = m_positions.list;
            openQuestion(index, again);
        }
    }
}

void CommandHost::applyListResult(int result) {
    switch (result) {
    case orResultFinished: finishCommand(); break;
    case orResultListAgain: showList(); break;
    case orResultTrace: m_frame.startTraceTimer(); break;
    case orResultIdle: feSetStatusType(status::Idle); break;
    // Like finishing, except the undo step is marked whether or not the scene changed.
    case orResultMark:
        feSetStatusType(status::Idle);
        feSetMark();
        m_changed = false;
        break;
    default: break; // 3 nothing further; 5 the question (runPlugin opens it)
    }
    // Skipped for the question result: neither dialog is open yet, but runPlugin is about to open
    // the question.
    if (result != orResultQuestion) endStrandedList();
    m_frame.updateAllViews();
    m_frame.updateCommandUi();
}

void CommandHost::finishCommand() {
    feSetStatusType(status::Idle);
    if (m_changed)
        feSetMark();
    else
        feFreeSelectedFigure(0);
    m_changed = false;
}

void CommandHost::endStrandedList() {
    // A settings list's status with neither dialog left open would disable
    // every command for good; the command ends as closing the list ends it.
    const bool open = (m_list && m_list->isVisible()) || (m_question && m_question->isVisible());
    if (!open && feGetStatusType() >= status::CommandList) finishCommand();
}

void CommandHost::closeList(bool cancelled) {
    if (m_list) {
        if (m_list->isVisible()) m_positions.list = listDialogPosition();
        m_list->dismiss();
    }
    // A saved status at or above status::CommandList (a settings list) gives way to status::Idle,
    // so closing never leaves the list status behind.
    const int mode = m_listSavedMode >= status::CommandList ? status::Idle : m_listSavedMode;
    feSetStatusType(mode);
    // Only a return to idle ends the command; any other saved status is just restored.
    if (mode == status::Idle) {
        if (cancelled) {
            feFreeSelectedFigure(0);
            m_changed = false;
        } else {
            finishCommand();
        }
    }
    m_frame.updateAllViews();
    m_frame.updateCommandUi();
}

// [SECTION] The question -----------------------------------------------------------

void CommandHost::openQuestion(int index, const PluginTable::Message& message) {
    // As in showList, nothing opens while a list or question is open.
    if (feGetStatusType() == status::CommandList) return;
    m_questionSavedMode = feGetStatusType();
    feSetStatusType(status::CommandList);
    if (m_question) m_question->dismiss();
    m_question =
        new CQuestionDlg(*this, index, message.kind, message.prompt, message.defaultText, &m_frame);
    // Placed at m_positions.question, which runPlugin sets to the list's position before calling
    // this.
    m_question->move(m_frame.mapToGlobal(m_positions.question));
    m_question->show();
}

void CommandHost::finishQuestion(std::optional<int> result) {
    if (m_question) {
        // Saved for every outcome, so the next question opens where this one closed.
        m_positions.question = m_frame.mapFromGlobal(m_question->pos());
        m_question->dismiss();
    }
    if (!result) { // cancelled
        feSetStatusType(m_questionSavedMode);
        // A cancelled question goes back to the list, as the list-again result does.
        showList();
    } else if (*result == orResultFinished) {
        finishCommand();
    } else if (*result == orResultListAgain) {
        feSetStatusType(m_questionSavedMode);
        showList();
    } else if (*result == orResultNothing) {
        feSetStatusType(m_questionSavedMode);
    } else {
        // Any other result drops the marked figures without an undo step.
        feFreeSelectedFigure(0);
        m_changed = false;
        feSetStatusType(m_questionSavedMode);
    }
    // Ends the command if the saved status left status::CommandList set with no dialog open.
    endStrandedList();
    m_frame.updateAllViews();
    m_frame.updateCommandUi();
}
