/*
 * Gives the host's dialogs a common button row and sends the close button, Escape, Return and
 * Enter to the subclass's cancelled() and accepted(). A close goes through only after dismiss, so
 * the dialog leaves the screen when the host decides, not when the window is closed.
 */
#include "HostDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

HostDialog::HostDialog(const QString& objectName, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(false);
    // Closing deletes the dialog, so anyone holding it needs a QPointer or must drop the pointer.
    setAttribute(Qt::WA_DeleteOnClose);
}

void HostDialog::dismiss() {
    m_dismissed = true;
    close();
}

HostDialog::Buttons HostDialog::addButtons(const QString& first, int applyId) {
    const auto button = [this](const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        // Without auto-default a focused button does not take Return, which keyPressEvent sends to
        // accepted().
        b->setAutoDefault(false);
        return b;
    };
    Buttons buttons{button(first, 1), nullptr, new QHBoxLayout};
    QPushButton* cancel = button(QStringLiteral("キャンセル"), 2);
    buttons.apply = button(QStringLiteral("適用"), applyId);
    // Only "キャンセル" is wired here; the subclass connects the first and the apply buttons itself.
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled(); });
    buttons.row->addWidget(buttons.first);
    buttons.row->addWidget(cancel);
    buttons.row->addStretch(1);
    buttons.row->addWidget(buttons.apply);
    return buttons;
}

void HostDialog::closeEvent(QCloseEvent* event) {
    if (m_dismissed) {
        QDialog::closeEvent(event);
        return;
    }
    // The host closes the dialog when it is done with it.
    event->ignore();
    cancelled();
}

void HostDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelled();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accepted();
        return;
    }
    // Other keys keep QDialog's handling.
    QDialog::keyPressEvent(event);
}
