// DDL through executeImmediate and prepared statements takes effect at once.

#include "FbFixture.h"

#include "platform/Exception.h"

namespace {

class FbDdl : public FbTest {
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        exec(QStringLiteral("create table T (ID integer, B integer)"));
        exec(QStringLiteral("create generator G"));
        exec(QStringLiteral("create trigger T_BI for T before insert as begin new.B = gen_id(G, 1); end"));
    }

    QVariant bOf(int id) { return scalar(QStringLiteral("select B from T where ID = ?"), {id}); }
};

TEST_F(FbDdl, TriggerCanBeSwitchedOffAndOnBetweenInserts)
{
    run(QStringLiteral("insert into T (ID) values (?)"), {1});
    EXPECT_EQ(bOf(1), QVariant(qlonglong(1)));

    exec(QStringLiteral("alter trigger T_BI inactive"));
    run(QStringLiteral("insert into T (ID, B) values (?, ?)"), {2, 50});
    EXPECT_EQ(bOf(2), QVariant(50));

    auto activate = db->prepare(QStringLiteral("alter trigger T_BI active"));
    activate->execute();
    run(QStringLiteral("insert into T (ID) values (?)"), {3});
    EXPECT_EQ(bOf(3), QVariant(qlonglong(2)));
}

TEST_F(FbDdl, SetGeneratorTakesEffect)
{
    exec(QStringLiteral("set generator G to 100"));
    run(QStringLiteral("insert into T (ID) values (?)"), {1});
    EXPECT_EQ(bOf(1), QVariant(qlonglong(101)));
    auto set = db->prepare(QStringLiteral("set generator G to 500"));
    set->execute();
    EXPECT_EQ(scalar(QStringLiteral("select gen_id(G, 0) from RDB$DATABASE")), QVariant(qlonglong(500)));
}

TEST_F(FbDdl, ProcedureIsCreatedAndExecuted)
{
    exec(QStringLiteral("create procedure ADD_ONE (X integer) returns (Y integer, S varchar(10)) as "
                        "begin Y = X + 1; S = 'čaj'; end"));
    auto call = db->prepare(QStringLiteral("execute procedure ADD_ONE(?)"));
    EXPECT_EQ(call->kind(), fb::Statement::ExecProcedure);
    ASSERT_EQ(call->columns().size(), 2);
    EXPECT_EQ(call->columns()[0].name, QStringLiteral("Y"));
    call->setParam(0, 41);
    call->execute();
    EXPECT_EQ(call->value(0), QVariant(42));
    ASSERT_TRUE(call->fetch());
    EXPECT_EQ(call->value(1), QVariant(QStringLiteral("čaj")));
    EXPECT_FALSE(call->fetch());
}

TEST_F(FbDdl, WorkBeforeTheDdlIsKeptAndAFailedDdlLeavesNoTrace)
{
    run(QStringLiteral("insert into T (ID) values (?)"), {1});
    EXPECT_THROW(exec(QStringLiteral("alter trigger NO_SUCH_TRIGGER inactive")), EDBEngineError);
    EXPECT_THROW(exec(QStringLiteral("create table T (X integer)")), EDBEngineError);
    run(QStringLiteral("insert into T (ID) values (?)"), {2});
    db->commit();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from T")), QVariant(qlonglong(2)));
}

TEST_F(FbDdl, DdlRefusedAtCommitIsUndoneAlone)
{
    // Dropping a table that a prepared statement uses passes execution and fails at commit.
    auto select = db->prepare(QStringLiteral("select ID from T"));
    run(QStringLiteral("insert into T (ID) values (?)"), {1});
    EXPECT_THROW(exec(QStringLiteral("drop table T")), EDBEngineError);
    run(QStringLiteral("insert into T (ID) values (?)"), {2});
    db->commit();
    select->execute();
    int count = 0;
    while (select->fetch())
        ++count;
    EXPECT_EQ(count, 2);
}

} // namespace
