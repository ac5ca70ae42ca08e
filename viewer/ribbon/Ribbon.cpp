#include "Ribbon.h"

#include "../commands/CommandActions.h"
#include "../commands/RibbonLayout.h"
#include "../resources/StringTable.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>

struct Ribbon::Impl {};

Ribbon::Ribbon(CommandActions& actions, QWidget* parent) : QWidget(parent), m_impl(new Impl) {
    auto* tabs = new QTabWidget(this);
    for (const RibbonCategory& category : ribbonCategories()) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        for (const RibbonPanel& panel : category.panels)
            for (const RibbonElement& element : panel.elements) {
                auto* button = new QToolButton(page);
                button->setDefaultAction(actions.action(element.command));
                row->addWidget(button);
            }
        tabs->addTab(page, orvaneString(category.titleString));
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
}

Ribbon::~Ribbon() { delete m_impl; }

void Ribbon::setRecentFiles(const QStringList&) {}
