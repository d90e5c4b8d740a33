// Attaching and creating databases, and the engine's messages on failure.

#include "FbFixture.h"

#include "platform/Exception.h"

#include <QFileInfo>

namespace {

TEST_F(FbTest, AttachToMissingFileNamesIt)
{
    fb::ConnectParams params = paramsFor(QStringLiteral("chybí.fdb"));
    try {
        fb::Connection connection(params);
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.message().contains(params.database)) << e.what();
        EXPECT_NE(e.errorCode(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(params.database));
}

TEST_F(FbTest, CreatedDatabaseIsDialect3Win1250WithItsPageSize)
{
    // An apostrophe in the path cannot break out of anything.
    fb::ConnectParams params = paramsFor(QStringLiteral("it's; drop.fdb"));
    auto created = fb::Connection::createDatabase(params, 16384);
    EXPECT_TRUE(QFileInfo::exists(params.database));
    auto info = created->prepare(QStringLiteral(
        "select MON$SQL_DIALECT, MON$PAGE_SIZE, (select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE) "
        "from MON$DATABASE"));
    info->execute();
    ASSERT_TRUE(info->fetch());
    EXPECT_EQ(info->value(0), QVariant(3));
    EXPECT_EQ(info->value(1).toInt(), 16384);
    EXPECT_EQ(info->value(2).toString(), QStringLiteral("WIN1250"));
    created.reset();

    fb::Connection again(params);
    EXPECT_EQ(again.params().database, params.database);
    EXPECT_THROW(fb::Connection::createDatabase(params), EDBEngineError);   // never overwrites
}

TEST_F(FbTest, ConnectionCharsetIsWin1250)
{
    auto charset = db->prepare(QStringLiteral(
        "select trim(c.RDB$CHARACTER_SET_NAME) from MON$ATTACHMENTS a join RDB$CHARACTER_SETS c "
        "on c.RDB$CHARACTER_SET_ID = a.MON$CHARACTER_SET_ID where a.MON$ATTACHMENT_ID = current_connection"));
    charset->execute();
    ASSERT_TRUE(charset->fetch());
    EXPECT_EQ(charset->value(0).toString(), QStringLiteral("WIN1250"));
}

TEST_F(FbTest, UnsupportedCharsetIsRefused)
{
    fb::ConnectParams params = db->params();
    params.charset = QStringLiteral("KLINGON");
    EXPECT_THROW(fb::Connection connection(params), EDatabaseError);
}

TEST_F(FbTest, StatementErrorCarriesTheEngineMessage)
{
    try {
        db->prepare(QStringLiteral("select * from \"Neznámá\""));
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        const QStringList lines = e.message().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("Table unknown"))) << e.what();
        EXPECT_TRUE(lines.contains(QStringLiteral("Neznámá"))) << e.what();
    }
}

} // namespace
