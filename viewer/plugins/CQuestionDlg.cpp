/*
 * Builds the non-modal question a plug-in asks and turns each answer into a call of the plug-in's
 * Run through the host. The constructor lays out all four widgets and then hides the ones the kind
 * does not use. Kind 3 shows only the choice list, kinds 4, 7 and 8 show the text with a slider,
 * and the rest show the text with the input history. Every answer goes through runWithText, which
 * hands the current text and an intermediate flag to CommandHost::callRun. ok and cancel then hand
 * the dialog back through finishQuestion, and the host closes it.
 */
#include "CQuestionDlg.h"

#include "../frame/CMainFrame.h"
#include "CommandHost.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <fendal.h>

namespace {

QString fromBytes(const std::string& text) {
    // The explicit size converts every byte of the string, including any after a zero byte.
    return QString::fromUtf8(text.data(), int(text.size()));
}

} // namespace

CQuestionDlg::CQuestionDlg(CommandHost& host, int index, int kind, const QString& prompt,
                           const std::string& defaultText, QWidget* parent)
    : HostDialog(QStringLiteral("questionDialog311"), QStringLiteral("Orvane"), parent),
      m_host(host), m_index(index), m_kind(kind), m_default(defaultText) {
    m_prompt = new QLabel(prompt, this);
    m_prompt->setObjectName(QStringLiteral("prompt1003"));
    m_prompt->setWordWrap(true);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("slider1004"));
    m_slider->setRange(0, kSliderMax);
    // Page Up, Page Down and clicks in the groove move the handle by a twentieth of the range.
    m_slider->setPageStep(kSliderMax / 20);
    m_slider->setAccessibleName(prompt);
    m_text = new QComboBox(this);
    m_text->setObjectName(QStringLiteral("text1005"));
    m_text->setEditable(true);
    // NoInsert: a typed text is not added to the list; the history grows only through
    // rememberInput in ok.
    m_text->setInsertPolicy(QComboBox::NoInsert);
    m_text->setMinimumWidth(260);
    m_text->setAccessibleName(prompt);
    m_choices = new QComboBox(this);
    m_choices->setObjectName(QStringLiteral("choice1006"));
    m_choices->setAccessibleName(prompt);
    // The row holds "OK" (button1), "キャンセル" (already wired to cancelled() by HostDialog) and "適用"
    // with id 1007.
    const Buttons buttons = addButtons(QStringLiteral("OK"), 1007);
    m_apply = buttons.apply;
    connect(buttons.first, &QPushButton::clicked, this, &CQuestionDlg::ok);
    connect(m_apply, &QPushButton::clicked, this, &CQuestionDlg::apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addWidget(m_choices);
    layout->addWidget(m_slider);
    layout->addLayout(buttons.row);

    if (m_kind == 3) {
        const ChoiceInput input = parseChoices(m_default);
        for (const std::string& choice : input.choices) m_choices->addItem(fromBytes(choice));
        // findText gives -1 when the current text is none of the choices, which leaves the list
        // with no selection.
        m_choices->setCurrentIndex(m_choices->findText(fromBytes(input.current)));
        // The hidden text box still carries the answer, because runWithText reads only m_text.
        m_text->setEditText(fromBytes(input.current));
        m_text->hide();
        m_slider->hide();
        m_apply->hide();
        // Choosing copies the choice into the text and applies it.
        connect(m_choices, &QComboBox::activated, this, [this](int i) {
            m_text->setEditText(m_choices->itemText(i));
            applyText();
        });
        // The list is shown opened once the dialog is on screen.
        QTimer::singleShot(0, m_choices, [this] {
            if (m_choices->isVisible()) m_choices->showPopup();
        });
    } else if (isSlider()) {
        m_input = parseSlider(m_kind, m_default);
        // The shown number is the first field of the default text, cut to 255 bytes so the
        // zero-filled 256-byte buffer passed to feChangeFloatString always ends in a zero byte.
        std::string value = splitFields(m_default).front();
        value.resize(std::min<std::size_t>(value.size(), 255));
        char text[256] = {};
        value.copy(text, value.size());
        feChangeFloatString(text);
        // What is shown is whatever the buffer holds after the call.
        m_text->setEditText(QString::fromUtf8(text));
        m_choices->hide();
        // Set quietly, so building the dialog does not run the plug-in.
        setSliderQuietly(initialSliderPosition(m_input));
        // Each move runs the plug-in, as an intermediate run while the handle is held; the release
        // handler gives the final run at the same position.
        connect(m_slider, &QSlider::valueChanged, this,
                [this](int p) { sliderChanged(p, m_slider->isSliderDown()); });
        connect(m_slider, &QSlider::sliderReleased, this,
                [this] { sliderChanged(m_slider->value(), false); });
    } else {
        for (const std::string& text : m_host.history()) m_text->addItem(fromBytes(text));
        m_text->setEditText(fromBytes(m_default));
        m_choices->hide();
        m_slider->hide();
        // Kind 1 has no "適用": its text is applied only by OK.
        if (m_kind == 1) m_apply->hide();
    }
}

void CQuestionDlg::setSliderQuietly(int p) {
    // blockSignals returns the previous state, which is put back, so a caller that had signals
    // blocked keeps them blocked. Meanwhile valueChanged does not fire, so no run starts.
    const bool blocked = m_slider->blockSignals(true);
    m_slider->setValue(p);
    m_slider->blockSignals(blocked);
}

int CQuestionDlg::runWithText(int intermediate) {
    QByteArray bytes = m_text->currentText().toUtf8();
    // One byte short of the buffer, so the zero-filled array always ends in a zero byte; a longer
    // text loses its end.
    bytes.truncate(OR_COMMAND_TEXT_SIZE - 1);
    char text[OR_COMMAND_TEXT_SIZE] = {};
    std::copy(bytes.begin(), bytes.end(), text);
    int flag = intermediate;
    // Run gets the text and a pointer to the int flag, 1 for a preview while dragging and 0
    // otherwise; both live on this stack only for the call.
    void* argv[2] = {text, &flag};
    return m_host.callRun(m_index, 2, argv);
}

void CQuestionDlg::sliderChanged(int p, bool intermediate) {
    if (!isSlider()) return;
    // sliderValue maps p through m_input, and the text shows the result with m_input.decimals
    // decimals.
    const double v = sliderValue(m_input, p);
    m_text->setEditText(QString::fromStdString(formatSliderValue(v, m_input.decimals)));
    // The scaled kinds take the value where the drag ends and rest at the
    // centre again, so the next drag scales from there.
    if (!intermediate && m_kind != 4) {
        m_input.value = v;
        setSliderQuietly(kSliderCentre);
    }
    // A negative result leaves the views as they were.
    if (runWithText(intermediate ? 1 : 0) >= 0) m_host.frame().updateAllViews();
}

bool CQuestionDlg::applyText() {
    if (runWithText(0) < 0) return false;
    if (isSlider()) {
        // On success the stored value follows the text, so a typed number becomes the slider value
        // too; kind 4 also moves the handle to match it.
        m_input.value = readNumber(m_text->currentText().toStdString());
        if (m_kind == 4) setSliderQuietly(followingSliderPosition(m_input, m_input.value));
    }
    m_host.frame().updateAllViews();
    return true;
}

void CQuestionDlg::apply() { applyText(); }

void CQuestionDlg::ok() {
    const int result = runWithText(0);
    if (result < 0) return; // the plug-in wants another input
    // Only the text kinds 1 and 6 add their answer to the host's history, which the text box of
    // later text questions lists.
    if (m_kind == 1 || m_kind == 6)
        rememberInput(m_host.history(), m_text->currentText().toStdString());
    // The host saves the dialog's position, closes it and acts on the result.
    m_host.finishQuestion(result);
}

void CQuestionDlg::cancel() {
    // The default text once more, so the plug-in can take back a preview.
    m_text->setEditText(fromBytes(m_default));
    // The result of this run is not checked: the question ends as cancelled either way.
    applyText();
    m_host.finishQuestion(std::nullopt);
}

// The close button and Escape end here, as "キャンセル" does.
void CQuestionDlg::cancelled() { cancel(); }

// Return and Enter act as "OK".
void CQuestionDlg::accepted() { ok(); }
