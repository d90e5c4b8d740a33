#include "ReadBack.h"

#include "platform/Exception.h"
#include "support/TestSupport.h"
#include "tools/sampledata/DbfWriter.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using sampledata::DbcWriter;
using sampledata::DbfField;
using sampledata::DbfWriter;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

class DbfWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

const QVector<DbfField> kAllTypes = {
    {QStringLiteral("TEXT"), 'C', 30, 0, false},
    {QStringLiteral("AMOUNT"), 'N', 10, 2, false},
    {QStringLiteral("COUNT"), 'N', 8, 0, false},
    {QStringLiteral("RATIO"), 'F', 12, 4, false},
    {QStringLiteral("DAY"), 'D', 0, 0, false},
    {QStringLiteral("FLAG"), 'L', 0, 0, false},
    {QStringLiteral("NOTE"), 'M', 0, 0, false},
    {QStringLiteral("CONTENT"), 'M', 0, 0, true},
    {QStringLiteral("PICTURE"), 'G', 0, 0, false},
    {QStringLiteral("NUMBER"), 'I', 0, 0, false},
    {QStringLiteral("STAMP"), 'T', 0, 0, false},
    {QStringLiteral("REAL"), 'B', 0, 0, false},
    {QStringLiteral("MONEY"), 'Y', 0, 0, false},
};

QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

QVector<QVector<QVariant>> allTypeRows()
{
    const QString longNote = QString(u("Pes přiveden na kontrolu, stav se zlepšil. ")).repeated(25);
    return {
        {u("Žluťoučký kůň úpěl ódy"), -1234.5, 42, 3.14159, QDate(1999, 12, 31), true, u("Řádek 1\r\nŘádek 2"), allBytes(),
         QByteArray("BM\x00\x01\xFF", 5), -2147483647 - 1, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), 1.5, 12.34},
        {QStringLiteral("  leading blanks stay"), 0.004, -7, 0.0, QVariant(), false, longNote, QByteArray("\x00", 1), QVariant(),
         2147483647, QDateTime(QDate(2015, 1, 1), QTime(7, 0, 0, 123)), -2.25, 0},
        // A memo of exactly one block (8 bytes of block head and 56 of text); a damaged date.
        {QVariant(), -0.004, QVariant(), QVariant(), QByteArray("20230231"), QVariant(), QString(56, QLatin1Char('x')), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QString(), 9999999.99, 99999999, -123.4567, QDate(1, 1, 1), true, QString(), QByteArray(), QByteArray(), 0,
         QDateTime(QDate(1899, 12, 30), QTime(12, 30)), 0.0, -5.5},
    };
}

QByteArray fileBytes(const QString& path) { return testsupport::readFile(path); }

TEST_F(DbfWriterTest, EveryTypeReadsBackThroughDbfread)
{
    const QString file = path(QStringLiteral("types.dbf"));
    {
        DbfWriter writer(file, kAllTypes);
        for (const auto& row : allTypeRows())
            writer.append(row);
        writer.finish();
        EXPECT_EQ(writer.rowCount(), 4);
    }
    const QJsonObject dump = readback::dumpDbf({file});
    ASSERT_TRUE(dump.contains(file));
    const QJsonObject table = dump.value(file).toObject();
    EXPECT_EQ(table.value(QStringLiteral("version")).toInt(), 0x30);
    EXPECT_EQ(table.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp1250"));
    const QJsonArray fields = table.value(QStringLiteral("fields")).toArray();
    ASSERT_EQ(fields.size(), kAllTypes.size());
    for (int i = 0; i < kAllTypes.size(); ++i) {
        const QJsonObject field = fields.at(i).toObject();
        EXPECT_EQ(field.value(QStringLiteral("name")).toString(), kAllTypes.at(i).name);
        EXPECT_EQ(field.value(QStringLiteral("type")).toString(), QString(QLatin1Char(kAllTypes.at(i).type)));
    }
    const QJsonArray expected = readback::expectedRows(kAllTypes, allTypeRows());
    const QJsonArray actual = table.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(actual.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < kAllTypes.size(); ++c)
            EXPECT_EQ(actual.at(r).toArray().at(c), expected.at(r).toArray().at(c))
                << "row " << r + 1 << ", field " << kAllTypes.at(c).name.toStdString();
    }
}

TEST_F(DbfWriterTest, HeaderNamesCodePageContainerAndMemoFile)
{
    const QString file = path(QStringLiteral("header.dbf"));
    DbfWriter::Options options;
    options.containerLink = QStringLiteral("kelvor.dbc");
    {
        DbfWriter writer(file, kAllTypes, options);
        for (const auto& row : allTypeRows())
            writer.append(row);
        writer.finish();
    }
    const QByteArray bytes = fileBytes(file);
    const auto* h = reinterpret_cast<const uchar*>(bytes.constData());
    ASSERT_GT(bytes.size(), 32);
    EXPECT_EQ(h[0], 0x30);
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 4), 4u);
    const int headerLength = qFromLittleEndian<quint16>(h + 8);
    const int fieldsEnd = 32 + 32 * int(kAllTypes.size());
    EXPECT_EQ(headerLength, fieldsEnd + 1 + 263);
    EXPECT_EQ(h[28], 0x02) << "memo flag";
    EXPECT_EQ(h[29], 0xC8) << "Windows-1250";
    EXPECT_EQ(bytes.at(fieldsEnd), '\r');
    EXPECT_EQ(bytes.mid(fieldsEnd + 1, 11), QByteArray("kelvor.dbc\0", 11));
    const int recordLength = qFromLittleEndian<quint16>(h + 10);
    EXPECT_EQ(bytes.size(), headerLength + 4 * recordLength + 1);
    EXPECT_EQ(bytes.back(), '\x1A');

    const QByteArray memo = fileBytes(path(QStringLiteral("header.fpt")));
    ASSERT_GE(memo.size(), 512);
    const auto* m = reinterpret_cast<const uchar*>(memo.constData());
    EXPECT_EQ(qFromBigEndian<quint16>(m + 6), 64);
    EXPECT_EQ(qint64(qFromBigEndian<quint32>(m)) * 64, memo.size()) << "next free block";
}

TEST_F(DbfWriterTest, FoxBaseTableWithoutMemos)
{
    const QString file = path(QStringLiteral("FREE.DBF"));
    const QVector<DbfField> fields = {{QStringLiteral("KOD"), 'C', 5, 0, false}, {QStringLiteral("CENA"), 'N', 12, 2, false},
                                      {QStringLiteral("DATUM"), 'D', 0, 0, false}, {QStringLiteral("AKTIVNI"), 'L', 0, 0, false}};
    {
        DbfWriter::Options options;
        options.flavor = DbfWriter::Flavor::FoxBase;
        DbfWriter writer(file, fields, options);
        writer.append({u("Šíp"), 100, QDate(2024, 5, 1), true});
        writer.append({QVariant(), QVariant(), QVariant(), QVariant()});
        writer.finish();
    }
    const QByteArray bytes = fileBytes(file);
    EXPECT_EQ(uchar(bytes.at(0)), 0x03);
    EXPECT_EQ(uchar(bytes.at(29)), 0xC8);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 8), 32 + 32 * 4 + 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("FREE.FPT"))));
    const QJsonObject table = readback::dumpDbf({file}).value(file).toObject();
    EXPECT_EQ(table.value(QStringLiteral("version")).toInt(), 0x03);
    EXPECT_EQ(table.value(QStringLiteral("rows")).toArray(),
              readback::expectedRows(fields, {{u("Šíp"), 100, QDate(2024, 5, 1), true}, {QVariant(), QVariant(), QVariant(), QVariant()}}));
}

TEST(DbfShortNames, FirstTenCharactersMadeUniqueLikeVisualFoxPro)
{
    struct Case {
        QStringList names;
        QStringList expected;
    };
    QStringList eleven;
    QStringList elevenShort;
    for (int i = 1; i <= 11; ++i) {
        eleven << QStringLiteral("koeficient_%1").arg(i);
        elevenShort << (i == 1 ? QStringLiteral("KOEFICIENT")
                        : i < 10 ? QStringLiteral("KOEFICIEN%1").arg(i)
                                 : QStringLiteral("KOEFICIE%1").arg(i));
    }
    const Case cases[] = {
        {{QStringLiteral("id_pacient"), QStringLiteral("jmeno")}, {QStringLiteral("ID_PACIENT"), QStringLiteral("JMENO")}},
        {{QStringLiteral("ZALOZENI_ZAZNAMU"), QStringLiteral("POSLEDNI_MODIFIKACE")}, {QStringLiteral("ZALOZENI_Z"), QStringLiteral("POSLEDNI_M")}},
        {{QStringLiteral("ID_ZARIZENI"), QStringLiteral("ID_ZARIZENI_ARCHIV")}, {QStringLiteral("ID_ZARIZEN"), QStringLiteral("ID_ZARIZE2")}},
        {{QStringLiteral("ID_VARIANTA_CENIK"), QStringLiteral("ID_VARIANTA"), QStringLiteral("ID_VARIANT2")},
         {QStringLiteral("ID_VARIANT"), QStringLiteral("ID_VARIAN2"), QStringLiteral("ID_VARIAN3")}},
        {eleven, elevenShort},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DbfWriter::shortNames(c.names), c.expected) << c.names.join(QLatin1Char(',')).toStdString();
}

TEST_F(DbfWriterTest, LongNamesGoToTheContainerInColumnOrder)
{
    const QVector<DbfField> fields = {{QStringLiteral("ID_VARIANTA_CENIK"), 'I', 0, 0, false},
                                      {QStringLiteral("ID_VARIANTA"), 'N', 10, 0, false},
                                      {QStringLiteral("IDPacient"), 'N', 10, 0, false}};
    DbfWriter::Options options;
    options.containerLink = QStringLiteral("data.dbc");
    {
        DbfWriter writer(path(QStringLiteral("varianta_cenik.dbf")), fields, options);
        writer.append({1, 2, 3});
        writer.finish();
        EXPECT_EQ(writer.headerNames(), (QStringList{QStringLiteral("ID_VARIANT"), QStringLiteral("ID_VARIAN2"), QStringLiteral("IDPACIENT")}));
    }
    DbcWriter container(path(QStringLiteral("data.dbc")));
    container.addTable(QStringLiteral("Varianta_Cenik"), fields);
    container.addTable(QStringLiteral("empty"), {{QStringLiteral("X"), 'C', 1, 0, false}});
    container.finish();

    const QString dbc = path(QStringLiteral("data.dbc"));
    const QByteArray bytes = fileBytes(dbc);
    EXPECT_EQ(uchar(bytes.at(0)), 0x30);
    EXPECT_EQ(uchar(bytes.at(28)), 0x06) << "memo and database container flags";
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("data.dct"))));

    const QJsonObject table = readback::dumpDbf({dbc}, true).value(dbc).toObject();
    QStringList names;
    for (const QJsonValue& f : table.value(QStringLiteral("fields")).toArray())
        names << f.toObject().value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("OBJECTID"), QStringLiteral("PARENTID"), QStringLiteral("OBJECTTYPE"), QStringLiteral("OBJECTNAME"),
                                  QStringLiteral("PROPERTY"), QStringLiteral("CODE"), QStringLiteral("RIINFO"), QStringLiteral("USER")}));
    QStringList rows;
    for (const QJsonValue& row : table.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray r = row.toArray();
        rows << QStringLiteral("%1 %2 %3 %4").arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString());
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 1 Database Database"), QStringLiteral("2 1 Table varianta_cenik"),
                                 QStringLiteral("3 2 Field id_varianta_cenik"), QStringLiteral("4 2 Field id_varianta"),
                                 QStringLiteral("5 2 Field idpacient"), QStringLiteral("6 1 Table empty"), QStringLiteral("7 6 Field x")}));
}

TEST_F(DbfWriterTest, ValuesThatDoNotFitNameTheFileRowAndField)
{
    struct Case {
        const char* what;
        DbfField field;
        QVariant value;
        const char* message;
    };
    const Case cases[] = {
        {"text too long", {QStringLiteral("KOD"), 'C', 5, 0, false}, u("Příliš"), "6 bytes do not fit into 5"},
        {"number too wide", {QStringLiteral("CENA"), 'N', 6, 2, false}, 1000.0, "1000.00 does not fit into 6,2"},
        {"not a number", {QStringLiteral("CENA"), 'N', 6, 2, false}, QStringLiteral("abc"), "abc is not a number"},
        {"not a date", {QStringLiteral("DATUM"), 'D', 0, 0, false}, QStringLiteral("dnes"), "dnes is not a date"},
        {"raw date of another length", {QStringLiteral("DATUM"), 'D', 0, 0, false}, QByteArray("2024"), "a raw date takes 8 bytes"},
        {"integer out of range", {QStringLiteral("POCET"), 'I', 0, 0, false}, qlonglong(1) << 40, "is not a 32-bit integer"},
        {"text in a binary memo", {QStringLiteral("OBSAH"), 'M', 0, 0, true}, QStringLiteral("text"), "a binary memo takes bytes"},
    };
    for (const Case& c : cases) {
        const QString file = path(QStringLiteral("bad.dbf"));
        DbfWriter writer(file, {{QStringLiteral("ID"), 'N', 5, 0, false}, c.field});
        writer.append({1, QVariant()});
        try {
            writer.append({2, c.value});
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EInOutError& e) {
            const QString message = e.message();
            EXPECT_TRUE(message.contains(file)) << c.what << ": " << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("row 2"))) << c.what << ": " << message.toStdString();
            EXPECT_TRUE(message.contains(c.field.name)) << c.what << ": " << message.toStdString();
            EXPECT_TRUE(message.contains(u(c.message))) << c.what << ": " << message.toStdString();
        }
        writer.finish();
        // The rows before the failing one are intact.
        EXPECT_EQ(readback::dumpDbf({file}).value(file).toObject().value(QStringLiteral("rows")).toArray().size(), 1) << c.what;
    }
}

TEST_F(DbfWriterTest, InvalidDefinitionsAreRefused)
{
    struct Case {
        const char* what;
        QVector<DbfField> fields;
        DbfWriter::Flavor flavor;
    };
    const Case cases[] = {
        {"no fields", {}, DbfWriter::Flavor::VisualFoxPro},
        {"blank in a name", {{QStringLiteral("BAD NAME"), 'C', 5, 0, false}}, DbfWriter::Flavor::VisualFoxPro},
        {"letter outside ASCII", {{u("CENÍK"), 'C', 5, 0, false}}, DbfWriter::Flavor::VisualFoxPro},
        {"long name in a free table", {{QStringLiteral("ZALOZENI_ZAZNAMU"), 'D', 0, 0, false}}, DbfWriter::Flavor::FoxBase},
        {"memo in a free table", {{QStringLiteral("POZNAMKA"), 'M', 0, 0, false}}, DbfWriter::Flavor::FoxBase},
        {"text of 255", {{QStringLiteral("POPIS"), 'C', 255, 0, false}}, DbfWriter::Flavor::VisualFoxPro},
        {"decimals beyond width", {{QStringLiteral("CENA"), 'N', 4, 3, false}}, DbfWriter::Flavor::VisualFoxPro},
        {"unknown type", {{QStringLiteral("X"), 'Q', 4, 0, false}}, DbfWriter::Flavor::VisualFoxPro},
    };
    for (const Case& c : cases) {
        DbfWriter::Options options;
        options.flavor = c.flavor;
        EXPECT_THROW(DbfWriter(path(QStringLiteral("x.dbf")), c.fields, options), EInOutError) << c.what;
    }
    try {
        DbfWriter writer(path(QStringLiteral("no/such/folder/x.dbf")), {{QStringLiteral("X"), 'C', 1, 0, false}});
        ADD_FAILURE() << "a table in a missing folder";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no/such/folder/x.dbf"))) << e.message().toStdString();
    }
}

TEST_F(DbfWriterTest, SameRowsGiveSameBytesAndAnUnfinishedTableIsClosedProperly)
{
    for (const char* name : {"a.dbf", "b.dbf"}) {
        DbfWriter writer(path(QString::fromLatin1(name)), kAllTypes);
        for (const auto& row : allTypeRows())
            writer.append(row);
        // Not finished: the destructor writes the row count and the end mark.
    }
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.dbf"))), fileBytes(path(QStringLiteral("b.dbf"))));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.fpt"))), fileBytes(path(QStringLiteral("b.fpt"))));
    const QString file = path(QStringLiteral("a.dbf"));
    EXPECT_EQ(readback::dumpDbf({file}).value(file).toObject().value(QStringLiteral("rows")).toArray().size(), 4);
}

} // namespace
