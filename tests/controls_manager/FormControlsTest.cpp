// A form's own button and menu item registered with the commands component while the form is
// loaded: clicks run their own handler first and then the command on the Kelvor test
// database; when the component goes, the controls stay with the form and their own handlers.

#include "ManagerFixture.h"

#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "platform/db/Field.h"
#include "support/ScriptedAnswers.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

class FormControls : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        table->SetAliasName(QStringLiteral("PARTNER"));
        table->open();
        table->append();
        table->fieldByName(QStringLiteral("ID_PARTNER")).setValue(9001);
        table->fieldByName(QStringLiteral("PARTNER_NAZEV")).setAsString(QStringLiteral("Žába s.r.o."));
        table->post();
        table->first();
        load([this] {
            manager->SetAvailableCommands({ciFirst, ciNext, ciDelete});
            manager->SetDataSource(source.get());
        });

        bar = new QMenuBar(form);
        bar->setGeometry(0, 0, 300, 25);
        partnerMenu = bar->addMenu(QStringLiteral("Partner"));
        deleteItem = partnerMenu->addAction(QStringLiteral("Smazat partnera"));
        QObject::connect(deleteItem, &QAction::triggered, [this] { ownRuns << "delete at " + currentId(); });
        nextButton = new TQELSpeedButton(form);
        nextButton->setGeometry(0, 30, 24, 23);
        nextButton->OnClick = [this](QObject* Sender) {
            EXPECT_EQ(Sender, nextButton);
            ownRuns << "next at " + currentId();
        };
        bar->show();
        nextButton->show();
    }
    QString currentId() const { return table->fieldByName(QStringLiteral("ID_PARTNER")).asString(); }
    // Opens the form's menu and clicks its item, as a user does.
    void clickDeleteItem()
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(partnerMenu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(partnerMenu));
        QTest::mouseClick(partnerMenu, Qt::LeftButton, {}, partnerMenu->actionGeometry(deleteItem).center());
        settle();
    }
    int storedPartners(int Id)
    {
        return int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                         QStringLiteral("select ID_PARTNER from PARTNER where ID_PARTNER = %1").arg(Id))
                       .size());
    }

    QMenuBar* bar = nullptr;
    QMenu* partnerMenu = nullptr;
    QAction* deleteItem = nullptr;
    TQELSpeedButton* nextButton = nullptr;
    QStringList ownRuns;
};

} // namespace

TEST_F(FormControls, TheFormsOwnButtonAndMenuItemRunTheirHandlerThenTheCommand)
{
    auto commands = std::make_unique<TQELDBCommands>(form);
    commands->BeginLoading();
    commands->SetMenu(bar);
    commands->SetMenuItems({miFirst});
    commands->ButtonRegistry().Set(nbNext, nextButton);
    commands->MainMenuRegistry().Set(ciDelete, deleteItem);
    EXPECT_EQ(bar->actions().size(), 1);   // nothing is built while the form loads
    commands->Loaded();
    manager->SetCommands(commands.get());
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("&Záznam"));
    EXPECT_EQ(nextButton->GetHint(), QStringLiteral("Na následující záznam|"));
    EXPECT_TRUE(nextButton->isEnabled());
    EXPECT_TRUE(deleteItem->isEnabled());

    QTest::mouseClick(nextButton, Qt::LeftButton);
    settle();
    EXPECT_EQ(ownRuns, QStringList{"next at -5"});
    EXPECT_EQ(currentId(), QStringLiteral("-4"));

    goToPartner(9001);
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        clickDeleteItem();
        EXPECT_EQ(answers.texts(), QStringList{"Smazat záznam?\rPARTNER"});
    }
    EXPECT_EQ(ownRuns, (QStringList{"next at -5", "delete at 9001"}));
    EXPECT_EQ(storedPartners(9001), 0);

    // A second Loaded does not put the component in front of itself.
    commands->Loaded();
    table->first();
    ownRuns.clear();
    QTest::mouseClick(nextButton, Qt::LeftButton);
    EXPECT_EQ(ownRuns, QStringList{"next at -5"});
    EXPECT_EQ(currentId(), QStringLiteral("-4"));

    // Without the component the controls are the form's again: their own handlers only.
    commands.reset();
    ASSERT_TRUE(nextButton);
    ASSERT_EQ(partnerMenu->actions(), QList<QAction*>{deleteItem});
    EXPECT_EQ(bar->actions().size(), 1);
    ownRuns.clear();
    QTest::mouseClick(nextButton, Qt::LeftButton);
    clickDeleteItem();   // no question is asked
    EXPECT_EQ(ownRuns, (QStringList{"next at -4", "delete at -4"}));
    EXPECT_EQ(currentId(), QStringLiteral("-4"));
    EXPECT_EQ(storedPartners(-4), 1);
}

TEST_F(FormControls, AControlThatLeavesItsSlotGetsItsOwnHandlerBack)
{
    TQELDBCommands commands(form);
    commands.BeginLoading();
    commands.ButtonRegistry().Set(nbNext, nextButton);
    commands.MainMenuRegistry().Set(ciDelete, deleteItem);
    commands.Loaded();
    manager->SetCommands(&commands);

    auto* otherButton = new TQELSpeedButton(form);
    commands.ButtonRegistry().Set(nbNext, otherButton);
    commands.MainMenuRegistry().Set(ciDelete, nullptr);
    QTest::mouseClick(nextButton, Qt::LeftButton);
    clickDeleteItem();   // no question is asked
    EXPECT_EQ(ownRuns, (QStringList{"next at -5", "delete at -5"}));
    EXPECT_EQ(currentId(), QStringLiteral("-5"));
    EXPECT_EQ(storedPartners(-5), 1);
    manager->SetCommands(nullptr);
}
