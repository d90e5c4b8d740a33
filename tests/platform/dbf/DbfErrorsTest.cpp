// Damaged, truncated and missing tables are errors naming the file (and the field where one
// is at fault), never a crash or a read past the end of the file.

#include "DbfFixtures.h"
#include "platform/db/desktop/TableReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace dbftest;

namespace {

// vfp_types.dbf: 13 fields and _NullFlags, first descriptor at 32, QTY the second.
constexpr qint64 qtyDescriptor = 32 + 32;
constexpr qint64 cntDescriptor = 32 + 8 * 32;

struct HeaderCase {
    const char* name;
    std::function<void(const QString& path, qint64 size)> damage;
    QStringList mentions;    // besides the file name
};

struct RowCase {
    const char* name;
    qint64 fieldOffset;      // in the record of vfp_types.dbf
    QByteArray bytes;
    const char* field;
};

qint64 firstRowOffset(const QString& path)
{
    return qFromLittleEndian<quint16>(testsupport::readFile(path).constData() + 8);
}

} // namespace

TEST(DbfErrors, DamagedHeaderIsAnErrorNamingTheFile)
{
    const HeaderCase cases[] = {
        {"rows cut off", [](const QString& p, qint64 size) { cutFile(p, size - 20); }, {"zkrácený"}},
        {"header cut off", [](const QString& p, qint64) { cutFile(p, 100); }, {"zkrácený"}},
        {"shorter than a header", [](const QString& p, qint64) { cutFile(p, 10); }, {}},
        {"empty file", [](const QString& p, qint64) { cutFile(p, 0); }, {}},
        {"header length past the end", [](const QString& p, qint64) { patchFile(p, 8, QByteArray("\xff\xff", 2)); }, {"zkrácený"}},
        {"row count past the end", [](const QString& p, qint64) { patchFile(p, 4, QByteArray("\x00\x00\x00\x10", 4)); }, {"zkrácený"}},
        {"record length disagrees with the fields",
         [](const QString& p, qint64) {
             const QByteArray h = testsupport::readFile(p);
             const quint16 length = qFromLittleEndian<quint16>(h.constData() + 10) + 1;
             patchFile(p, 10, QByteArray(reinterpret_cast<const char*>(&length), 2));
         },
         {"délka záznamu"}},
        {"unknown field type", [](const QString& p, qint64) { patchFile(p, qtyDescriptor + 11, "X"); }, {"QTY", "'X'"}},
        {"binary field of a wrong width",
         [](const QString& p, qint64) { patchFile(p, cntDescriptor + 16, QByteArray("\x05", 1)); }, {"CNT", "šířku"}},
        {"no end of the field descriptors",
         [](const QString& p, qint64) { patchFile(p, 8, QByteArray("\x30\x00", 2)); }, {}},
        {"not a table at all",
         [](const QString& p, qint64) { testsupport::writeFile(p, QByteArray("Toto je obyčejný text, žádná tabulka.\r\n").repeated(20)); },
         {"není tabulka dBASE ani FoxPro"}},
        {"a short text", [](const QString& p, qint64) { testsupport::writeFile(p, "KOD;NAZEV\n"); }, {"není tabulka dBASE ani FoxPro"}},
        {"dBASE II", [](const QString& p, qint64) { patchFile(p, 0, QByteArray("\x02", 1)); }, {"dBASE II"}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        copyInto(dir.path(), {QStringLiteral("vfp_types.dbf"), QStringLiteral("vfp_types.fpt")});
        const QString path = dir.filePath(QStringLiteral("vfp_types.dbf"));
        c.damage(path, QFileInfo(path).size());
        const QString message = errorOf([&] {
            const auto reader = openDbfReader(path);
            readRows(*reader);
        });
        EXPECT_EQ(message.count(QDir::toNativeSeparators(path)), 1) << message.toStdString();
        for (const QString& word : c.mentions)
            EXPECT_TRUE(message.contains(word)) << message.toStdString();
    }
}

TEST(DbfErrors, BadValueIsAnErrorNamingFileFieldAndRow)
{
    const RowCase cases[] = {
        {"letters in a number", 1 + 20, "1x3  ", "QTY"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        copyInto(dir.path(), {QStringLiteral("vfp_types.dbf"), QStringLiteral("vfp_types.fpt")});
        const QString path = dir.filePath(QStringLiteral("vfp_types.dbf"));
        patchFile(path, firstRowOffset(path) + c.fieldOffset, c.bytes);
        const auto reader = openDbfReader(path);
        ASSERT_TRUE(reader->next());
        const QString message = errorOf([&] { reader->value(fieldIndex(*reader, QLatin1String(c.field))); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.field))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("řádek 1"))) << message.toStdString();
    }
}

// A date that is no date arrives as the text the file holds, so that the row stays readable
// and the error belongs to whoever stores it in a date column.
TEST(DbfErrors, BadDateArrivesAsItsText)
{
    for (const char* bytes : {"2024x229", "20230230"}) {
        SCOPED_TRACE(bytes);
        QTemporaryDir dir;
        copyInto(dir.path(), {QStringLiteral("vfp_types.dbf"), QStringLiteral("vfp_types.fpt")});
        const QString path = dir.filePath(QStringLiteral("vfp_types.dbf"));
        patchFile(path, firstRowOffset(path) + 1 + 20 + 5 + 10 + 12, bytes);
        const auto reader = openDbfReader(path);
        ASSERT_TRUE(reader->next());
        EXPECT_EQ(reader->value(fieldIndex(*reader, QStringLiteral("BORN"))), QVariant(QString::fromLatin1(bytes)));
    }
}

TEST(DbfErrors, MissingTableIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chybi.dbf"));
    EXPECT_TRUE(errorOf([&] { openDbfReader(path); }).contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(errorOf([&] { openTableReader(path); }).contains(QDir::toNativeSeparators(path)));
}

TEST(DbfErrors, OpenTableReaderChoosesTheReaderByExtension)
{
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("fp_cp1250.dbf"), QStringLiteral("fp_cp1250.fpt")});
    const QString upper = dir.filePath(QStringLiteral("FP_CP1250.DBF"));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("fp_cp1250.dbf")), upper));
    const auto reader = openTableReader(upper);
    EXPECT_EQ(reader->fileName(), upper);
    EXPECT_EQ(readRows(*reader).size(), 2);

    const QString text = dir.filePath(QStringLiteral("cenik.txt"));
    testsupport::writeFile(text, "KOD;NAZEV\r\n");
    EXPECT_TRUE(errorOf([&] { openTableReader(text); }).contains(QDir::toNativeSeparators(text)));
}
