// Field types and values of tables written by python3-dbf (dBASE III, FoxPro 2, Visual FoxPro)
// and of hand-made Visual FoxPro varchar and dBASE level 7 tables.

#include "DbfFixtures.h"
#include "platform/db/desktop/TableReader.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

using namespace dbftest;

namespace {

struct ValueCase {
    const char* table;
    int row;            // among the rows next() yields
    const char* field;
    QVariant expected;
};

QVariant bytes(const char* data, int size)
{
    return QByteArray(data, size);
}

QVariant moment(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

const QVariant null;

std::vector<ValueCase> valueCases()
{
    return {
        // Visual FoxPro, every field nullable, Windows-1250.
        {"vfp_types.dbf", 0, "NAME", QStringLiteral("Žluťoučký kůň")},
        {"vfp_types.dbf", 0, "QTY", 12},
        {"vfp_types.dbf", 0, "PRICE", -3.5},
        {"vfp_types.dbf", 0, "BIG", 123456789012.0},
        {"vfp_types.dbf", 0, "BORN", QDate(2024, 2, 29)},
        {"vfp_types.dbf", 0, "OK", true},
        {"vfp_types.dbf", 0, "NOTE", QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy")},
        {"vfp_types.dbf", 0, "PIC", bytes("\x00\x01\xffGIF", 6)},
        {"vfp_types.dbf", 0, "CNT", -7},
        {"vfp_types.dbf", 0, "CASH", 12.3456},
        {"vfp_types.dbf", 0, "STAMP", moment(2024, 1, 2, 3, 4, 5, 678)},
        {"vfp_types.dbf", 0, "DBL", 1.25},
        {"vfp_types.dbf", 0, "FL", 2.5},
        // Empty values that are not Null.
        {"vfp_types.dbf", 2, "NAME", QString()},
        {"vfp_types.dbf", 2, "QTY", 0},
        {"vfp_types.dbf", 2, "PRICE", 0.0},
        {"vfp_types.dbf", 2, "BORN", null},
        {"vfp_types.dbf", 2, "OK", false},
        {"vfp_types.dbf", 2, "NOTE", null},
        {"vfp_types.dbf", 2, "PIC", null},
        {"vfp_types.dbf", 2, "CNT", 0},
        {"vfp_types.dbf", 2, "CASH", 0.0},
        {"vfp_types.dbf", 2, "STAMP", null},
        {"vfp_types.dbf", 2, "DBL", 0.0},

        // dBASE III, code page 852, a .DBT memo of several blocks; row 1 of the file is deleted.
        {"db3_cp852.dbf", 0, "NAME", QStringLiteral("Čeština ŘŽÝ")},
        {"db3_cp852.dbf", 0, "QTY", 123456789},
        {"db3_cp852.dbf", 0, "BIG", 1234567890.0},
        {"db3_cp852.dbf", 0, "PRICE", -12.125},
        {"db3_cp852.dbf", 0, "BORN", QDate(1999, 12, 31)},
        {"db3_cp852.dbf", 0, "OK", false},
        {"db3_cp852.dbf", 0, "NOTE", QStringLiteral("Žluťoučký kůň. ").repeated(80)},
        {"db3_cp852.dbf", 0, "FL", 3.1416},
        {"db3_cp852.dbf", 1, "NAME", QStringLiteral("odsazeno")},
        {"db3_cp852.dbf", 1, "QTY", -5},
        {"db3_cp852.dbf", 1, "BIG", null},
        {"db3_cp852.dbf", 1, "PRICE", null},
        {"db3_cp852.dbf", 1, "BORN", null},
        {"db3_cp852.dbf", 1, "OK", null},
        {"db3_cp852.dbf", 1, "NOTE", QStringLiteral("krátká")},
        {"db3_cp852.dbf", 1, "FL", null},

        // FoxPro 2: .FPT memo with text pointers, general and picture fields.
        {"fp_cp1250.dbf", 0, "NAME", QStringLiteral("Kůň")},
        {"fp_cp1250.dbf", 0, "NOTE", QStringLiteral("fox memo ěščř")},
        {"fp_cp1250.dbf", 0, "GEN", bytes("gen\0bytes", 9)},
        {"fp_cp1250.dbf", 0, "PIC", bytes("\x89PNG", 4)},
        {"fp_cp1250.dbf", 0, "QTY", 5},
        {"fp_cp1250.dbf", 0, "FL", 1.5},
        {"fp_cp1250.dbf", 1, "NAME", QString()},
        {"fp_cp1250.dbf", 1, "NOTE", null},
        {"fp_cp1250.dbf", 1, "GEN", null},
        {"fp_cp1250.dbf", 1, "PIC", null},
        {"fp_cp1250.dbf", 1, "QTY", null},
        {"fp_cp1250.dbf", 1, "FL", null},

        // Visual FoxPro varchar/varbinary: lengths and Nulls from _NullFlags.
        {"vfp_var.dbf", 0, "ID", 1},
        {"vfp_var.dbf", 0, "NOTE", QStringLiteral("ab")},
        {"vfp_var.dbf", 0, "NAME", QStringLiteral("Čas")},
        {"vfp_var.dbf", 0, "CODE", bytes("\x01\x02", 2)},
        {"vfp_var.dbf", 0, "AMOUNT", 42},
        {"vfp_var.dbf", 1, "NOTE", null},
        {"vfp_var.dbf", 1, "NAME", null},
        {"vfp_var.dbf", 1, "CODE", bytes("ABCDEF", 6)},
        {"vfp_var.dbf", 1, "AMOUNT", null},
        {"vfp_var.dbf", 2, "NOTE", QStringLiteral("  x")},
        {"vfp_var.dbf", 2, "NAME", QStringLiteral("abcdefghij")},
        {"vfp_var.dbf", 2, "CODE", bytes("", 0)},
        {"vfp_var.dbf", 2, "AMOUNT", 0},
        {"vfp_var.dbf", 3, "NOTE", QStringLiteral("hello")},
        {"vfp_var.dbf", 3, "NAME", QStringLiteral("x  ")},
        {"vfp_var.dbf", 3, "CODE", bytes("QWERTY", 6)},
        {"vfp_var.dbf", 3, "AMOUNT", -1},

        // dBASE level 7 with a dBASE IV memo file.
        {"level7.dbf", 0, "ID", 1},
        {"level7.dbf", 0, "POCET", -42},
        {"level7.dbf", 0, "CENA", 1234.5},
        {"level7.dbf", 0, "ZALOZENI_ZAZNAMU", moment(2024, 3, 15, 13, 45, 30, 250)},
        {"level7.dbf", 0, "POSLEDNI_MODIFIKACE", QDate(2024, 3, 16)},
        {"level7.dbf", 0, "NAZEV_POLOZKY", QStringLiteral("Položka č. 1")},
        {"level7.dbf", 0, "POZNAMKA", QStringLiteral("Dlouhá poznámka k položce č. 1. ").repeated(5)},
        {"level7.dbf", 0, "DATA", bytes("\x00\x01\x02\xff", 4)},
        {"level7.dbf", 1, "ID", 2},
        {"level7.dbf", 1, "POCET", 2147483647},
        {"level7.dbf", 1, "CENA", -0.125},
        {"level7.dbf", 1, "ZALOZENI_ZAZNAMU", moment(1970, 1, 1, 0, 0, 0)},
        {"level7.dbf", 1, "POSLEDNI_MODIFIKACE", null},
        {"level7.dbf", 1, "NAZEV_POLOZKY", QString()},
        {"level7.dbf", 1, "POZNAMKA", null},
        {"level7.dbf", 1, "DATA", null},
        {"level7.dbf", 2, "POCET", null},
        {"level7.dbf", 2, "CENA", null},
        {"level7.dbf", 2, "ZALOZENI_ZAZNAMU", null},
    };
}

struct DefCase {
    const char* table;
    const char* field;
    FieldType type;
    int size;
    int precision;
    int scale;
};

std::vector<DefCase> defCases()
{
    return {
        {"vfp_types.dbf", "NAME", ftString, 20, 0, 0},
        {"vfp_types.dbf", "QTY", ftInteger, 0, 5, 0},
        {"vfp_types.dbf", "PRICE", ftFloat, 0, 10, 2},
        {"vfp_types.dbf", "BIG", ftFloat, 0, 12, 0},
        {"vfp_types.dbf", "BORN", ftDate, 0, 0, 0},
        {"vfp_types.dbf", "OK", ftBoolean, 0, 0, 0},
        {"vfp_types.dbf", "NOTE", ftMemo, 0, 0, 0},
        {"vfp_types.dbf", "PIC", ftGraphic, 0, 0, 0},
        {"vfp_types.dbf", "CNT", ftInteger, 0, 0, 0},
        {"vfp_types.dbf", "CASH", ftCurrency, 0, 0, 0},
        {"vfp_types.dbf", "STAMP", ftDateTime, 0, 0, 0},
        {"vfp_types.dbf", "DBL", ftFloat, 0, 0, 0},
        {"vfp_types.dbf", "FL", ftFloat, 0, 10, 3},
        {"db3_cp852.dbf", "QTY", ftInteger, 0, 9, 0},
        {"db3_cp852.dbf", "BIG", ftFloat, 0, 10, 0},
        {"db3_cp852.dbf", "NOTE", ftMemo, 0, 0, 0},
        {"fp_cp1250.dbf", "GEN", ftGraphic, 0, 0, 0},
        {"fp_cp1250.dbf", "FL", ftFloat, 0, 8, 2},
        {"vfp_var.dbf", "NAME", ftString, 10, 0, 0},
        {"vfp_var.dbf", "CODE", ftVarBytes, 6, 0, 0},
        {"level7.dbf", "ID", ftAutoInc, 0, 0, 0},
        {"level7.dbf", "POCET", ftInteger, 0, 0, 0},
        {"level7.dbf", "CENA", ftFloat, 0, 0, 0},
        {"level7.dbf", "ZALOZENI_ZAZNAMU", ftDateTime, 0, 0, 0},
        {"level7.dbf", "NAZEV_POLOZKY", ftString, 20, 0, 0},
        {"level7.dbf", "POZNAMKA", ftMemo, 0, 0, 0},
        {"level7.dbf", "DATA", ftBlob, 0, 0, 0},
    };
}

std::unique_ptr<TableReader> open(const char* table)
{
    return openDbfReader(QDir(writtenTables()).filePath(QLatin1String(table)));
}

} // namespace

TEST(DbfValues, DecodeEveryTypeAsItsFieldTypeSays)
{
    QString table;
    QList<QVariantList> rows;
    std::unique_ptr<TableReader> reader;
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(std::string(c.table) + " row " + std::to_string(c.row) + " " + c.field);
        if (table != QLatin1String(c.table)) {
            table = QLatin1String(c.table);
            reader = open(c.table);
            rows = readRows(*reader);
        }
        const int field = fieldIndex(*reader, QLatin1String(c.field));
        ASSERT_GE(field, 0);
        ASSERT_LT(c.row, rows.size());
        expectValue(rows.at(c.row).at(field), c.expected);
    }
}

TEST(DbfValues, NullFlagsMakeEveryNullableFieldNull)
{
    const auto reader = open("vfp_types.dbf");
    const QList<QVariantList> rows = readRows(*reader);
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < rows.at(1).size(); ++i) {
        SCOPED_TRACE(reader->fields().at(i).name.toStdString());
        EXPECT_FALSE(rows.at(1).at(i).isValid());
    }
}

TEST(DbfValues, DescribeFieldsAsTheirTypesSay)
{
    for (const DefCase& c : defCases()) {
        SCOPED_TRACE(std::string(c.table) + " " + c.field);
        const auto reader = open(c.table);
        const int index = fieldIndex(*reader, QLatin1String(c.field));
        ASSERT_GE(index, 0);
        const FieldDef& def = reader->fields().at(index);
        EXPECT_EQ(def.type, c.type) << fieldTypeName(def.type).toStdString();
        EXPECT_EQ(def.size, c.size);
        EXPECT_EQ(def.precision, c.precision);
        EXPECT_EQ(def.scale, c.scale);
        EXPECT_EQ(def.autoInc, c.type == ftAutoInc);
    }
}

TEST(DbfValues, HideTheNullFlagsField)
{
    const auto reader = open("vfp_types.dbf");
    EXPECT_EQ(reader->fields().size(), 13);
    EXPECT_EQ(fieldIndex(*reader, QStringLiteral("_NULLFLAGS")), -1);
    EXPECT_EQ(open("vfp_var.dbf")->fields().size(), 5);
}

TEST(DbfValues, SkipDeletedRowsButCountThem)
{
    const auto reader = open("db3_cp852.dbf");
    EXPECT_EQ(reader->physicalRowCount(), 3);
    const QList<QVariantList> rows = readRows(*reader);
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantList& row : rows)
        EXPECT_NE(row.at(0).toString(), QStringLiteral("smazáno"));
}

TEST(DbfValues, SeekReadsAPhysicalRowAndRefusesDeletedOnes)
{
    const auto reader = open("db3_cp852.dbf");
    ASSERT_TRUE(reader->canSeek());
    EXPECT_TRUE(reader->seek(2));
    EXPECT_EQ(reader->currentRow(), 2);
    EXPECT_EQ(reader->value(0), QVariant(QStringLiteral("odsazeno")));
    EXPECT_FALSE(reader->seek(1));   // deleted
    EXPECT_EQ(reader->currentRow(), -1);
    EXPECT_FALSE(reader->seek(3));
    EXPECT_TRUE(reader->seek(0));
    EXPECT_EQ(reader->value(0), QVariant(QStringLiteral("Čeština ŘŽÝ")));
    ASSERT_TRUE(reader->next());   // goes on after the row sought, past the deleted one
    EXPECT_EQ(reader->value(0), QVariant(QStringLiteral("odsazeno")));
}

TEST(DbfValues, RewindReadsTheSameRowsAgain)
{
    const auto reader = open("db3_cp852.dbf");
    const QList<QVariantList> first = readRows(*reader);
    EXPECT_FALSE(reader->next());
    reader->rewind();
    EXPECT_EQ(readRows(*reader), first);
}

TEST(DbfValues, ValueWithoutACurrentRowIsAnErrorNamingTheFile)
{
    const auto reader = open("fp_cp1250.dbf");
    EXPECT_TRUE(errorOf([&] { reader->value(0); }).contains(QStringLiteral("fp_cp1250.dbf")));
    ASSERT_TRUE(reader->next());
    EXPECT_TRUE(errorOf([&] { reader->value(6); }).contains(QStringLiteral("fp_cp1250.dbf")));
    while (reader->next()) {
    }
    EXPECT_FALSE(errorOf([&] { reader->value(0); }).isEmpty());
}

TEST(DbfValues, BinaryMemoHoldsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soubor.dbf"));
    ASSERT_TRUE(testsupport::writeDbf(path, QStringLiteral("DATA M binary; NOTE M"), QStringLiteral("[(b'\\x00\\x01\\xfe\\xff', 'č')]")));
    const auto reader = openDbfReader(path);
    EXPECT_EQ(reader->fields().at(0).type, ftBlob);
    EXPECT_EQ(reader->fields().at(1).type, ftMemo);
    ASSERT_TRUE(reader->next());
    EXPECT_EQ(reader->value(0), QVariant(QByteArray("\x00\x01\xfe\xff", 4)));
    EXPECT_EQ(reader->value(1), QVariant(QStringLiteral("č")));
}
