// TQELTable: filter text and index field list built from the parameters, the unique field,
// counted opens, the record count on an SQL database, the kept user lists.

#include "TablesFixture.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/Exception.h"

#include <QRegularExpression>

namespace {

using tables::TablesTest;

QList<int> ids(DataSet& ds)
{
    QList<int> out;
    for (ds.first(); !ds.eof() && !ds.isEmpty(); ds.next())
        out << ds.fieldByName("ID_PARTNER").asInteger();
    return out;
}

TEST_F(TablesTest, FilterTextComesFromBothLists)
{
    struct Case {
        QStringList params, user;
        const char* text;
        bool filtered;
    } cases[] = {
        {{"A=1", "B=2"}, {"C=3"}, "(A=1 and B=2) and (C=3)", true},
        {{}, {"C=3"}, "(C=3)", true},
        {{"A=1"}, {}, "(A=1)", true},
        {{}, {}, "", false},
    };
    for (const Case& c : cases) {
        TQELTable t;
        t.GetFilter()->Params() = c.params;
        t.GetFilter()->UserList() = c.user;
        t.GetFilter()->Changed = true;
        t.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
        t.ApplyParams();
        EXPECT_EQ(t.filterText(), c.text);
        EXPECT_EQ(t.filtered(), c.filtered);
        EXPECT_FALSE(t.GetFilter()->Changed);
    }
}

TEST_F(TablesTest, SortTextPutsMarkedItemsAfterTheUsersOnes)
{
    struct Case {
        QStringList params, user;
        const char* text;
    } cases[] = {
        {{"NAZEV", "\\ID_VARIANTA"}, {"CENA"}, "NAZEV;CENA;ID_VARIANTA"},
        {{"NAZEV", "\\ID_VARIANTA"}, {}, "NAZEV;ID_VARIANTA"},
        {{}, {"CENA", "CENA"}, "CENA"},
        {{"\\ID"}, {"A", "B"}, "A;B;ID"},
        // Empty fixed items add no separator.
        {{"", "PARTNER"}, {}, "PARTNER"},
        {{" ", "NAZEV", "\\", "\\ID"}, {"CENA"}, "NAZEV;CENA;ID"},
    };
    for (const Case& c : cases) {
        TQELTable t;
        t.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
        t.GetSort()->Params() = c.params;
        t.GetSort()->UserList() = c.user;
        t.GetSort()->Changed = true;
        t.ApplyParams();
        EXPECT_EQ(t.indexFieldNames(), c.text);
    }
}

TEST_F(TablesTest, UniqueFieldMakesTheOrderUnique)
{
    struct Case {
        const char* database;
        const char* table;
        const char* sort;
        TSortParams::TExtendedIndex mode;
        const char* unique;
        const char* expected;
    } cases[] = {
        // No index definitions: a view named by the prefix and the order needs nothing.
        {"TablesDBF", "VIEW_NAZEV", "nazev", TSortParams::eiAuto, "ID_NAZEV", "nazev"},
        {"TablesDBF", "PARTNER", "PARTNER", TSortParams::eiAuto, "ID_PARTNER", "PARTNER;ID_PARTNER"},
        // An index serves PARTNER, none serves POCET.
        {"TablesFB", "PARTNER", "PARTNER", TSortParams::eiAuto, "ID_PARTNER", "PARTNER"},
        {"TablesFB", "PARTNER", "POCET", TSortParams::eiAuto, "ID_PARTNER", "POCET;ID_PARTNER"},
        {"TablesFB", "PARTNER", "ID_PARTNER", TSortParams::eiForced, "ID_PARTNER", "ID_PARTNER"},
        {"TablesFB", "PARTNER", "POCET", TSortParams::eiDisabled, "ID_PARTNER", "POCET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.sort);
        TQELTable t;
        t.setDatabaseName(c.database);
        t.SetTableName(c.table);
        t.ViewPrefix = "VIEW_";
        t.GetSort()->SetUniqueField(c.unique);
        t.GetSort()->InitExtendedIndex(c.mode);
        t.GetSort()->UserList() = QStringList{c.sort};
        t.GetSort()->Changed = true;
        t.ApplyParams();
        EXPECT_EQ(t.indexFieldNames(), c.expected);
        t.open();   // the order is one the table can read
        EXPECT_FALSE(t.isEmpty());
    }
    TQELTable t;
    t.setDatabaseName("TablesFB");
    t.SetTableName("PARTNER");
    EXPECT_THROW(
        {
            try {
                t.GetSort()->SetExtendedIndex(TSortParams::eiForced);
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), "Property UniqueField is empty");
                throw;
            }
        },
        Exception);
}

TEST_F(TablesTest, PublishedIndexFieldNamesIsReadOnly)
{
    TQELTable t;
    t.setDatabaseName("TablesFB");
    t.SetTableName("PARTNER");
    try {
        t.SetIndexFieldNames("PARTNER");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Read-only property");
    }
    t.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
    t.GetSort()->Params() = QStringList{"PARTNER"};
    t.GetSort()->Changed = true;
    t.ApplyParams();
    EXPECT_EQ(t.indexFieldNames(), "PARTNER");
}

TEST_F(TablesTest, CountedOpensAreSharedByTheirUsers)
{
    TQELTable t;
    t.setDatabaseName("TablesFB");
    t.SetTableName("PARTNER");
    QList<int> fired;
    t.OnAfterCountedOpen = [&fired](DataSet*, int count) { fired << count; };
    t.OpenCounted();
    t.OpenCounted();
    t.CloseCounted();
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.OpenCount(), 1);
    t.OpenCounted();
    EXPECT_EQ(fired, QList<int>({1, 2, 2}));
    // Two users close and reopen the shared table: the outstanding opens come back.
    EXPECT_EQ(CountedOpenClose(&t, false, 1), 2);
    EXPECT_EQ(CountedOpenClose(&t, false, 1), 1);
    EXPECT_FALSE(t.active());
    CountedOpenClose(&t, true, 1);
    CountedOpenClose(&t, true, 1);
    EXPECT_EQ(t.OpenCount(), 2);
    t.close();
    EXPECT_EQ(t.OpenCount(), 0);
    fired.clear();
    EXPECT_EQ(CountedOpenClose(&t, true, 3), 2);
    EXPECT_EQ(fired, QList<int>({1, 2, 3}));
}

TEST_F(TablesTest, FilterAndSortAppliedAndReapplied)
{
    TQELTable t;
    t.setDatabaseName("TablesFB");
    t.SetTableName("PARTNER");
    t.GetSort()->SetUniqueField("ID_PARTNER");
    t.GetFilter()->Params() = QStringList{"ID_PREDEK=-3"};
    t.GetFilter()->Changed = true;
    t.GetSort()->UserList() = QStringList{"PARTNER"};
    t.GetSort()->Changed = true;
    t.open();
    EXPECT_EQ(ids(t), QList<int>({1, 2, 3, 5, 6, 7}));   // PARTNER order, Nováček filtered out
    t.GetFilter()->SetUserList({"PARTNER >= 'N'"});
    EXPECT_EQ(ids(t), QList<int>({5, 6, 7}));
    t.GetSort()->SetUserList({"POCET"});
    EXPECT_EQ(t.indexFieldNames(), "POCET;ID_PARTNER");
    EXPECT_EQ(ids(t), QList<int>({5, 6, 7}));
    t.GetFilter()->SetActive(false);
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 8);
    t.GetFilter()->SetActive(true);
    EXPECT_EQ(t.recordCount(), 3);
    // An item that would reach past its own parentheses is refused; the filter stays.
    EXPECT_THROW(t.GetFilter()->SetUserList({"1=1) or (1=1"}), EDatabaseError);
    EXPECT_EQ(t.GetFilter()->GetUserList(), QStringList({"PARTNER >= 'N'"}));
    EXPECT_EQ(t.recordCount(), 3);
}

// A sort on a field the table lacks is refused, and the table keeps the order it had: it
// still reads and reopens.
TEST_F(TablesTest, FailedSortKeepsThePreviousOrder)
{
    for (const char* database : {"TablesFB", "TablesDBF"}) {
        SCOPED_TRACE(database);
        TQELTable t;
        t.setDatabaseName(database);
        t.SetTableName("PARTNER");
        t.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
        t.GetFilter()->Params() = QStringList{"ID_PREDEK = -3"};
        t.GetFilter()->Changed = true;
        t.GetSort()->UserList() = QStringList{"POCET", "ID_PARTNER"};
        t.GetSort()->Changed = true;
        t.open();
        const QList<int> order = ids(t);
        try {
            t.GetSort()->SetUserList({"NO_SUCH"});
            FAIL();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains("NO_SUCH")) << e.what();
        }
        EXPECT_EQ(t.GetSort()->GetUserList(), QStringList({"POCET", "ID_PARTNER"}));
        EXPECT_EQ(t.indexFieldNames(), "POCET;ID_PARTNER");
        EXPECT_EQ(ids(t), order);
        t.close();
        t.open();
        EXPECT_EQ(ids(t), order);
        t.GetSort()->SetUserList({"PARTNER"});   // a good one still applies
        EXPECT_EQ(ids(t), QList<int>({1, 2, 3, 5, 6, 7}));
    }
}

TEST_F(TablesTest, AssignCopiesListsAndSettings)
{
    TQELTable source;
    source.setDatabaseName("TablesFB");
    source.SetTableName("PARTNER");
    source.GetFilter()->SetParams({"ID_PREDEK = -3"});
    source.GetFilter()->SetUserList({"ID_PARTNER >= 5"});
    source.GetFilter()->SetOptions(foCaseInsensitive);
    source.GetSort()->SetUniqueField("ID_PARTNER");
    source.GetSort()->SetExtendedIndex(TSortParams::eiForced);
    source.GetSort()->SetUserList({"POCET"});

    TQELTable target;
    target.setDatabaseName("TablesFB");
    target.SetTableName("PARTNER");
    target.open();
    target.GetFilter()->Assign(*source.GetFilter());
    target.GetSort()->Assign(*source.GetSort());
    EXPECT_EQ(target.GetFilter()->GetParams(), QStringList({"ID_PREDEK = -3"}));
    EXPECT_EQ(target.GetFilter()->GetUserList(), QStringList({"ID_PARTNER >= 5"}));
    EXPECT_EQ(target.GetFilter()->GetOptions(), TFilterOptions(foCaseInsensitive));
    EXPECT_EQ(target.GetSort()->GetUniqueField(), "ID_PARTNER");
    EXPECT_EQ(target.GetSort()->GetExtendedIndex(), TSortParams::eiForced);
    EXPECT_EQ(target.indexFieldNames(), "POCET;ID_PARTNER");
    EXPECT_EQ(target.recordCount(), 3);
}

// Assign leaves a sort object that later applies work with, or none of the change.
TEST_F(TablesTest, SortAssignIsWholeOrNothing)
{
    TQELTable target;
    target.setDatabaseName("TablesFB");
    target.SetTableName("PARTNER");
    target.GetSort()->SetUniqueField("ID_PARTNER");
    target.GetSort()->SetExtendedIndex(TSortParams::eiForced);
    target.GetSort()->SetUserList({"POCET"});
    target.open();

    TQELTable plain;   // no unique field, nothing appended
    plain.GetSort()->SetExtendedIndex(TSortParams::eiDisabled);
    plain.GetSort()->UserList() = QStringList{"PARTNER"};
    target.GetSort()->Assign(*plain.GetSort());
    EXPECT_EQ(target.GetSort()->GetExtendedIndex(), TSortParams::eiDisabled);
    EXPECT_EQ(target.GetSort()->GetUniqueField(), "");
    EXPECT_EQ(target.indexFieldNames(), "PARTNER");
    target.GetSort()->SetUserList({"DATUM"});
    EXPECT_EQ(target.indexFieldNames(), "DATUM");

    // A source whose order the table cannot read changes nothing.
    TQELTable bad;
    bad.GetSort()->SetUniqueField("NO_SUCH");
    bad.GetSort()->SetExtendedIndex(TSortParams::eiForced);
    bad.GetSort()->UserList() = QStringList{"PARTNER"};
    target.GetSort()->SetUniqueField("ID_PARTNER");
    target.GetSort()->SetExtendedIndex(TSortParams::eiForced);
    EXPECT_THROW(target.GetSort()->Assign(*bad.GetSort()), EDatabaseError);
    EXPECT_EQ(target.GetSort()->GetExtendedIndex(), TSortParams::eiForced);
    EXPECT_EQ(target.GetSort()->GetUniqueField(), "ID_PARTNER");
    EXPECT_EQ(target.GetSort()->GetUserList(), QStringList({"DATUM"}));
    EXPECT_EQ(target.indexFieldNames(), "DATUM;ID_PARTNER");
    EXPECT_TRUE(target.active());
    EXPECT_EQ(ids(target).size(), 8);
}

TEST_F(TablesTest, RecordCountOnAnSqlDatabaseHeedsMasterFilterAndRange)
{
    Query master;
    master.setDatabaseName("TablesFB");
    DataSource source(&master);
    struct Case {
        const char* masterSql;
        const char* masterFields;
        const char* filter;
        const char* range;
        qint64 count;
    } cases[] = {
        {"select ID_PREDEK from PARTNER where ID_PARTNER = 1", "ID_PREDEK", "", "", 6},
        {"select ID_PREDEK from PARTNER where ID_PARTNER = 8", "ID_PREDEK", "", "", 1},   // is null
        {"select ID_PREDEK from PARTNER where ID_PARTNER = 1", "ID_PREDEK", "POCET > 0", "", 2},
        {"select ID_PREDEK from PARTNER where ID_PARTNER = 1", "ID_PREDEK", "", "(PARTNER>='Nov' and PARTNER<'Now')", 1},
        // A text value with a quote is bound, not pasted.
        {"select PARTNER from PARTNER where ID_PARTNER = 6", "PARTNER", "", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masterSql);
        master.close();
        master.setSql(c.masterSql);
        master.open();
        TQELTable t;
        t.setDatabaseName("TablesFB");
        t.SetTableName("PARTNER");
        t.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
        t.setMasterSource(&source);
        t.setMasterFields(c.masterFields);
        if (*c.filter) {
            t.GetFilter()->Params() = QStringList{c.filter};
            t.GetFilter()->Changed = true;
        }
        t.GetFilter()->RangeCondition = c.range;
        t.open();
        EXPECT_EQ(t.recordCount(), c.count);
    }
}

TEST_F(TablesTest, UserListsAreKeptBetweenRuns)
{
    auto ini = SettingsStore::openIniFile("tables.ini");
    // The same table of the same form in each run.
    const auto load = [](TQELTable& t) {
        t.BeginLoading();
        t.setDatabaseName("TablesFB");
        t.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
        t.SaveDataSet = true;
        t.SetTableName("PARTNER");
        t.Loaded();
    };
    {
        QObject owner;
        owner.setObjectName("FormLookup");
        TQELTable t(&owner);
        load(t);
        t.GetFilter()->UserList() = QStringList{"ID_PARTNER in (1,2)", "PARTNER <> 'a,b'"};
        t.GetSort()->UserList() = QStringList{"PARTNER"};
        t.SaveUserLists(ini.get());
    }
    EXPECT_EQ(ini->readString("FormLookup\\Filter", "PARTNER", ""), "ID_PARTNER in (1,2),PARTNER <> 'a,b'");
    QObject owner;
    owner.setObjectName("FormLookup");
    TQELTable t(&owner);
    load(t);
    t.LoadUserLists(ini.get());
    EXPECT_EQ(t.GetFilter()->GetUserList(), QStringList({"ID_PARTNER in (1,2)", "PARTNER <> 'a,b'"}));
    EXPECT_TRUE(t.GetFilter()->Changed);
    t.GetSort()->UserList().clear();
    t.GetFilter()->UserList().clear();
    t.SaveUserLists(ini.get());
    EXPECT_FALSE(ini->valueExists("FormLookup\\Filter", "PARTNER"));
    try {
        t.SetUseConfig(true);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "No Config connected");
    }
}

TEST_F(TablesTest, OrderFieldsPutTheIndexFieldsFirst)
{
    TQELTable t;
    t.setDatabaseName("TablesFB");
    t.SetTableName("PARTNER");
    t.SetIndexName("PARTNER_IX");
    t.SetOrderFields(true);
    t.open();
    EXPECT_EQ(t.field(0)->fieldName(), "PARTNER");
    EXPECT_EQ(t.field(1)->fieldName(), "ID_PARTNER");
    EXPECT_EQ(t.fieldByName("PARTNER").fieldNo(), 2);   // the column stays
    EXPECT_EQ(t.fieldByName("PARTNER").asString(), "Adam");
    t.SetOrderFields(false);
    EXPECT_EQ(t.field(0)->fieldName(), "ID_PARTNER");
}

TEST_F(TablesTest, OrderFieldsFollowTheSortParametersAtEveryOpen)
{
    TQELTable t;
    t.setDatabaseName("TablesFB");
    t.SetTableName("PARTNER");
    t.GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
    t.GetSort()->Params() = QStringList{"POCET", "\\PARTNER"};
    t.GetSort()->Changed = true;
    t.SetOrderFields(true);
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        t.open();
        EXPECT_EQ(t.fieldNames().mid(0, 3), QStringList({"POCET", "PARTNER", "ID_PARTNER"}));
        t.close();
    }
    t.GetSort()->SetUserList({"DATUM"});
    t.open();
    EXPECT_EQ(t.fieldNames().mid(0, 4), QStringList({"POCET", "DATUM", "PARTNER", "ID_PARTNER"}));
}

TEST_F(TablesTest, SharedCursorReadsTheSourcesRows)
{
    Query source;
    source.setDatabaseName("TablesFB");
    source.setSql("select * from PARTNER where ID_PREDEK = 5");
    source.open();
    TQELTable t;
    t.setDatabaseName("TablesFB");
    t.SetTableName("PARTNER");
    t.ShareCursor(&source);
    ASSERT_NE(t.SharedHandle(), nullptr);
    t.open();
    EXPECT_EQ(ids(t), QList<int>({4}));
    t.close();
    EXPECT_EQ(t.SharedHandle(), nullptr);
    t.open();
    EXPECT_EQ(t.recordCount(), 8);
}

TEST_F(TablesTest, UniqueIndexFieldsAndOrderFields)
{
    TQELTable t;
    t.setDatabaseName("TablesFB");
    t.SetTableName("PARTNER");
    EXPECT_EQ(GetUniqueIndexFields(&t), "ID_PARTNER");
    t.SetTableName("NOKEY");
    EXPECT_EQ(GetUniqueIndexFields(&t), "");
    EXPECT_EQ(GetUniqueIndexFields(nullptr), "");
    t.SetTableName("PARTNER");
    t.SetIndexName("PARTNER_IX");
    QStringList list{"stale"};
    GetOrderByFields(&t, list);
    EXPECT_EQ(list, QStringList({"PARTNER"}));
}

} // namespace
