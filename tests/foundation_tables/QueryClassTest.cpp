// TQELQuery: WHERE and ORDER BY lines of the SQL text written from the parameters, edited and
// restored, items checked before they reach the statement, refresh and messages.

#include "TablesFixture.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Tables_SqlText.h"
#include "platform/Exception.h"

namespace {

using tables::TablesTest;

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

TEST_F(TablesTest, WhereLineReplacesTheWrittenClauses)
{
    TQELQuery q;
    q.sql() = lines({"select * from PARTNER", "order by PARTNER"});
    q.GetFilter()->Params() = QStringList{"A=1"};
    q.GetFilter()->Changed = true;
    q.ApplyParams();
    EXPECT_EQ(q.sql(), lines({"select * from PARTNER", "where (A=1)"}));
}

TEST_F(TablesTest, WhereLineGoesBeforeTheClausesThatFollowIt)
{
    struct Case {
        QStringList sql;
        int at;   // index of the inserted line
    } cases[] = {
        {lines({"select ID_PREDEK, count(*) from PARTNER", "group by ID_PREDEK"}), 1},
        {lines({"select ID_PREDEK from PARTNER", "group by ID_PREDEK", "having count(*) > 1"}), 1},
        {lines({"select ID_PREDEK from PARTNER", "plan (PARTNER natural)"}), 1},
        {lines({"select ID_PREDEK from PARTNER", "union", "select 1 from RDB$DATABASE"}), 1},
        {lines({"select PARTNER from PARTNER", "where PARTNER = 'x group by y'"}), 2},   // quoted: no clause
        {lines({"select PARTNER", "from PARTNER"}), 2},
    };
    for (const Case& c : cases) {
        TQELQuery q;
        q.sql() = c.sql;
        q.InsertWhereLine("where (X=1)");
        EXPECT_EQ(q.sql().indexOf("where (X=1)"), c.at) << c.sql.join(" / ").toStdString();
    }
}

TEST_F(TablesTest, WhereBlockEndsAtTheNextClause)
{
    struct Case {
        QStringList sql;
        QStringList left;
    } cases[] = {
        {lines({"select ID_PREDEK from PARTNER", "where A=1", "  having count(*) > 1"}),
         lines({"select ID_PREDEK from PARTNER", "  having count(*) > 1"})},
        {lines({"select ID_PREDEK from PARTNER", "where A=1", "  and B=2 having x"}), lines({"select ID_PREDEK from PARTNER"})},
        {lines({"select * from PARTNER", "where A=1", "and B=2", "order by A"}), lines({"select * from PARTNER", "order by A"})},
        {lines({"select * from PARTNER", "where A=1 order by B"}), lines({"select * from PARTNER", "where A=1 order by B"})},
        {lines({"select NOWHERE from PARTNER"}), lines({"select NOWHERE from PARTNER"})},
    };
    for (const Case& c : cases) {
        TQELQuery q;
        q.sql() = c.sql;
        q.RemoveWhereClause();
        EXPECT_EQ(q.sql(), c.left) << c.sql.join(" / ").toStdString();
    }
}

TEST_F(TablesTest, OrderByLinesPutMarkedItemsLast)
{
    TQELQuery q;
    q.sql() = lines({"select * from PARTNER", "order by ID_PARTNER"});
    q.GetSort()->Params() = QStringList{"NAZEV", "\\ID"};
    q.GetSort()->UserList() = QStringList{"CENA desc"};
    q.GetSort()->Changed = true;
    q.ApplyParams();
    EXPECT_EQ(q.sql(), lines({"select * from PARTNER", "order by", "NAZEV, CENA desc, ID"}));
}

TEST_F(TablesTest, WhereAndOrderByAreEditedAndRestoredOnAnOpenQuery)
{
    TQELQuery q;
    q.setDatabaseName("TablesFB");
    q.sql() = lines({"select ID_PARTNER, PARTNER from PARTNER"});
    q.GetFilter()->Params() = QStringList{"ID_PREDEK = -3"};
    q.GetFilter()->Changed = true;
    q.GetSort()->Params() = QStringList{"PARTNER"};
    q.GetSort()->Changed = true;
    q.open();
    EXPECT_EQ(q.sql(), lines({"select ID_PARTNER, PARTNER from PARTNER", "where (ID_PREDEK = -3)", "order by", "PARTNER"}));
    EXPECT_EQ(q.recordCount(), 6);
    q.GetFilter()->SetActive(false);
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.sql(), lines({"select ID_PARTNER, PARTNER from PARTNER", "order by", "PARTNER"}));
    EXPECT_EQ(q.recordCount(), 8);
    q.GetFilter()->SetActive(true);
    EXPECT_EQ(q.sql(), lines({"select ID_PARTNER, PARTNER from PARTNER", "where (ID_PREDEK = -3)", "order by", "PARTNER"}));
    EXPECT_EQ(q.fieldByName("PARTNER").asString(), "Adam");
    q.GetSort()->SetActive(false);
    EXPECT_EQ(q.sql(), lines({"select ID_PARTNER, PARTNER from PARTNER", "where (ID_PREDEK = -3)"}));

    // A user condition with a clause keyword inside its text keeps its line.
    q.GetFilter()->SetUserList({"PARTNER <> 'x order by y'"});
    EXPECT_EQ(q.sql().size(), 2);
    EXPECT_EQ(q.recordCount(), 6);
}

TEST_F(TablesTest, ItemsThatWouldChangeTheStatementAreRefused)
{
    const char* conditions[] = {"1=1) or (1=1", "A=1; delete from PARTNER", "A=1 -- x", "A=1 /* x */", "A='x",
                                "(A=1", "A=1\nunion select 1"};
    const char* orders[] = {"PARTNER rows 1", "PARTNER; delete from PARTNER", "1 for update", "A, B) x",
                            "PARTNER desc nulls", "PARTNER union select"};
    for (const char* item : conditions)
        EXPECT_FALSE(ConditionProblem(QString::fromUtf8(item)).isEmpty()) << item;
    for (const char* item : orders)
        EXPECT_FALSE(OrderItemProblem(QString::fromUtf8(item)).isEmpty()) << item;
    const char* goodConditions[] = {"(OBLIBENE='A')", "PARTNER in (1,2)", "PARTNER = 'a;b--c'",
                                    "(PARTNER>='Nov' collate PXW_CSY and PARTNER<'Now' collate PXW_CSY)"};
    const char* goodOrders[] = {"NAZEV", "P.CENA desc", "2 desc", "upper(NAZEV)", "NAZEV collate PXW_CSY descending",
                                "NAZEV asc nulls last"};
    for (const char* item : goodConditions)
        EXPECT_TRUE(ConditionProblem(QString::fromUtf8(item)).isEmpty()) << item;
    for (const char* item : goodOrders)
        EXPECT_TRUE(OrderItemProblem(QString::fromUtf8(item)).isEmpty()) << item;

    TQELQuery q;
    q.setDatabaseName("TablesFB");
    q.sql() = lines({"select * from PARTNER"});
    q.open();
    const QStringList before = q.sql();
    try {
        q.GetFilter()->SetUserList({"1=1) or (1=1"});
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("1=1) or (1=1")) << e.what();
    }
    EXPECT_EQ(q.sql(), before);
    EXPECT_TRUE(q.GetFilter()->GetUserList().isEmpty());
    EXPECT_THROW(q.GetSort()->SetUserList({"PARTNER rows 1"}), EDatabaseError);
    EXPECT_EQ(q.sql(), before);
    EXPECT_EQ(q.recordCount(), 8);
}

// A saved user filter "A AND B" is applied to a table or a query as the items "(A" and "B)":
// one condition together, kept between runs, while a list that reaches past its parentheses
// is refused.
TEST_F(TablesTest, SavedFilterItemsAreOneConditionTogether)
{
    auto ini = SettingsStore::openIniFile("saved-filter.ini");
    const QStringList saved{"(ID_PARTNER >= 5", "ID_PARTNER <= 6)"};
    QObject owner;
    owner.setObjectName("FormLookup");
    // A table or a query of PARTNER with the fixed filter ID_PREDEK = -3.
    auto make = [&owner](const char* database, bool query) -> std::unique_ptr<DataSet> {
        if (query) {
            auto q = std::make_unique<TQELQuery>(&owner);
            q->SaveDataSet = true;
            q->setDatabaseName(database);
            q->sql() = lines({"select ID_PARTNER from PARTNER"});
            q->GetFilter()->Params() = QStringList{"ID_PREDEK = -3"};
            q->GetFilter()->Changed = true;
            return q;
        }
        auto t = std::make_unique<TQELTable>(&owner);
        t->SaveDataSet = true;
        t->setDatabaseName(database);
        t->SetTableName("PARTNER");
        t->GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
        t->GetFilter()->Params() = QStringList{"ID_PREDEK = -3"};
        t->GetFilter()->Changed = true;
        return t;
    };
    auto core = [](DataSet* ds) -> TQELDataSetCore& {
        if (auto* q = dynamic_cast<TQELQuery*>(ds))
            return *q;
        return *dynamic_cast<TQELTable*>(ds);
    };
    for (const char* database : {"TablesFB", "TablesDBF"})
        for (bool query : {false, true}) {
            SCOPED_TRACE(std::string(database) + (query ? " query" : " table"));
            auto ds = make(database, query);
            TQELDataSetCore& params = core(ds.get());
            ds->open();
            params.GetFilter()->SetUserList(saved);
            EXPECT_EQ(ds->recordCount(), 2);
            if (query)
                EXPECT_EQ(dynamic_cast<TQELQuery&>(*ds).sql().last(), "where (ID_PREDEK = -3) and ((ID_PARTNER >= 5 and ID_PARTNER <= 6))");
            else
                EXPECT_EQ(ds->filterText(), "(ID_PREDEK = -3) and ((ID_PARTNER >= 5 and ID_PARTNER <= 6))");
            query ? dynamic_cast<TQELQuery&>(*ds).SaveUserLists(ini.get()) : dynamic_cast<TQELTable&>(*ds).SaveUserLists(ini.get());

            auto again = make(database, query);
            query ? dynamic_cast<TQELQuery&>(*again).LoadUserLists(ini.get()) : dynamic_cast<TQELTable&>(*again).LoadUserLists(ini.get());
            EXPECT_EQ(core(again.get()).GetFilter()->GetUserList(), saved);

            EXPECT_THROW(params.GetFilter()->SetUserList({"(ID_PARTNER >= 5", "1=1) or (1=1"}), EDatabaseError);
            EXPECT_EQ(params.GetFilter()->GetUserList(), saved);
            EXPECT_EQ(ds->recordCount(), 2);
        }
}

// A condition is read as the query's engine reads its literals and names, so that none can
// hide a parenthesis that closes the fixed filter's.
TEST_F(TablesTest, UserConditionsCannotLeaveTheirParenthesesOnEitherEngine)
{
    struct Case {
        const char* condition;
        SqlSyntax syntax;
        bool refused;
    } cases[] = {
        {"PARTNER = q'{'}' ) or (1=1 or PARTNER = q'{')}'", SqlSyntax::Firebird, true},
        {"PARTNER = q'{')}'", SqlSyntax::Firebird, false},
        {"PARTNER = Q'<a)>' and X = q'x)x'", SqlSyntax::Firebird, false},
        {"PARTNER = q'{)'", SqlSyntax::Firebird, true},           // left open
        {"PARTNER = 0xq'(' or (1=1", SqlSyntax::Firebird, true},  // after a number: refused
        {"PARTNERq'(' = 1", SqlSyntax::Firebird, false},          // inside a name: a literal '('
        {"1=cast(1 as [']) ) or (1=1 or 1=cast(1 as ['])", SqlSyntax::LocalSql, true},
        {"[PARTNER] = ')' and `ID_PREDEK` = -3", SqlSyntax::LocalSql, false},
        {"PARTNER = $a(() or 1=1)", SqlSyntax::LocalSql, true},
        {"[PARTNER = 1", SqlSyntax::LocalSql, true},
        // The engine unknown: only what both read alike.
        {"PARTNER = q'{x}'", SqlSyntax::Common, true},
        {"[PARTNER] = 1", SqlSyntax::Common, true},
        {"PARTNER = 'q''{' and \"A[\" = 1", SqlSyntax::Common, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!ConditionProblem(QString::fromUtf8(c.condition), c.syntax).isEmpty(), c.refused) << c.condition;

    // Each engine's own form, and the other engine's, on the real databases.
    const char* widening[] = {"PARTNER = q'{'}' ) or (1=1 or PARTNER = q'{')}'", "1=cast(1 as [']) ) or (1=1 or 1=cast(1 as ['])"};
    for (const char* database : {"TablesFB", "TablesDBF"}) {
        TQELQuery q;
        q.setDatabaseName(database);
        q.sql() = lines({"select * from PARTNER"});
        q.GetFilter()->Params() = QStringList{"ID_PREDEK = -3"};
        q.GetFilter()->Changed = true;
        q.open();
        const QStringList before = q.sql();
        for (const char* item : widening) {
            SCOPED_TRACE(std::string(database) + ": " + item);
            EXPECT_THROW(q.GetFilter()->SetUserList({QString::fromUtf8(item)}), EDatabaseError);
            EXPECT_EQ(q.sql(), before);
            EXPECT_EQ(q.recordCount(), 6);
        }
        q.GetFilter()->SetUserList({database == std::string("TablesFB") ? "PARTNER = q'{O'Hara}'" : "[PARTNER] = 'O''Hara'"});
        EXPECT_EQ(q.recordCount(), 1) << database;
    }
}

TEST_F(TablesTest, StoredListsKeepTheirItemsWhole)
{
    EXPECT_EQ(SplitStoredItems("A=1,B in (1,2),C='x,y'"), QStringList({"A=1", "B in (1,2)", "C='x,y'"}));
    EXPECT_EQ(SplitStoredItems("NAZEV,CENA desc"), QStringList({"NAZEV", "CENA desc"}));
    // A saved filter's items: the parenthesis that opens the text is theirs together.
    EXPECT_EQ(SplitStoredItems("(A=1,B=2)"), QStringList({"(A=1", "B=2)"}));
    EXPECT_EQ(SplitStoredItems("(A in (1,2),coalesce(B,0)=2,C='x,y')"),
              QStringList({"(A in (1,2)", "coalesce(B,0)=2", "C='x,y')"}));
    EXPECT_EQ(SplitStoredItems("(A=1),(B in (1,2))"), QStringList({"(A=1)", "(B in (1,2))"}));
    EXPECT_TRUE(SplitStoredItems("").isEmpty());

    auto ini = SettingsStore::openIniFile("query.ini");
    QObject owner;
    owner.setObjectName("FormLookup");
    {
        TQELQuery q(&owner);
        q.SaveDataSet = true;
        q.sql() = lines({"select * from PARTNER P, NOKEY N"});
        q.GetFilter()->UserList() = QStringList{"P.ID_PARTNER in (1,2)"};
        q.SaveUserLists(ini.get());
    }
    // The query writes its lists also when they are empty, keyed by its tables.
    EXPECT_EQ(ini->readString("\\Filter", "PARTNER,NOKEY", "?"), "P.ID_PARTNER in (1,2)");
    EXPECT_EQ(ini->readString("\\Sort", "PARTNER,NOKEY", "?"), "");
    TQELQuery q(&owner);
    q.SaveDataSet = true;
    q.sql() = lines({"select * from PARTNER P, NOKEY N"});
    q.LoadUserLists(ini.get());
    EXPECT_EQ(q.GetFilter()->GetUserList(), QStringList({"P.ID_PARTNER in (1,2)"}));
}

TEST_F(TablesTest, RefreshKeepsTheOpenCount)
{
    TQELQuery q;
    q.setDatabaseName("TablesFB");
    q.sql() = lines({"select * from PARTNER"});
    QList<int> fired;
    q.OnAfterCountedOpen = [&fired](DataSet*, int count) { fired << count; };
    q.OpenCounted();
    q.OpenCounted();
    fired.clear();
    q.refresh();
    EXPECT_EQ(q.OpenCount(), 2);
    EXPECT_EQ(fired, QList<int>({1, 2}));

    TMessage count{QM_OPENCOUNT};
    q.Dispatch(count);
    EXPECT_EQ(count.Result, 2);
    q.close();
    TMessage open{QM_COUNTEDOPEN, 0, 0, 3};
    q.Dispatch(open);
    EXPECT_EQ(q.OpenCount(), 3);
}

TEST_F(TablesTest, QueryOnlyProperties)
{
    TQELQuery q;
    try {
        q.setFiltered(true);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Read-only property");
    }
    try {
        q.GetSort()->SetExtendedIndex(TSortParams::eiAuto);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "For Table component only");
    }
    EXPECT_EQ(q.GetSort()->GetExtendedIndex(), TSortParams::eiDisabled);
}

TEST_F(TablesTest, OrderFieldsOfAQueryFollowItsOrderBy)
{
    TQELQuery q;
    q.setDatabaseName("TablesFB");
    q.sql() = lines({"select ID_PARTNER, ID_PREDEK, PARTNER from PARTNER"});
    q.GetSort()->Params() = QStringList{"PARTNER", "ID_PREDEK"};
    q.GetSort()->Changed = true;
    q.SetOrderFields(true);
    q.open();
    EXPECT_EQ(q.fieldNames(), QStringList({"PARTNER", "ID_PREDEK", "ID_PARTNER"}));
    q.close();
    q.GetSort()->Params() = QStringList{"3", "1"};
    q.GetSort()->Changed = true;
    q.open();
    EXPECT_EQ(q.fieldNames(), QStringList({"PARTNER", "ID_PARTNER", "ID_PREDEK"}));
}

} // namespace
