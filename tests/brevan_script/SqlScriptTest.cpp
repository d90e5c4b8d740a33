// The script runner on its own: how a text falls into statements, and what running them
// does on a database (procedure bodies, commit, reconnect, the failing statement).

#include "ScriptDb.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scripttest;

namespace {

using Kind = SqlScriptStatement::Kind;

struct SplitCase {
    const char* name;
    const char* script;
    std::vector<std::pair<Kind, const char*>> statements;
};

const SplitCase kSplitCases[] = {
    {"commands in any letter case",
     "select 1 from rdb$database; commit; RECONNECT ;\nCommit;ReConnect",
     {{Kind::Sql, "select 1 from rdb$database"},
      {Kind::Commit, "commit"},
      {Kind::Reconnect, "RECONNECT"},
      {Kind::Commit, "Commit"},
      {Kind::Reconnect, "ReConnect"}}},
    {"procedure body with inner terminators, nested blocks and case",
     "create or alter procedure P (A integer) returns (B integer)\n"
     "as\n"
     "declare variable X integer;\n"
     "begin\n"
     "  X = case when A > 0 then 1 else 2 end;\n"
     "  if (X = 1) then\n"
     "  begin\n"
     "    B = 1;\n"
     "  end\n"
     "  suspend;\n"
     "end;\n"
     "commit;",
     {{Kind::Sql,
       "create or alter procedure P (A integer) returns (B integer)\n"
       "as\n"
       "declare variable X integer;\n"
       "begin\n"
       "  X = case when A > 0 then 1 else 2 end;\n"
       "  if (X = 1) then\n"
       "  begin\n"
       "    B = 1;\n"
       "  end\n"
       "  suspend;\n"
       "end"},
      {Kind::Commit, "commit"}}},
    {"execute block and trigger bodies",
     "EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN I = 1; END;\n"
     "create trigger T for X active before insert position 0 as begin new.A = 1; end;",
     {{Kind::Sql, "EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN I = 1; END"},
      {Kind::Sql, "create trigger T for X active before insert position 0 as begin new.A = 1; end"}}},
    {"switching a trigger has no body",
     "ALTER TRIGGER A INACTIVE; alter trigger B active;",
     {{Kind::Sql, "ALTER TRIGGER A INACTIVE"}, {Kind::Sql, "alter trigger B active"}}},
    {"terminators inside texts, names and comments",
     "insert into T values ('a;b''c;'); insert into \"X;Y\" values (1);\n"
     "-- a comment; before\n/* and; another */ select 1 from rdb$database /* inside; */ ;",
     {{Kind::Sql, "insert into T values ('a;b''c;')"},
      {Kind::Sql, "insert into \"X;Y\" values (1)"},
      {Kind::Sql, "select 1 from rdb$database /* inside; */"}}},
    {"empty statements and a last one without terminator",
     ";;  ;\nupdate T set A = 1;;\n  -- only a comment\n update T set A = 2",
     {{Kind::Sql, "update T set A = 1"}, {Kind::Sql, "update T set A = 2"}}},
    {"a word that only contains a command is no command",
     "commit work; reconnected;",
     {{Kind::Sql, "commit work"}, {Kind::Sql, "reconnected"}}},
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Statements)
{
    const SplitCase& c = GetParam();
    const QList<SqlScriptStatement> got = SplitSqlScript(QString::fromUtf8(c.script));
    ASSERT_EQ(got.size(), qsizetype(c.statements.size()));
    for (size_t i = 0; i < c.statements.size(); ++i) {
        EXPECT_EQ(got[i].kind, c.statements[i].first) << i;
        EXPECT_EQ(got[i].text.toStdString(), c.statements[i].second) << i;
        EXPECT_EQ(got[i].number, int(i) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Script, SplitTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(SplitLines, StatementsKnowWhereTheyStart)
{
    const QList<SqlScriptStatement> got =
        SplitSqlScript(QStringLiteral("/* head\n comment */\n\nselect 1\n from rdb$database;\n\n  commit;"));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].line, 4);
    EXPECT_EQ(got[1].line, 7);
}

// Running scripts on an empty database of the test's own.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("script.fdb"));
        createEmptyDatabase(file);
    }

    SqlScript runner() const { return SqlScript(file, QStringLiteral("SYSDBA"), adminPassword()); }
    qint64 count(const QString& table) const
    {
        return value(file, QStringLiteral("select count(*) from ") + table).toLongLong();
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(RunTest, ProcedureBodyRunsWhole)
{
    runner().execute(QStringLiteral(
        "create table T (A integer);\n"
        "create or alter procedure FILL (N integer)\n"
        "as\n"
        "declare variable I integer;\n"
        "begin\n"
        "  I = 0;\n"
        "  while (I < N) do\n"
        "  begin\n"
        "    insert into T (A) values (:I);\n"
        "    I = I + 1;\n"
        "  end\n"
        "end;\n"
        "execute procedure FILL 3;\n"
        "commit;\n"));
    EXPECT_EQ(count(QStringLiteral("T")), 3);
}

TEST_F(RunTest, CommitMakesTheWorkVisibleToOthers)
{
    SqlScript script = runner();
    QList<qint64> seen;
    script.OnStatementDone = [&](const SqlScriptStatement& s) {
        if (s.number >= 2)
            seen << count(QStringLiteral("T"));
    };
    script.execute(QStringLiteral("create table T (A integer);\ninsert into T values (1);\nCOMMIT;\ninsert into T values (2);"));
    // After the insert nobody else sees the row, after "COMMIT" everybody does; the end of
    // the script commits the rest.
    EXPECT_EQ(seen, (QList<qint64>{0, 1, 1}));
    EXPECT_EQ(count(QStringLiteral("T")), 2);
}

TEST_F(RunTest, ReconnectAttachesAgain)
{
    runner().execute(QStringLiteral(
        "create table T (C integer);\n"
        "insert into T select current_connection from rdb$database;\n"
        "reconnect;\n"
        "insert into T select current_connection from rdb$database;\n"));
    EXPECT_EQ(value(file, QStringLiteral("select count(distinct C) from T")).toInt(), 2);
}

TEST_F(RunTest, FailingStatementStopsTheScriptAndIsNamed)
{
    SqlScript script = runner();
    QStringList done;
    script.OnStatementDone = [&](const SqlScriptStatement& s) { done << s.text; };
    try {
        script.execute(QStringLiteral(
            "create table T (A integer);\n"
            "insert into T values (1);\n"
            "\n"
            "insert into MISSING_TABLE values (1);\n"
            "insert into T values (2);\n"));
        FAIL() << "no error";
    } catch (const ESqlScriptError& e) {
        EXPECT_EQ(e.statement().number, 3);
        EXPECT_EQ(e.statement().line, 4);
        EXPECT_EQ(e.statement().text, QStringLiteral("insert into MISSING_TABLE values (1)"));
        EXPECT_TRUE(e.engineMessage().contains(QStringLiteral("MISSING_TABLE"))) << e.engineMessage().toStdString();
        EXPECT_NE(e.errorCode(), 0);
        EXPECT_TRUE(e.message().startsWith(e.engineMessage()));
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\ninsert into MISSING_TABLE values (1)")));
    }
    EXPECT_EQ(done.size(), 2);
    // What ran before stays; nothing after the failing statement ran.
    EXPECT_EQ(value(file, QStringLiteral("select list(A) from T")).toString(), QStringLiteral("1"));
}

TEST_F(RunTest, DatabaseThatCannotBeOpenedIsAnErrorOfItsOwn)
{
    SqlScript script(dir.filePath(QStringLiteral("missing.fdb")), QStringLiteral("SYSDBA"), adminPassword());
    try {
        script.execute(QStringLiteral("commit;"));
        FAIL() << "no error";
    } catch (const ESqlScriptError&) {
        FAIL() << "reported as a statement";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.fdb"))) << e.message().toStdString();
    }
}

} // namespace
