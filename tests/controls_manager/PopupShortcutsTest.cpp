// Commands placed in a popup menu answer their shortcuts on the owner form as menu shortcuts
// do: a key pressed while the form is active runs the command once, on the partner table of
// the Kelvor test database, also when the command has a button or a main-menu item too; a key
// pressed in another window runs nothing, and the key of a command that is disabled (or whose
// menu is gone) is left to the focused control. The popup menu may be shown elsewhere too.

#include "ManagerFixture.h"

#include "controls/grid/QEL_DB_Grid.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

class PopupShortcuts : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        table->open();
        load([this] {
            manager->SetAvailableCommands({ciFirst, ciPrior, ciNext, ciLast});
            manager->SetDataSource(source.get());
        });
        toolBar = new QWidget(form);
        toolBar->setGeometry(0, 25, 300, 30);
        popup = new QMenu(form);
        bar = new QMenuBar(form);
        bar->setGeometry(0, 0, 300, 25);
        edit = new QLineEdit(form);
        edit->setGeometry(0, 60, 200, 22);
        toolBar->show();
        bar->show();
        edit->show();
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }));
    }
    // The commands component of the form: the popup menu always, buttons or a main menu as
    // the case has them.
    std::unique_ptr<TQELDBCommandsAuto> makeCommands(bool Button, bool MainMenu,
                                                     TMenuSet PopupItems = {miFirst, miPrior, miNext, miLast})
    {
        auto commands = std::make_unique<TQELDBCommandsAuto>(form);
        commands->BeginLoading();
        commands->SetButtons(Button ? TButtonSet{nbFirst, nbNext} : TButtonSet{});
        commands->SetToolBar(toolBar);
        commands->SetPopupMenuItems(PopupItems);
        commands->SetPopupMenu(popup);
        commands->SetMenuItems({miFirst, miNext});
        commands->SetMenu(MainMenu ? bar : nullptr);
        commands->Loaded();
        manager->SetCommands(commands.get());
        return commands;
    }
    qint64 recNo() const { return table->recNo(); }

    QWidget* toolBar = nullptr;
    QMenu* popup = nullptr;
    QMenuBar* bar = nullptr;
    QLineEdit* edit = nullptr;
};

} // namespace

TEST_F(PopupShortcuts, AKeyOfAPopupCommandRunsItOnceWhileTheFormIsActive)
{
    struct Case {
        const char* name;
        bool button;
        bool mainMenu;
    };
    const Case cases[] = {
        {"the popup menu alone", false, false},
        {"a button too", true, false},
        {"a main-menu item too", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->first();
        const auto commands = makeCommands(c.button, c.mainMenu);
        QTest::keyClick(edit, Qt::Key_F12);
        EXPECT_EQ(recNo(), 2) << "Next";
        QTest::keyClick(edit, Qt::Key_F12);
        EXPECT_EQ(recNo(), 3) << "Next";
        QTest::keyClick(edit, Qt::Key_F11);
        EXPECT_EQ(recNo(), 2) << "Prior, in the popup menu alone";
        QTest::keyClick(edit, Qt::Key_F12, Qt::ControlModifier);
        EXPECT_EQ(recNo(), 8) << "Last";
        QTest::keyClick(edit, Qt::Key_F11, Qt::ControlModifier);
        EXPECT_EQ(recNo(), 1) << "First";
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), QString());
        manager->SetCommands(nullptr);
    }
}

// The popup menu shown in other ways too, as a form may show it (as a menu of its menu bar,
// or its items as a control's own menu): each key still runs its command once, and a disabled
// command's key still runs nothing.
TEST_F(PopupShortcuts, AKeyRunsItsCommandOnceWhereverElseThePopupIsShown)
{
    struct Case {
        const char* name;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"a menu of the menu bar", [this] {
             popup->setTitle(QStringLiteral("Záznam"));
             bar->addMenu(popup);
         }},
        {"the edit's own menu", [this] {
             edit->setContextMenuPolicy(Qt::ActionsContextMenu);
             edit->addActions(popup->actions());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->first();
        const auto commands = makeCommands(false, false);
        c.show();
        QTest::keyClick(edit, Qt::Key_F12);
        EXPECT_EQ(recNo(), 2) << "Next";
        QTest::keyClick(edit, Qt::Key_F12, Qt::ControlModifier);
        EXPECT_EQ(recNo(), 8) << "Last";
        QTest::keyClick(edit, Qt::Key_F12);
        EXPECT_EQ(recNo(), 8) << "Next is disabled on the last record";
        QTest::keyClick(edit, Qt::Key_F11);
        EXPECT_EQ(recNo(), 7) << "Prior";
        manager->SetCommands(nullptr);
        bar->clear();
    }
}

// A form's own action put into a popup slot answers its key once, and stays the form's when
// the commands component goes.
TEST_F(PopupShortcuts, AFormsOwnActionInThePopupStaysTheFormsOwn)
{
    auto* own = new QAction(QStringLiteral("Dál"), form);
    own->setShortcut(QKeySequence(Qt::Key_F12));
    form->addAction(own);
    table->first();
    auto commands = std::make_unique<TQELDBCommandsAuto>(form);
    commands->BeginLoading();
    commands->SetButtons({});
    commands->SetPopupMenuItems({});
    commands->SetPopupMenu(popup);
    popup->addAction(own);
    commands->PopupMenuRegistry().Set(ciNext, own);
    commands->Loaded();
    manager->SetCommands(commands.get());
    ASSERT_EQ(commands->PopupMenuRegistry().Get(ciNext), own);
    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_EQ(recNo(), 2);
    manager->SetCommands(nullptr);
    commands.reset();
    EXPECT_TRUE(form->actions().contains(own));
}

TEST_F(PopupShortcuts, AKeyInAnotherWindowOrOfADisabledCommandRunsNothing)
{
    const auto commands = makeCommands(false, false);
    table->first();
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(otherEdit, Qt::Key_F12);
    EXPECT_EQ(recNo(), 1) << "the form is not active";

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(edit, Qt::Key_F12, Qt::ControlModifier);
    ASSERT_EQ(recNo(), 8);
    QTest::keyClick(edit, Qt::Key_F12);   // Next is disabled on the last record
    EXPECT_EQ(recNo(), 8);
    EXPECT_FALSE(commands->PopupMenuRegistry().Get(ciNext)->isEnabled());

    // Taken out of the popup menu, the command no longer answers its key; those built anew do.
    commands->SetPopupMenuItems({miPrior, miLast});
    QTest::keyClick(edit, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(recNo(), 8) << "First is no longer in the popup menu";
    QTest::keyClick(edit, Qt::Key_F11);
    EXPECT_EQ(recNo(), 7) << "Prior";
    manager->SetCommands(nullptr);
}

TEST_F(PopupShortcuts, TheKeyOfACommandThatCannotRunGoesToTheFocusedGrid)
{
    auto* grid = new TQELDBGrid(form);
    grid->setGeometry(0, 90, 300, 100);
    grid->SetOptions(TQELDBGridOptions::fromInt(vgEditing | vgTitles | vgIndicator));
    grid->SetDataSource(source.get());
    grid->show();
    struct Case {
        const char* name;
        std::function<void(TQELDBCommandsAuto&)> prepare;
    };
    const Case cases[] = {
        {"Insert is not available", [](TQELDBCommandsAuto&) {}},
        {"the popup menu is gone", [this](TQELDBCommandsAuto&) {
             manager->SetAvailableCommands({ciFirst, ciPrior, ciNext, ciLast, ciInsert});
             delete popup;
             popup = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto commands = makeCommands(false, false, {miInsert, miNext});
        ASSERT_TRUE(commands->PopupMenuRegistry().Get(ciInsert));
        c.prepare(*commands);
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
        QTest::keyClick(grid, Qt::Key_Insert);
        EXPECT_EQ(table->state(), dsInsert) << "the grid did not get its key";
        table->cancel();
        manager->SetCommands(nullptr);
    }
}
