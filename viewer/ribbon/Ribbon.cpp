/*
 * Builds the ribbon widget: a quick-access row, one tab per layout category holding panels of
 * buttons, an application button whose menu carries the commands and a recent-documents column,
 * and a style menu and help button in the tab corner. Every button mirrors its QAction through
 * bind, re-syncing on the action's changed signal and triggering the action when clicked or
 * toggled. Impl builds everything once from the layout data and keeps the element widgets by
 * category, panel and element, so key tips and elementWidget can find them. Impl also filters
 * every application event: Alt pressed and released alone shows key-tip badges, typed letters
 * narrow and run them, and mouse presses, deactivation or a window resize hide them.
 */
#include "Ribbon.h"

#include "../commands/CommandActions.h"
#include "../commands/CommandIds.h"
#include "../commands/RibbonLayout.h"
#include "../resources/StringTable.h"
#include "CommandIcons.h"
#include "MenuBuilder.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kColumnRows = 3;    // check boxes and small buttons per column
constexpr int kRecentWidth = 300; // the recent-document column of the application menu
// At most this many recent files get a button; later entries of the list are dropped.
constexpr int kRecentCount = 9;
// Each bound button keeps its action's data under this dynamic property name.
const char* const kCommandProperty = "orvaneCommand";

// A menu text as a plain label: without its mnemonic ("開く(&O)..." ->
// "開く...") and without the key text after a tab.
QString plainText(QString text) {
    // Keeps only the part before the first tab; a text without a tab is kept whole.
    text = text.section(QLatin1Char('\t'), 0, 0);
    // Built once; it matches an ampersand and one character in parentheses, so that whole group is
    // removed.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    text.remove(mnemonic);
    // A doubled ampersand stands for a literal one: it is parked as \x01 so the removal of bare
    // ampersands leaves it, then restored. Example: "A&&B &Save" becomes "A\x01B &Save", then
    // "A\x01B Save", then "A&B Save".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

// The mnemonic letter of a title ("ホーム(&H)" -> "H").
QString mnemonicOf(const QString& title) {
    // Steps from one ampersand to the next and skips the character after it, so a doubled "&&" is
    // passed over. Example: "A&&B&c" finds i=1, sees '&' at 2, searches again from 3, finds i=4
    // and returns "C". A trailing ampersand ends the loop.
    for (qsizetype i = title.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < title.size();
         i = title.indexOf(QLatin1Char('&'), i + 2)) {
        if (title[i + 1] != QLatin1Char('&')) return title.mid(i + 1, 1).toUpper();
    }
    // No usable mnemonic gives an empty string, and collectTips then adds no tip for that tab.
    return {};
}

// The shortcut is shown in the platform's native notation after the label; an action without a
// shortcut gets the bare label.
QString tipWithKeys(const QString& label, const QAction* action) {
    const QKeySequence key = action->shortcut();
    return key.isEmpty()
               ? label
               : QStringLiteral("%1 (%2)").arg(label, key.toString(QKeySequence::NativeText));
}

// Keeps a button in line with its command action: enabled state, check
// mark and, for the Do button, the changing label. The button shows the
// element's own label, so it is bound by hand rather than through
// QToolButton::setDefaultAction, which would take the action's text.
void bind(QAbstractButton* button, QAction* action, const QString& label, bool followText) {
    // The label passed in is used until sync runs; for the Do button sync replaces it with the
    // action's text at once.
    button->setProperty(kCommandProperty, action->data());
    button->setAccessibleName(label);
    button->setToolTip(tipWithKeys(label, action));
    auto sync = [button, action, followText] {
        // Blocks the button's own signals, so setting the check mark here does not emit toggled
        // and trigger the action a second time.
        const QSignalBlocker quiet(button);
        button->setEnabled(action->isEnabled());
        // A check box is checkable by nature; only other buttons take the action's checkability.
        if (!qobject_cast<QCheckBox*>(button)) button->setCheckable(action->isCheckable());
        button->setChecked(action->isChecked());
        if (followText) {
            const QString text = plainText(action->text());
            button->setText(text);
            button->setAccessibleName(text);
            button->setToolTip(tipWithKeys(text, action));
            // The glyph is chosen by comparing the Do action's text with the stop string: while
            // they match the Stop glyph shows, otherwise the Do icon.
            const bool stops = action->text() == orvaneString(str::DoStop);
            button->setIcon(stops ? glyphIcon(Glyph::Stop) : commandIcon(cmd::Do));
        }
    };
    sync();
    // The button is the connection's context, so the link ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button, sync);
    // A check box follows its own toggling (by mouse, Space or a key tip); a
    // button its click. Either way the action runs the command, and the
    // widget is set from the action again in case the command did not run.
    auto run = [action, sync] {
        action->trigger();
        sync();
    };
    // Check boxes use toggled so Space and key tips reach the action as well as the mouse; the
    // action is the context, so the link ends with it.
    if (qobject_cast<QCheckBox*>(button))
        QObject::connect(button, &QAbstractButton::toggled, action, run);
    else
        QObject::connect(button, &QAbstractButton::clicked, action, run);
}

QToolButton* largeButton(const QString& label, const QIcon& icon) {
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kLargeIcon, kLargeIcon));
    button->setAutoRaise(true);
    button->setText(label);
    button->setIcon(icon);
    // The minimum width leaves 16 pixels beside the 32-pixel icon; the expanding vertical policy
    // lets the button fill the panel's height.
    button->setMinimumWidth(kLargeIcon + 16);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return button;
}

// Text beside a 16-pixel icon, sized to stack three to a column in a panel.
QToolButton* smallButton(const QString& label, const QIcon& icon) {
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(kSmallIcon, kSmallIcon));
    button->setAutoRaise(true);
    button->setText(label);
    button->setIcon(icon);
    return button;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(8, 4, 8, 4);
    // The filled background lets the Midlight colour set below show behind the text.
    label->setAutoFillBackground(true);
    // A heading is a disabled entry of its menu, yet it reads as plain text.
    QPalette palette = label->palette();
    // Every colour group gets the active Midlight background and active text colour, so the
    // disabled state the menu gives it draws like the active one.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window,
                         palette.color(QPalette::Active, QPalette::Midlight));
        palette.setColor(group, QPalette::WindowText,
                         palette.color(QPalette::Active, QPalette::WindowText));
    }
    label->setPalette(palette);
    label->setAccessibleName(text);
    return label;
}

} // namespace

// [SECTION] Key tips -----------------------------------------------------

namespace {

// One key-tip target: collectTips fills all fields but text and badge, the numbering step fills
// text, and showTips creates the badge.
struct KeyTip {
    QString letter;           // from the layout data
    QString text;             // as shown: the letter, numbered when it repeats
    QPointer<QWidget> anchor; // where the badge sits
    QRect anchorRect;         // in anchor's coordinates
    // Runs the target: switches the tab or clicks the widget.
    std::function<void()> activate;
    bool keepsOpen = false; // a tab: its category's tips follow
    // The badge is a child of the top-level window; hideTips deletes it, and the QPointer reads
    // null if the window deleted it first.
    QPointer<QLabel> badge;
};

} // namespace

// Holds the ribbon's widgets and key-tip state; being a QObject it serves as the application-wide
// event filter installed in build.
struct Ribbon::Impl : QObject {
    Ribbon& q;
    CommandActions& actions;
    QToolButton* appButton = nullptr;
    QMenu* appMenu = nullptr;
    QWidget* recentPanel = nullptr;
    QVBoxLayout* recentList = nullptr;
    QTabWidget* tabs = nullptr;
    QToolButton* styleButton = nullptr;
    QToolButton* helpButton = nullptr;
    // Their order gives the digits of their key tips.
    std::vector<QToolButton*> quickAccess;
    // elements[category][panel][element]
    std::vector<std::vector<std::vector<QAbstractButton*>>> elements;

    // Rebuilt by each showTips and emptied by hideTips.
    std::vector<KeyTip> tips;
    // The prefix of tip text typed so far; badges not starting with it are hidden.
    QString typed;
    bool tipsShown = false;
    // Set by a lone Alt press and cleared by any other press or mouse press; an Alt release while
    // set shows the tips.
    bool altArmed = false;

    Impl(Ribbon& ribbon, CommandActions& commandActions) : q(ribbon), actions(commandActions) {}

    void build();
    QWidget* buildTopRow();
    QWidget* buildCategory(const RibbonCategory& category, int index);
    QWidget* buildPanel(const RibbonPanel& panel, std::vector<QAbstractButton*>& widgets);
    void buildApplicationMenu();
    void buildStyleButton();
    void placeRecentPanel();
    void fillRecent(const QStringList& files);

    void showTips();
    void hideTips();
    void collectTips();
    void typeKey(const QString& key);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Actions without an icon first get the command glyph, so menus and the quick-access row show it,
// while an icon set elsewhere is kept. Then come the top row, the category tabs, the application
// button in the top-left corner and the style and help buttons in the top-right; the application
// button must exist before setCornerWidget takes it.
void Ribbon::Impl::build() {
    // Menus and quick-access buttons show the same glyphs as the ribbon.
    for (int id : {cmd::FileNew, cmd::FileOpen, cmd::FileSave, cmd::FileSaveAs, cmd::FileImport,
                   cmd::FileInitialise, cmd::FilePrint, cmd::FilePrintDirect, cmd::FilePrintPreview,
                   cmd::FilePrintSetup, cmd::AppExit, cmd::Help, cmd::Undo, cmd::Redo, cmd::Fit,
                   cmd::Refresh, cmd::Do})
        if (QAction* action = actions.action(id); action && action->icon().isNull())
            action->setIcon(commandIcon(id));

    auto* layout = new QVBoxLayout(&q);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopRow());

    tabs = new QTabWidget(&q);
    tabs->setObjectName(QStringLiteral("ribbonCategories"));
    tabs->setDocumentMode(true);
    tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto categories = ribbonCategories();
    // One slot per category before buildCategory runs, since it indexes elements by the category's
    // position.
    elements.resize(categories.size());
    for (size_t i = 0; i < categories.size(); ++i)
        tabs->addTab(buildCategory(categories[i], static_cast<int>(i)),
                     orvaneString(categories[i].titleString));

    buildApplicationMenu();
    tabs->setCornerWidget(appButton, Qt::TopLeftCorner);

    auto* right = new QWidget(tabs);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 4, 0);
    rightLayout->setSpacing(2);
    buildStyleButton();
    rightLayout->addWidget(styleButton);
    helpButton = new QToolButton(right);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setAutoRaise(true);
    helpButton->setIconSize(QSize(kSmallIcon, kSmallIcon));
    helpButton->setIcon(commandIcon(cmd::Help));
    if (QAction* help = actions.action(cmd::Help))
        bind(helpButton, help, plainText(help->text()), false);
    rightLayout->addWidget(helpButton);
    tabs->setCornerWidget(right, Qt::TopRightCorner);

    layout->addWidget(tabs);
    // A fixed vertical policy keeps the ribbon at its own height when the window grows.
    q.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Installed on the whole application, so Alt, tip letters and mouse presses anywhere reach
    // eventFilter; the destructor removes it.
    qApp->installEventFilter(this);
}

QWidget* Ribbon::Impl::buildTopRow() {
    auto* row = new QWidget(&q);
    row->setObjectName(QStringLiteral("quickAccessToolbar"));
    row->setAccessibleName(orvaneString(str::QuickAccessToolbar));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(1);
    // Ids without an action get no button, so the tip digits count only the buttons made.
    for (int id : quickAccessCommands()) {
        QAction* action = actions.action(id);
        if (!action) continue;
        auto* button = new QToolButton(row);
        button->setAutoRaise(true);
        button->setIconSize(QSize(kSmallIcon, kSmallIcon));
        button->setIcon(commandIcon(id));
        button->setObjectName(QStringLiteral("quickAccess%1").arg(id));
        bind(button, action, plainText(action->text()), false);
        layout->addWidget(button);
        quickAccess.push_back(button);
    }
    layout->addStretch(1);
    return row;
}

QWidget* Ribbon::Impl::buildCategory(const RibbonCategory& category, int index) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("category%1").arg(index));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The widgets of panel p land in elements[index][p], in the order of the panel's elements.
    auto& widgets = elements[static_cast<size_t>(index)];
    widgets.resize(category.panels.size());
    for (size_t p = 0; p < category.panels.size(); ++p) {
        // A sunken vertical line goes between neighbouring panels, none before the first.
        if (p > 0) {
            auto* line = new QFrame(page);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
        }
        layout->addWidget(buildPanel(category.panels[p], widgets[p]));
    }
    layout->addStretch(1);
    return page;
}

QWidget* Ribbon::Impl::buildPanel(const RibbonPanel& panel,
                                  std::vector<QAbstractButton*>& widgets) {
    const QString title = labelWithoutKeyTip(panel.titleString);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("panel%1").arg(panel.titleString));
    box->setAccessibleName(title);
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(2, 0, 2, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    outer->addLayout(body, 1);

    // Check boxes and small buttons stack in columns of three; a large
    // button stands alone, as tall as the panel.
    QVBoxLayout* column = nullptr;
    ElementKind columnKind = ElementKind::Button;
    int inColumn = 0;
    for (const RibbonElement& element : panel.elements) {
        QAction* action = actions.action(element.command);
        if (!action) {
            // A null slot keeps positions aligned with the layout data, so collectTips and
            // elementWidget can index by element number.
            widgets.push_back(nullptr);
            continue;
        }
        const QString label = element.labelString ? labelWithoutKeyTip(element.labelString)
                                                  : plainText(action->text());
        QAbstractButton* widget = nullptr;
        switch (element.kind) {
        case ElementKind::Button: widget = largeButton(label, commandIcon(element.command)); break;
        case ElementKind::Small: widget = smallButton(label, commandIcon(element.command)); break;
        case ElementKind::CheckBox: widget = new QCheckBox(label); break;
        }
        widget->setObjectName(QStringLiteral("command%1").arg(element.command));
        // Only the Do element follows its action's text, so its label and icon switch with the
        // action.
        bind(widget, action, label, element.command == cmd::Do);
        widgets.push_back(widget);
        if (element.kind == ElementKind::Button) {
            // A large button ends the open column, so the next small element starts a fresh one.
            column = nullptr;
            body->addWidget(widget);
            continue;
        }
        // A new column starts when none is open, the kind changes, or it already holds three.
        // Example: five small buttons then a check box give columns of 3, 2 and 1.
        if (!column || columnKind != element.kind || inColumn == kColumnRows) {
            // The stretch pushes the finished column's entries to the top.
            if (column) column->addStretch(1);
            column = new QVBoxLayout;
            column->setSpacing(1);
            columnKind = element.kind;
            inColumn = 0;
            body->addLayout(column);
        }
        column->addWidget(widget, 0, Qt::AlignLeft);
        ++inColumn;
    }
    if (column) column->addStretch(1);

    auto* caption = new QLabel(title, box);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The caption takes the placeholder colour, so it reads lighter than the buttons.
    caption->setForegroundRole(QPalette::PlaceholderText);
    outer->addWidget(caption);
    return box;
}

void Ribbon::Impl::buildApplicationMenu() {
    appButton = new QToolButton(&q);
    appButton->setObjectName(QStringLiteral("applicationButton"));
    appButton->setText(orvaneString(str::ApplicationButton));
    appButton->setAccessibleName(orvaneString(str::ApplicationButton));
    appButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Scoped to the button by name: the menu below it must not inherit it.
    appButton->setStyleSheet(QStringLiteral(
        "QToolButton#applicationButton { color: white; background: #1e6fc0;"
        " border: 1px solid #155a9e; border-radius: 3px; padding: 2px 12px; font-weight: bold; }"
        "QToolButton#applicationButton:hover { background: #2a80d6; }"
        "QToolButton#applicationButton:pressed { background: #155a9e; }"));

    // The menu is a child of the button, so it is destroyed with it.
    appMenu = buildMenu(applicationMenu(), actions, appButton);
    appMenu->setObjectName(QStringLiteral("applicationMenu"));
    // The print entry's kinds of printing come under their heading.
    if (auto* print = appMenu->findChild<QMenu*>(QStringLiteral("submenu%1").arg(cmd::FilePrint))) {
        // A disabled widget action with a heading goes before the submenu's first action; an empty
        // submenu gives a null from value(0), and insertAction then appends.
        auto* title = new QWidgetAction(print);
        title->setDefaultWidget(heading(orvaneString(kPrintHeadingString), print));
        title->setEnabled(false);
        print->insertAction(print->actions().value(0), title);
    }
    // The recent documents fill a column on the right of the commands: the
    // menu keeps that width free and the panel is laid into it.
    appMenu->setContentsMargins(0, 0, kRecentWidth, 0);
    // A child of the menu, placed into the reserved margin by placeRecentPanel whenever the menu
    // shows or resizes, through the filter installed below.
    recentPanel = new QWidget(appMenu);
    recentPanel->setObjectName(QStringLiteral("recentDocuments"));
    auto* panelLayout = new QVBoxLayout(recentPanel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->setSpacing(1);
    panelLayout->addWidget(heading(orvaneString(kRecentFilesString), recentPanel));
    recentList = new QVBoxLayout;
    recentList->setSpacing(0);
    panelLayout->addLayout(recentList);
    panelLayout->addStretch(1);
    recentPanel->setAccessibleName(orvaneString(kRecentFilesString));
    appMenu->installEventFilter(this);

    // The menu is popped up by hand at the button's lower-left corner rather than set as the
    // button's own menu.
    QObject::connect(appButton, &QToolButton::clicked, appButton, [this] {
        appMenu->popup(appButton->mapToGlobal(QPoint(0, appButton->height())));
    });
}

// Fits the panel into the right margin reserved by setContentsMargins, 2 pixels in from top,
// bottom and right. Example: a 500x400 menu gives x 199, y 2 and a size of 298x396.
void Ribbon::Impl::placeRecentPanel() {
    const QRect inside = appMenu->rect();
    recentPanel->setGeometry(inside.right() - kRecentWidth, inside.top() + 2, kRecentWidth - 2,
                             inside.height() - 4);
}

void Ribbon::Impl::fillRecent(const QStringList& files) {
    // The list may be replaced from the handler of one of its own clicks.
    while (QLayoutItem* item = recentList->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Hidden and detached at once, but deleted later, because the click handler of one of
            // these buttons may still be on the stack.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    int number = 0;
    for (const QString& file : files) {
        // Only the first kRecentCount files get a button.
        if (number == kRecentCount) break;
        auto* button = new QPushButton(recentPanel);
        button->setFlat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Example: the second file "/docs/report.txt" shows as "2  report.txt", elided in the
        // middle if wider than 276 pixels.
        const QString name = QStringLiteral("%1  %2").arg(++number).arg(QFileInfo(file).fileName());
        button->setText(button->fontMetrics().elidedText(name, Qt::ElideMiddle, kRecentWidth - 24));
        button->setToolTip(file);
        button->setAccessibleName(file);
        button->setObjectName(QStringLiteral("recent%1").arg(number));
        button->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 4px 6px; border: none; }"
                           "QPushButton:hover, QPushButton:focus { background: palette(highlight);"
                           " color: palette(highlighted-text); }"));
        // The path is captured by value, so it outlives the list; the menu is closed before the
        // signal is emitted.
        QObject::connect(button, &QPushButton::clicked, &q, [this, file] {
            appMenu->close();
            emit q.recentFileChosen(file);
        });
        recentList->addWidget(button);
    }
}

void Ribbon::Impl::buildStyleButton() {
    styleButton = new QToolButton;
    styleButton->setObjectName(QStringLiteral("styleButton"));
    const QString label = orvaneString(286);
    styleButton->setText(label);
    styleButton->setAccessibleName(label);
    styleButton->setAccessibleDescription(orvaneString(288));
    styleButton->setToolTip(
        QStringLiteral("<b>%1</b><br>%2")
            .arg(orvaneString(287).toHtmlEscaped(), orvaneString(288).toHtmlEscaped()));
    styleButton->setIcon(glyphIcon(Glyph::Palette));
    styleButton->setIconSize(QSize(kSmallIcon, kSmallIcon));
    styleButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    styleButton->setAutoRaise(true);
    // A click anywhere on the button opens the menu; the button runs no command itself.
    styleButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(styleButton);
    menu->setObjectName(QStringLiteral("styleMenu"));
    // One style of several: the entries are radio items of the menu's own
    // group, each forwarding to its command and showing its check mark.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // Every id in the style range with an action gets an entry; ids without one leave no gap in
    // the menu.
    for (int id = cmd::StyleFirst; id <= cmd::StyleLast; ++id) {
        QAction* command = actions.action(id);
        if (!command) continue;
        auto* item = menu->addAction(command->text());
        item->setObjectName(QStringLiteral("style%1").arg(id));
        item->setCheckable(true);
        group->addAction(item);
        auto mirror = [item, command] {
            item->setEnabled(command->isEnabled());
            item->setChecked(command->isChecked());
        };
        mirror();
        QObject::connect(command, &QAction::changed, item, mirror);
        // The item is set from the command after it runs, so its mark shows the command's state
        // even where the group had checked it.
        QObject::connect(item, &QAction::triggered, command, [command, mirror] {
            command->trigger();
            mirror();
        });
    }
    styleButton->setMenu(menu);
}

// [SECTION] Key tips -------------------------------------------------------

void Ribbon::Impl::collectTips() {
    // Tips come in this order: other tabs, quick-access buttons, then the shown category's
    // labelled elements; numbering of shared letters follows it.
    tips.clear();
    auto add = [this](QString letter, QWidget* anchor, QRect rect, std::function<void()> activate,
                      bool keepsOpen) {
        // A target with no letter, no anchor or a hidden anchor gets no tip.
        if (letter.isEmpty() || !anchor || !anchor->isVisible()) return;
        tips.push_back({std::move(letter), {}, anchor, rect, std::move(activate), keepsOpen, {}});
    };
    // The other categories' tabs...
    const auto categories = ribbonCategories();
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        // The tab already shown gets no tip.
        if (i == tabs->currentIndex()) continue;
        // Categories are indexed by tab position, so tabs and layout categories must match one to
        // one.
        const QString letter =
            mnemonicOf(orvaneString(categories[static_cast<size_t>(i)].titleString));
        add(
            letter, bar, bar->tabRect(i), [this, i] { tabs->setCurrentIndex(i); }, true);
    }
    // ...the quick-access buttons by number...
    for (size_t i = 0; i < quickAccess.size(); ++i) {
        QToolButton* button = quickAccess[i];
        // Numbered from 1: the third button gets "3".
        add(
            QString::number(i + 1), button, button->rect(), [button] { button->click(); }, false);
    }
    // ...and the elements of the category shown.
    const int current = tabs->currentIndex();
    if (current >= 0) {
        const RibbonCategory& category = categories[static_cast<size_t>(current)];
        for (size_t p = 0; p < category.panels.size(); ++p) {
            const auto& panelElements = category.panels[p].elements;
            for (size_t e = 0; e < panelElements.size(); ++e) {
                QAbstractButton* widget = elements[static_cast<size_t>(current)][p][e];
                // Elements without a widget or without a label string get no tip; the letter comes
                // from the label string.
                if (!widget || !panelElements[e].labelString) continue;
                add(
                    keyTipOf(panelElements[e].labelString), widget, widget->rect(),
                    [widget] { widget->click(); }, false);
            }
        }
    }
    // A letter that several targets share is numbered in each of them
    // ("R1", "R2"): the letter narrows the choice, the digit makes it.
    std::map<QString, int> uses;
    // Example: letters R, S, R give uses R=2, S=1, so the texts become R1, S and R2.
    for (const KeyTip& tip : tips) ++uses[tip.letter];
    std::map<QString, int> seen;
    for (KeyTip& tip : tips)
        tip.text =
            uses[tip.letter] > 1 ? tip.letter + QString::number(++seen[tip.letter]) : tip.letter;
}

void Ribbon::Impl::showTips() {
    // Old badges are removed first, so showing twice leaves none behind.
    hideTips();
    QWidget* top = q.window();
    collectTips();
    for (KeyTip& tip : tips) {
        // A child of the top-level window, so a badge can sit over any part of it above the
        // ribbon's widgets.
        auto* badge = new QLabel(tip.text, top);
        badge->setObjectName(QStringLiteral("keyTip"));
        // Clicks pass through the badge to the widget under it.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->setStyleSheet(QStringLiteral(
            "QLabel { background: #fffbe0; color: #202020; border: 1px solid #7a7a7a;"
            " border-radius: 2px; padding: 0px 3px; font-weight: bold; font-size: 8pt; }"));
        badge->adjustSize();
        // Centred on the lower edge of a button, on the indicator of a
        // check box, below the middle of a tab.
        const QRect r = tip.anchorRect;
        QPoint at;
        if (qobject_cast<QCheckBox*>(tip.anchor.data()))
            at = QPoint(r.left() + 2, r.center().y() - badge->height() / 2 + 4);
        else
            at = QPoint(r.center().x() - badge->width() / 2, r.bottom() - badge->height() * 3 / 4);
        at = tip.anchor->mapTo(top, at);
        // Keeps the badge inside the window; max(0, ...) keeps the clamp range valid when the
        // badge is wider or taller than the window.
        at.setX(std::clamp(at.x(), 0, std::max(0, top->width() - badge->width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, top->height() - badge->height())));
        badge->move(at);
        badge->show();
        badge->raise();
        tip.badge = badge;
    }
    typed.clear();
    tipsShown = true;
}

void Ribbon::Impl::hideTips() {
    // A badge already deleted with its window reads null here, and deleting null does nothing.
    for (KeyTip& tip : tips) delete tip.badge.data();
    tips.clear();
    typed.clear();
    tipsShown = false;
}

void Ribbon::Impl::typeKey(const QString& key) {
    const QString prefix = typed + key;
    std::vector<KeyTip*> matching;
    for (KeyTip& tip : tips)
        if (tip.text.startsWith(prefix)) matching.push_back(&tip);
    if (matching.empty()) return; // a key no tip has: ignored, the tips stay
    // A single exact match runs; a prefix that still fits longer texts waits. Example: with R1 and
    // R2, typing R shows both and 2 then runs R2.
    if (matching.size() == 1 && matching.front()->text == prefix) {
        // Copied out before hideTips, which clears tips and would leave the pointer dangling.
        const std::function<void()> activate = matching.front()->activate;
        const bool keepsOpen = matching.front()->keepsOpen;
        hideTips();
        activate();
        // A tab switch shows the tips again, now for the newly shown category.
        if (keepsOpen) showTips();
        return;
    }
    typed = prefix;
    for (KeyTip& tip : tips)
        if (tip.badge) tip.badge->setVisible(tip.text.startsWith(prefix));
}

bool Ribbon::Impl::eventFilter(QObject* watched, QEvent* event) {
    // The application menu's events only reposition the recent panel and are never consumed.
    if (watched == appMenu) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) placeRecentPanel();
        return false;
    }
    const QEvent::Type type = event->type();
    // A press anywhere, even in another window, disarms Alt and hides the tips.
    if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) {
        altArmed = false;
        if (tipsShown) hideTips();
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // From here on only events of widgets in the ribbon's own window count, and only while the
    // ribbon is visible.
    if (!widget || !q.isVisible() || widget->window() != q.window()) return false;

    // Losing activation or resizing the window would leave badges misplaced, so the tips are
    // hidden.
    if (type == QEvent::WindowDeactivate || (type == QEvent::Resize && widget == q.window())) {
        altArmed = false;
        if (tipsShown) hideTips();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt and keypad modifiers are left out, so a keypad digit counts as plain.
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier);
    const bool plainKey = others == Qt::NoModifier && !(key->modifiers() & Qt::AltModifier);
    // Example: S alone gives text "S" and is a tip key; Ctrl+S is not, since others holds Ctrl.
    const bool tipKey = plainKey && key->text().size() == 1 && key->text()[0].isLetterOrNumber();

    if (tipsShown) {
        // While the tips are shown, the letters belong to them: no shortcut
        // may take them first.
        const bool ours = tipKey || key->key() == Qt::Key_Escape ||
                          key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Alt;
        // Accepting the override makes the key arrive here as a KeyPress instead of firing a
        // shortcut.
        if (type == QEvent::ShortcutOverride) {
            if (ours) event->accept();
            return ours;
        }
        // Releases of the tips' own keys are swallowed too, so no widget sees half a key stroke.
        if (type == QEvent::KeyRelease) return ours;
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Alt) {
            hideTips();
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            // Chopping an empty prefix does nothing; with the prefix emptied, every badge shows
            // again.
            typed.chop(1);
            for (KeyTip& tip : tips)
                if (tip.badge) tip.badge->setVisible(tip.text.startsWith(typed));
            return true;
        }
        if (tipKey) {
            // Compared upper-cased, as mnemonicOf gives its letters.
            typeKey(key->text().toUpper());
            return true;
        }
        hideTips(); // any other key closes the tips and does its own work
        return false;
    }

    // Alt pressed and released alone shows the tips; Alt with anything
    // else (a shortcut, Alt+Tab, a drag) does not.
    if (type == QEvent::KeyPress) {
        // Any press other than a lone, non-repeated Alt disarms; Alt held with Ctrl or Shift does
        // not arm.
        altArmed = key->key() == Qt::Key_Alt && !key->isAutoRepeat() && others == Qt::NoModifier;
    } else if (type == QEvent::KeyRelease && key->key() == Qt::Key_Alt) {
        const bool show =
            altArmed && others == Qt::NoModifier && !QApplication::activePopupWidget();
        altArmed = false;
        if (show) {
            showTips();
            // The release is consumed once the tips show.
            return true;
        }
    }
    return false;
}

// [SECTION] Ribbon -----------------------------------------------------------

Ribbon::Ribbon(CommandActions& actions, QWidget* parent)
    : QWidget(parent), m_impl(new Impl(*this, actions)) {
    setObjectName(QStringLiteral("ribbon"));
    setAccessibleName(orvaneString(str::RibbonName));
    m_impl->build();
}

// The filter goes first, so no event reaches a deleted Impl; badges are children of the window,
// which can outlive the ribbon, so they are deleted here.
Ribbon::~Ribbon() {
    qApp->removeEventFilter(m_impl);
    m_impl->hideTips();
    delete m_impl;
}

void Ribbon::setRecentFiles(const QStringList& files) { m_impl->fillRecent(files); }

QTabWidget* Ribbon::categoryTabs() const { return m_impl->tabs; }

// Null for any index out of range, and for an element whose command had no action.
QAbstractButton* Ribbon::elementWidget(int category, int panel, int element) const {
    const auto& all = m_impl->elements;
    if (category < 0 || static_cast<size_t>(category) >= all.size()) return nullptr;
    const auto& panels = all[static_cast<size_t>(category)];
    if (panel < 0 || static_cast<size_t>(panel) >= panels.size()) return nullptr;
    const auto& widgets = panels[static_cast<size_t>(panel)];
    if (element < 0 || static_cast<size_t>(element) >= widgets.size()) return nullptr;
    return widgets[static_cast<size_t>(element)];
}

QMenu* Ribbon::applicationButtonMenu() const { return m_impl->appMenu; }

bool Ribbon::keyTipsShown() const { return m_impl->tipsShown; }

QStringList Ribbon::keyTipTexts() const {
    QStringList texts;
    // Only badges still visible under the typed prefix are listed, in collection order.
    for (const KeyTip& tip : m_impl->tips)
        if (tip.badge && tip.badge->isVisible()) texts << tip.text;
    return texts;
}
