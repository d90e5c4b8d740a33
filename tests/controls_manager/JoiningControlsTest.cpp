// Buttons and menu items that join a command manager's commands after it was joined (menus
// and tool bars built again, a form's own control put into a slot) show the manager's states
// at once: on the partner table of the Kelvor test database a command that is not available,
// or not possible where the record is, cannot run from them before the next batch of states.
// The controls also catch up with the states held back while their form was inactive, and
// follow a dataset opened while its controls were disabled. What is stored is read on a
// connection of its own.

#include "ManagerFixture.h"

#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "support/ScriptedAnswers.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

class JoiningControls : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        form->resize(400, 200);
        bar = new QMenuBar(form);
        bar->setGeometry(0, 0, 400, 25);
        toolBar = new QWidget(form);
        toolBar->setGeometry(0, 25, 400, 30);
        otherToolBar = new QWidget(form);
        otherToolBar->setGeometry(0, 55, 400, 30);
        popup = new QMenu(form);
        // Where the focus is: a control that leaves every key to the form's shortcuts.
        focused = new QWidget(form);
        focused->setFocusPolicy(Qt::StrongFocus);
        focused->setGeometry(0, 90, 200, 22);
        memo = new TQELDBMemo(form);
        memo->setGeometry(200, 90, 200, 60);
        memo->SetDataSource(source.get());
        memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
        ownButton = new TQELSpeedButton(toolBar);
        ownButton->move(300, 2);
        ownItem = new QAction(QStringLiteral("Smazat partnera"), form);
        // Deleting and editing are not the form's commands; the record is on the first row.
        table->open();
        load([this] {
            manager->SetAvailableCommands({ciFirst, ciPrior, ciNext, ciLast, ciInsert, ciPost, ciCancel});
            manager->SetDataSource(source.get());
        });
        commands = std::make_unique<TQELDBCommandsAuto>();
        commands->BeginLoading();
        commands->SetButtons({nbFirst, nbNext});
        commands->SetToolBar(toolBar);
        commands->SetMenuItems({miFirst, miNext});
        commands->SetMenu(bar);
        commands->SetPopupMenuItems({miNext});
        commands->SetPopupMenu(popup);
        commands->Loaded();
        manager->SetCommands(commands.get());
        for (QWidget* w : {static_cast<QWidget*>(bar), toolBar, otherToolBar, focused, static_cast<QWidget*>(memo)})
            w->show();
        focused->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return focused->hasFocus(); }));
        settle();
    }
    void TearDown() override
    {
        manager->SetCommands(nullptr);
        commands.reset();
        ManagerFixture::TearDown();
    }
    int storedPartners()
    {
        return int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                         QStringLiteral("select ID_PARTNER from PARTNER"))
                       .size());
    }
    // Every registered button and menu item of the commands shows the manager's state of its
    // command: enabled exactly when the state enables it.
    void expectManagersStates()
    {
        const TCommandsState& states = manager->CommandsState();
        for (int i = 0; i < CommandCount; ++i) {
            const bool enabled = (states[i] & csEnabled) && !(i == ciEdit && (states[i] & csDown));
            for (QAction* item : {commands->MainMenuRegistry().Get(TCommandIndex(i)),
                                  commands->PopupMenuRegistry().Get(TCommandIndex(i))})
                if (item) {
                    EXPECT_EQ(item->isEnabled(), enabled) << item->text().toStdString();
                }
            if (const int b = CommandInfo(TCommandIndex(i)).Button; b >= 0)
                if (TQELSpeedButton* button = commands->ButtonRegistry().Get(TNavigateBtn(b))) {
                    EXPECT_EQ(button->isEnabled(), bool(states[i] & csEnabled)) << button->GetHint().toStdString();
                }
        }
    }

    QMenuBar* bar = nullptr;
    QWidget* toolBar = nullptr;
    QWidget* otherToolBar = nullptr;
    QMenu* popup = nullptr;
    QWidget* focused = nullptr;
    TQELDBMemo* memo = nullptr;
    TQELSpeedButton* ownButton = nullptr;
    QAction* ownItem = nullptr;
    std::unique_ptr<TQELDBCommandsAuto> commands;
};

} // namespace

TEST_F(JoiningControls, ControlsThatJoinLaterShowTheStatesAtOnceAndRunNothingUnavailable)
{
    struct Case {
        const char* name;
        std::function<void()> join;
    };
    const Case cases[] = {
        {"the main menu's items chosen again",
         [this] { commands->SetMenuItems({miFirst, miPrior, miNext, miDelete, miEdit, miPost}); }},
        {"another main menu",
         [this] {
             commands->SetMenuItems({miFirst, miPrior, miDelete, miEdit, miPost});
             commands->SetMenu(nullptr);
             auto* other = new QMenuBar(form);
             other->setGeometry(0, 120, 400, 25);
             other->show();
             commands->SetMenu(other);
         }},
        {"the main menu placed in a submenu of the form's",
         [this] {
             commands->SetMenuItems({miFirst, miPrior, miDelete, miEdit, miPost});
             TMenuItemsOptions options;
             options.SetItem(cgRecord, bar->addMenu(QStringLiteral("Partner")));
             commands->SetMenuItemsOptions(options);
         }},
        {"the popup menu's items chosen again",
         [this] { commands->SetPopupMenuItems({miFirst, miPrior, miDelete, miEdit, miPost}); }},
        {"the buttons chosen again",
         [this] { commands->SetButtons({nbFirst, nbPrior, nbNext, nbDelete, nbEdit, nbPost}); }},
        {"the buttons moved to another tool bar",
         [this] {
             commands->SetButtons({nbFirst, nbPrior, nbDelete, nbEdit, nbPost});
             commands->SetToolBar(otherToolBar);
         }},
        {"the buttons' options changed",
         [this] {
             commands->GetButtonsOptions()->SetShowSeparator(false);
             commands->SetButtons({nbFirst, nbPrior, nbDelete, nbEdit, nbPost});
             commands->GetButtonsOptions()->SetTop(4);
         }},
        {"the form's own button put into the Delete slot",
         [this] { commands->ButtonRegistry().Set(nbDelete, ownButton); }},
        {"the form's own menu item put into the Delete slot",
         [this] {
             ownItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
             form->addAction(ownItem);
             commands->MainMenuRegistry().Set(ciDelete, ownItem);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const int partners = storedPartners();
        ASSERT_EQ(table->recNo(), 1);
        sent.clear();
        c.join();
        // Before any batch: the controls show what the manager decided.
        EXPECT_TRUE(sent.empty());
        expectManagersStates();

        // The user tries to delete the record anyway: by the button, by the keys of the
        // menu items (the form's own item's too).
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        if (TQELSpeedButton* b = commands->ButtonRegistry().Get(nbDelete)) {
            EXPECT_FALSE(b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QTest::keyClick(focused, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_F9);   // Edit
        settle();
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'\n').toStdString();
        EXPECT_EQ(storedPartners(), partners) << "a partner was deleted";
        EXPECT_EQ(table->state(), dsBrowse) << "the record went into edit";
        EXPECT_EQ(table->recNo(), 1);
    }
}

// The states the manager decides while its form is inactive are held back; the controls take
// them when the form is active again, and what joins meanwhile takes them at once.
TEST_F(JoiningControls, ControlsCatchUpWhenTheirFormIsActiveAgain)
{
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    table->next();
    ASSERT_EQ(manager->CommandsState()[ciFirst], csEnabled);
    // What is made meanwhile takes the states as they are.
    commands->SetButtons({nbFirst, nbPrior, nbNext, nbDelete});
    EXPECT_TRUE(commands->ButtonRegistry().Get(nbPrior)->isEnabled());
    EXPECT_FALSE(commands->ButtonRegistry().Get(nbDelete)->isEnabled());

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    expectManagersStates();
    EXPECT_TRUE(commands->MainMenuRegistry().Get(ciFirst)->isEnabled());
    QTest::mouseClick(commands->ButtonRegistry().Get(nbFirst), Qt::LeftButton);
    EXPECT_EQ(table->recNo(), 1);
    settle();
    expectManagersStates();
    EXPECT_FALSE(commands->ButtonRegistry().Get(nbFirst)->isEnabled());
}

// A commands component joined while the form is inactive (no batch reaches it then) shows
// the states at once: its buttons, made before, run nothing that is not available.
TEST_F(JoiningControls, AComponentJoinedWhileTheFormIsInactiveShowsTheStatesAtOnce)
{
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    table->next();
    TQELDBCommandsAuto second;
    second.SetButtons({nbFirst, nbPrior, nbNext, nbDelete, nbEdit});
    second.SetToolBar(otherToolBar);
    ASSERT_TRUE(second.ButtonRegistry().Get(nbDelete)->isEnabled());   // as made
    sent.clear();
    manager->SetCommands(&second);
    EXPECT_TRUE(sent.empty());
    const TCommandsState& states = manager->CommandsState();
    for (TNavigateBtn b : {nbFirst, nbPrior, nbNext, nbDelete, nbEdit}) {
        SCOPED_TRACE(second.ButtonRegistry().Get(b)->GetHint().toStdString());
        EXPECT_EQ(second.ButtonRegistry().Get(b)->isEnabled(), bool(states[ButtonInfo(b).Command] & csEnabled));
    }
    EXPECT_TRUE(second.ButtonRegistry().Get(nbFirst)->isEnabled());
    const int partners = storedPartners();
    testsupport::ScriptedAnswers answers({QMessageBox::Yes});
    QTest::mouseClick(second.ButtonRegistry().Get(nbDelete), Qt::LeftButton);
    QTest::mouseClick(second.ButtonRegistry().Get(nbEdit), Qt::LeftButton);
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(storedPartners(), partners);
    EXPECT_EQ(table->state(), dsBrowse);
    manager->SetCommands(nullptr);
}

// A dataset opened while its controls are disabled (as the lookup window opens its table)
// tells the manager only when they are enabled again: the commands that need an open
// dataset follow all the same, and the new record the Insert button starts is stored.
TEST_F(JoiningControls, ADatasetOpenedWhileItsControlsAreDisabledEnablesItsCommands)
{
    commands->SetButtons({nbFirst, nbNext, nbInsert, nbPost});
    table->close();
    settle();
    EXPECT_FALSE(commands->ButtonRegistry().Get(nbInsert)->isEnabled());
    table->disableControls();
    table->open();
    table->enableControls();
    settle();
    expectManagersStates();
    ASSERT_TRUE(commands->ButtonRegistry().Get(nbInsert)->isEnabled()) << "the dataset's opening was missed";
    const int partners = storedPartners();
    click(*commands, nbInsert);
    ASSERT_EQ(table->state(), dsInsert);
    retype(memo, QStringLiteral("Zverinec Tabor"));
    click(*commands, nbPost);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(storedPartners(), partners + 1);
    EXPECT_EQ(int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                        QStringLiteral("select ID_PARTNER from PARTNER where PARTNER_NAZEV = 'Zverinec Tabor'"))
                      .size()),
              1);
}
