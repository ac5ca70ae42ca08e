// The ribbon: an application button with its menu, a quick-access toolbar,
// the category tabs with their panels, the help button and the style menu,
// all built from the layout data and the command actions. It holds no
// command logic: every button triggers a command action.
#pragma once

#include <QStringList>
#include <QWidget>

class CommandActions;

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(CommandActions& actions, QWidget* parent = nullptr);
    ~Ribbon() override;

    // The recent-document list of the application menu, newest first.
    void setRecentFiles(const QStringList& files);

signals:
    void recentFileChosen(const QString& file);

private:
    struct Impl;
    Impl* m_impl;
};
