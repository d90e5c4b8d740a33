// SELECT texts taken apart (column sources, ORDER BY positions, FROM tables, ORDER BY fields)
// and counted open and close of a dataset shared by several users.

#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Utilities.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "support/TestSupport.h"

#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks, case by case, how the library reads a SELECT text: which expression stands behind a
// result column, which ORDER BY position replaces a column name, which tables follow FROM and
// which fields follow ORDER BY. It also checks how a dataset's table name and a field's SQL
// expression depend on the kind of dataset. The second half creates a one-table database file once
// per suite and drives CountedOpenClose on a query that counts its opens. That lets several users
// share one open dataset, and only the close that takes the count to zero closes it.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// One parameter row shared by three suites: sql is the SELECT text, name is the column or ORDER BY
// item asked about (TableNames ignores it), and expected is the exact text the routine must
// return.
struct TextCase {
    const char* sql;
    const char* name;
    const char* expected;
};

class SelectFieldSource : public ::testing::TestWithParam<TextCase> {};

TEST_P(SelectFieldSource, FindsTheExpressionBehindAColumn)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(GetSelectFieldSource(u8(c.name), u8(c.sql)), u8(c.expected)) << c.sql << " / " << c.name;
}

// Per the rows, a name is matched without case and stands for the expression before AS, unless
// that expression is an aggregate, in which case the alias itself comes back. A bare name matches
// a qualified column by its part after the dot, and CRLF breaks count as blanks. A name not in the
// select list, or seen only after FROM, comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Selects, SelectFieldSource,
    ::testing::Values(
        TextCase{"select P.NAZEV as JMENO, P.CENA from CENIK P", "JMENO", "P.NAZEV"},   // aliased column
        TextCase{"select P.NAZEV as JMENO from CENIK P", "jmeno", "P.NAZEV"},
        TextCase{"select sum(C.CENA) as SUMA from CENIK C", "SUMA", "SUMA"},          // aggregate: the alias
        TextCase{"select count(*) AS POCET from T", "POCET", "POCET"},
        TextCase{"select P.NAZEV, P.CENA from CENIK P", "CENA", "P.CENA"},            // qualified only
        TextCase{"select P.NAZEV,\r\nP.CENA\r\nfrom CENIK P\r\nwhere P.CENA > 0", "CENA", "P.CENA"},
        TextCase{"select NAZEV from CENIK", "NAZEV", "NAZEV"},
        TextCase{"select NAZEV from CENIK", "XYZ", "XYZ"},                            // nowhere
        TextCase{"select A from T X where X.NAZEV = 1", "NAZEV", "NAZEV"},            // behind FROM: not a column
        TextCase{"select distinct P.ID as ID from PARTNER P", "ID", "P.ID"},
        TextCase{"select A as B", "B", "A"}));                                          // no FROM

class OrderByPosition : public ::testing::TestWithParam<TextCase> {};

TEST_P(OrderByPosition, CountsTheWordsOfTheSelectList)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(GetOrderByPosition(u8(c.name), u8(c.sql)), u8(c.expected)) << c.sql << " / " << c.name;
}

// Only the name is replaced, so a trailing " desc" or "," stays, as "CENA desc," gives "2 desc,".
// Words are counted after "distinct", so "P.ID, sum(C.CENA) as SUMA" puts SUMA at word 4. An empty
// result means no position: the name is unknown or empty, is unqualified, or aliases a
// non-aggregate. The DESCRIPTION rows show that "desc" inside a name is not taken as the suffix.
INSTANTIATE_TEST_SUITE_P(
    Selects, OrderByPosition,
    ::testing::Values(TextCase{"select P.NAZEV, P.CENA from CENIK P", "CENA desc", "2 desc"},
                      TextCase{"select P.NAZEV, P.CENA from CENIK P", "cena,", "2,"},
                      TextCase{"select P.NAZEV, P.CENA from CENIK P", "CENA desc,", "2 desc,"},
                      TextCase{"select P.NAZEV, P.CENA from CENIK P", "XYZ", ""},
                      TextCase{"select NAZEV from CENIK", "NAZEV", ""},               // no word before it
                      TextCase{"select P.ID, sum(C.CENA) as SUMA from C", "SUMA desc", "4 desc"},
                      TextCase{"select P.ID, C.CENA as SUMA from C", "SUMA", ""},     // not an aggregate
                      TextCase{"select distinct P.NAZEV from P", "nazev", "1"},
                      TextCase{"select T.DESCRIPTION from T", "DESCRIPTION desc", "1 desc"},
                      TextCase{"select T.DESCRIPTION from T", "DESCRIPTION", "1"},
                      TextCase{"select P.NAZEV from P", "", ""}));

class TableNames : public ::testing::TestWithParam<TextCase> {};

TEST_P(TableNames, AreTheFromClausesFirstWords)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(GetSqlTableName(u8(c.sql)), u8(c.expected)) << c.sql;
}

// The result joins the first word of each comma part of the FROM clause. The clause ends at WHERE,
// ORDER BY, GROUP BY, PLAN or UNION, in any case. A procedure call keeps only its name with "()".
// "DATE_FROM" is not taken for the FROM keyword, and a select without FROM gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Selects, TableNames,
    ::testing::Values(TextCase{"select * from CENIK C, PARTNER P where C.ID_PARTNER = P.ID_PARTNER", "", "CENIK,PARTNER"},
                      TextCase{"select * from CENIK order by NAZEV", "", "CENIK"},
                      TextCase{"SELECT * FROM CENIK GROUP BY X HAVING count(*) > 1", "", "CENIK"},
                      TextCase{"select * from SP_CENY(1, 'x') where A = 1", "", "SP_CENY()"},
                      TextCase{"select DATE_FROM, PLAN_ID from PLANY where ID = 1", "", "PLANY"},
                      TextCase{"select * from A union select * from B", "", "A"},
                      TextCase{"select * from CENIK plan (CENIK natural)", "", "CENIK"},
                      TextCase{"select 1 as X", "", ""}));

TEST(ExtractTableNames, TakesTheFirstWordOfEachPart)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"CENIK C, PARTNER P", "CENIK,PARTNER"}, {" CENIK ", "CENIK"}, {"A,,B", "A"}, {"", ""},
                 {"CENIK\tC", "CENIK"}, {" NAZEV desc, CENA", "NAZEV,CENA"}};
    // Parts are split at commas, and the first blank- or tab-separated word of each is kept. An
    // empty part, as in "A,,B", ends the list, so B is never reached. The same routine serves
    // ORDER BY lists, where "desc" is the dropped second word.
    for (const auto& c : cases)
        EXPECT_EQ(ExtractTableNames(u8(c.text)), u8(c.expected)) << c.text;
}

TEST(OrderByFields, AreReadFromTheOrderByClause)
{
    EXPECT_EQ(GetSqlOrderByFields(u8("select * from T order by NAZEV desc, CENA")), (QStringList{"NAZEV", "CENA"}));
    EXPECT_EQ(GetSqlOrderByFields(u8("select * from T\norder by\n3, 1")), (QStringList{"3", "1"}));
    // "BORDER by" must not be read as ORDER BY, and "desc" is dropped from each field.
    EXPECT_TRUE(GetSqlOrderByFields(u8("select * from T where BORDER by = 1")).isEmpty());
    EXPECT_TRUE(GetSqlOrderByFields(u8("select * from T")).isEmpty());

    Query query;
    query.sql() << u8("select *") << u8("from T") << u8("order by B, A desc");
    // The list starts non-empty to show that GetOrderByFields replaces its contents rather than
    // appending; the query's three SQL lines are read as one text.
    QStringList list{u8("stale")};
    GetOrderByFields(&query, list);
    EXPECT_EQ(list, (QStringList{"B", "A"}));
}

// A dataset of another kind: known by its object name.
class NamedDataSet : public QObject, public DataSet {
public:
    explicit NamedDataSet(const QString& name) { setObjectName(name); }

protected:
    // The overrides only make the class concrete: no cursor, zero records, and the object name in
    // error texts.
    std::unique_ptr<RowCursor> openCursor(DriverConnection&) override { return nullptr; }
    qint64 countRecords(DriverConnection&) override { return 0; }
    QString describeForErrors() const override { return objectName(); }
};

TEST(DataSetTableName, DependsOnTheKindOfDataSet)
{
    Table table;
    table.setTableName(u8("CENIK"));
    EXPECT_EQ(GetDataSetTableName(&table), u8("CENIK"));

    Query query;
    query.sql() << u8("select C.NAZEV, P.NAZEV") << u8("from CENIK C, PARTNER P") << u8("where C.ID = P.ID");
    EXPECT_EQ(GetDataSetTableName(&query), u8("CENIK,PARTNER"));

    NamedDataSet named(u8("QryDetail"));
    EXPECT_EQ(GetDataSetTableName(&named), u8("QryDetail"));
    // A name with an argument list is cut as procedure calls are in FROM clauses: "SP_X(1)" gives
    // "SP_X()".
    NamedDataSet procedure(u8("SP_X(1)"));
    EXPECT_EQ(GetDataSetTableName(&procedure), u8("SP_X()"));
    EXPECT_EQ(GetDataSetTableName(nullptr), QString());
}

TEST(ApplyFieldName, GivesTheSqlExpressionOfAField)
{
    Table table;
    Query query;
    query.sql() << u8("select P.NAZEV as JMENO") << u8("from PARTNER P");
    NamedDataSet other(u8("X"));
    const struct {
        const char* field;
        DataSet* dataSet;
        const char* sqlName;
    } cases[] = {{"NAZEV", &table, "NAZEV"}, {"JMENO", &query, "P.NAZEV"}, {"NAZEV", &other, ""},
                 {"NAZEV", nullptr, ""},     {"", &table, ""}};
    for (const auto& c : cases) {
        // Both members start as "stale" to show that every case overwrites them. FieldName always
        // takes the field. SQLName is the field itself for a Table, the select-list source for a
        // Query, and empty for another kind, a null dataset or an empty field.
        TApplyFieldName name{u8("stale"), u8("stale")};
        GetApplyFieldName(u8(c.field), c.dataSet, name);
        EXPECT_EQ(name.FieldName, u8(c.field));
        EXPECT_EQ(name.SQLName, u8(c.sqlName)) << c.field;
    }
}

// ---------------------------------------------------------------------------------------
// Counted open and close

// The library's query on a small table, with what its OnAfterCountedOpen received.
class CountedQuery : public TQELQuery {
public:
    CountedQuery()
    {
        setDatabaseName(QStringLiteral("FoundationDB"));
        SetSQL({QStringLiteral("select * from T")});
        // Records the count passed to each OnAfterCountedOpen call; TwoUsersShareOneDataSet shows
        // it is the open count after that open, 1 then 2.
        OnAfterCountedOpen = [this](DataSet*, int count) { afterOpen << count; };
    }
    QList<int> afterOpen;
    // As in the destructor, before the query closes.
    void markDestroying() { FDestroying = true; }
};

class CountedOpenCloseTest : public ::testing::Test {
protected:
    // Runs once for the suite. It creates the file with table T in a temporary directory and
    // registers a Database named "FoundationDB", the name every query in these tests sets as its
    // database.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const QString path = dir->filePath(QStringLiteral("counted.fdb"));
        ASSERT_TRUE(testsupport::runIsql(path, QStringLiteral("create table T (ID integer);"), true));
        database = new Database(QStringLiteral("FoundationDB"));
        database->setDriverName(QStringLiteral("INTRBASE"));
        database->params() << QStringLiteral("SERVER NAME=") + path << QStringLiteral("USER NAME=SYSDBA");
    }
    static void TearDownTestSuite()
    {
        // The Database is deleted before the directory holding its file.
        delete database;
        delete dir;
    }

    // Static, so every test of the suite shares one database; they are raw pointers owned by the
    // set-up and tear-down pair.
    static QTemporaryDir* dir;
    static Database* database;
};

QTemporaryDir* CountedOpenCloseTest::dir = nullptr;
Database* CountedOpenCloseTest::database = nullptr;

TEST_F(CountedOpenCloseTest, StepsOfACountedDataSet)
{
    const struct {
        const char* name;
        int startOpens;
        bool open;
        int count;
        int result;
        int opensAfter;
        bool activeAfter;
    } cases[] = {
        {"count 0 opens without counting", 0, true, 0, 1, 0, true},
        {"count 0 closes", 2, false, 0, 1, 0, false},
        {"negative count does nothing", 1, false, -1, 1, 1, true},
        {"two counted opens of a closed dataset", 0, true, 2, 1, 2, true},
        {"one more open", 2, true, 1, 2, 3, true},
        {"closing one of two keeps it open", 2, false, 1, 2, 1, true},
        {"closing all closes it", 2, false, 2, 1, 0, false},
        {"closing more than were opened", 1, false, 3, 0, 0, false},
    };
    // Each row first makes startOpens counted opens, then one CountedOpenClose call. By the rows,
    // the result is 1 when the call opens a closed dataset or closes an open one, 2 when it stays
    // open with a changed count, and 0 when more closes are asked than were opened. A count of
    // zero opens or closes at once and returns 1, and a negative count returns 1 and changes
    // nothing.
    for (const auto& c : cases) {
        CountedQuery q;
        for (int i = 0; i < c.startOpens; ++i)
            q.OpenCounted();
        EXPECT_EQ(CountedOpenClose(&q, c.open, c.count), c.result) << c.name;
        // With count 0 only the active state is checked, not the open count.
        if (c.count != 0) {
            EXPECT_EQ(q.OpenCount(), c.opensAfter) << c.name;
        }
        EXPECT_EQ(q.active(), c.activeAfter) << c.name;
        EXPECT_EQ(GetOpenCount(&q), q.OpenCount()) << c.name;
    }
}

TEST_F(CountedOpenCloseTest, TwoUsersShareOneDataSet)
{
    CountedQuery q;
    CountedOpenClose(&q, true, 1);   // the grid
    CountedOpenClose(&q, true, 1);   // the quick filter
    EXPECT_EQ(q.afterOpen, (QList<int>{1, 2}));
    EXPECT_EQ(CountedOpenClose(&q, false, 1), 2);   // the grid lets go
    EXPECT_TRUE(q.active());

    // A control closes the dataset to rebuild it and restores every outstanding open.
    q.OpenCounted();
    // The extra OpenCounted makes two outstanding opens, the number a control must restore after
    // rebuilding.
    const int outstanding = GetOpenCount(&q);
    ASSERT_EQ(outstanding, 2);
    q.afterOpen.clear();
    // Closing all outstanding opens at once closes the query and returns 1. Reopening with the
    // same count restores OpenCount 2 and calls OnAfterCountedOpen once per open, with 1 and then
    // 2.
    EXPECT_EQ(CountedOpenClose(&q, false, outstanding), 1);
    EXPECT_FALSE(q.active());
    EXPECT_EQ(CountedOpenClose(&q, true, outstanding), 1);
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.OpenCount(), 2);
    EXPECT_EQ(q.afterOpen, (QList<int>{1, 2}));

    // The first single close leaves it open (2); the second reaches zero and closes it (1).
    EXPECT_EQ(CountedOpenClose(&q, false, 1), 2);
    EXPECT_EQ(CountedOpenClose(&q, false, 1), 1);
    EXPECT_FALSE(q.active());
}

TEST_F(CountedOpenCloseTest, NoDataSetOrOneBeingDestroyed)
{
    EXPECT_EQ(CountedOpenClose(nullptr, true, 1), 0);
    EXPECT_EQ(GetOpenCount(nullptr), 0);
    CountedQuery q;
    // With the destroying flag set, CountedOpenClose refuses to open: it returns 0 and the query
    // stays closed.
    q.markDestroying();
    EXPECT_EQ(CountedOpenClose(&q, true, 1), 0);
    EXPECT_FALSE(q.active());
}

TEST_F(CountedOpenCloseTest, OtherDataSetsOpenAndCloseOnce)
{
    Query q;
    q.setDatabaseName(QStringLiteral("FoundationDB"));
    q.setSql(QStringLiteral("select * from T"));
    EXPECT_EQ(GetOpenCount(&q), 0);
    // A plain Query has no open count. Any positive count opens or closes it once, and
    // GetOpenCount reports 1 while it is open and 0 while closed.
    EXPECT_EQ(CountedOpenClose(&q, true, 3), 1);
    EXPECT_TRUE(q.active());
    EXPECT_EQ(GetOpenCount(&q), 1);
    EXPECT_EQ(CountedOpenClose(&q, false, 2), 1);
    EXPECT_FALSE(q.active());
}

} // namespace
