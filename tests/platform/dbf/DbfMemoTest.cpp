// Memo files: found beside the table whatever the letter case, missing, or too short for the
// pointers the table holds.

#include "DbfFixtures.h"
#include "platform/db/desktop/TableReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace dbftest;

namespace {

// Reads `field` of the first row.
QVariant firstRowValue(const QString& path, const char* field)
{
    const auto reader = openDbfReader(path);
    EXPECT_TRUE(reader->next());
    const int index = fieldIndex(*reader, QLatin1String(field));
    EXPECT_GE(index, 0);
    return reader->value(index);
}

struct LookupCase {
    const char* table;
    const char* memo;
    const char* tableAs;   // names the files get
    const char* memoAs;
    const char* field;
    QString expected;
};

struct PastEndCase {
    const char* name;
    const char* table;
    const char* memo;
    qint64 memoSize;       // the memo file is cut to this size
    const char* field;
};

} // namespace

TEST(DbfMemo, FindTheMemoFileWhateverItsLetterCase)
{
    const LookupCase cases[] = {
        {"fp_cp1250.dbf", "fp_cp1250.fpt", "fp_cp1250.dbf", "FP_CP1250.FPT", "NOTE", QStringLiteral("fox memo ěščř")},
        {"db3_cp852.dbf", "db3_cp852.dbt", "DB3_CP852.DBF", "db3_cp852.dbt", "NOTE", QStringLiteral("Žluťoučký kůň. ").repeated(80)},
        {"level7.dbf", "level7.dbt", "Level7.dbf", "LEVEL7.Dbt", "POZNAMKA", QStringLiteral("Dlouhá poznámka k položce č. 1. ").repeated(5)},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.memoAs);
        QTemporaryDir dir;
        copyInto(dir.path(), {QLatin1String(c.table), QLatin1String(c.memo)});
        ASSERT_TRUE(moveFile(dir.filePath(QLatin1String(c.table)), dir.filePath(QLatin1String(c.tableAs))));
        ASSERT_TRUE(moveFile(dir.filePath(QLatin1String(c.memo)), dir.filePath(QLatin1String(c.memoAs))));
        expectValue(firstRowValue(dir.filePath(QLatin1String(c.tableAs)), c.field), c.expected);
    }
}

TEST(DbfMemo, MissingMemoFileFailsOnlyWhenAMemoIsRead)
{
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("vfp_types.dbf")});
    const auto reader = openDbfReader(dir.filePath(QStringLiteral("vfp_types.dbf")));
    const int name = fieldIndex(*reader, QStringLiteral("NAME"));
    const int note = fieldIndex(*reader, QStringLiteral("NOTE"));

    ASSERT_TRUE(reader->next());
    EXPECT_EQ(reader->value(name).toString(), QStringLiteral("Žluťoučký kůň"));
    const QString message = errorOf([&] { reader->value(note); });
    EXPECT_TRUE(message.contains(QStringLiteral("vfp_types.FPT"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("NOTE"))) << message.toStdString();

    ASSERT_TRUE(reader->next());   // a Null memo needs no memo file
    EXPECT_FALSE(reader->value(note).isValid());
}

TEST(DbfMemo, PointerPastTheEndOfTheMemoFileIsAnErrorNamingFileAndField)
{
    const PastEndCase cases[] = {
        {"FPT block past the end", "vfp_types.dbf", "vfp_types.fpt", 512, "NOTE"},
        {"FPT data past the end", "vfp_types.dbf", "vfp_types.fpt", 530, "NOTE"},
        {"dBASE III block past the end", "db3_cp852.dbf", "db3_cp852.dbt", 512, "NOTE"},
        {"dBASE IV block past the end", "level7.dbf", "level7.dbt", 512, "POZNAMKA"},
        {"dBASE IV data past the end", "level7.dbf", "level7.dbt", 530, "POZNAMKA"},
    };
    for (const PastEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        copyInto(dir.path(), {QLatin1String(c.table), QLatin1String(c.memo)});
        cutFile(dir.filePath(QLatin1String(c.memo)), c.memoSize);
        const QString message = errorOf([&] { firstRowValue(dir.filePath(QLatin1String(c.table)), c.field); });
        EXPECT_TRUE(message.contains(QLatin1String(c.memo))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.field))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.table))) << message.toStdString();
    }
}

TEST(DbfMemo, HugePointerIsAnErrorNotAnOverflow)
{
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("vfp_types.dbf"), QStringLiteral("vfp_types.fpt")});
    const QString table = dir.filePath(QStringLiteral("vfp_types.dbf"));
    const QByteArray header = testsupport::readFile(table);
    const qint64 firstRow = qFromLittleEndian<quint16>(header.constData() + 8);
    // NOTE follows NAME C(20), QTY N(5), PRICE N(10), BIG N(12), BORN D, OK L.
    patchFile(table, firstRow + 1 + 20 + 5 + 10 + 12 + 8 + 1, QByteArray("\xff\xff\xff\xff", 4));
    const QString message = errorOf([&] { firstRowValue(table, "NOTE"); });
    EXPECT_TRUE(message.contains(QStringLiteral("4294967295"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("NOTE"))) << message.toStdString();
}
