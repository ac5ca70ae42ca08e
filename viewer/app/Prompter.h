// Everything the command flows ask the user: questions, messages and file
// names. The program answers through dialogs; tests inject their answers.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class Prompter {
public:
    virtual ~Prompter() = default;
    // A Yes/No question with a question icon; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text) = 0;
    // A message with an information or warning icon.
    virtual void inform(QWidget* parent, const QString& text, bool warning) = 0;
    // An existing file, or several, chosen in an open dialog with the
    // filter in Qt's form; empty when cancelled.
    virtual QStringList openFileNames(QWidget* parent, const QString& filter, bool multiple) = 0;
    // A file name to save to; empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& filter) = 0;
};

// The dialogs a user sees.
class DialogPrompter : public Prompter {
public:
    bool askYesNo(QWidget* parent, const QString& text) override;
    void inform(QWidget* parent, const QString& text, bool warning) override;
    QStringList openFileNames(QWidget* parent, const QString& filter, bool multiple) override;
    QString saveFileName(QWidget* parent, const QString& filter) override;
};
