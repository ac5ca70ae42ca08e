// The ribbon: an application button with its menu, a quick-access toolbar,
// the category tabs with their panels, the help button and the style menu,
// all built from the layout data and the command actions. It holds no
// command logic: every button triggers a command action.
#pragma once

#include <QStringList>
#include <QWidget>

class CommandActions;
class QAbstractButton;
class QMenu;
class QTabWidget;

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(CommandActions& actions, QWidget* parent = nullptr);
    ~Ribbon() override;

    // The recent-document list of the application menu, newest first.
    void setRecentFiles(const QStringList& files);

    // What the widgets are made of, for the main frame's layout and for
    // tests: the category tabs, the widget of each element of the layout
    // (indices into ribbonCategories(); null outside it), the application
    // menu and whether the key tips are shown.
    QTabWidget* categoryTabs() const;
    QAbstractButton* elementWidget(int category, int panel, int element) const;
    QMenu* applicationButtonMenu() const;
    bool keyTipsShown() const;
    // The key tips shown now, as their texts ("D", "R2"...).
    QStringList keyTipTexts() const;

signals:
    void recentFileChosen(const QString& file);

private:
    struct Impl;
    Impl* m_impl;
};
