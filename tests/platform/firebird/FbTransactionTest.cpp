// The attachment's one transaction: failed statements leave no trace, commitRetaining keeps
// cursors open, commit and rollback end it, the destructor commits.

#include "FbFixture.h"

#include "platform/Exception.h"

namespace {

TEST_F(FbTest, FailedInsertLeavesNoRowAndTheTransactionGoesOn)
{
    exec(QStringLiteral("create table T (ID integer not null primary key, S varchar(10) not null)"));
    auto insert = db->prepare(QStringLiteral("insert into T values (?, ?)"));
    insert->setParam(0, 1);
    insert->setParam(1, QStringLiteral("a"));
    insert->execute();

    insert->setParam(0, 2);
    insert->setParam(1, QVariant());
    try {
        insert->execute();
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("S"))) << e.what();
        EXPECT_NE(e.errorCode(), 0);
    }
    insert->setParam(0, 1);   // duplicate key
    insert->setParam(1, QStringLiteral("b"));
    EXPECT_THROW(insert->execute(), EDBEngineError);

    insert->setParam(0, 3);
    insert->setParam(1, QStringLiteral("c"));
    insert->execute();
    EXPECT_TRUE(db->inTransaction());
    db->commit();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rows(QStringLiteral("select ID, S from T order by ID")),
              QList<QVariantList>({{1, QStringLiteral("a")}, {3, QStringLiteral("c")}}));
}

TEST_F(FbTest, CommitRetainingKeepsAnOpenCursor)
{
    exec(QStringLiteral("create table T (ID integer)"));
    for (int i = 1; i <= 5; ++i)
        run(QStringLiteral("insert into T values (?)"), {i});
    auto select = db->prepare(QStringLiteral("select ID from T order by ID"));
    select->execute();
    ASSERT_TRUE(select->fetch());
    EXPECT_EQ(select->value(0), QVariant(1));

    run(QStringLiteral("insert into T values (?)"), {6});
    db->commitRetaining();
    EXPECT_TRUE(select->cursorOpen());
    QVariantList rest;
    while (select->fetch())
        rest << select->value(0);
    EXPECT_EQ(rest, QVariantList({2, 3, 4, 5}));

    // Durable: a second attachment sees the rows.
    fb::Connection other(db->params());
    auto count = other.prepare(QStringLiteral("select count(*) from T"));
    count->execute();
    ASSERT_TRUE(count->fetch());
    EXPECT_EQ(count->value(0), QVariant(qlonglong(6)));
}

TEST_F(FbTest, CommitClosesCursorsAndRollbackUndoes)
{
    exec(QStringLiteral("create table T (ID integer)"));
    run(QStringLiteral("insert into T values (?)"), {1});
    auto select = db->prepare(QStringLiteral("select ID from T"));
    select->execute();
    db->commit();
    EXPECT_FALSE(select->cursorOpen());
    EXPECT_FALSE(select->fetch());
    EXPECT_THROW(select->value(0), EDatabaseError);

    run(QStringLiteral("insert into T values (?)"), {2});
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rows(QStringLiteral("select ID from T")), QList<QVariantList>({{1}}));

    // The statement prepared before outlives the transactions.
    select->execute();
    EXPECT_TRUE(select->fetch());
}

TEST_F(FbTest, DestructorCommitsAndStatementsOutliveTheConnectionSafely)
{
    exec(QStringLiteral("create table T (ID integer)"));
    run(QStringLiteral("insert into T values (?)"), {7});
    auto select = db->prepare(QStringLiteral("select ID from T"));
    select->execute();
    db.reset();
    EXPECT_THROW(select->execute(), EDatabaseError);
    EXPECT_THROW(select->setParam(0, 1), EDatabaseError);
    select.reset();

    fb::Connection again(paramsFor(QStringLiteral("test.fdb")));
    auto count = again.prepare(QStringLiteral("select ID from T"));
    count->execute();
    ASSERT_TRUE(count->fetch());
    EXPECT_EQ(count->value(0), QVariant(7));
}

TEST_F(FbTest, AffectedRowsAndKinds)
{
    exec(QStringLiteral("create table T (ID integer)"));
    for (int i = 1; i <= 4; ++i)
        run(QStringLiteral("insert into T values (?)"), {i});
    auto update = db->prepare(QStringLiteral("update T set ID = ID + 10 where ID > ?"));
    EXPECT_EQ(update->kind(), fb::Statement::Update);
    update->setParam(0, 1);
    update->execute();
    EXPECT_EQ(update->affectedRows(), 3);
    auto remove = db->prepare(QStringLiteral("delete from T"));
    EXPECT_EQ(remove->kind(), fb::Statement::Delete);
    remove->execute();
    EXPECT_EQ(remove->affectedRows(), 4);
    EXPECT_EQ(db->prepare(QStringLiteral("select * from T"))->kind(), fb::Statement::Select);
    EXPECT_EQ(db->prepare(QStringLiteral("create table U (A integer)"))->kind(), fb::Statement::Ddl);
}

} // namespace
