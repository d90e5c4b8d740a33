// Text is decoded in the code page the header's language-driver byte names.

#include "DbfFixtures.h"
#include "platform/db/desktop/TableReader.h"
#include "platform/text/CodePage.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <gtest/gtest.h>

using namespace dbftest;

TEST(DbfCodePage, DecodeTextInTheCodePageTheHeaderNames)
{
    struct Case {
        const char* name;
        char driver;             // header byte 29
        CodePage::Id decodedAs;
    };
    const Case cases[] = {
        {"Eastern European Windows", char(0xC8), CodePage::Cp1250},
        {"no code page: Windows-1250", char(0x00), CodePage::Cp1250},
        {"Czech DOS", char(0x64), CodePage::Cp852},
        {"Western Windows", char(0x03), CodePage::Cp1252},
    };
    // fp_cp1250.dbf holds "Kůň" and a memo in Windows-1250 bytes.
    const QByteArray name = CodePage(CodePage::Cp1250).encode(QStringLiteral("Kůň"));
    const QByteArray note = CodePage(CodePage::Cp1250).encode(QStringLiteral("fox memo ěščř"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        copyInto(dir.path(), {QStringLiteral("fp_cp1250.dbf"), QStringLiteral("fp_cp1250.fpt")});
        const QString path = dir.filePath(QStringLiteral("fp_cp1250.dbf"));
        patchFile(path, 29, QByteArray(1, c.driver));
        const auto reader = openDbfReader(path);
        ASSERT_TRUE(reader->next());
        EXPECT_EQ(reader->value(0).toString(), CodePage(c.decodedAs).decode(name));
        EXPECT_EQ(reader->value(1).toString(), CodePage(c.decodedAs).decode(note));
    }
}

// Every code page a header declares that the system can decode is decoded (East Asian ones
// too, their characters two bytes wide); a declared page that cannot be decoded is an error
// naming the file and the page, never text read as Windows-1250.
TEST(DbfCodePage, DeclaredCodePagesAreDecodedOrRefused)
{
    struct Case {
        const char* name;
        char driver;
        int number;
        QString fieldName;   // the first field's name, at most 10 bytes in the page
        QString text;        // the first row's NAME, at most 10 bytes in the page
    };
    const Case cases[] = {
        {"Chinese (GBK)", char(0x7A), 936, QStringLiteral("设计编号"), QStringLiteral("设计 编号")},
        {"Chinese (GBK), FoxPro DOS", char(0x4D), 936, QStringLiteral("名称"), QStringLiteral("名称")},
        {"Turkish DOS", char(0x6B), 857, QStringLiteral("AD"), QStringLiteral("Çağ Şış")},
        {"Greek Windows", char(0xCB), 1253, QStringLiteral("ΟΝΟΜΑ"), QStringLiteral("Καλημέρα")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CodePage> page = CodePage::forNumber(c.number);
        ASSERT_TRUE(page.has_value());
        QTemporaryDir dir;
        copyInto(dir.path(), {QStringLiteral("fp_cp1250.dbf"), QStringLiteral("fp_cp1250.fpt")});
        const QString path = dir.filePath(QStringLiteral("fp_cp1250.dbf"));
        patchFile(path, 29, QByteArray(1, c.driver));
        // The first descriptor's name (11 bytes, NUL-padded) and the first row's NAME C(10).
        const QByteArray name = page->encode(c.fieldName);
        const QByteArray text = page->encode(c.text);
        ASSERT_LE(name.size(), 10);
        ASSERT_LE(text.size(), 10);
        patchFile(path, 32, name + QByteArray(11 - name.size(), '\0'));
        const qint64 firstRow = quint8(testsupport::readFile(path).at(8)) | quint8(testsupport::readFile(path).at(9)) << 8;
        patchFile(path, firstRow + 1, text + QByteArray(10 - text.size(), ' '));
        const auto reader = openDbfReader(path);
        EXPECT_EQ(reader->fields().at(0).name, c.fieldName);
        ASSERT_TRUE(reader->next());
        EXPECT_EQ(reader->value(0).toString(), c.text);
    }

    // 0xFE names no page at all.
    {
        QTemporaryDir dir;
        copyInto(dir.path(), {QStringLiteral("fp_cp1250.dbf"), QStringLiteral("fp_cp1250.fpt")});
        const QString path = dir.filePath(QStringLiteral("fp_cp1250.dbf"));
        patchFile(path, 29, QByteArray(1, char(0xFE)));
        const QString message = errorOf([&] { openDbfReader(path); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String("0xfe"))) << message.toStdString();
    }
}

namespace {

// A dBASE III table of one field NAME C(40) whose rows hold exactly these bytes (blank-padded),
// its header naming the code page by its language-driver byte.
QByteArray oneFieldTable(char driver, const QList<QByteArray>& rows)
{
    QByteArray t(32, '\0');
    t[0] = 0x03;
    t[1] = 99;
    t[2] = 1;
    t[3] = 1;
    t[4] = char(rows.size());
    t[8] = 32 + 32 + 1;
    t[10] = 1 + 40;
    t[29] = driver;
    QByteArray field("NAME");
    field.resize(11, '\0');
    field += 'C';
    field += QByteArray(4, '\0');
    field += char(40);
    field += QByteArray(15, '\0');
    t += field;
    t += '\r';
    for (const QByteArray& row : rows)
        t += ' ' + row + QByteArray(40 - row.size(), ' ');
    t += '\x1a';
    return t;
}

} // namespace

// The Czech DOS page of the Kamenický brothers (language driver 0x68) and the Polish Mazovia
// page (0x69): the rows' bytes are taken from the pages' code charts, so the letters they
// stand for are known; text written in those pages gives the same bytes back.
TEST(DbfCodePage, CzechAndPolishDosPagesAreRead)
{
    struct Case {
        const char* name;
        char driver;
        int number;
        QList<QByteArray> bytes;
        QStringList text;
    };
    const Case cases[] = {
        {"Kamenický", char(0x68), 895,
         {QByteArray("P\xA9\xA1li\xA8 \x91lu\x9Fou\x87k\x98 k\x96\xA4 \xA3p\x88l \x83\xA0" "belsk\x82 \xA2" "dy"),
          QByteArray("P\x9E\x8BLI\x9B \x92LU\x86OU\x80K\x9D K\xA6\xA5 \x97P\x89L \x85\x8F" "BELSK\x90 \x95" "DY"),
          QByteArray("\x8C\x9C\x8D\x8A\xAA\xAB\x93\xA7\x84\x8E\x81\x9A\x94\x99 \xAD \xB3\xC4")},
         {QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"), QStringLiteral("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY"),
          QStringLiteral("ľĽĺĹŕŔôÔäÄüÜöÖ § │─")}},
        {"Mazovia", char(0x69), 620,
         {QByteArray("Za\xA7\xA2\x92\x8D g\x91\x9El\x86 ja\xA6\xA4"), QByteArray("ZA\xA1\xA3\x9C\x95 G\x90\x98L\x8F JA\xA0\xA5"),
          QByteArray("\x80\x87\x9B\xB3\xC4")},
         {QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"), QStringLiteral("Çç¢│─")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dos.dbf"));
        testsupport::writeFile(path, oneFieldTable(c.driver, c.bytes));
        const auto reader = openDbfReader(path);
        QStringList read;
        while (reader->next())
            read << reader->value(0).toString();
        EXPECT_EQ(read, c.text);

        const std::optional<CodePage> page = CodePage::forNumber(c.number);
        ASSERT_TRUE(page.has_value());
        for (qsizetype i = 0; i < c.text.size(); ++i) {
            EXPECT_EQ(page->encode(c.text.at(i)), c.bytes.at(i)) << c.text.at(i).toStdString();
            EXPECT_EQ(page->firstUnencodable(c.text.at(i)), -1);
        }
        // Letters the page has no place for stay unencodable.
        EXPECT_EQ(page->firstUnencodable(QStringLiteral("ab€")), 2);
    }
}
