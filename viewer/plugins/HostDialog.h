// What the command host's two dialogs, the command list and the question,
// have in common: modeless, deleted when closed, and closed for good only
// by the host. The window's close button and Escape are "キャンセル";
// Return and Enter go on as the dialog's own button does ("適用" or "OK").
#pragma once

#include <QDialog>

class QHBoxLayout;
class QPushButton;

class HostDialog : public QDialog {
    Q_OBJECT
public:
    HostDialog(const QString& objectName, const QString& title, QWidget* parent);

    // Closes and deletes the dialog without asking the host again.
    void dismiss();

protected:
    // What the close button and Escape, and Return and Enter, do.
    virtual void cancelled() = 0;
    virtual void accepted() = 0;

    // The row of buttons under the dialog: first ("button1"), "キャンセル"
    // ("button2", which runs cancelled()) and, at the right, "適用"
    // ("button<applyId>"). None is the default button: Return belongs to
    // accepted().
    struct Buttons {
        QPushButton* first;
        QPushButton* apply;
        QHBoxLayout* row;
    };
    Buttons addButtons(const QString& first, int applyId);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_dismissed = false;
};
