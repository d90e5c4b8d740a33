// The command manager over a partner table of the Kelvor test database that keeps cached
// updates, used through its tool-bar buttons and menu: changes wait until "Uložit změny" stores
// them (another connection sees them only then), "Stornovat změny" and "Vrátit" undo them,
// deleted records are shown on request, the sort refuses to run over changes, the dataset's
// ProcessUpdates follows an apply or a cancel, and the status bar counts the records. A
// dataset that cannot be modified offers no editing commands.

#include "ManagerFixture.h"

#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "platform/Exception.h"
#include "platform/db/Field.h"
#include "support/CapturedErrors.h"
#include "support/ScriptedAnswers.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// A partner table whose class publishes ProcessUpdates, as a program's dataset may.
class PartnerTable : public TQELTable {
    Q_OBJECT

public:
    Q_INVOKABLE void ProcessUpdates(int Kind) { processed << Kind; }
    QList<int> processed;
};

class CachedManager : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        partners.setDatabaseName(QStringLiteral("DestDB"));
        partners.SetTableName(QStringLiteral("PARTNER"));
        partners.SetAliasName(QStringLiteral("PARTNER"));
        partners.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
        partners.GetSort()->Params() = QStringList{"ID_PARTNER"};
        partners.GetSort()->Changed = true;
        partners.ApplyParams();
        partners.setCachedUpdates(true);
        auto* toolBar = new QWidget(form);
        toolBar->setGeometry(0, 0, 400, 30);
        menuBar = new QMenuBar(form);
        memo = new TQELDBMemo(form);
        memo->setGeometry(0, 40, 300, 60);
        memo->SetDataSource(&partnerSource);
        memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
        bar = new TStatusBar(form);
        bar->setGeometry(0, 170, 600, 24);
        TCommandsIndex all;
        for (int i = 0; i < CommandCount; ++i)
            all.insert(TCommandIndex(i));
        load([&] {
            manager->SetAvailableCommands(all);
            manager->SetCachedUpdates(true);
            manager->OnSort = [this](QObject*) { cachedWhileSorting = partners.cachedUpdates(); };
            manager->SetStatusBar(bar);
            manager->SetCountRecords(true);
            manager->SetDataSource(&partnerSource);
        });
        commands.SetButtons({nbFirst, nbPrior, nbNext, nbLast, nbSort, nbInsert, nbDelete, nbEdit, nbPost, nbCancel,
                             nbRevert, nbApplyUpdates, nbCancelUpdates});
        commands.SetToolBar(toolBar);
        commands.SetMenuItems({miShowDeletedRecords, miApplyUpdates, miCancelUpdates});
        commands.SetMenu(menuBar);
        manager->SetCommands(&commands);
        partners.open();
    }
    void TearDown() override
    {
        manager->SetCommands(nullptr);
        manager->SetDataSource(nullptr);
        ManagerFixture::TearDown();
    }
    TQELSpeedButton* button(TNavigateBtn B) { return commands.ButtonRegistry().Get(B); }
    void click(TNavigateBtn B) { ManagerFixture::click(commands, B); }
    QAction* item(TCommandIndex C) { return commands.MainMenuRegistry().Get(C); }
    void choose(TCommandIndex C)
    {
        item(C)->trigger();
        settle();
    }
    void type(const QString& Text) { retype(memo, Text); }
    // "ID|name" of the partners, read on a connection of its own.
    QStringList stored(const QString& Where)
    {
        QStringList rows;
        for (const QVariantList& row : testsupport::fileRows(
                 dir.filePath(QStringLiteral("kelvor.fdb")),
                 QStringLiteral("select ID_PARTNER, PARTNER_NAZEV from PARTNER where %1 order by 1").arg(Where)))
            rows << row[0].toString() + u'|' + row[1].toString();
        return rows;
    }
    int id() { return partners.fieldByName(QStringLiteral("ID_PARTNER")).asInteger(); }
    QString count() const { return bar->Panels()[4].Text; }

    PartnerTable partners;
    DataSource partnerSource{&partners};
    QMenuBar* menuBar = nullptr;
    TQELDBMemo* memo = nullptr;
    TStatusBar* bar = nullptr;
    TQELDBCommandsAuto commands;
    bool cachedWhileSorting = true;
};

} // namespace

TEST_F(CachedManager, ChangesWaitForUlozitZmenyAndAreStoredTogether)
{
    EXPECT_TRUE(manager->GetCachedUpdates()) << "the dataset's cached updates reach the manager";
    EXPECT_FALSE(button(nbApplyUpdates)->isEnabled());
    EXPECT_FALSE(button(nbCancelUpdates)->isEnabled());
    EXPECT_FALSE(button(nbRevert)->isEnabled());
    EXPECT_TRUE(item(ciShowDeletedRecords)->isVisible());
    EXPECT_EQ(count(), QStringLiteral("8 záznamů "));

    click(nbLast);
    click(nbPrior);   // partner 2
    ASSERT_EQ(id(), 2);
    click(nbEdit);
    type(QStringLiteral("Biofarm Morava"));
    click(nbPost);
    EXPECT_EQ(stored(QStringLiteral("ID_PARTNER = 2")), QStringList{"2|Biofarm Čechy a.s."}) << "stored before the apply";
    EXPECT_TRUE(button(nbApplyUpdates)->isEnabled());
    EXPECT_TRUE(item(ciApplyUpdates)->isEnabled());
    EXPECT_TRUE(button(nbCancelUpdates)->isEnabled());
    EXPECT_TRUE(button(nbRevert)->isEnabled());

    click(nbPrior);   // partner 1
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        click(nbDelete);
        EXPECT_EQ(answers.texts(), QStringList{"Smazat záznam?\rPARTNER"});
    }
    EXPECT_EQ(id(), 2);
    EXPECT_EQ(count(), QStringLiteral("7 záznamů "));
    EXPECT_EQ(stored(QStringLiteral("ID_PARTNER in (1, 2)")).size(), 2);

    click(nbApplyUpdates);
    EXPECT_EQ(stored(QStringLiteral("ID_PARTNER in (1, 2)")), QStringList{"2|Biofarm Morava"});
    EXPECT_EQ(partners.processed, QList<int>{0});
    EXPECT_FALSE(button(nbApplyUpdates)->isEnabled());
    EXPECT_FALSE(partners.updatesPending());
    EXPECT_EQ(id(), 2);
}

TEST_F(CachedManager, DeletedRecordsAreShownOnRequestAndChangesAreRevertedOrCancelled)
{
    manager->ConfirmRevertRecord = true;
    click(nbLast);
    click(nbPrior);
    click(nbPrior);   // partner 1
    ASSERT_EQ(id(), 1);
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        click(nbDelete);
    }
    ASSERT_EQ(id(), 2);
    EXPECT_EQ(count(), QStringLiteral("7 záznamů "));

    // Shown, the deleted record can be neither edited nor deleted, only brought back.
    choose(ciShowDeletedRecords);
    EXPECT_TRUE(manager->GetShowDeletedRecords());
    EXPECT_TRUE(item(ciShowDeletedRecords)->isChecked());
    EXPECT_EQ(count(), QStringLiteral("8 záznamů "));
    EXPECT_EQ(id(), 2);
    click(nbPrior);
    ASSERT_EQ(id(), 1);
    EXPECT_EQ(partners.updateStatus(), usDeleted);
    EXPECT_FALSE(button(nbEdit)->isEnabled());
    EXPECT_FALSE(button(nbDelete)->isEnabled());
    EXPECT_TRUE(button(nbRevert)->isEnabled());
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Cancel});
        click(nbRevert);
        EXPECT_EQ(answers.texts(), QStringList{"Vrátit záznam?"});
        EXPECT_EQ(partners.updateStatus(), usDeleted);
    }
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Ok});
        click(nbRevert);
    }
    EXPECT_EQ(partners.updateStatus(), usUnmodified);
    EXPECT_TRUE(button(nbEdit)->isEnabled());
    EXPECT_FALSE(partners.updatesPending());

    // Deleted while deleted records are shown, a record stays in sight and in the count.
    click(nbNext);
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        click(nbDelete);
    }
    EXPECT_EQ(id(), 2);
    EXPECT_EQ(partners.updateStatus(), usDeleted);
    EXPECT_EQ(count(), QStringLiteral("8 záznamů "));
    click(nbPrior);

    // An edit and a new record, cancelled after a No.
    click(nbEdit);
    type(QStringLiteral("Alfavet Slovensko"));
    click(nbPost);
    click(nbInsert);
    type(QStringLiteral("Novy dodavatel"));
    click(nbPost);
    EXPECT_EQ(partners.updateStatus(), usInserted);
    {
        testsupport::ScriptedAnswers answers({QMessageBox::No});
        click(nbCancelUpdates);
        EXPECT_EQ(answers.texts(), QStringList{"Stornovat změny?"});
        EXPECT_TRUE(partners.updatesPending());
    }
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        click(nbCancelUpdates);
    }
    EXPECT_FALSE(partners.updatesPending());
    EXPECT_EQ(partners.processed, QList<int>{0});
    EXPECT_EQ(count(), QStringLiteral("8 záznamů "));
    EXPECT_EQ(stored(QStringLiteral("ID_PARTNER in (1, 2) or PARTNER_NAZEV = 'Novy dodavatel'")),
              (QStringList{"1|Alfavet distribuce s.r.o.", "2|Biofarm Čechy a.s."}));
    choose(ciShowDeletedRecords);
    EXPECT_FALSE(manager->GetShowDeletedRecords());
}

TEST_F(CachedManager, TheSortRefusesChangesAndRunsWithoutCachedUpdates)
{
    click(nbNext);
    click(nbEdit);
    type(QStringLiteral("Pojistovny a banky"));
    click(nbPost);
    {
        testsupport::CapturedErrors errors;
        click(nbSort);
        EXPECT_EQ(errors.messages, QStringList{"Při této funkci nesmí tabulka obsahovat změněné záznamy.\r"
                                               "Uložte je, a příkaz opakujte"});
    }
    EXPECT_TRUE(cachedWhileSorting) << "the sort ran over a changed record";
    EXPECT_TRUE(partners.updatesPending());
    click(nbApplyUpdates);
    click(nbSort);
    EXPECT_FALSE(cachedWhileSorting);
    EXPECT_TRUE(partners.cachedUpdates());
}

TEST_F(ManagerFixture, ADatasetThatCannotBeModifiedOffersNoEditing)
{
    TQELQuery groups;
    groups.setDatabaseName(QStringLiteral("DestDB"));
    groups.SetSQL({QStringLiteral("select P.PARTNER, G.PARTNER_NAZEV from PARTNER P"),
                   QStringLiteral("join PARTNER G on G.ID_PARTNER = P.ID_PREDEK")});
    DataSource groupSource(&groups);
    table->setReadOnly(true);
    load([&] {
        manager->SetAvailableCommands({ciNext, ciInsert, ciDelete, ciEdit, ciPost, ciCancel});
        manager->SetDataSource(source.get());
    });
    for (DataSet* d : {static_cast<DataSet*>(table.get()), static_cast<DataSet*>(&groups)}) {
        manager->SetDataSource(d == &groups ? &groupSource : source.get());
        d->open();
        SCOPED_TRACE(d == &groups ? "a join" : "a table switched read-only");
        for (TCommandIndex c : {ciInsert, ciDelete, ciEdit})
            EXPECT_EQ(manager->CommandsState()[c], 0) << "command " << int(c);
        EXPECT_EQ(manager->CommandsState()[ciNext], 4);
        d->close();
    }
    // Switched back, the table may be changed again.
    table->setReadOnly(false);
    manager->SetDataSource(source.get());
    table->open();
    for (TCommandIndex c : {ciInsert, ciDelete, ciEdit})
        EXPECT_EQ(manager->CommandsState()[c], 4) << "command " << int(c);
}

TEST_F(CachedManager, AGridShowsAsManyRowsAsTheDatasetWhateverTheCommandsDid)
{
    auto* grid = new TQELDBGrid(form);
    grid->setGeometry(300, 30, 300, 140);
    grid->SetDataSource(&partnerSource);
    grid->show();
    testsupport::ScriptedAnswers yes(std::vector<QMessageBox::StandardButton>(20, QMessageBox::Yes));
    // The rows the dataset shows, read one by one, and those the grid would draw.
    auto shown = [&] {
        qint64 n = 0;
        while (partners.rowAt(n + 1))
            ++n;
        return n;
    };
    auto rows = [&] { return qint64(grid->Model()->rowCount()); };
    ASSERT_EQ(rows(), 8);

    struct Step {
        const char* name;
        std::function<void()> run;
        qint64 rows;
    } steps[] = {
        {"a cached delete", [&] { click(nbDelete); }, 7},
        {"the deleted rows shown", [&] { choose(ciShowDeletedRecords); }, 8},
        {"and hidden", [&] { choose(ciShowDeletedRecords); }, 7},
        {"the changes cancelled", [&] { click(nbCancelUpdates); }, 8},
        {"a cached insert",
         [&] {
             click(nbInsert);
             partners.fieldByName(QStringLiteral("ID_PARTNER")).setValue(100);
             type(QStringLiteral("Novy"));
             click(nbPost);
             click(nbFirst);
         },
         9},
        {"the insert reverted",
         [&] {
             ASSERT_TRUE(partners.locate(QStringLiteral("ID_PARTNER"), {100}));
             click(nbRevert);
         },
         8},
        {"a delete applied",
         [&] {
             click(nbFirst);
             click(nbDelete);
             click(nbApplyUpdates);
         },
         7},
        {"a delete without cached updates",
         [&] {
             partners.setCachedUpdates(false);
             click(nbDelete);
         },
         6},
        {"a refresh after another connection deleted a row",
         [&] {
             Database other(QStringLiteral("OtherDB"));
             other.setDriverName("INTRBASE");
             other.params() = db->params();
             other.execute(QStringLiteral("delete from PARTNER where ID_PARTNER = 3"));
             other.commit();
             manager->ExecuteCommand(ciRefresh, false);
         },
         5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        settle();
        EXPECT_EQ(shown(), s.rows);
        EXPECT_EQ(rows(), s.rows) << "the grid's rows follow the dataset's";
    }
    EXPECT_EQ(stored(QStringLiteral("1 = 1")).size(), 5);
    grid->SetDataSource(nullptr);
}

#include "CachedUpdatesTest.moc"
