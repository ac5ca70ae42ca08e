// Builds a QMenu from menu entries of the layout data: each entry triggers
// its command action; entries with a title of their own show that title and
// follow the action's enabled and checked state when the menu opens.
#pragma once

#include "../commands/RibbonLayout.h"

#include <span>

class CommandActions;
class QMenu;
class QWidget;

QMenu* buildMenu(std::span<const MenuEntry> entries, CommandActions& actions, QWidget* parent);
