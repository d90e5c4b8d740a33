// The program options store on the table NASTAVENI of a Kelvor test database (made from
// schema/kelvor.sql): personal and shared rows, sharing one text between ini files, saving
// only what changed, and database errors reported to the caller.

#include "foundation/QEL_DB_Options.h"
#include "foundation/QEL_System.h"
#include "platform/Exception.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture keeps one database copy for the whole suite and gives each test a fresh store on an
// emptied NASTAVENI. The check connection is separate from the store's own connection; tests use
// it to seed rows and to read back what the store committed.
class OptionStoreTest : public ::testing::Test {
protected:
    // Runs once for the suite. dir and path are static heap objects, so the database copy lives
    // across every test and goes away only in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        // QTemporaryDir removes its directory, together with the database file inside it, when it
        // is deleted in TearDownTestSuite.
        dir = new QTemporaryDir;
        path = new QString(dir->filePath(QStringLiteral("kelvor.fdb")));
        ASSERT_TRUE(testsupport::copyKelvorDatabase(*path));
        // Writes of the options text named "Chyba" are refused by the database.
        ASSERT_TRUE(testsupport::runIsql(*path, QStringLiteral(
            "create exception E_ODMITNUTO 'zápis odmítnut';\n"
            "set term ^ ;\n"
            "create trigger TRG_TEST_NASTAVENI for NASTAVENI active before insert or update position 10 as\n"
            "begin\n"
            "  if (new.NAZEV = 'Chyba') then exception E_ODMITNUTO;\n"
            "end^\n"
            "set term ; ^\n"), false));
    }
    // path is deleted before dir; deleting dir removes the directory and the database copy.
    static void TearDownTestSuite()
    {
        delete path;
        delete dir;
    }

    // Every test starts from an empty NASTAVENI and a store whose UserIdent is novak. Personal
    // rows written by the store therefore carry IDENTIFIKACE novak, as the expected rows below
    // show.
    void SetUp() override
    {
        fb::ConnectParams params;
        params.database = *path;
        check = std::make_unique<fb::Connection>(params);
        // The delete is committed before the store connects, so the store never sees rows left by
        // an earlier test.
        check->executeImmediate(QStringLiteral("delete from NASTAVENI"));
        check->commit();
        store = std::make_unique<TOptionStore>();
        store->UserIdent = QStringLiteral("novak");
        store->Connect(params);
        // TOptionIniFile::Create and TMultiIniList take no store argument and go through
        // GetOptionStore. This check makes sure the fixture's store is the registered one before
        // any test relies on it.
        ASSERT_EQ(GetOptionStore(), store.get());
    }
    void TearDown() override
    {
        // The store is released first, so it saves any lists still open while its connection
        // exists. The exception handler is then cleared, so a lambda that captured a local of one
        // test is never called after that test ends.
        store.reset();
        SetApplicationExceptionHandler(nullptr);
    }

    // The rows of NASTAVENI as "SKUPINA|NAZEV|IDENTIFIKACE|PARAMETRY", in key order.
    QStringList rows()
    {
        // coalesce shows a null IDENTIFIKACE as <null>, which tells a shared row apart from a
        // personal one in the expected strings.
        auto s = check->prepare(QStringLiteral(
            "select SKUPINA, NAZEV, coalesce(IDENTIFIKACE, '<null>'), PARAMETRY from NASTAVENI order by ID_NASTAVENI"));
        s->execute();
        QStringList out;
        while (s->fetch())
            out << QStringList{s->value(0).toString(), s->value(1).toString(), s->value(2).toString(),
                               s->value(3).toString()}
                       .join(u'|');
        // The read is committed here, so each call to rows() runs in its own transaction.
        check->commit();
        return out;
    }
    // The row is seeded through the check connection and committed at once. A null QVariant for
    // ident stores SQL null, which makes the row shared.
    void insertRow(const QString& group, const QString& name, const QVariant& ident, const QString& text)
    {
        auto s = check->prepare(
            QStringLiteral("insert into NASTAVENI (SKUPINA, NAZEV, IDENTIFIKACE, PARAMETRY) values (?, ?, ?, ?)"));
        s->setParam(0, group);
        s->setParam(1, name);
        s->setParam(2, ident);
        s->setParam(3, text);
        s->execute();
        check->commit();
    }

    static QTemporaryDir* dir;
    static QString* path;
    std::unique_ptr<fb::Connection> check;
    std::unique_ptr<TOptionStore> store;
};

QTemporaryDir* OptionStoreTest::dir = nullptr;
QString* OptionStoreTest::path = nullptr;

// No fixture here, so no store is registered. Both ways of opening an ini file return nullptr,
// while TMultiIniList throws an Exception instead.
TEST(OptionStoreMissing, NothingOpensWithoutAStore)
{
    ASSERT_EQ(GetOptionStore(), nullptr);
    EXPECT_EQ(TOptionIniFile::Create(QStringLiteral("Desktop"), true, QStringLiteral("Forms")), nullptr);
    EXPECT_EQ(CreateOptionIniFile(nullptr, QString(), QStringLiteral("Forms")), nullptr);
    try {
        TMultiIniList list(QStringLiteral("Desktop"), true, QStringLiteral("Forms"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Není přístup k nastavení programu Kelvor!"));
    }
}

// No row for novak exists, so the personal open falls back to the shared row, whose IDENTIFIKACE
// is null. Left=10 is read from it, and the write of 20 is saved back into that same row. The row
// of user jiny is neither read nor changed.
TEST_F(OptionStoreTest, PersonalListWithoutItsRowReadsAndUpdatesTheSharedRow)
{
    insertRow(QStringLiteral("Desktop"), QStringLiteral("Forms"), QVariant(), QStringLiteral("[Okno]\r\nLeft=10\r\n"));
    insertRow(QStringLiteral("Desktop"), QStringLiteral("Forms"), QStringLiteral("jiny"),
              QStringLiteral("[Okno]\r\nLeft=99\r\n"));
    {
        // An empty group name becomes the store's default group; fileName shows it as
        // Desktop;Forms.
        auto ini = CreateOptionIniFile(store.get(), QString(), QStringLiteral("Forms"));
        ASSERT_NE(ini, nullptr);
        EXPECT_EQ(ini->fileName(), QStringLiteral("Desktop;Forms"));
        EXPECT_EQ(ini->readInteger(QStringLiteral("Okno"), QStringLiteral("Left"), 0), 10);
        // updateFile is not called. The new value reaches the table when ini is destroyed at the
        // closing brace.
        ini->writeInteger(QStringLiteral("Okno"), QStringLiteral("Left"), 20);
    }
    EXPECT_EQ(rows(), (QStringList{"Desktop|Forms|<null>|[Okno]\r\nLeft=20\r\n", "Desktop|Forms|jiny|[Okno]\r\nLeft=99\r\n"}));
}

// Neither a personal nor a shared row exists. The first updateFile inserts a row with ident novak;
// the second updates that same row, so the table still has one row, with the new key Mřížka
// appended after Šířka. writeBool stores true as 1. Setting DefaultGroup changes the group used
// when the group name is empty.
TEST_F(OptionStoreTest, PersonalListWithNeitherRowInsertsItsRowThenUpdatesIt)
{
    store->DefaultGroup = QStringLiteral("Zintor");
    auto ini = CreateOptionIniFile(store.get(), QString(), QStringLiteral("Forms"));
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->fileName(), QStringLiteral("Zintor;Forms"));
    ini->writeString(QStringLiteral("Mřížka"), QStringLiteral("Šířka"), QStringLiteral("120"));
    ini->updateFile();
    EXPECT_EQ(rows(), (QStringList{"Zintor|Forms|novak|[Mřížka]\r\nŠířka=120\r\n"}));
    ini->writeBool(QStringLiteral("Mřížka"), QStringLiteral("Mřížka"), true);
    ini->updateFile();
    EXPECT_EQ(rows(), (QStringList{"Zintor|Forms|novak|[Mřížka]\r\nŠířka=120\r\nMřížka=1\r\n"}));
}

// Passing false to TOptionIniFile::Create opens the shared text. Its row gets a null IDENTIFIKACE,
// and backslashes in the value are stored as written.
TEST_F(OptionStoreTest, SharedListSavesTheSharedRow)
{
    {
        auto ini = TOptionIniFile::Create(QStringLiteral("Brevan"), false, QStringLiteral("Cesty"));
        ASSERT_NE(ini, nullptr);
        ini->writeString(QStringLiteral("Config"), QStringLiteral("DataPathFB"), QStringLiteral("C:\\Data\\KELVOR.FDB"));
    }
    EXPECT_EQ(rows(), (QStringList{"Brevan|Cesty|<null>|[Config]\r\nDataPathFB=C:\\Data\\KELVOR.FDB\r\n"}));
}

// Reading alone does not mark the list as changed. updateFile and the final release therefore
// write nothing, and the text put in by check survives.
TEST_F(OptionStoreTest, UnchangedListWritesNothing)
{
    insertRow(QStringLiteral("Desktop"), QStringLiteral("Forms"), QStringLiteral("novak"), QStringLiteral("[A]\r\nx=1\r\n"));
    auto ini = CreateOptionIniFile(store.get(), QStringLiteral("Desktop"), QStringLiteral("Forms"));
    EXPECT_EQ(ini->readString(QStringLiteral("A"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    // Changed behind the list's back: an unchanged list must not write its old text over it.
    check->executeImmediate(QStringLiteral("update NASTAVENI set PARAMETRY = 'jinde'"));
    check->commit();
    ini->updateFile();
    ini.reset();
    EXPECT_EQ(rows(), (QStringList{"Desktop|Forms|novak|jinde"}));
}

// Group and name are matched without regard to case, so both calls return one list and
// store->Lists holds a single entry. A change made through first is seen at once through second,
// and section and key lookups also ignore case.
TEST_F(OptionStoreTest, TwoIniFilesOfOneTextShareTheirChanges)
{
    auto first = CreateOptionIniFile(store.get(), QStringLiteral("Desktop"), QStringLiteral("Forms"));
    auto second = CreateOptionIniFile(store.get(), QStringLiteral("DESKTOP"), QStringLiteral("forms"));
    ASSERT_EQ(first->List(), second->List());
    EXPECT_EQ(store->Lists.size(), 1);
    first->writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_EQ(second->readString(QStringLiteral("a"), QStringLiteral("X"), QString()), QStringLiteral("1"));
    auto shared = TOptionIniFile::Create(QStringLiteral("Desktop"), false, QStringLiteral("Forms"));
    EXPECT_NE(shared->List(), first->List());   // the shared row is another text
    // The shared list was never written to, so releasing it adds no row. first still shares its
    // list with second, so releasing first saves nothing yet.
    shared.reset();
    first.reset();
    EXPECT_TRUE(rows().isEmpty());   // saved when the last user lets go
    second.reset();
    EXPECT_EQ(rows(), (QStringList{"Desktop|Forms|novak|[A]\r\nx=1\r\n"}));
    // After the last release the list is removed from store->Lists.
    EXPECT_TRUE(store->Lists.isEmpty());
}

// Sections come back in the order of the text. The comment line stays in the text through the
// later save. readSectionValues gives key=value pairs without the spaces around b2. Deleting b1
// removes only its line; erasing A removes the section and the blank line that came before it.
TEST_F(OptionStoreTest, SectionsAndKeysThroughTheIniInterface)
{
    insertRow(QStringLiteral("Desktop"), QStringLiteral("Forms"), QStringLiteral("novak"),
              QStringLiteral("[B]\r\n; poznámka\r\nb1=1\r\n b2 =2\r\n\r\n[A]\r\n  a=1\r\nb=2\r\n"));
    auto ini = CreateOptionIniFile(store.get(), QString(), QStringLiteral("Forms"));
    EXPECT_EQ(ini->readSections(), (QStringList{"B", "A"}));
    EXPECT_EQ(ini->readSection(QStringLiteral("B")), (QStringList{"b1", " b2 "}));
    EXPECT_EQ(ini->readSectionValues(QStringLiteral("B")), (QStringList{"b1=1", "b2=2"}));
    EXPECT_EQ(ini->readSection(QStringLiteral("A")), (QStringList{"a", "b"}));   // first line indented
    EXPECT_EQ(ini->readString(QStringLiteral("B"), QStringLiteral("missing"), QStringLiteral("def")), QStringLiteral("def"));
    ini->deleteKey(QStringLiteral("B"), QStringLiteral("b1"));
    ini->eraseSection(QStringLiteral("A"));
    ini->writeString(QStringLiteral("B"), QStringLiteral("b3"), QString());   // empty: nothing written
    ini->updateFile();
    EXPECT_EQ(rows(), (QStringList{"Desktop|Forms|novak|[B]\r\n; poznámka\r\n b2 =2\r\n"}));
}

// With ReadOnly set, writes still go into the list in memory, but updateFile leaves the table
// empty. With Enabled false, an existing personal row is not loaded, so the read returns the
// default none.
TEST_F(OptionStoreTest, ReadOnlyOrDisabledStoreWritesNothing)
{
    store->ReadOnly = true;
    auto ini = CreateOptionIniFile(store.get(), QString(), QStringLiteral("Forms"));
    ini->writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    ini->updateFile();
    EXPECT_TRUE(rows().isEmpty());
    ini.reset();

    insertRow(QStringLiteral("Desktop"), QStringLiteral("Forms"), QStringLiteral("novak"), QStringLiteral("[A]\r\nx=1\r\n"));
    store->Enabled = false;
    auto disabled = CreateOptionIniFile(store.get(), QString(), QStringLiteral("Forms"));
    EXPECT_EQ(disabled->readString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("none")), QStringLiteral("none"));
}

// The suite's trigger refuses any row named Chyba. updateFile throws EDatabaseError carrying the
// trigger's message. The list stays unsaved, the value stays readable, and no row is written.
// Afterwards the store still saves another list normally.
TEST_F(OptionStoreTest, DatabaseErrorOnSaveIsReportedAndTheTextKept)
{
    QStringList reported;
    // The handler collects messages so the test can count them. It captures a local by reference,
    // which is why TearDown clears it.
    SetApplicationExceptionHandler([&reported](const std::exception& e) { reported << QString::fromUtf8(e.what()); });
    auto ini = CreateOptionIniFile(store.get(), QString(), QStringLiteral("Chyba"));
    ini->writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    try {
        ini->updateFile();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zápis odmítnut"))) << e.what();
    }
    EXPECT_FALSE(ini->List()->IsSaved());
    EXPECT_EQ(ini->readString(QStringLiteral("A"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    EXPECT_TRUE(rows().isEmpty());

    // The store still works after the rollback.
    auto other = CreateOptionIniFile(store.get(), QString(), QStringLiteral("Jine"));
    other->writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    other->updateFile();
    EXPECT_EQ(rows(), (QStringList{"Desktop|Jine|novak|[A]\r\ny=2\r\n"}));

    // The last user's release cannot throw: the error goes to the application.
    ini.reset();
    // Releasing the last holder of the Chyba list tries to save it again. That attempt fails, and
    // the error is reported exactly once through the handler instead of being thrown.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("zápis odmítnut")));
}

TEST_F(OptionStoreTest, DatabaseErrorOnLoadIsReported)
{
    // Renaming SKUPINA makes loading through the store fail. The column is renamed back at the end
    // of the test, so later tests see the original table; only EXPECT checks run in between, and
    // they do not stop the test early.
    check->executeImmediate(QStringLiteral("alter table NASTAVENI alter column SKUPINA to SKUPINA_X"));
    check->commit();
    fb::ConnectParams params;
    params.database = *path;
    store.reset();
    TOptionStore broken;
    broken.Enabled = false;   // nothing prepared at connection
    broken.Connect(params);
    broken.Enabled = true;
    // The failed open throws and leaves no half-made list behind in Lists.
    EXPECT_THROW(CreateOptionIniFile(&broken, QString(), QStringLiteral("Forms")), EDatabaseError);
    EXPECT_TRUE(broken.Lists.isEmpty());
    check->executeImmediate(QStringLiteral("alter table NASTAVENI alter column SKUPINA_X to SKUPINA"));
    check->commit();
}

// Destroying the store saves the lists that are still open, so the row is there while ini is still
// alive.
TEST_F(OptionStoreTest, ClosingTheStoreSavesTheOpenLists)
{
    auto ini = CreateOptionIniFile(store.get(), QString(), QStringLiteral("Forms"));
    ini->writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    store.reset();
    EXPECT_EQ(rows(), (QStringList{"Desktop|Forms|novak|[A]\r\nx=1\r\n"}));
    ini.reset();   // no store any more: nothing to do
}

} // namespace
