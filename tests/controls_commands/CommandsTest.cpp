// The dataset commands on their buttons and menus: the lookup window's tool bar, the gaps
// between button blocks, the menu groups with their separators, the command states the
// manager sends, and where a click goes.

#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "support/GTestPrinters.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A command manager that records what it is asked to do.
struct RecordingManager : IQELCommandManager {
    std::vector<std::pair<TCommandIndex, bool>> executed;
    TOwnerStatus status = osBrowser;
    QWidget* owner = nullptr;
    int activations = 0;
    void ExecuteCommand(TCommandIndex CommandIndex, bool RightButton) override
    {
        executed.emplace_back(CommandIndex, RightButton);
    }
    TOwnerStatus GetOwnerStatus() const override { return status; }
    QWidget* GetOwnerForm() const override { return owner; }
    void SetActivatedByCommandButton() override { ++activations; }
    // None decided: the controls keep what they were made with.
    TCommandsState states = [] {
        TCommandsState s;
        s.fill(csUnchanged);
        return s;
    }();
    const TCommandsState& CommandsState() const override { return states; }
};

struct ButtonLook {
    TNavigateBtn button;
    int left;
    const char* hint;
    TCommandIndex command;
    bool repeats;
};

// The captions and separators of a menu, "-" for a separator, hidden ones in brackets.
QStringList itemTexts(QWidget* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions()) {
        const QString text = a->isSeparator() ? QStringLiteral("-") : a->text();
        texts << (a->isVisible() ? text : QLatin1Char('(') + text + QLatin1Char(')'));
    }
    return texts;
}

QMenu* groupMenu(QWidget* root, const QString& caption)
{
    for (QAction* a : root->actions())
        if (a->menu() && a->text() == caption)
            return a->menu();
    return nullptr;
}

// The form's own submenu "Moje" of the bar, holding "A" and "B".
QMenu* formSubmenu(QMenuBar& Bar)
{
    QMenu* mine = Bar.addMenu(QStringLiteral("Moje"));
    mine->addAction(QStringLiteral("A"));
    mine->addAction(QStringLiteral("B"));
    return mine;
}

TCommandsState unchangedStates()
{
    TCommandsState states;
    states.fill(csUnchanged);
    return states;
}

} // namespace

TEST(DatasetCommands, LookupWindowToolBarHasItsEightButtonsInPlaceAndTheyFireTheirCommands)
{
    QWidget window;
    window.resize(400, 100);
    auto* toolBar = new QWidget(&window);
    toolBar->setGeometry(0, 0, 400, 30);
    RecordingManager manager;
    manager.owner = &window;
    TQELDBCommandsAuto commands;
    commands.SetManager(&manager);
    commands.SetButtons({nbFirst, nbPriorSet, nbPrior, nbNext, nbNextSet, nbLast, nbRefresh, nbSort});
    commands.GetButtonsOptions()->SetFlat(true);
    commands.GetButtonsOptions()->SetTop(3);
    commands.SetToolBar(toolBar);
    window.show();

    const ButtonLook expected[] = {
        {nbFirst, 3, "Na první záznam", ciFirst, false},
        {nbPriorSet, 27, "Předchozí sada", ciPriorSet, false},
        {nbPrior, 51, "Na předchozí záznam", ciPrior, true},
        {nbNext, 75, "Na následující záznam", ciNext, true},
        {nbNextSet, 99, "Následující sada", ciNextSet, false},
        {nbLast, 123, "Na poslední záznam", ciLast, false},
        {nbRefresh, 147, "Osvěžit data", ciRefresh, false},
        {nbSort, 174, "Třídit data", ciSort, false},
    };
    EXPECT_EQ(toolBar->findChildren<TQELSpeedButton*>().size(), 8);
    for (const ButtonLook& e : expected) {
        SCOPED_TRACE(e.hint);
        TQELSpeedButton* b = commands.ButtonRegistry().Get(e.button);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->parentWidget(), toolBar);
        EXPECT_EQ(b->geometry(), QRect(e.left, 3, 24, 23));
        EXPECT_TRUE(b->GetFlat());
        EXPECT_EQ(b->GetGlyph().size(), QSize(16, 16));
        EXPECT_EQ(b->GetNumGlyphs(), 1);
        EXPECT_EQ(b->GetHint(), QString::fromUtf8(e.hint) + QLatin1Char('|'));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(e.hint));
        EXPECT_EQ(b->GetTimer()->Enabled, e.repeats);
        EXPECT_FALSE(b->StoredGlyph);

        manager.executed.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(manager.executed.size(), 1u);
        EXPECT_EQ(manager.executed[0], std::make_pair(e.command, false));
    }
    // Every click marked the owner's activation as coming from a command button.
    EXPECT_EQ(manager.activations, 8);
}

TEST(DatasetCommands, ButtonBlocksAreSeparatedByGapsAndThePrintButtonMayLiveOnItsOwnBar)
{
    struct Case {
        const char* name;
        TButtonSet buttons;
        bool printBar;
        std::vector<std::pair<TNavigateBtn, int>> lefts;
    };
    const Case cases[] = {
        {"a gap before Sort", {nbFirst, nbLast, nbSort}, false, {{nbFirst, 3}, {nbLast, 27}, {nbSort, 54}}},
        {"the first block makes no gap", {nbShowBrowser, nbShowDetail, nbFirstLevel}, false,
         {{nbShowBrowser, 3}, {nbShowDetail, 27}, {nbFirstLevel, 54}}},
        {"print after a gap", {nbPost, nbCancel, nbPrint}, false, {{nbPost, 3}, {nbCancel, 27}, {nbPrint, 54}}},
        {"print on its own bar", {nbPost, nbCancel, nbPrint}, true, {{nbPost, 3}, {nbCancel, 27}, {nbPrint, 0}}},
        {"editing blocks", {nbInsert, nbEdit, nbPost, nbRevert}, false,
         {{nbInsert, 3}, {nbEdit, 27}, {nbPost, 54}, {nbRevert, 81}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget toolBar, printBar;
        TQELDBCommandsAuto commands;
        commands.SetButtons(c.buttons);
        if (c.printBar)
            commands.SetPrintToolBar(&printBar);
        commands.SetToolBar(&toolBar);
        for (auto [button, left] : c.lefts) {
            TQELSpeedButton* b = commands.ButtonRegistry().Get(button);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->x(), left) << button;
            EXPECT_EQ(b->y(), 2);
            EXPECT_EQ(b->parentWidget(), c.printBar && button == nbPrint ? &printBar : &toolBar);
        }
    }
}

TEST(DatasetCommands, ButtonSlotsHoldOneButtonEachAndFollowTheirTooBarAway)
{
    TQELDBCommandsAuto commands;
    auto toolBar = std::make_unique<QWidget>();
    commands.SetButtons({nbFirst, nbLast});
    commands.SetToolBar(toolBar.get());
    TQELSpeedButton* first = commands.ButtonRegistry().Get(nbFirst);
    TQELSpeedButton* last = commands.ButtonRegistry().Get(nbLast);
    try {
        commands.ButtonRegistry().Set(nbLast, first);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Button already used");
    }
    EXPECT_EQ(commands.ButtonRegistry().Get(nbFirst), first);
    EXPECT_EQ(commands.ButtonRegistry().Get(nbLast), last);

    toolBar.reset();
    EXPECT_EQ(commands.GetToolBar(), nullptr);
    EXPECT_EQ(commands.ButtonRegistry().Get(nbFirst), nullptr);
    commands.SetButtons({nbFirst});   // no bar: nothing is made, nothing breaks
}

TEST(DatasetCommands, MenusAreGroupedWithSeparatorsBeforeEachBlock)
{
    QMenuBar bar;
    RecordingManager manager;
    TQELDBCommands commands;
    commands.SetMenuItems({miShowDeletedRecords, miRefresh});
    commands.SetMenu(&bar);
    ASSERT_EQ(bar.actions().size(), 1);
    QMenu* table = groupMenu(&bar, QStringLiteral("&Tabulka"));
    ASSERT_TRUE(table);
    EXPECT_EQ(itemTexts(table), (QStringList{"&Zobrazovat zrušené záznamy", "-", "&Osvěžit data"}));
    EXPECT_EQ(table->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
    EXPECT_FALSE(table->actions()[0]->isEnabled());   // no manager yet

    commands.SetManager(&manager);
    commands.SetMenuItems(TQELDBCommands::DefaultMenuItems);
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(itemTexts(groupMenu(&bar, QStringLiteral("&Tabulka"))),
              (QStringList{"&Filtr...", "&Třídění...", "&Automaticky řadit pole", "-",
                           "Vy&brat pole pro duplikaci záznamu...", "Šablo&ny...", "-", "&Osvěžit data"}));
    QMenu* record = groupMenu(&bar, QStringLiteral("&Záznam"));
    ASSERT_TRUE(record);
    EXPECT_EQ(itemTexts(record),
              (QStringList{"&Vyhledat", "&První", "Před&chozí sada", "Pře&dchozí", "&Následující",
                           "Násled&ující sada", "Pos&lední", "-", "Vložit ze š&ablony", "Dupli&kovat", "Vlož&it",
                           "&Zrušit", "&Editovat", "-", "Ul&ožit", "&Stornovat"}));
    EXPECT_TRUE(record->actions()[0]->isEnabled());

    // The form commands: Show browser only on a detail form, Show detail only on a browser.
    commands.SetMenuItems({miShowBrowser, miShowDetail, miPrint});
    EXPECT_EQ(itemTexts(groupMenu(&bar, QStringLiteral("&Formulář"))),
              (QStringList{"(&Zobrazit přehled)", "&Zobrazit detail", "&Tisk..."}));
    commands.SetManager(nullptr);
    commands.SetMenuItems({miShowBrowser, miShowDetail, miPrint});
    QMenu* form = groupMenu(&bar, QStringLiteral("&Formulář"));
    EXPECT_EQ(itemTexts(form), (QStringList{"(&Zobrazit přehled)", "(&Zobrazit detail)", "&Tisk..."}));
    EXPECT_TRUE(form->actions()[2]->isEnabled());   // printing needs no manager
    EXPECT_EQ(bar.actions().size(), 1);
}

TEST(DatasetCommands, PopupMenuAndExistingSubmenusTakeTheCommands)
{
    QMenu popup;
    popup.addAction(QStringLiteral("Vlastní"));
    QMenuBar bar;
    QMenu* mine = formSubmenu(bar);
    TQELDBCommands commands;
    commands.GetMenuItemsOptions()->SetItem(cgRecord, mine);
    commands.GetMenuItemsOptions()->SetIndex(cgRecord, 1);
    commands.SetMenuItems({miFirst, miLast, miPost});
    commands.SetMenu(&bar);
    EXPECT_EQ(itemTexts(mine), (QStringList{"A", "&První", "Pos&lední", "-", "Ul&ožit", "B"}));
    commands.SetMenuItems({miFirst});
    EXPECT_EQ(itemTexts(mine), (QStringList{"A", "&První", "B"}));

    commands.GetPopupMenuItemsOptions()->SetPopupItemsIndex(0);
    commands.SetPopupMenuItems({miPrint, miRefresh, miFirst});
    commands.SetPopupMenu(&popup);
    EXPECT_EQ(itemTexts(&popup), (QStringList{"&Formulář", "&Tabulka", "&Záznam", "Vlastní"}));
    commands.SetPopupMenu(nullptr);
    EXPECT_EQ(itemTexts(&popup), (QStringList{"Vlastní"}));
}

TEST(DatasetCommands, CommandStatesReachMenuItemsButtonsAndSeparators)
{
    QMenuBar bar;
    QWidget toolBar;
    RecordingManager manager;
    TQELDBCommandsAuto commands;
    commands.SetManager(&manager);
    commands.SetMenuItems({miRefresh, miInsert, miEdit, miPost, miCancel});
    commands.SetMenu(&bar);
    commands.SetButtons({nbRefresh, nbEdit, nbPost});
    commands.SetToolBar(&toolBar);
    QMenu* record = groupMenu(&bar, QStringLiteral("&Záznam"));
    ASSERT_TRUE(record);
    QAction* edit = commands.MainMenuRegistry().Get(ciEdit);
    TQELSpeedButton* editButton = commands.ButtonRegistry().Get(nbEdit);
    TQELSpeedButton* refreshButton = commands.ButtonRegistry().Get(nbRefresh);

    TCommandsState states = unchangedStates();
    states[ciEdit] = csEnabled | csDown;
    states[ciRefresh] = 0;
    refreshButton->setEnabled(true);
    commands.UpdateCommandsState(states);
    EXPECT_TRUE(editButton->GetDown());
    EXPECT_TRUE(editButton->isEnabled());
    EXPECT_FALSE(editButton->GetAllowAllUp());
    EXPECT_FALSE(edit->isEnabled());   // editing already: the menu item is off
    EXPECT_FALSE(refreshButton->isEnabled());
    EXPECT_FALSE(commands.MainMenuRegistry().Get(ciRefresh)->isEnabled());

    // A state byte of 1 leaves everything as it is.
    commands.UpdateCommandsState(unchangedStates());
    EXPECT_TRUE(editButton->GetDown());

    states = unchangedStates();
    states[ciEdit] = csEnabled;
    states[ciPost] = csHidden;
    states[ciCancel] = csHidden;
    commands.UpdateCommandsState(states);
    EXPECT_FALSE(editButton->GetDown());
    EXPECT_TRUE(edit->isEnabled());
    // The last block is hidden whole, and its separator with it; a hidden command's button stays.
    EXPECT_EQ(itemTexts(record), (QStringList{"Vlož&it", "&Editovat", "(-)", "(Ul&ožit)", "(&Stornovat)"}));
    EXPECT_TRUE(commands.ButtonRegistry().Get(nbPost)->isVisibleTo(&toolBar));
    EXPECT_FALSE(commands.ButtonRegistry().Get(nbPost)->isEnabled());

    states = unchangedStates();
    states[ciCancel] = csEnabled | csChecked;
    commands.UpdateCommandsState(states);
    EXPECT_EQ(itemTexts(record), (QStringList{"Vlož&it", "&Editovat", "-", "(Ul&ožit)", "&Stornovat"}));
    EXPECT_TRUE(commands.MainMenuRegistry().Get(ciCancel)->isChecked());
}

TEST(DatasetCommands, ClicksGoToTheCommandEventInsteadOfTheManagerWhenOneIsSet)
{
    QMenuBar bar;
    QWidget toolBar;
    RecordingManager manager;
    TQELDBCommandsAuto commands;
    commands.SetManager(&manager);
    commands.SetMenuItems({miSort});
    commands.SetMenu(&bar);
    commands.SetButtons({nbSort, nbInsertFromTemplate});
    commands.SetToolBar(&toolBar);
    toolBar.show();

    // The button's own handler runs first.
    QStringList order;
    TQELSpeedButton* sort = commands.ButtonRegistry().Get(nbSort);
    commands.ButtonRegistry().Slot(nbSort).SavedOnClick = [&](QObject*) { order << "own"; };
    manager.executed.clear();
    QTest::mouseClick(sort, Qt::LeftButton);
    EXPECT_EQ(manager.executed, (std::vector<std::pair<TCommandIndex, bool>>{{ciSort, false}}));
    EXPECT_EQ(order, QStringList{"own"});

    // A right press on the template button inserts from a template with the right button.
    manager.executed.clear();
    QTest::mousePress(commands.ButtonRegistry().Get(nbInsertFromTemplate), Qt::RightButton);
    EXPECT_EQ(manager.executed, (std::vector<std::pair<TCommandIndex, bool>>{{ciInsertFromTemplate, true}}));

    manager.executed.clear();
    std::vector<std::tuple<TCommandIndex, QObject*, bool>> events;
    commands.OnCommandClick = [&](QObject* Sender, TCommandIndex Index, QObject* Object, bool Right) {
        EXPECT_EQ(Sender, &commands);
        events.emplace_back(Index, Object, Right);
    };
    QTest::mouseClick(sort, Qt::LeftButton);
    commands.MainMenuRegistry().Get(ciSort)->trigger();
    EXPECT_TRUE(manager.executed.empty());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_tuple(ciSort, static_cast<QObject*>(sort), false));
    EXPECT_EQ(std::get<1>(events[1]), commands.MainMenuRegistry().Get(ciSort));
}

TEST(DatasetCommands, EveryButtonHasAPictureOfItsOwnAndAllBlocksTheirGaps)
{
    QWidget toolBar;
    TButtonSet all;
    for (int i = 0; i < ButtonCount; ++i)
        all.insert(TNavigateBtn(i));
    TQELDBCommandsAuto commands;
    commands.SetButtons(all);
    commands.SetToolBar(&toolBar);
    QList<QImage> seen;
    for (int i = 0; i < ButtonCount; ++i) {
        TQELSpeedButton* b = commands.ButtonRegistry().Get(TNavigateBtn(i));
        ASSERT_TRUE(b);
        SCOPED_TRACE(ButtonInfo(TNavigateBtn(i)).Glyph);
        const QImage image = b->GetGlyph().toImage();
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_FALSE(seen.contains(image));
        seen << image;
    }
    // Ten blocks: nine gaps of 3 pixels among 28 buttons of 24.
    EXPECT_EQ(commands.ButtonRegistry().Get(nbPrint)->x(), 3 + 27 * 24 + 9 * 3);
}

TEST(DatasetCommands, AFormCopiesButtonOptionsFromAnotherToolBarAndTheButtonsFollow)
{
    QWidget window;
    auto* mainBar = new QWidget(&window);
    auto* detailBar = new QWidget(&window);
    RecordingManager manager;
    TQELDBCommandsAuto main, detail;
    detail.SetManager(&manager);
    for (TQELDBCommandsAuto* c : {&main, &detail}) {
        c->SetButtons({nbFirst, nbLast, nbSort});
        c->SetToolBar(c == &main ? mainBar : detailBar);
    }
    window.show();
    struct Case {
        const char* name;
        bool flat, showSeparator;
        int leftFirst, top, separator;
        int lefts[3];
    };
    const Case cases[] = {
        {"every value", true, true, 10, 5, 8, {10, 34, 66}},
        {"no gaps", false, false, 0, 1, 8, {0, 24, 48}},
        {"back to the defaults", false, true, 3, 2, 3, {3, 27, 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TButtonsOptions* o = main.GetButtonsOptions();
        o->SetFlat(c.flat);
        o->SetShowSeparator(c.showSeparator);
        o->SetLeftFirst(c.leftFirst);
        o->SetTop(c.top);
        o->SetSeparator(c.separator);
        detail.SetButtonsOptions(*o);
        const TNavigateBtn buttons[] = {nbFirst, nbLast, nbSort};
        for (int i = 0; i < 3; ++i) {
            TQELSpeedButton* b = detail.ButtonRegistry().Get(buttons[i]);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->pos(), QPoint(c.lefts[i], c.top)) << buttons[i];
            EXPECT_EQ(b->GetFlat(), c.flat);
        }
        EXPECT_EQ(detailBar->findChildren<TQELSpeedButton*>().size(), 3);
    }
    // A copy: the other bar's later changes stay there. The buttons made again still work.
    main.GetButtonsOptions()->SetTop(9);
    TQELSpeedButton* sort = detail.ButtonRegistry().Get(nbSort);
    EXPECT_EQ(sort->y(), 2);
    QTest::mouseClick(sort, Qt::LeftButton);
    EXPECT_EQ(manager.executed, (std::vector<std::pair<TCommandIndex, bool>>{{ciSort, false}}));
}

TEST(DatasetCommands, AFormCopiesMenuPlacementsAndTheMenusAreBuiltAgain)
{
    QMenuBar bar;
    QMenu* mine = formSubmenu(bar);
    QMenu popup;
    popup.addAction(QStringLiteral("Vlastní"));
    QMenu* popupMine = popup.addMenu(QStringLiteral("Moje"));
    TQELDBCommands commands;
    commands.SetMenuItems({miFirst, miLast, miPost});
    commands.SetMenu(&bar);
    commands.SetPopupMenuItems({miPrint, miRefresh, miFirst});
    commands.SetPopupMenu(&popup);
    ASSERT_TRUE(groupMenu(&bar, QStringLiteral("&Záznam")));

    // The form's layout puts the record commands into its own submenu, second place.
    TMenuItemsOptions inMine;
    inMine.SetItem(cgRecord, mine);
    inMine.SetIndex(cgRecord, 1);
    commands.SetMenuItemsOptions(inMine);
    EXPECT_EQ(commands.GetMenuItemsOptions()->GetItem(cgRecord), mine);
    EXPECT_EQ(commands.GetMenuItemsOptions()->GetIndex(cgRecord), 1);
    EXPECT_EQ(itemTexts(mine), (QStringList{"A", "&První", "Pos&lední", "-", "Ul&ožit", "B"}));
    EXPECT_EQ(itemTexts(&bar), QStringList{"Moje"});
    inMine.SetIndex(cgRecord, 0);   // a copy: the form's object is its own
    EXPECT_EQ(itemTexts(mine), (QStringList{"A", "&První", "Pos&lední", "-", "Ul&ožit", "B"}));
    commands.SetMenuItemsOptions(TMenuItemsOptions());
    EXPECT_EQ(itemTexts(mine), (QStringList{"A", "B"}));
    EXPECT_EQ(itemTexts(&bar), (QStringList{"Moje", "&Záznam"}));

    // The popup: the commands of all groups under the form's submenu, then group items at the
    // top, whatever the options held before.
    TPopupMenuItemsOptions underMine;
    for (TCommandGroup g : {cgForm, cgTable, cgRecord})
        underMine.SetItem(g, popupMine);
    commands.SetPopupMenuItemsOptions(underMine);
    EXPECT_EQ(itemTexts(popupMine), (QStringList{"&Tisk...", "-", "&Osvěžit data", "&První"}));
    EXPECT_EQ(itemTexts(&popup), (QStringList{"Vlastní", "Moje"}));
    TPopupMenuItemsOptions atTop;
    atTop.SetPopupItemsIndex(0);
    commands.SetPopupMenuItemsOptions(atTop);
    EXPECT_EQ(commands.GetPopupMenuItemsOptions()->GetPopupItemsIndex(), 0);
    EXPECT_TRUE(popupMine->actions().isEmpty());
    EXPECT_EQ(itemTexts(&popup), (QStringList{"&Formulář", "&Tabulka", "&Záznam", "Vlastní", "Moje"}));
}

TEST(DatasetCommands, WhileTheFormLoadsMenuSettingsAreOnlyStoredAndLoadedBuildsThem)
{
    QMenuBar bar;
    QMenu* mine = formSubmenu(bar);
    TQELDBCommands commands;
    commands.BeginLoading();
    commands.SetMenu(&bar);
    commands.SetMenuItems({miFirst, miLast});
    commands.SetMenuItemsOptions(TMenuItemsOptions());
    // The form sets the index before the item it belongs to.
    commands.GetMenuItemsOptions()->SetIndex(cgRecord, 1);
    commands.GetMenuItemsOptions()->SetItem(cgRecord, mine);
    EXPECT_EQ(itemTexts(mine), (QStringList{"A", "B"}));
    EXPECT_EQ(itemTexts(&bar), QStringList{"Moje"});
    commands.Loaded();
    EXPECT_EQ(itemTexts(mine), (QStringList{"A", "&První", "Pos&lední", "B"}));
    EXPECT_EQ(itemTexts(&bar), QStringList{"Moje"});
}
