// SQL over a directory of desktop tables: the statement forms the programs send.

#include "Fixtures.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "support/TestDatabases.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class LocalSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(fixtures::writeDbf(dir.filePath("VARIANTA_SKLAD.DBF"), "ID_VS N(5,0); ID_SKLAD N(5,0); STAV N(10,2)",
                                       "[(1, 1, 5.5), (2, 2, 1), (3, 9, 2), (4, 1, 0)]"));
        ASSERT_TRUE(fixtures::writeDbf(dir.filePath("sklad.dbf"), "ID_SKLAD N(5,0); SKLAD C(20)",
                                       "[(1, 'Hlavní'), (2, 'Lékárna')]"));
        ASSERT_TRUE(fixtures::writeDbf(dir.filePath("Labmkat.dbf"), "KOD C(5); NORMDOL N(8,2)",
                                       "[('A', 1.5), ('B', None), ('C', 0)]"));
        ASSERT_TRUE(fixtures::writeDbf(dir.filePath("ceník 2024.dbf"), "KOD_SUKL C(5); NAZEV C(30)",
                                       "[('1', 'Čistič'), ('2', 'žluťoučký kůň')]"));
        ASSERT_TRUE(fixtures::writeDbf(dir.filePath("o'hara.dbf"), "A N(3,0)", "[(7,)]"));
        testsupport::setDesktopAlias(db, dir.path());
    }

    // All rows of a query, each row's values as texts joined by "|".
    QStringList rows(const QString& sql) { return testsupport::queryRows("SourceDB", sql); }

    QTemporaryDir dir;
    Database db{"SourceDB"};
};

TEST_F(LocalSql, StatementFormsOfThePrograms)
{
    struct Case {
        const char* sql;
        QStringList expected;
    } cases[] = {
        {"select * from sklad", {"1|Hlavní", "2|Lékárna"}},
        {"select * from SKLAD.DBF", {"1|Hlavní", "2|Lékárna"}},
        {"select * from sklad.dbf;", {"1|Hlavní", "2|Lékárna"}},
        {"select distinct ID_SKLAD from varianta_sklad order by ID_SKLAD", {"1", "2", "9"}},
        {"select count(*) from VARIANTA_SKLAD VS, SKLAD S where S.ID_SKLAd=VS.ID_SKLAD", {"3"}},
        {"select VS.ID_VS, S.SKLAD from VARIANTA_SKLAD VS, SKLAD S where S.ID_SKLAD=VS.ID_SKLAD order by VS.ID_VS desc",
         {"4|Hlavní", "2|Lékárna", "1|Hlavní"}},
        {"select count(*) from labmkat where not normdol is null", {"2"}},
        {"select KOD from labmkat where not normdol is null order by KOD desc", {"C", "A"}},
        {"select * from \"ceník 2024.dbf\"", {"1|Čistič", "2|žluťoučký kůň"}},
        {"select NAZEV from \"ceník 2024.dbf\" where upper(NAZEV) = 'ČISTIČ'", {"Čistič"}},
        {"select * from \"o'hara.dbf\"", {"7"}},
        {"select count(*) from sklad where SKLAD = 'sklad.dbf'", {"0"}},
        {"select count(*) from sklad", {"2"}},
        {"select COUNT ( * ) from SKLAD.DBF;", {"2"}},
        {"select count(*) from \"ceník 2024.dbf\"", {"2"}},
        // Lookups by equality go through an index of the column; every form of the value
        // must still find exactly the rows a scan finds.
        {"select ID_VS from varianta_sklad where ID_SKLAD = 1 order by ID_VS", {"1", "4"}},
        {"select ID_VS from varianta_sklad where ID_SKLAD = 1.0 order by ID_VS", {"1", "4"}},
        {"select ID_VS from varianta_sklad where ID_SKLAD = '1' order by ID_VS", {"1", "4"}},
        {"select ID_VS from varianta_sklad where STAV = 5.5", {"1"}},
        {"select ID_SKLAD from sklad where SKLAD = 'Lékárna'", {"2"}},
        {"select ID_SKLAD from sklad where SKLAD = 'lékárna'", {}},
        {"select ID_SKLAD from sklad where SKLAD = 1", {}},
        {"select ID_SKLAD from sklad where SKLAD = null", {}},
        {"select S.SKLAD from SKLAD S, VARIANTA_SKLAD VS where VS.ID_VS = 3 and S.ID_SKLAD = VS.ID_SKLAD", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.sql), c.expected) << c.sql;
}

TEST_F(LocalSql, FieldsKeepTheirColumnTypes)
{
    Query q;
    q.setDatabaseName("SourceDB");
    q.setSql("select S.SKLAD, VS.STAV, VS.ID_SKLAD from VARIANTA_SKLAD VS, SKLAD S where S.ID_SKLAD=VS.ID_SKLAD");
    q.open();
    EXPECT_EQ(q.fieldByName("SKLAD").dataType(), ftString);
    EXPECT_EQ(q.fieldByName("STAV").dataType(), ftFloat);
    EXPECT_EQ(q.fieldByName("ID_SKLAD").dataType(), ftInteger);
    EXPECT_EQ(q.fieldByName("STAV").asString(), "5.5");
}

TEST_F(LocalSql, RecordCountOfAQuery)
{
    Query q;
    q.setDatabaseName("SourceDB");
    q.setSql("select * from varianta_sklad where STAV > 1");
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    q.close();
    q.setSql("select * from VARIANTA_SKLAD.DBF");
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
}

// A table's rows are counted once for the count of a query and the progress of a job; a table
// written again in between is counted again.
TEST_F(LocalSql, CountsFollowATableWrittenAgain)
{
    auto counts = [this] {
        Query q;
        q.setDatabaseName("SourceDB");
        q.setSql("select * from sklad");
        const qint64 records = q.recordCount();
        return QStringList{QString::number(records)} + rows("select count(*) from sklad");
    };
    // Files last changed long ago, so that what was read from them is kept.
    const QString path = dir.filePath("sklad.dbf");
    const QDateTime now = QDateTime::currentDateTime();
    auto setTime = [&path](const QDateTime& time) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    ASSERT_TRUE(setTime(now.addSecs(-3600)));
    EXPECT_EQ(counts(), QStringList({"2", "2"}));
    ASSERT_TRUE(fixtures::writeDbf(path, "ID_SKLAD N(5,0); SKLAD C(20)", "[(1, 'Hlavní'), (2, 'Lékárna'), (3, 'Sklad 3')]"));
    ASSERT_TRUE(setTime(now.addSecs(-1800)));
    EXPECT_EQ(counts(), QStringList({"3", "3"}));
    // A row deleted in place: the file keeps its size, only its time changes.
    QByteArray bytes = testsupport::readFile(path);
    const int headerLength = uchar(bytes[8]) | uchar(bytes[9]) << 8;
    const int recordLength = uchar(bytes[10]) | uchar(bytes[11]) << 8;
    bytes[headerLength + recordLength] = '*';
    testsupport::writeFile(path, bytes);
    ASSERT_TRUE(setTime(now.addSecs(-1798)));
    EXPECT_EQ(counts(), QStringList({"2", "2"}));
}

// Table names are looked up in the folder's listing, which is read again when the folder
// changes: a table file added later is found, one removed is missing again.
TEST_F(LocalSql, TableNamesFollowTheFolder)
{
    auto count = [this](const QString& table) {
        try {
            return rows("select count(*) from " + table).join(",").toStdString();
        } catch (const EDatabaseError& e) {
            return e.message().contains(table, Qt::CaseInsensitive) ? std::string("missing") : e.message().toStdString();
        }
    };
    // A dot inside the base name: the extension is what follows the last one.
    ASSERT_TRUE(fixtures::writeDbf(dir.filePath("ceník.2024.dbf"), "A N(3,0)", "[(1,), (2,)]"));
    EXPECT_EQ(count("\"ceník.2024\""), "2");
    EXPECT_EQ(count("uzivatel"), "missing");
    const QString path = dir.filePath("UZIVATEL.DBF");
    ASSERT_TRUE(fixtures::writeDbf(path, "ID N(3,0)", "[(1,), (2,), (3,)]"));
    EXPECT_EQ(count("uzivatel"), "3");
    EXPECT_EQ(count("Uzivatel"), "3");
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(count("uzivatel"), "missing");

    // A table added in the same tick of a coarse clock as the change before it leaves the
    // folder's time as it was when it was listed: a folder listed so soon after its last
    // change is listed again.
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &folder), 0);
    const timespec listed[2] = {folder.st_mtim, folder.st_mtim};
    EXPECT_EQ(count("sklad"), "2");
    ASSERT_TRUE(fixtures::writeDbf(path, "ID N(3,0)", "[(1,), (2,), (3,)]"));
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), listed, 0), 0);
    EXPECT_EQ(count("uzivatel"), "3");
}

TEST_F(LocalSql, BadStatementsGiveClearErrors)
{
    Query q;
    q.setDatabaseName("SourceDB");
    for (const char* sql : {"select count(*) from uzivatel", "select * from uzivatel", "select count(*) from uzivatel where x = 1"}) {
        q.setSql(sql);
        try {
            q.open();
            ADD_FAILURE() << "a missing table must raise: " << sql;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains("uzivatel")) << e.what();
        }
    }
    q.setSql("delete from sklad");
    EXPECT_THROW(q.execSQL(), EDatabaseError);
}

// The tables of the directory are only read: no statement writes a file (ATTACH, VACUUM INTO)
// or changes the connection, and a second statement after the first is refused, not ignored.
TEST_F(LocalSql, StatementsThatWriteOrComeInPairsAreRefused)
{
    const QString made = dir.filePath("made.db");
    const QString quoted = "'" + made + "'";
    const QString statements[] = {
        "attach database " + quoted + " as made",
        "ATTACH " + quoted + " AS made",
        "vacuum into " + quoted,
        "select * from sklad; attach database " + quoted + " as made",
        "select count(*) from sklad; vacuum into " + quoted,
        "select count(*) from sklad where ID_SKLAD = 1; select 2",
        "create table made (a)",
        "pragma temp_store_directory = " + quoted,
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        Query q;
        q.setDatabaseName("SourceDB");
        q.setSql(sql);
        EXPECT_THROW(q.open(), EDatabaseError);
        EXPECT_THROW(q.execSQL(), EDatabaseError);
        EXPECT_FALSE(QFile::exists(made));
    }
    // One statement with a closing semicolon and a comment is still one.
    EXPECT_EQ(rows("select count(*) from sklad where ID_SKLAD > 0; -- both"), QStringList({"2"}));
}

TEST_F(LocalSql, MissingDirectoryIsAnError)
{
    Database other("Elsewhere");
    other.setDriverName("STANDARD");
    other.params() << "PATH=" + dir.filePath("nothing-here");
    try {
        other.open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("nothing-here")) << e.what();
    }
}

} // namespace
