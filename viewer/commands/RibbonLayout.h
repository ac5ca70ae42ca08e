// Where the commands appear: the ribbon's categories, panels and elements,
// the application menu, the quick-access toolbar and the context menu of the
// view, as data naming command ids. The widgets are built from it and hold
// no command logic.
#pragma once

#include <span>

enum class ElementKind {
    Button,   // a large button: icon over text
    CheckBox, // a check box in a column of small ones
    Small,    // a small button beside its icon
};

struct RibbonElement {
    int command;
    int labelString; // the label shown here; 0: the command's own label
    ElementKind kind;
};

struct RibbonPanel {
    int titleString;
    std::span<const RibbonElement> elements;
};

struct RibbonCategory {
    int titleString;
    std::span<const RibbonPanel> panels;
};

std::span<const RibbonCategory> ribbonCategories();

// Entries of menus: a command id, 0 for a separator, or a submenu.
struct MenuEntry {
    int command;       // 0 with title 0: separator; 0 with a title: submenu
    const char* title; // menu text with its key text after a tab; null: the command's label
    std::span<const MenuEntry> submenu;
};

// The application button's menu; the print entry carries its submenu.
std::span<const MenuEntry> applicationMenu();
// Heading of the print submenu (string 267) and the recent-files list.
constexpr int kPrintHeadingString = 267;
constexpr int kRecentFilesString = 272;
std::span<const int> quickAccessCommands();
// The context menu of the 3-D view.
std::span<const MenuEntry> viewContextMenu();
