// The ribbon built from the real layout data and command table: every
// element is one widget with its label, bound to its command action; state
// flows from the actions to the widgets; the key tips reach the elements.
// With ORVANE_SHOT_DIR set, it also saves screenshots of the ribbon there.
#include "ribbon/Ribbon.h"
#include "commands/CommandActions.h"
#include "commands/CommandIds.h"
#include "commands/CommandState.h"
#include "commands/RibbonLayout.h"
#include "resources/StringTable.h"
#include "ribbon/CommandIcons.h"
#include "ribbon/MenuBuilder.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

struct Located {
    int category, panel, element;
    RibbonElement data;
};

std::vector<Located> allElements() {
    std::vector<Located> out;
    const auto categories = ribbonCategories();
    for (size_t c = 0; c < categories.size(); ++c)
        for (size_t p = 0; p < categories[c].panels.size(); ++p)
            for (size_t e = 0; e < categories[c].panels[p].elements.size(); ++e)
                out.push_back({int(c), int(p), int(e), categories[c].panels[p].elements[e]});
    return out;
}

} // namespace

class RibbonTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    QWidget* m_view = nullptr;
    CommandActions* m_actions = nullptr;
    Ribbon* m_ribbon = nullptr;
    std::vector<int> m_ran;

    QAbstractButton* widgetOf(int command, int category) {
        for (const Located& l : allElements())
            if (l.category == category && l.data.command == command)
                return m_ribbon->elementWidget(l.category, l.panel, l.element);
        return nullptr;
    }
    void tapAlt() {
        QTest::keyPress(m_view, Qt::Key_Alt);
        QTest::keyRelease(m_view, Qt::Key_Alt, Qt::AltModifier);
    }

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1180, 320);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QWidget;
        m_view->setFocusPolicy(Qt::StrongFocus);
        m_view->setAutoFillBackground(true);
        m_actions =
            new CommandActions([this](int id) { m_ran.push_back(id); }, m_window.get(), m_view);
        m_ribbon = new Ribbon(*m_actions);
        layout->addWidget(m_ribbon);
        layout->addWidget(m_view, 1);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_view->setFocus();
        m_ran.clear();
    }
    void cleanup() {
        m_window.reset();
        m_ran.clear();
    }

    // Each element of the layout is exactly one widget in its category's
    // page, showing the element's label (not the action's), and clicking it
    // runs the element's command and nothing else.
    void everyElementIsOneBoundWidget() {
        const auto elements = allElements();
        QCOMPARE(elements.size(), size_t(46));
        QTabWidget* tabs = m_ribbon->categoryTabs();
        QCOMPARE(tabs->count(), int(ribbonCategories().size()));
        for (const Located& l : elements) {
            const QString where = QStringLiteral("category %1 panel %2 element %3 (command %4)")
                                      .arg(l.category)
                                      .arg(l.panel)
                                      .arg(l.element)
                                      .arg(l.data.command);
            QAbstractButton* widget = m_ribbon->elementWidget(l.category, l.panel, l.element);
            QVERIFY2(widget, qPrintable(where));
            QWidget* page = tabs->widget(l.category);
            int bound = 0;
            for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
                if (b->property("orvaneCommand").toInt() == l.data.command) ++bound;
            QVERIFY2(bound == 1, qPrintable(where));
            QVERIFY2(page->isAncestorOf(widget), qPrintable(where));
            const QString label = labelWithoutKeyTip(l.data.labelString);
            QCOMPARE(widget->text(), label);
            QCOMPARE(widget->accessibleName(), label);
            QCOMPARE(qobject_cast<QCheckBox*>(widget) != nullptr,
                     l.data.kind == ElementKind::CheckBox);

            tabs->setCurrentIndex(l.category);
            m_ran.clear();
            QTest::mouseClick(widget, Qt::LeftButton);
            QVERIFY2(m_ran == std::vector<int>{l.data.command}, qPrintable(where));
        }
        // The same command shows different labels in different places.
        QCOMPARE(widgetOf(cmd::ShowFileView, 0)->text(), QStringLiteral("ファイル"));
        QCOMPARE(widgetOf(cmd::ShowFileView, 1)->text(), QStringLiteral("エクスポローラ"));
    }

    // A check box runs its command when toggled, however it is toggled,
    // and shows the action's check mark when the state changes.
    void checkBoxFollowsAndTriggersItsAction() {
        m_ribbon->categoryTabs()->setCurrentIndex(1);
        auto* cutter = qobject_cast<QCheckBox*>(widgetOf(cmd::ShowCutter, 1));
        QVERIFY(cutter);
        CommandState state;
        state.cutter = true;
        m_actions->update(state);
        QVERIFY(cutter->isChecked());
        QVERIFY(m_ran.empty()); // following the action runs nothing

        cutter->setChecked(false);
        QCOMPARE(m_ran, std::vector<int>{cmd::ShowCutter});
        cutter->setFocus();
        QTest::keyClick(cutter, Qt::Key_Space);
        QCOMPARE(m_ran, (std::vector<int>{cmd::ShowCutter, cmd::ShowCutter}));

        state.cutter = false;
        m_actions->update(state);
        QVERIFY(!cutter->isChecked());
        QVERIFY(!m_actions->action(cmd::ShowCutter)->isChecked());
    }

    // Enabled and checked states come from the command state through the
    // actions; a disabled button runs nothing.
    void buttonsFollowTheCommandState() {
        CommandState state;
        state.status = status::CommandList; // the command list is open
        state.mouseMode = 2;
        m_actions->update(state);
        struct Case {
            int command, category;
            bool enabled;
            bool checked;
        } cases[] = {
            {cmd::Do, 0, false, false},          {cmd::Undo, 0, false, false},
            {cmd::Fit, 0, true, false},          {cmd::MouseRotate, 2, true, true},
            {cmd::MouseSelect, 2, true, false},  {cmd::ListTrace, 2, false, false},
            {cmd::SplitView, 0, true, false},    {cmd::FilterShapes, 2, true, true},
            {cmd::FilterColour, 2, true, false},
        };
        for (const Case& c : cases) {
            QAbstractButton* widget = widgetOf(c.command, c.category);
            QVERIFY(widget);
            QCOMPARE(widget->isEnabled(), c.enabled);
            QCOMPARE(widget->isChecked(), c.checked);
        }
        m_ribbon->categoryTabs()->setCurrentIndex(0);
        QTest::mouseClick(widgetOf(cmd::Do, 0), Qt::LeftButton);
        QVERIFY(m_ran.empty());

        state.status = status::Idle;
        state.undoAvailable = true;
        m_actions->update(state);
        QVERIFY(widgetOf(cmd::Do, 0)->isEnabled());
        QVERIFY(widgetOf(cmd::Undo, 0)->isEnabled());
    }

    // The Do button reads what its action reads: "中止" while a job runs.
    void doButtonFollowsTheActionText() {
        QAbstractButton* doButton = widgetOf(cmd::Do, 0);
        CommandState state;
        state.status = status::FileJob;
        m_actions->update(state);
        QCOMPARE(doButton->text(), orvaneString(str::DoStop));
        QCOMPARE(doButton->accessibleName(), orvaneString(str::DoStop));
        state.status = status::Idle;
        m_actions->update(state);
        QCOMPARE(doButton->text(), orvaneString(str::DoRun));
    }

    // Alt pressed and released alone shows the tips; a letter runs its
    // element, a shared letter narrows to numbered tips, a tab's letter
    // switches the category and shows its tips.
    void keyTipsReachTheElements() {
        tapAlt();
        QVERIFY(m_ribbon->keyTipsShown());
        QStringList shown = m_ribbon->keyTipTexts();
        for (const char* tip : {"D", "U", "E", "W", "1", "4", "R1", "R2", "S1", "S2", "C"})
            QVERIFY2(shown.contains(QString::fromLatin1(tip)), tip);
        QVERIFY(!shown.contains(QStringLiteral("H"))); // the category shown has no tip
        QTest::keyClick(m_view, Qt::Key_D);
        QCOMPARE(m_ran, std::vector<int>{cmd::Do});
        QVERIFY(!m_ribbon->keyTipsShown());

        // "R" is both Redo and Refresh.
        m_ran.clear();
        tapAlt();
        QTest::keyClick(m_view, Qt::Key_R);
        QVERIFY(m_ribbon->keyTipsShown());
        QCOMPARE(m_ribbon->keyTipTexts(),
                 (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
        QTest::keyClick(m_view, Qt::Key_Q); // no tip: ignored
        QVERIFY(m_ribbon->keyTipsShown());
        QTest::keyClick(m_view, Qt::Key_2);
        QCOMPARE(m_ran, std::vector<int>{cmd::Refresh});

        // A tab's letter: the display category, then its gradation check box.
        m_ran.clear();
        tapAlt();
        QTest::keyClick(m_view, Qt::Key_W);
        QCOMPARE(m_ribbon->categoryTabs()->currentIndex(), 1);
        QVERIFY(m_ribbon->keyTipsShown());
        QVERIFY(m_ran.empty());
        QTest::keyClick(m_view, Qt::Key_B);
        QCOMPARE(m_ran, std::vector<int>{cmd::ShowGradation});

        // The quick-access buttons by number.
        m_ran.clear();
        tapAlt();
        QTest::keyClick(m_view, Qt::Key_3);
        QCOMPARE(m_ran, std::vector<int>{cmd::FileSave});
    }

    void keyTipsCloseAndStayAway() {
        // Esc, a click, or Alt again close them; nothing runs.
        tapAlt();
        QTest::keyClick(m_view, Qt::Key_Escape);
        QVERIFY(!m_ribbon->keyTipsShown());
        tapAlt();
        QTest::mouseClick(m_view, Qt::LeftButton);
        QVERIFY(!m_ribbon->keyTipsShown());
        tapAlt();
        tapAlt();
        QVERIFY(!m_ribbon->keyTipsShown());
        // Alt as a modifier of another key is no tip request, and plain
        // letters without tips shown run nothing.
        QTest::keyPress(m_view, Qt::Key_Alt);
        QTest::keyClick(m_view, Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(m_view, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(!m_ribbon->keyTipsShown());
        QTest::keyClick(m_view, Qt::Key_D);
        QVERIFY(m_ran.empty());
    }

    // Entries with their own title forward to the command and mirror its
    // state when the menu opens; the others are the command actions.
    void menusForwardToTheCommands() {
        std::unique_ptr<QMenu> menu(buildMenu(viewContextMenu(), *m_actions, nullptr));
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), int(viewContextMenu().size()));
        QVERIFY(items[3]->isSeparator());
        QCOMPARE(items[0]->text(), QStringLiteral("実行(&D) \tEnter"));
        QCOMPARE(items[6]->text(), QStringLiteral("プログラムチェック(&K)"));
        QVERIFY(items[7]->isSeparator());
        QVERIFY(items[8]->menu());
        QCOMPARE(items[8]->text(), QStringLiteral("ピック種類(&P)\tMB1"));
        QAction* rotate = items[8]->menu()->actions().value(1);
        QVERIFY(rotate);

        CommandState state;
        state.mouseMode = 2;
        state.status = status::CommandList;
        m_actions->update(state);
        emit items[8]->menu()->aboutToShow();
        emit menu->aboutToShow();
        QVERIFY(rotate->isCheckable());
        QVERIFY(rotate->isChecked());
        QVERIFY(!items[0]->isEnabled()); // Do waits while the list is open
        rotate->trigger();
        items[4]->trigger();
        QCOMPARE(m_ran, (std::vector<int>{cmd::MouseRotate, cmd::Fit}));
        QVERIFY(!items[6]->isEnabled()); // the check waits too

        // The application menu: the actions themselves, the print entry
        // with its heading, and the recent documents beside them.
        QMenu* app = m_ribbon->applicationButtonMenu();
        QVERIFY(app->actions().contains(m_actions->action(cmd::FileOpen)));
        QMenu* print = app->findChild<QMenu*>(QStringLiteral("submenu%1").arg(cmd::FilePrint));
        QVERIFY(print);
        const QList<QLabel*> heading = app->findChildren<QLabel*>();
        bool printHeading = false;
        for (QLabel* label : heading)
            printHeading |= label->text() == orvaneString(kPrintHeadingString);
        QVERIFY(printHeading);
        QCOMPARE(print->actions().size(), 4);
        QCOMPARE(print->actions()[1], m_actions->action(cmd::FilePrintDirect));
        // Pointing at the print entry opens its submenu; clicking it prints.
        m_ran.clear();
        app->popup(m_window->mapToGlobal(QPoint(0, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(app));
        const QPoint printAt = app->actionGeometry(print->menuAction()).center();
        QTest::mouseClick(app, Qt::LeftButton, Qt::NoModifier, printAt);
        QCOMPARE(m_ran, std::vector<int>{cmd::FilePrint});
        QTRY_VERIFY(!app->isVisible());
        m_ran.clear();

        // Opening a recent file puts it first in the list: the list is
        // replaced while its own button's click is being handled.
        QStringList chosen;
        connect(m_ribbon, &Ribbon::recentFileChosen, this, [&](const QString& file) {
            chosen << file;
            m_ribbon->setRecentFiles({file});
        });
        m_ribbon->setRecentFiles(
            {QStringLiteral("/tmp/a/first.nc"), QStringLiteral("/tmp/second.nc")});
        auto* second = app->findChild<QAbstractButton*>(QStringLiteral("recent2"));
        QVERIFY(second);
        QCOMPARE(second->accessibleName(), QStringLiteral("/tmp/second.nc"));
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(chosen, QStringList{QStringLiteral("/tmp/second.nc")});
        QVERIFY(!app->findChild<QAbstractButton*>(QStringLiteral("recent2")));
        QCOMPARE(app->findChild<QAbstractButton*>(QStringLiteral("recent1"))->accessibleName(),
                 QStringLiteral("/tmp/second.nc"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Screen readers get a name for every button, the icon-only ones too;
    // the style menu forwards to the style commands as radio entries.
    void accessibleNamesAndStyles() {
        m_ribbon->setRecentFiles({QStringLiteral("/tmp/one.nc")});
        int buttons = 0;
        for (QAbstractButton* b : m_ribbon->findChildren<QAbstractButton*>()) {
            if (qobject_cast<QTabBar*>(b->parentWidget())) continue; // Qt's own scroll arrows
            ++buttons;
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
        }
        QVERIFY(buttons >= 45 + 4 + 3 + 1);
        QCOMPARE(m_ribbon->findChild<QToolButton*>(QStringLiteral("helpButton"))->accessibleName(),
                 QStringLiteral("ヘルプ"));
        QCOMPARE(
            m_ribbon->findChild<QToolButton*>(QStringLiteral("quickAccess57601"))->accessibleName(),
            QStringLiteral("開く..."));

        auto* style = m_ribbon->findChild<QToolButton*>(QStringLiteral("styleButton"));
        QCOMPARE(style->accessibleName(), orvaneString(286));
        QCOMPARE(style->accessibleDescription(), orvaneString(288));
        QAction* grey = style->menu()->findChild<QAction*>(QStringLiteral("style214"));
        QVERIFY(grey && grey->actionGroup() && grey->actionGroup()->isExclusive());
        grey->trigger();
        QCOMPARE(m_ran, std::vector<int>{214});
        CommandState state;
        state.style = 217;
        m_actions->update(state);
        QVERIFY(!grey->isChecked());
        QVERIFY(style->menu()->findChild<QAction*>(QStringLiteral("style217"))->isChecked());
    }

    // Screenshots to look at, not to compare: each category, the key tips,
    // the application menu and the style menu.
    void screenshots() {
        const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
        if (dir.isEmpty()) QSKIP("ORVANE_SHOT_DIR not set");
        QDir().mkpath(dir);
        m_window->resize(1180, 200);
        QTest::qWait(50);
        QTabWidget* tabs = m_ribbon->categoryTabs();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QTest::qWait(50);
            QVERIFY(m_window->grab().save(dir + QStringLiteral("/ribbon-category%1.png").arg(i)));
        }
        tabs->setCurrentIndex(0);
        CommandState state;
        state.status = status::FileJob;
        m_actions->update(state);
        tapAlt();
        QTest::qWait(50);
        QVERIFY(m_window->grab().save(dir + QStringLiteral("/ribbon-keytips.png")));
        QTest::keyClick(m_view, Qt::Key_Escape);

        // A popup is a window of its own: paint it over the window's grab.
        auto withPopup = [this](std::initializer_list<QWidget*> popups) {
            QTest::qWait(100);
            const QRect win(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
            QRect all = win;
            for (QWidget* popup : popups)
                all |= QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size());
            QImage image(all.size(), QImage::Format_RGB32);
            image.fill(Qt::darkGray);
            QPainter painter(&image);
            painter.drawPixmap(win.topLeft() - all.topLeft(), m_window->grab());
            for (QWidget* popup : popups)
                painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - all.topLeft(), popup->grab());
            return image;
        };
        m_ribbon->setRecentFiles(
            {QStringLiteral("/home/user/work/ブラケット加工.nc"),
             QStringLiteral("/home/user/work/pocket-roughing.cls"),
             QStringLiteral(
                 "/home/user/work/very/long/folder/name/finishing-pass-with-ball-end-mill.nc")});
        QMenu* app = m_ribbon->applicationButtonMenu();
        QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("applicationButton")),
                          Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(app));
        QVERIFY(withPopup({app}).save(dir + QStringLiteral("/ribbon-application-menu.png")));
        QMenu* print = app->findChild<QMenu*>(QStringLiteral("submenu%1").arg(cmd::FilePrint));
        app->setActiveAction(print->menuAction());
        print->popup(app->mapToGlobal(app->actionGeometry(print->menuAction()).topRight()));
        QVERIFY(QTest::qWaitForWindowExposed(print));
        QVERIFY(withPopup({app, print}).save(dir + QStringLiteral("/ribbon-print-menu.png")));
        print->close();
        app->close();

        auto* style = m_window->findChild<QToolButton*>(QStringLiteral("styleButton"));
        // Every icon large and small, to judge the glyphs.
        {
            std::vector<int> ids;
            for (const Located& l : allElements()) ids.push_back(l.data.command);
            for (int id : {cmd::FileNew, cmd::FileOpen, cmd::FileSave, cmd::FileSaveAs,
                           cmd::FileImport, cmd::FileInitialise, cmd::FilePrint,
                           cmd::FilePrintPreview, cmd::FilePrintSetup, cmd::AppExit, cmd::Help})
                ids.push_back(id);
            QImage sheet(12 * 72, int((ids.size() + 11) / 12) * 96, QImage::Format_RGB32);
            sheet.fill(Qt::white);
            QPainter painter(&sheet);
            for (size_t i = 0; i < ids.size(); ++i) {
                const QPoint at(int(i % 12) * 72 + 4, int(i / 12) * 96 + 4);
                const QIcon icon = commandIcon(ids[i]);
                painter.drawPixmap(at, icon.pixmap(64, 64));
                painter.drawPixmap(at + QPoint(0, 70), icon.pixmap(16, 16));
                painter.drawPixmap(at + QPoint(20, 70), icon.pixmap(16, 16, QIcon::Disabled));
            }
            painter.end();
            QVERIFY(sheet.save(dir + QStringLiteral("/icons.png")));
        }

        QTimer::singleShot(150, this, [&] {
            QWidget* menu = style->menu();
            withPopup({menu}).save(dir + QStringLiteral("/ribbon-style-menu.png"));
            menu->close();
        });
        style->showMenu();
    }
};

QTEST_MAIN(RibbonTest)
#include "RibbonTest.moc"
