// What a user saves with the command manager's buttons is stored at once: another connection to
// the Kelvor test database sees an inserted, an edited and a deleted partner while the form and
// its table stay open. Leaving a record by moving saves it only when it holds a change.

#include "ManagerFixture.h"

#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "support/CapturedErrors.h"
#include "support/ScriptedAnswers.h"

#include <QScopeGuard>
#include <QTest>

namespace {

class SavedRecords : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        toolBar = new QWidget(form);
        toolBar->setGeometry(0, 0, 300, 30);
        memo = new TQELDBMemo(form);
        memo->setGeometry(0, 40, 300, 80);
        memo->SetDataSource(source.get());
        memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
        load([this] {
            manager->SetAvailableCommands({ciFirst, ciNext, ciInsert, ciDelete, ciEdit, ciPost, ciCancel});
            manager->SetDataSource(source.get());
        });
        commands.SetButtons({nbFirst, nbNext, nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
        commands.SetToolBar(toolBar);
        manager->SetCommands(&commands);
        toolBar->show();
        memo->show();
        table->open();
    }
    void TearDown() override
    {
        manager->SetCommands(nullptr);
        ManagerFixture::TearDown();
    }
    void click(TNavigateBtn Button) { ManagerFixture::click(commands, Button); }
    void type(const QString& Text) { retype(memo, Text); }
    // Rows of a select, read on a connection of its own.
    int storedRows(const QString& Select)
    {
        return int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")), Select).size());
    }
    // The partners of that name.
    int storedCount(const QString& Name)
    {
        return storedRows(QStringLiteral("select ID_PARTNER from PARTNER where PARTNER_NAZEV = '%1'").arg(Name));
    }

    // A table of the Kelvor database under its own name as alias, with the filter's conditions
    // (one without rows, or a filter that lets none through), open, and the memo on its field.
    struct WithoutRows {
        TQELTable table;
        DataSource source{&table};
    };
    void showWithoutRows(WithoutRows& Empty, const char* Name, const char* Field, const QStringList& Filter)
    {
        Empty.table.setDatabaseName(QStringLiteral("DestDB"));
        Empty.table.SetTableName(QString::fromLatin1(Name));
        Empty.table.SetAliasName(QString::fromLatin1(Name));
        if (!Filter.isEmpty())
            Empty.table.GetFilter()->SetUserList(Filter);
        Empty.table.open();
        memo->SetDataSource(&Empty.source);
        memo->SetDataField(QString::fromLatin1(Field));
    }

    QWidget* toolBar = nullptr;
    TQELDBMemo* memo = nullptr;
    TQELDBCommandsAuto commands;
};

} // namespace

TEST_F(SavedRecords, InsertedEditedAndDeletedRecordsAreSeenByAnotherConnectionAtOnce)
{
    click(nbInsert);
    ASSERT_EQ(table->state(), dsInsert);
    type(QStringLiteral("Zverinec Hradec"));
    click(nbPost);
    ASSERT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Hradec")), 1) << "the inserted record is not committed";

    click(nbEdit);
    ASSERT_EQ(table->state(), dsEdit);
    type(QStringLiteral("Zverinec Pardubice"));
    click(nbPost);
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Hradec")), 0);
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Pardubice")), 1) << "the edit is not committed";

    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        click(nbDelete);
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Pardubice")), 0) << "the delete is not committed";
    EXPECT_TRUE(table->active());
}

TEST_F(SavedRecords, MovingOffARecordSavesItOnlyWhenItHoldsAChange)
{
    // The journal of partner updates tells whether an edit was written.
    db->execute(QStringLiteral("alter trigger TRG_PARTNER_ZURNAL_U active"));
    const QString journal = QStringLiteral("select ID_ZURNAL from ZURNAL where TABULKA = 'PARTNER' and AKCE = 'U'");
    const int partners = storedRows(QStringLiteral("select ID_PARTNER from PARTNER"));
    click(nbNext);

    click(nbInsert);
    ASSERT_EQ(table->state(), dsInsert);
    click(nbFirst);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(storedRows(QStringLiteral("select ID_PARTNER from PARTNER")), partners) << "an empty record was saved";

    click(nbEdit);
    ASSERT_EQ(table->state(), dsEdit);
    click(nbNext);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(storedRows(journal), 0) << "an unchanged record was written";

    click(nbInsert);
    type(QStringLiteral("Zverinec Kolin"));
    click(nbFirst);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Kolin")), 1);

    click(nbEdit);
    type(QStringLiteral("Vlastni firma s.r.o."));
    click(nbNext);
    EXPECT_EQ(storedRows(journal), 1);
    EXPECT_EQ(storedCount(QStringLiteral("Vlastni firma s.r.o.")), 1);
}

TEST_F(SavedRecords, APostTellsOnUpdateDataAndCountsTheRecordAdded)
{
    TStatusBar bar(form);
    manager->SetStatusBar(&bar);
    manager->SetCountRecords(true);
    int updates = 0;
    manager->OnUpdateData = [&](QObject* Sender, DataSource* Source) {
        EXPECT_EQ(Sender, manager);
        EXPECT_EQ(Source, source.get());
        ++updates;
    };
    EXPECT_EQ(bar.Panels()[4].Text, QStringLiteral("8 záznamů "));

    click(nbInsert);
    type(QStringLiteral("Zverinec Brno"));
    click(nbPost);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(bar.Panels()[4].Text, QStringLiteral("9 záznamů "));

    // An empty record left by a move is not saved, nor counted.
    click(nbInsert);
    click(nbNext);
    ASSERT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(bar.Panels()[4].Text, QStringLiteral("9 záznamů "));

    // An edit is not a record added.
    click(nbEdit);
    ASSERT_EQ(table->state(), dsEdit);
    type(QStringLiteral("Zverinec Jihlava"));
    click(nbPost);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(bar.Panels()[4].Text, QStringLiteral("9 záznamů "));
    manager->SetStatusBar(nullptr);
}

// A post the database refuses is shown to the user with the engine's words; the record stays
// in insert with what was typed, and nothing is stored.
TEST_F(SavedRecords, APostTheDatabaseRefusesIsShownAndKeepsTheRecord)
{
    const int partners = storedRows(QStringLiteral("select ID_PARTNER from PARTNER"));
    click(nbInsert);
    type(QStringLiteral("Zverinec Tabor"));
    table->fieldByName(QStringLiteral("ID_PARTNER")).setValue(1);   // a partner that exists
    {
        testsupport::ScriptedAnswers answers;
        click(nbPost);
        ASSERT_EQ(answers.shown.size(), 1u) << "the failed post was not shown";
        EXPECT_EQ(answers.shown[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive)
                    || answers.texts()[0].contains(QStringLiteral("violation"), Qt::CaseInsensitive))
            << answers.texts()[0].toStdString();
    }
    EXPECT_EQ(table->state(), dsInsert);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Zverinec Tabor"));
    EXPECT_EQ(storedRows(QStringLiteral("select ID_PARTNER from PARTNER")), partners);
    click(nbCancel);
}

// A new record starts empty in the controls: what the previous record held is neither shown
// nor saved with the new one; cancelling shows that record again.
TEST_F(SavedRecords, ANewRecordShowsEmptyAndCancelShowsTheRecordAgain)
{
    const QString name = table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString();
    ASSERT_FALSE(name.isEmpty());
    ASSERT_EQ(memo->toPlainText(), name);
    const int partners = storedRows(QStringLiteral("select ID_PARTNER from PARTNER"));

    click(nbInsert);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(memo->toPlainText(), QString()) << "the new record shows the previous one's name";
    click(nbCancel);
    EXPECT_EQ(memo->toPlainText(), name);

    // Typed into the new record, and saved: only what was typed.
    click(nbInsert);
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Zverinec Pisek"));
    click(nbPost);
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Pisek")), 1);
    EXPECT_EQ(storedRows(QStringLiteral("select ID_PARTNER from PARTNER")), partners + 1);
}

// The first record saved where the table showed none (a table without rows, or a filter that
// lets none through) can be deleted or duplicated at once: the commands follow the post, not
// the next move.
TEST_F(SavedRecords, TheFirstRecordSavedIntoAnEmptyDatasetCanBeDeletedAtOnce)
{
    struct Case {
        const char* name;
        const char* table;
        const char* field;   // the memo's
        QStringList filter;
    };
    const Case cases[] = {
        {"a table without rows", "FRAZE", "FRAZE", {}},
        {"a filter that lets no partner through", "PARTNER", "PARTNER_NAZEV", {"ID_PARTNER > 100000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WithoutRows rowless;
        showWithoutRows(rowless, c.table, c.field, c.filter);
        TQELTable& empty = rowless.table;
        ASSERT_TRUE(empty.isEmpty());
        manager->DuplicFields = QStringList{QString::fromLatin1(c.field)};
        manager->SetAvailableCommands({ciFirst, ciNext, ciInsert, ciDelete, ciEdit, ciPost, ciCancel, ciDuplicate});
        commands.SetButtons({nbFirst, nbNext, nbInsert, nbDuplicate, nbDelete, nbEdit, nbPost, nbCancel});
        manager->SetDataSource(&rowless.source);
        TQELSpeedButton* deleteButton = commands.ButtonRegistry().Get(nbDelete);
        TQELSpeedButton* duplicateButton = commands.ButtonRegistry().Get(nbDuplicate);
        ASSERT_FALSE(deleteButton->isEnabled());
        ASSERT_FALSE(duplicateButton->isEnabled());
        const QString stored = QStringLiteral("select %1 from %2 where %1 = 'Zverinec Most'")
                                   .arg(QString::fromLatin1(c.field), QString::fromLatin1(c.table));

        click(nbInsert);
        type(QStringLiteral("Zverinec Most"));
        // The buttons follow the post itself, before the event loop runs again.
        QTest::mouseClick(commands.ButtonRegistry().Get(nbPost), Qt::LeftButton);
        ASSERT_EQ(empty.state(), dsBrowse);
        ASSERT_EQ(storedRows(stored), 1);
        EXPECT_TRUE(deleteButton->isEnabled()) << "the saved record cannot be deleted";
        EXPECT_TRUE(duplicateButton->isEnabled()) << "the saved record cannot be duplicated";
        EXPECT_TRUE(commands.ButtonRegistry().Get(nbEdit)->isEnabled());
        EXPECT_FALSE(commands.ButtonRegistry().Get(nbPost)->isEnabled());

        {
            testsupport::ScriptedAnswers answers({QMessageBox::Yes});
            click(nbDelete);
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Smazat záznam?\r") + QString::fromLatin1(c.table)});
        }
        EXPECT_EQ(storedRows(stored), 0) << "the record was not deleted";
        EXPECT_FALSE(deleteButton->isEnabled()) << "nothing is left to delete";

        manager->SetDataSource(source.get());
        memo->SetDataSource(source.get());
    }
}

// A dataset without rows (a table without any, a filter that lets none through) has no record to
// change: the manager's Edit, and a key typed into the memo, start a new record instead, which
// takes what is typed (the first key too) and is stored by Post; no error box at any key.
TEST_F(SavedRecords, EditingADatasetWithoutRowsStartsANewRecord)
{
    testsupport::CapturedErrors errors;
    struct Case {
        const char* name;
        const char* table;
        const char* field;   // the memo's
        QStringList filter;
        bool editButton;     // the edit starts by the button, else by the first key
    };
    const Case cases[] = {
        {"a table without rows, typing", "FRAZE", "FRAZE", {}, false},
        {"a table without rows, the Edit button", "FRAZE", "FRAZE", {}, true},
        {"a filter that lets no partner through, typing", "PARTNER", "PARTNER_NAZEV", {"ID_PARTNER > 100000"}, false},
        {"a filter that lets no partner through, the Edit button", "PARTNER", "PARTNER_NAZEV", {"ID_PARTNER > 100000"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WithoutRows rowless;
        showWithoutRows(rowless, c.table, c.field, c.filter);
        TQELTable& empty = rowless.table;
        ASSERT_TRUE(empty.isEmpty());
        manager->SetDataSource(&rowless.source);
        const auto restore = qScopeGuard([&] {
            manager->SetDataSource(source.get());
            memo->SetDataSource(source.get());
            memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
        });
        const QString stored = QStringLiteral("select %1 from %2 where %1 = 'Zverinec Most'")
                                   .arg(QString::fromLatin1(c.field), QString::fromLatin1(c.table));

        if (c.editButton) {
            settle();
            ASSERT_TRUE(commands.ButtonRegistry().Get(nbEdit)->isEnabled());
            click(nbEdit);
            EXPECT_EQ(empty.state(), dsInsert);
        }
        type(QStringLiteral("Zverinec Most"));
        EXPECT_EQ(empty.state(), dsInsert);
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("Zverinec Most"));
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
        settle();
        ASSERT_TRUE(commands.ButtonRegistry().Get(nbPost)->isEnabled());
        click(nbPost);
        EXPECT_EQ(empty.state(), dsBrowse);
        EXPECT_EQ(storedRows(stored), 1) << "the typed record was not stored";
        EXPECT_TRUE(commands.ButtonRegistry().Get(nbDelete)->isEnabled());
        errors.messages.clear();
        empty.close();
        db->execute(QStringLiteral("delete from %1 where %2 = 'Zverinec Most'")
                        .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.field)));
    }
}

// Duplicate saves the record first and copies what was saved: a name still pending in the memo
// goes into the stored record and into the duplicate alike.
TEST_F(SavedRecords, DuplicateCopiesWhatTheMemoStillHeldWhenItWasClicked)
{
    manager->DuplicFields = QStringList{"PARTNER_NAZEV", "OBEC"};
    manager->SetAvailableCommands({ciFirst, ciNext, ciInsert, ciDuplicate, ciDelete, ciEdit, ciPost, ciCancel});
    commands.SetButtons({nbFirst, nbNext, nbInsert, nbDuplicate, nbDelete, nbEdit, nbPost, nbCancel});
    struct Case {
        const char* name;
        TNavigateBtn start;   // the record is edited or a new one inserted
        const char* typed;
    };
    const Case cases[] = {
        {"a partner being edited", nbEdit, "Zverinec Opava"},
        {"a new partner", nbInsert, "Zverinec Karvina"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QString::fromUtf8(c.typed);
        goToPartner(1);
        const QString town = table->fieldByName(QStringLiteral("OBEC")).asString();
        click(c.start);
        type(typed);
        ASSERT_TRUE(memo->hasFocus());
        click(nbDuplicate);
        ASSERT_EQ(table->state(), dsInsert);
        EXPECT_EQ(storedCount(typed), 1) << "the record was not saved first";
        EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), typed);
        EXPECT_EQ(memo->toPlainText(), typed);
        if (c.start == nbEdit) {
            EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), town);
        }
        click(nbPost);
        EXPECT_EQ(storedCount(typed), 2);
    }
}
