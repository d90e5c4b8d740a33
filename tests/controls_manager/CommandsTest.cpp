// The command manager's default actions on the partner table of the Kelvor test database, run
// as the user runs them: tool-bar buttons, keys in a search edit, paging in a grid, questions
// answered, the sort dialog filled in.

#include "ManagerFixture.h"

#include "controls/dialogs/QELDBFieldsDialog.h"
#include "controls/filter/QELDBFilterDialog.h"
#include "controls/filter/QEL_DB_Filter_Edit.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/lookup/QEL_RichText.h"
#include "controls/manager/QEL_StatusBar.h"
#include "platform/Exception.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedAnswers.h"
#include "foundation/QEL_DB_Options.h"
#include "foundation/QEL_System.h"
#include "platform/ui/SettingsStore.h"

#include <QDir>
#include <QKeyEvent>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// The lookup window's search edit: Page Up / Page Down and Up / Down run the paging and
// moving commands of its manager.
class SearchKeys : public QObject {
public:
    explicit SearchKeys(TQELDBManagerPlus* Manager) : FManager(Manager) {}

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(Event)->key()) {
        case Qt::Key_PageUp: FManager->ExecuteCommand(ciPriorSet, false); return true;
        case Qt::Key_PageDown: FManager->ExecuteCommand(ciNextSet, false); return true;
        case Qt::Key_Up: FManager->ExecuteCommand(ciPrior, false); return true;
        case Qt::Key_Down: FManager->ExecuteCommand(ciNext, false); return true;
        default: return false;
        }
    }

private:
    TQELDBManagerPlus* FManager;
};

// Moves the field of that name to the chosen fields of the fields dialog, as a user does.
void includeField(TDlgFields* d, const QString& Name)
{
    const auto items = d->SrcList->findItems(Name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << Name.toStdString();
    d->SrcList->setCurrentItem(items[0]);
    QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
}

// The partner table as the form "FrmPartneri" shows it, under the alias PARTNER, and the form's
// configuration manager "Config" with its settings in MANAGER.INI.
struct PartnerFormSettings {
    PartnerFormSettings(TQELTable& Table, QWidget* Form) : config(Form), table(Table)
    {
        owner.setObjectName(QStringLiteral("FrmPartneri"));
        table.setParent(&owner);
        table.SetAliasName(QStringLiteral("PARTNER"));
        config.setObjectName(QStringLiteral("Config"));
        config.SetIniFileName(QStringLiteral("MANAGER.INI"));
    }
    ~PartnerFormSettings() { table.setParent(nullptr); }
    QObject owner;
    TQELFormManager config;
    TQELTable& table;
};

} // namespace

class ManagerCommands : public ManagerFixture {
protected:
    void useAllCommands()
    {
        TCommandsIndex all;
        for (int i = 0; i < CommandCount; ++i)
            all.insert(TCommandIndex(i));
        load([&] {
            manager->SetAvailableCommands(all);
            manager->SetSortDialog(&sortDialog);
            manager->SetDataSource(source.get());
        });
    }
    qint64 recNo() const { return table->recNo(); }
    // More partners than one set of SetMove records; the table is closed after.
    void addPartners(int Count)
    {
        table->open();
        for (int i = 1; i <= Count; ++i) {
            table->append();
            table->fieldByName(QStringLiteral("ID_PARTNER")).setValue(1000 + i);
            table->fieldByName(QStringLiteral("PARTNER_NAZEV")).setAsString(QStringLiteral("Chovatel %1").arg(i));
            table->post();
        }
        table->close();
    }
};

TEST_F(ManagerCommands, ToolBarButtonsSearchEditKeysAndGridPagingMoveTheRecord)
{
    TQELDBCommandsAuto commands;
    auto* toolBar = new QWidget(form);
    toolBar->setGeometry(0, 0, 300, 30);
    auto* edit = new QLineEdit(form);
    edit->setGeometry(0, 30, 300, 20);
    SearchKeys keys(manager);
    edit->installEventFilter(&keys);
    setUpAsLookupWindow();
    addPartners(12);
    commands.SetButtons({nbFirst, nbPriorSet, nbPrior, nbNext, nbNextSet, nbLast, nbRefresh, nbSort});
    commands.SetToolBar(toolBar);
    manager->SetCommands(&commands);
    table->open();
    const qint64 rows = table->recordCount();
    ASSERT_GT(rows, 12) << "the paging needs more partners than one set";
    ASSERT_EQ(recNo(), 1);
    TQELSpeedButton* prior = commands.ButtonRegistry().Get(nbPrior);
    TQELSpeedButton* next = commands.ButtonRegistry().Get(nbNext);
    EXPECT_FALSE(prior->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(recNo(), 2);
    EXPECT_TRUE(prior->isEnabled());
    QTest::mouseClick(commands.ButtonRegistry().Get(nbLast), Qt::LeftButton);
    EXPECT_EQ(recNo(), rows);
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(commands.ButtonRegistry().Get(nbFirst), Qt::LeftButton);
    EXPECT_EQ(recNo(), 1);
    EXPECT_FALSE(prior->isEnabled());

    // From the edit the page keys move SetMove records.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_PageDown);
    EXPECT_EQ(recNo(), 11);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(recNo(), 10);
    QTest::keyClick(edit, Qt::Key_PageUp);
    EXPECT_EQ(recNo(), 1);
    manager->SetSetMove(3);
    QTest::keyClick(edit, Qt::Key_PageDown);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(recNo(), 5);
    EXPECT_THROW(manager->SetSetMove(0), Exception);
    EXPECT_THROW(manager->SetSetMove(101), Exception);
    EXPECT_EQ(manager->GetSetMove(), 3);
    manager->SetSetMove(100);
    manager->SetSetMove(1);

    // A focused grid on the same source pages by its own page, not by SetMove.
    manager->SetSetMove(50);
    auto* grid = new TQELDBGrid(form);
    grid->setGeometry(0, 60, 300, 100);
    grid->SetDataSource(source.get());
    grid->show();
    grid->setFocus();
    QTest::mouseClick(commands.ButtonRegistry().Get(nbFirst), Qt::LeftButton);
    ASSERT_EQ(recNo(), 1);
    QTest::mouseClick(commands.ButtonRegistry().Get(nbNextSet), Qt::LeftButton);
    EXPECT_GT(recNo(), 1);
    EXPECT_LT(recNo(), rows);
}

TEST_F(ManagerCommands, EditingAsksBeforeDeleteAndCancelAndPostsWhatWasTyped)
{
    useAllCommands();
    manager->ConfirmCancel = true;
    table->SetAliasName(QStringLiteral("PARTNER"));
    table->open();
    const qint64 rows = table->recordCount();

    manager->ExecuteCommand(ciInsert, false);
    ASSERT_EQ(table->state(), dsInsert);
    table->fieldByName(QStringLiteral("ID_PARTNER")).setValue(9001);
    table->fieldByName(QStringLiteral("PARTNER_NAZEV")).setAsString(QStringLiteral("Žába s.r.o."));
    {
        testsupport::ScriptedAnswers answers({QMessageBox::No});
        manager->ExecuteCommand(ciCancel, false);
        EXPECT_EQ(answers.texts(), QStringList{"Stornovat záznam?"});
        EXPECT_EQ(table->state(), dsInsert);
    }
    manager->ExecuteCommand(ciPost, false);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(table->recordCount(), rows + 1);

    ASSERT_TRUE(table->locate(QStringLiteral("ID_PARTNER"), {9001}));
    manager->ExecuteCommand(ciEdit, false);
    table->fieldByName(QStringLiteral("PARTNER_NAZEV")).setAsString(QStringLiteral("Jiný"));
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        manager->ExecuteCommand(ciCancel, false);
        EXPECT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), QStringLiteral("Žába s.r.o."));
    }
    {
        testsupport::ScriptedAnswers answers({QMessageBox::No});
        manager->ExecuteCommand(ciDelete, false);
        EXPECT_EQ(answers.texts(), QStringList{"Smazat záznam?\rPARTNER"});
        EXPECT_EQ(table->recordCount(), rows + 1);
    }
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        manager->ExecuteCommand(ciDelete, false);
        EXPECT_EQ(table->recordCount(), rows);
        EXPECT_FALSE(table->locate(QStringLiteral("ID_PARTNER"), {9001}));
    }
}

TEST_F(ManagerCommands, AFailingCommandReachesTheCallerAndTheStatesFollowTheDataset)
{
    useAllCommands();
    table->open();
    int after = 0;
    manager->AfterCommand = [&](QObject*, TCommandIndex) { ++after; };
    // Partner -5 is there already: the post fails on the primary key.
    manager->ExecuteCommand(ciInsert, false);
    settle();
    table->fieldByName(QStringLiteral("ID_PARTNER")).setValue(-5);
    sent.clear();
    EXPECT_THROW(manager->ExecuteCommand(ciPost, false), std::exception);
    EXPECT_EQ(after, 1);   // the insert only
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(manager->CommandsState()[ciPost], 4);   // still inserting: post and cancel stay
    EXPECT_EQ(manager->CommandsState()[ciCancel], 4);
    manager->ExecuteCommand(ciCancel, false);
    settle();
    EXPECT_EQ(manager->CommandsState()[ciPost], 0);
}

TEST_F(ManagerCommands, SortThroughTheDialogAndACommandHandlerThatKeepsTheDefault)
{
    table->GetSort()->Params().clear();   // no fixed order ahead of the user's
    table->GetSort()->Changed = true;
    table->ApplyParams();
    setUpAsLookupWindow();
    table->open();
    bool asked = false;
    manager->OnCommand = [&](QObject*, TCommandIndex Index, bool, bool& DefaultProcess) {
        asked = Index == ciSort;
        DefaultProcess = true;
    };
    QStringList chosen;
    QStringList appliedAfter;
    manager->BeforeDefaultSort = [&](DataSet* D, QStringList& List) {
        EXPECT_EQ(D, table.get());
        chosen = List;
    };
    manager->AfterDefaultSort = [&](DataSet* D) {
        EXPECT_EQ(D, table.get());
        appliedAfter = table->GetSort()->GetUserList();
    };
    const bool shown = testsupport::onModal<TDlgFields>(
        [](TDlgFields* d) {
            while (d->DstList->count() > 0) {
                d->DstList->setCurrentRow(0);
                QTest::mouseClick(d->ExcludeBtn, Qt::LeftButton);
            }
            includeField(d, QStringLiteral("PARTNER_NAZEV"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        },
        [&] { manager->ExecuteCommand(ciSort, false); });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(asked);
    EXPECT_EQ(table->GetSort()->GetUserList(), QStringList{"PARTNER_NAZEV"});
    EXPECT_EQ(chosen, QStringList{"PARTNER_NAZEV"});
    EXPECT_EQ(appliedAfter, QStringList{"PARTNER_NAZEV"});
    QStringList names;
    for (table->first(); !table->eof(); table->next())
        names << table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString();
    EXPECT_EQ(names.join(u'|'), QStringLiteral("Alfavet distribuce s.r.o.|Bez partnera|Biofarm Čechy a.s.|Dodavatelé|"
                                               "Odběratelé|Pojišťovny|Vlastní firma|Živa zdravotnický materiál"));

    // A handler that takes the command over: no dialog, AfterCommand still fires.
    manager->OnCommand = [](QObject*, TCommandIndex, bool, bool& DefaultProcess) { DefaultProcess = false; };
    int after = 0;
    manager->AfterCommand = [&](QObject*, TCommandIndex) { ++after; };
    EXPECT_FALSE(testsupport::onModal<TDlgFields>([](TDlgFields* d) { d->reject(); },
                                                  [&] { manager->ExecuteCommand(ciSort, false); }));
    EXPECT_EQ(after, 1);
    // On a closed dataset nothing runs and nothing fires.
    table->close();
    manager->ExecuteCommand(ciSort, false);
    EXPECT_EQ(after, 1);
}

TEST_F(ManagerCommands, TheSortOfADetailTableOpensItAgainAsOftenAsItWasOpened)
{
    for (const char* values : {"1, 1, 'Zvonek'", "2, 1, 'Adresa'", "3, 2, 'Jinde'"})
        db->execute(QStringLiteral("insert into PARTNER_KONTAKT (ID_PARTNER_KONTAKT, ID_PARTNER, KONTAKT) values (%1)")
                        .arg(QLatin1String(values)));
    db->commit();
    table->open();
    goToPartner(1);
    TQELTable contacts;
    contacts.setDatabaseName(QStringLiteral("DestDB"));
    contacts.SetTableName(QStringLiteral("PARTNER_KONTAKT"));
    contacts.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
    contacts.GetSort()->Params() = QStringList{"ID_PARTNER"};
    contacts.GetSort()->SetUniqueField(QStringLiteral("ID_PARTNER_KONTAKT"));
    contacts.GetSort()->Changed = true;
    contacts.ApplyParams();
    contacts.setMasterSource(source.get());
    contacts.setMasterFields(QStringLiteral("ID_PARTNER"));
    contacts.OpenCounted();
    contacts.OpenCounted();   // two controls share it
    DataSource contactSource(&contacts);
    load([&] {
        manager->SetAvailableCommands({ciSort, ciFirst, ciNext});
        manager->SetSortDialog(&sortDialog);
        manager->SetDataSource(&contactSource);
    });
    QList<int> opens;
    contacts.OnAfterCountedOpen = [&](DataSet* D, int Count) {
        EXPECT_EQ(D, &contacts);
        opens << Count;
    };
    auto contactNames = [&] {
        QStringList names;
        for (contacts.first(); !contacts.eof(); contacts.next())
            names << contacts.fieldByName(QStringLiteral("KONTAKT")).asString();
        return names.join(u'|');
    };
    ASSERT_EQ(contacts.recordCount(), 2) << "the contacts of the master's partner";

    ASSERT_TRUE(testsupport::onModal<TDlgFields>(
        [](TDlgFields* d) {
            includeField(d, QStringLiteral("KONTAKT"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        },
        [&] { manager->ExecuteCommand(ciSort, false); }));
    EXPECT_EQ(opens, (QList<int>{1, 2})) << "closed and opened again through the counted open";
    EXPECT_EQ(contacts.OpenCount(), 2);
    EXPECT_TRUE(contacts.active());
    EXPECT_EQ(contactNames(), QStringLiteral("Adresa|Zvonek"));

    // Without master fields the table stays open as it is.
    opens.clear();
    contacts.setMasterFields(QString());
    ASSERT_TRUE(testsupport::onModal<TDlgFields>([](TDlgFields* d) { d->reject(); },
                                                 [&] { manager->ExecuteCommand(ciSort, false); }));
    EXPECT_TRUE(opens.isEmpty());
    EXPECT_EQ(contacts.OpenCount(), 2);
    manager->SetDataSource(nullptr);
}

// A query that several controls opened is sorted and opened again as often as it was opened:
// one of them letting go later does not close it under the others.
TEST_F(ManagerCommands, TheSortOfASharedQueryKeepsItsOpenCount)
{
    TQELQuery partners;
    partners.setDatabaseName(QStringLiteral("DestDB"));
    partners.SetSQL({QStringLiteral("select ID_PARTNER, PARTNER_NAZEV from PARTNER"), QStringLiteral("where ID_PARTNER > 0")});
    partners.OpenCounted();
    partners.OpenCounted();   // two controls share it
    DataSource partnerSource(&partners);
    load([&] {
        manager->SetAvailableCommands({ciSort, ciFirst, ciNext});
        manager->SetSortDialog(&sortDialog);
        manager->SetDataSource(&partnerSource);
    });
    QList<int> opens;
    partners.OnAfterCountedOpen = [&](DataSet*, int Count) { opens << Count; };

    ASSERT_TRUE(testsupport::onModal<TDlgFields>(
        [](TDlgFields* d) {
            includeField(d, QStringLiteral("PARTNER_NAZEV"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        },
        [&] { manager->ExecuteCommand(ciSort, false); }));
    EXPECT_EQ(opens, (QList<int>{1, 2})) << "opened again through the counted open";
    EXPECT_EQ(partners.OpenCount(), 2);
    EXPECT_EQ(partners.GetSort()->GetUserList(), QStringList{QStringLiteral("PARTNER_NAZEV")});
    EXPECT_TRUE(partners.active());

    // The first control lets go: the query stays open for the other.
    partners.CloseCounted();
    EXPECT_TRUE(partners.active());
    EXPECT_EQ(partners.OpenCount(), 1);
    manager->SetDataSource(nullptr);
}

TEST_F(ManagerCommands, ABookmarkGoesBackOnItsDatasetAndIsForgottenOnAnother)
{
    useAllCommands();
    table->open();
    table->next();
    table->next();
    manager->ExecuteCommand(ciBookMarkSet, false);
    EXPECT_EQ(manager->CommandsState()[ciBookMarkGoto], 4);
    table->last();
    manager->ExecuteCommand(ciBookMarkGoto, false);
    EXPECT_EQ(recNo(), 3);

    TQELTable other;
    other.setDatabaseName(QStringLiteral("DestDB"));
    other.SetTableName(QStringLiteral("PARTNER_BANKA"));
    DataSource otherSource(&other);
    other.open();
    manager->SetDataSource(&otherSource);
    EXPECT_EQ(manager->CommandsState()[ciBookMarkGoto], 0);
    testsupport::ScriptedAnswers answers;
    manager->ExecuteCommand(ciBookMarkGoto, false);
    EXPECT_EQ(answers.texts(), QStringList{"Definovaná záložka nenáleží této tabulce a bude smazána."});
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(answers.shown[0].buttons, QMessageBox::Ok);
    manager->SetDataSource(source.get());
    EXPECT_EQ(manager->CommandsState()[ciBookMarkGoto], 0);   // the bookmark is gone
    manager->ExecuteCommand(ciBookMarkGoto, false);
    EXPECT_EQ(answers.shown.size(), 1u);
    manager->SetDataSource(nullptr);
}

TEST_F(ManagerCommands, DuplicateFieldsChosenInTheDialogAreKeptPerFormAndCopiedIntoANewRecord)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    SettingsStore::setBaseFolder(settings.path());
    table->SetAliasName(QStringLiteral("PARTNER"));
    TQELFormManager config(form);
    config.setObjectName(QStringLiteral("Config"));
    config.SetIniFileName(QStringLiteral("MANAGER.INI"));
    useAllCommands();
    manager->SetConfig(&config);
    table->open();
    goToPartner(1);
    EXPECT_EQ(manager->CommandsState()[ciDuplicate], 0);   // no fields chosen yet

    const bool shown = testsupport::onModal<TDlgFields>(
        [](TDlgFields* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Duplikace polí - PARTNER"));
            for (const char* name : {"OBEC", "ULICE"})
                includeField(d, QString::fromLatin1(name));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        },
        [&] { manager->ExecuteCommand(ciSetDuplicFields, false); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(manager->DuplicFields, (QStringList{"OBEC", "ULICE"}));
    EXPECT_EQ(manager->CommandsState()[ciDuplicate], 4);

    const QString town = table->fieldByName(QStringLiteral("OBEC")).asString();
    ASSERT_FALSE(town.isEmpty());
    manager->ExecuteCommand(ciDuplicate, false);
    EXPECT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), town);
    EXPECT_TRUE(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).isNull());
    table->cancel();

    // Another manager of the same form reads the choice back.
    TQELDBManagerPlus second(form);
    second.BeginLoading();
    second.SetDataSource(source.get());
    second.Loaded();
    second.SetConfig(&config);
    EXPECT_EQ(second.DuplicFields, (QStringList{"OBEC", "ULICE"}));
    SettingsStore::setBaseFolder(QString());
}

TEST_F(ManagerCommands, ShownDeletedRecordsAreKeptPerTableWithCachedUpdates)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    SettingsStore::setBaseFolder(settings.path());
    TQELFormManager config(form);
    config.setObjectName(QStringLiteral("Config"));
    config.SetIniFileName(QStringLiteral("MANAGER.INI"));
    table->setCachedUpdates(true);   // a new data source passes its own to the manager
    useAllCommands();
    manager->SetConfig(&config);
    manager->SetCachedUpdates(true);
    table->open();
    manager->ExecuteCommand(ciShowDeletedRecords, false);
    ASSERT_TRUE(manager->GetShowDeletedRecords());
    manager->SetDataSource(nullptr);   // the table's settings are saved
    manager->SetShowDeletedRecords(false);
    manager->SetDataSource(source.get());
    EXPECT_TRUE(manager->GetShowDeletedRecords());
    manager->SetDataSource(nullptr);
    SettingsStore::setBaseFolder(QString());
}

TEST_F(ManagerCommands, SettingsFollowTheUserInTheProgramOptionsStoreWhenOneIsInstalled)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    SettingsStore::setBaseFolder(settings.path());
    fb::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("kelvor.fdb"));
    TOptionStore options;
    options.UserIdent = QStringLiteral("novak");
    options.Connect(params);
    ASSERT_EQ(GetOptionStore(), &options);
    PartnerFormSettings partnerForm(*table, form);
    TQELFormManager& config = partnerForm.config;
    config.SetUseRegistry(true);
    useAllCommands();
    manager->SetConfig(&config);
    table->open();

    const bool shown = testsupport::onModal<TDlgFields>(
        [](TDlgFields* d) {
            includeField(d, QStringLiteral("OBEC"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        },
        [&] { manager->ExecuteCommand(ciSetDuplicFields, false); });
    ASSERT_TRUE(shown);
    EXPECT_FALSE(config.GetUseRegistry());
    manager->ExecuteCommand(ciOrderFields, false);
    ASSERT_TRUE(table->GetOrderFields());
    manager->SetDataSource(nullptr);   // the old table's settings are written

    // The user's row "Desktop;Forms" holds both settings; no file was written.
    fb::Connection check(params);
    auto row = check.prepare(QStringLiteral(
        "select PARAMETRY from NASTAVENI where SKUPINA = 'Desktop' and NAZEV = 'Forms' and IDENTIFIKACE = 'novak'"));
    row->execute();
    ASSERT_TRUE(row->fetch());
    const QString text = row->value(0).toString();
    check.commit();
    EXPECT_TRUE(text.contains(QStringLiteral("[FrmPartneri\\DuplicFields]\r\nPARTNER=OBEC"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\\Config\\OrderFields]\r\nPARTNER=1"))) << text.toStdString();
    EXPECT_TRUE(QDir(settings.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));

    // Read back when the table comes again.
    table->SetOrderFields(false);
    manager->DuplicFields.clear();
    manager->SetDataSource(source.get());
    EXPECT_TRUE(table->GetOrderFields());
    EXPECT_EQ(manager->DuplicFields, QStringList{"OBEC"});
    SettingsStore::setBaseFolder(QString());
}

TEST_F(ManagerCommands, ASettingsStoreThatFailsIsReportedAndTheStatesStillFollowTheDataset)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TQELFormManager config(form);
    config.SetUseRegistry(false);
    config.SetIniFileName(folder.path());   // a folder: no settings file can be read there
    load([&] {
        manager->SetAvailableCommands({ciFirst, ciPrior, ciNext, ciLast, ciRefresh});
        manager->SetConfig(&config);
    });
    table->open();
    EXPECT_THROW(manager->SetDataSource(source.get()), EInOutError);
    EXPECT_EQ(manager->CommandsState()[ciNext], 4);
    sent.clear();
    manager->ExecuteCommand(ciLast, false);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[ciNext], 0);
    EXPECT_EQ(sent.back()[ciFirst], 4);
    // Leaving the table, its settings cannot be written: said, and the source changes.
    EXPECT_THROW(manager->SetDataSource(nullptr), EInOutError);
    EXPECT_EQ(manager->GetDataSource(), nullptr);
    EXPECT_EQ(manager->CommandsState()[ciFirst], 0);
}

TEST_F(ManagerCommands, LocateSearchesTheFocusedGridsFieldAndNeedsADataControl)
{
    TQELDBLocateDialog locate;
    useAllCommands();
    manager->SetLocateDialog(&locate);
    table->open();
    auto* other = new QLineEdit(form);
    other->show();
    other->setFocus();
    {
        testsupport::ScriptedAnswers answers;
        manager->ExecuteCommand(ciLocate, false);
        EXPECT_EQ(answers.texts(), QStringList{"Žádný datový objekt není aktivní."});
        EXPECT_EQ(locate.LocateForm(), nullptr);
    }
    auto* grid = new TQELDBGrid(form);
    grid->setGeometry(0, 60, 300, 100);
    grid->SetDataSource(source.get());
    grid->show();
    grid->setFocus();
    grid->SetSelectedField(QStringLiteral("OBEC"));
    manager->ExecuteCommand(ciLocate, false);
    ASSERT_NE(locate.LocateForm(), nullptr);
    EXPECT_EQ(locate.GetActiveField(), QStringLiteral("OBEC"));
    locate.LocateForm()->close();
}

// A data control of that kind showing the field OBEC of Source.
template <typename Control>
QWidget* boundTo(DataSource* Source)
{
    auto* c = new Control;
    c->SetDataSource(Source);
    c->SetDataField(QStringLiteral("OBEC"));
    return c;
}

TEST_F(ManagerCommands, LocateSearchesTheFieldOfTheFocusedDataControl)
{
    TQELDBLocateDialog locate;
    useAllCommands();
    manager->SetLocateDialog(&locate);
    table->open();
    DataSource elsewhere(table.get());
    struct Case {
        const char* name;
        std::function<QWidget*(DataSource*)> control;
    };
    const Case cases[] = {
        {"memo", boundTo<TQELDBMemo>},
        {"lookup edit", boundTo<TQELDBLookupEdit>},
        {"rich text view", boundTo<TQELRichTextView>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (DataSource* s : {&elsewhere, source.get()}) {
            std::unique_ptr<QWidget> control(c.control(s));
            control->setParent(form);
            control->show();
            control->setFocus();
            locate.SetActiveField(QString());
            testsupport::ScriptedAnswers answers;
            manager->ExecuteCommand(ciLocate, false);
            if (s == &elsewhere) {
                EXPECT_EQ(answers.texts(), QStringList{"Žádný datový objekt není aktivní."});
                EXPECT_EQ(locate.LocateForm(), nullptr);
                continue;
            }
            EXPECT_TRUE(answers.texts().isEmpty());
            ASSERT_NE(locate.LocateForm(), nullptr);
            EXPECT_EQ(locate.GetActiveField(), QStringLiteral("OBEC"));
            delete locate.LocateForm();
        }
    }
}

TEST_F(ManagerCommands, RefreshTimerRefreshesOnlyWhenItsHandlerAsksForTheListedTables)
{
    useAllCommands();
    table->open();
    int changes = 0;
    manager->OnDataChange = [&](QObject*, DataSource*, Field* F) { changes += F ? 0 : 1; };
    manager->SetRefreshTimerInterval(0);
    manager->SetUseRefreshTimer(true);
    ASSERT_TRUE(manager->RefreshTimer());
    EXPECT_EQ(manager->RefreshTimer()->interval(), 0);
    auto ticks = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    ticks();
    EXPECT_EQ(changes, 0);   // no handler: never refreshes

    int asked = 0;
    manager->OnTimerRefresh = [&](QObject*, DataSet*, const QStringList&, bool& Refresh) {
        ++asked;
        Refresh = true;
    };
    manager->RefreshDataSetList = QStringList{"PARTNER_BANKA"};
    ticks();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(changes, 0);   // another table's name
    manager->RefreshDataSetList = QStringList{"partner"};
    ticks();
    EXPECT_GT(changes, 0);
    manager->SetUseRefreshTimer(false);
    EXPECT_FALSE(manager->RefreshTimer());
}

TEST_F(ManagerCommands, DeletedRecordsCannotBeShownWithoutCachedUpdates)
{
    useAllCommands();
    table->open();
    testsupport::ScriptedAnswers answers;
    manager->ExecuteCommand(ciShowDeletedRecords, false);
    EXPECT_EQ(answers.texts(), QStringList{"CachedUpdates not enabled"});
    EXPECT_FALSE(manager->GetShowDeletedRecords());
}

TEST_F(ManagerCommands, ActivatingTheFormPointsLocateAtTheGridsFieldUnlessACommandButtonDidIt)
{
    TQELDBLocateDialog locate;
    useAllCommands();
    manager->SetLocateDialog(&locate);
    table->open();
    auto* grid = new TQELDBGrid(form);
    grid->setGeometry(0, 60, 300, 100);
    grid->SetDataSource(source.get());
    grid->show();
    grid->setFocus();
    QWidget other;
    other.show();
    auto activate = [](QWidget* W) {
        W->activateWindow();
        return QTest::qWaitForWindowActive(W);
    };
    grid->SetSelectedField(QStringLiteral("OBEC"));
    ASSERT_TRUE(activate(&other));
    ASSERT_TRUE(activate(form));
    EXPECT_EQ(locate.GetActiveField(), QStringLiteral("OBEC"));

    grid->SetSelectedField(QStringLiteral("ULICE"));
    ASSERT_TRUE(activate(&other));
    manager->SetActivatedByCommandButton();
    ASSERT_TRUE(activate(form));
    EXPECT_EQ(locate.GetActiveField(), QStringLiteral("OBEC"));
    // The mark serves one activation only.
    ASSERT_TRUE(activate(&other));
    ASSERT_TRUE(activate(form));
    EXPECT_EQ(locate.GetActiveField(), QStringLiteral("ULICE"));
}

// A data source set after the form has loaded tells the form once that the manager's dataset
// is active or not, with the settings read and the records counted by then; the table name is
// asked for once.
TEST_F(ManagerCommands, ADataSourceSetAfterLoadingTellsItsActiveChangeOnce)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    SettingsStore::setBaseFolder(settings.path());
    PartnerFormSettings partnerForm(*table, form);
    TQELFormManager& config = partnerForm.config;
    config.SetUseRegistry(false);
    SettingsStore::openIniFile(QStringLiteral("MANAGER.INI"))
        ->writeString(QStringLiteral("FrmPartneri\\DuplicFields"), QStringLiteral("PARTNER"), QStringLiteral("OBEC|ULICE"));
    TStatusBar bar(form);
    const auto restore = qScopeGuard([&] {
        manager->OnActiveChange = nullptr;
        manager->OnGetTableName = nullptr;
        manager->SetDataSource(nullptr);
        manager->SetStatusBar(nullptr);
        SettingsStore::setBaseFolder(QString());
    });
    load([&] {
        manager->SetAvailableCommands({ciFirst, ciNext, ciDuplicate});
        manager->SetConfig(&config);
        manager->SetStatusBar(&bar);
        manager->SetCountRecords(true);
    });
    struct Told {
        DataSource* source;
        bool active;
        int records;
        QStringList duplicFields;
    };
    std::vector<Told> told;
    int tableNames = 0;
    manager->OnActiveChange = [&](QObject* Sender, DataSource* Source, bool Active) {
        EXPECT_EQ(Sender, manager);
        told.push_back({Source, Active, manager->RecordCount(), manager->DuplicFields});
    };
    manager->OnGetTableName = [&](QObject*, DataSet*, QString&) { ++tableNames; };

    struct Step {
        const char* name;
        std::function<void()> act;
        DataSource* source;
        bool active;
        int tableNames;
    };
    const Step steps[] = {
        {"an open table", [&] { table->open(); manager->SetDataSource(source.get()); }, source.get(), true, 1},
        {"no data source", [&] { manager->SetDataSource(nullptr); }, nullptr, false, 0},
        {"a closed table", [&] { table->close(); manager->SetDataSource(source.get()); }, source.get(), false, 0},
        {"the table opens", [&] { table->open(); }, source.get(), true, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        told.clear();
        tableNames = 0;
        manager->DuplicFields.clear();
        step.act();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].source, step.source);
        EXPECT_EQ(told[0].active, step.active);
        EXPECT_EQ(tableNames, step.tableNames);
        if (step.active) {
            EXPECT_EQ(told[0].records, 8);
            EXPECT_EQ(told[0].duplicFields, (QStringList{"OBEC", "ULICE"}));
            EXPECT_EQ(bar.Panels()[4].Text, QStringLiteral("8 záznamů "));
            EXPECT_EQ(manager->CommandsState()[ciDuplicate], 4);
        }
    }
}

TEST_F(ManagerCommands, ARefusedDataSourceChangeHoldsUntilAHandlerAllowsIt)
{
    useAllCommands();
    DataSource otherSource(table.get());
    bool allow = false;
    int asked = 0;
    manager->OnChangingDataSource = [&](QObject*, DataSource* Old, DataSource* New, bool& AllowChange) {
        ++asked;
        EXPECT_EQ(Old, manager->GetDataSource());
        EXPECT_EQ(New, &otherSource);
        AllowChange = allow;
    };
    manager->SetDataSource(&otherSource);
    EXPECT_EQ(manager->GetDataSource(), source.get());
    manager->OnChangingDataSource = [&](QObject*, DataSource*, DataSource*, bool&) { ++asked; };
    manager->SetDataSource(&otherSource);   // still refused: the flag stays False
    EXPECT_EQ(manager->GetDataSource(), source.get());
    allow = true;
    manager->OnChangingDataSource = [&](QObject*, DataSource*, DataSource*, bool& AllowChange) {
        ++asked;
        AllowChange = allow;
    };
    manager->SetDataSource(&otherSource);
    EXPECT_EQ(manager->GetDataSource(), &otherSource);
    EXPECT_EQ(asked, 3);
    manager->SetDataSource(nullptr);
}

TEST_F(ManagerCommands, FilterButtonRunsTheFilterDialogAndMarksTheFilterInForce)
{
    TQELDBCommandsAuto commands;
    auto* toolBar = new QWidget(form);
    toolBar->setGeometry(0, 0, 300, 30);
    TQELDBFilterDialog filterDialog;
    // The saved filters are kept under the Config's IniFileName.
    QTemporaryDir settings;
    SettingsStore::setBaseFolder(settings.path());
    auto* config = new TQELFormManager(form);
    config->SetIniFileName(QStringLiteral("Software\\Dromal\\Kelvor"));
    load([&] {
        manager->SetAvailableCommands({ciFilter, ciFirst, ciNext});
        manager->SetFilterDialog(&filterDialog);
        manager->SetConfig(config);
        manager->SetDataSource(source.get());
    });
    commands.SetButtons({nbFilter, nbFirst, nbNext});
    commands.SetToolBar(toolBar);
    manager->SetCommands(&commands);
    table->open();
    TQELSpeedButton* filter = commands.ButtonRegistry().Get(nbFilter);
    ASSERT_TRUE(filter->isEnabled());
    EXPECT_FALSE(filter->GetDown());
    EXPECT_EQ(manager->CommandsState()[ciFilter], 4);

    testsupport::ScriptedAnswers answers({QMessageBox::No});   // the new filter is not saved
    const bool shown = testsupport::onModal<TDlgFilter>(
        [](TDlgFilter* d) {
            EXPECT_TRUE(testsupport::onModal<TFilterEditDlg>(
                [](TFilterEditDlg* e) {
                    QTest::keyClicks(e->ExprEdit, QStringLiteral("~ID_PARTNER~ > 1"));
                    QTest::mouseClick(e->BtnOK, Qt::LeftButton);
                },
                [&] { QTest::keyClick(d->TV_Filter, Qt::Key_Insert); }));
            ASSERT_EQ(d->TV_Filter->topLevelItemCount(), 2);
            d->TV_Filter->setCurrentItem(d->TV_Filter->topLevelItem(1));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(filter, Qt::LeftButton); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(answers.texts(), QStringList{"Filtr není uložen. Uložit?"});
    EXPECT_EQ(table->GetFilter()->GetUserList(), QStringList{"(ID_PARTNER>1)"});
    table->first();
    EXPECT_EQ(table->fieldByName(QStringLiteral("ID_PARTNER")).asInteger(), 2);
    EXPECT_EQ(manager->CommandsState()[ciFilter], 28);   // enabled, down, checked
    EXPECT_TRUE(filter->GetDown());

    // An OnFilter handler takes the command: no dialog.
    int handled = 0;
    manager->OnFilter = [&](QObject*) { ++handled; };
    const bool again = testsupport::onModal<TDlgFilter>([](TDlgFilter* d) { d->reject(); },
                                                        [&] { manager->ExecuteCommand(ciFilter, false); });
    EXPECT_FALSE(again);
    EXPECT_EQ(handled, 1);
    SettingsStore::setBaseFolder(QString());
}

TEST_F(ManagerCommands, ChangingToTheDetailSourcePostsTheMasterRecordBeingEdited)
{
    useAllCommands();
    table->open();
    Table banks;
    banks.setDatabaseName(QStringLiteral("DestDB"));
    banks.setTableName(QStringLiteral("PARTNER_BANKA"));
    banks.setMasterSource(source.get());
    banks.setMasterFields(QStringLiteral("ID_PARTNER"));
    banks.open();
    DataSource bankSource(&banks);
    TQELTable other;
    other.setDatabaseName(QStringLiteral("DestDB"));
    other.SetTableName(QStringLiteral("PARTNER_KONTAKT"));
    other.open();
    DataSource otherSource(&other);
    Field& name = table->fieldByName(QStringLiteral("PARTNER_NAZEV"));

    // Not the detail: the edit goes on.
    goToPartner(2);
    manager->ExecuteCommand(ciEdit, false);
    name.setAsString(QStringLiteral("Biofarm Morava"));
    manager->SetDataSource(&otherSource);
    EXPECT_EQ(table->state(), dsEdit);
    // Back, then to the detail: an unchanged record is left as it is...
    manager->SetDataSource(source.get());
    table->cancel();
    manager->ExecuteCommand(ciEdit, false);
    manager->SetDataSource(&bankSource);
    EXPECT_EQ(table->state(), dsEdit);
    // ... a changed one is posted.
    manager->SetDataSource(source.get());
    name.setAsString(QStringLiteral("Biofarm Morava"));
    manager->SetDataSource(&bankSource);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(manager->GetDataSource(), &bankSource);
    table->close();
    table->open();
    goToPartner(2);
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), QStringLiteral("Biofarm Morava"));

    // A post that fails reaches the caller and the manager keeps its source.
    manager->SetDataSource(source.get());
    manager->ExecuteCommand(ciInsert, false);
    table->fieldByName(QStringLiteral("ID_PARTNER")).setValue(-5);
    EXPECT_THROW(manager->SetDataSource(&bankSource), std::exception);
    EXPECT_EQ(manager->GetDataSource(), source.get());
    EXPECT_EQ(table->state(), dsInsert);
    table->cancel();
}

namespace {

// A browser form whose tables' detail it shows itself.
class DetailOwner : public QObject {
    Q_OBJECT
public:
    std::vector<DataSet*> shown;
    bool fail = false;
    Q_INVOKABLE void ShowDetail(DataSet* D)
    {
        if (fail)
            throw Exception(QStringLiteral("Detail nelze otevřít"));
        shown.push_back(D);
    }
};

} // namespace

TEST_F(ManagerCommands, ShowDetailCallsTheDatasetOwnersShowDetailWithTheDataset)
{
    TQELDBCommandsAuto commands;
    auto* toolBar = new QWidget(form);
    toolBar->setGeometry(0, 0, 300, 30);
    DetailOwner owner;
    table->setParent(&owner);
    load([&] {
        manager->SetAvailableCommands({ciShowDetail, ciShowBrowser, ciFirst});
        manager->SetOwnerStatus(osBrowser);
        manager->SetDataSource(source.get());
    });
    commands.SetButtons({nbShowBrowser, nbShowDetail, nbFirst});
    commands.SetToolBar(toolBar);
    manager->SetCommands(&commands);
    table->open();
    EXPECT_EQ(manager->CommandsState()[ciShowBrowser] & csHidden, csHidden);   // a browser shows no browser
    TQELSpeedButton* detail = commands.ButtonRegistry().Get(nbShowDetail);
    ASSERT_TRUE(detail->isEnabled());
    int after = 0;
    manager->AfterCommand = [&](QObject*, TCommandIndex) { ++after; };
    QTest::mouseClick(detail, Qt::LeftButton);
    ASSERT_EQ(owner.shown.size(), 1u);
    EXPECT_EQ(owner.shown[0], table.get());
    EXPECT_EQ(after, 1);

    // A failing detail reaches the caller; AfterCommand does not fire.
    owner.fail = true;
    EXPECT_THROW(manager->ExecuteCommand(ciShowDetail, false), Exception);
    EXPECT_EQ(after, 1);

    // An owner without ShowDetail: nothing happens.
    QObject plainOwner;
    table->setParent(&plainOwner);
    manager->ExecuteCommand(ciShowDetail, false);
    EXPECT_EQ(owner.shown.size(), 1u);
    EXPECT_EQ(after, 2);
    table->setParent(nullptr);
}

#include "CommandsTest.moc"
