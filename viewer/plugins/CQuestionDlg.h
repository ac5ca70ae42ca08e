// The question a plug-in asks before it runs: a text with the input
// history (kinds 1 and 6), a choice (kind 3) or a number with a slider
// (kinds 4, 7 and 8), with "OK", "キャンセル" and "適用". Every change of the
// slider runs the plug-in at once so it can show a preview; "キャンセル"
// runs it with the default text again, so the preview goes.
#pragma once

#include "HostDialog.h"
#include "QuestionInput.h"

#include <string>

class CommandHost;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class CQuestionDlg : public HostDialog {
    Q_OBJECT
public:
    CQuestionDlg(CommandHost& host, int index, int kind, const QString& prompt,
                 const std::string& defaultText, QWidget* parent);

    int kind() const { return m_kind; }
    QLabel* prompt() const { return m_prompt; }
    QSlider* slider() const { return m_slider; }
    QComboBox* textBox() const { return m_text; }
    QComboBox* choices() const { return m_choices; }
    QPushButton* applyButton() const { return m_apply; }
    // The current value of a slider question.
    double value() const { return m_input.value; }

    // The buttons, as a click runs them.
    void ok();
    void apply();
    void cancel();
    // The slider moved to position p; intermediate while it is dragged.
    void sliderChanged(int p, bool intermediate);

protected:
    void cancelled() override;
    void accepted() override;

private:
    bool isSlider() const { return m_kind == 4 || m_kind == 7 || m_kind == 8; }
    int runWithText(int intermediate);
    // Runs with the text as "適用" does; true when the plug-in took it.
    bool applyText();
    void setSliderQuietly(int p);

    CommandHost& m_host;
    int m_index;
    int m_kind;
    std::string m_default;
    SliderInput m_input;
    QLabel* m_prompt = nullptr;
    QSlider* m_slider = nullptr;
    QComboBox* m_text = nullptr;
    QComboBox* m_choices = nullptr;
    QPushButton* m_apply = nullptr;
};
