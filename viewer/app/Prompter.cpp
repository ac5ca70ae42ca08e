/*
 * Implements Prompter with Qt's standard modal dialogs, each message box titled with the program's
 * name and file dialogs opening with no caption or starting folder.
 */
#include "Prompter.h"

#include <QFileDialog>
#include <QMessageBox>

bool DialogPrompter::askYesNo(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QStringLiteral("Orvane"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DialogPrompter::inform(QWidget* parent, const QString& text, bool warning) {
    if (warning)
        QMessageBox::warning(parent, QStringLiteral("Orvane"), text);
    else
        QMessageBox::information(parent, QStringLiteral("Orvane"), text);
}

QStringList DialogPrompter::openFileNames(QWidget* parent, const QString& filter, bool multiple) {
    // When several files may be chosen, Qt's list is returned as it is, empty on cancel.
    if (multiple) return QFileDialog::getOpenFileNames(parent, QString(), QString(), filter);
    const QString name = QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    // The single-file dialog gives an empty string on cancel; it becomes an empty list, so both
    // modes report a cancel the same way.
    return name.isEmpty() ? QStringList() : QStringList{name};
}

QString DialogPrompter::saveFileName(QWidget* parent, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
}
