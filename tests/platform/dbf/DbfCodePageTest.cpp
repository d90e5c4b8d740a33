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

    // Mazovia (0x69) and Kamenický (0x68) have no converter; 0xFE names no page at all.
    for (const auto& [driver, named] : {std::pair{char(0x69), "code page 620"}, std::pair{char(0x68), "code page 895"},
                                        std::pair{char(0xFE), "0xfe"}}) {
        SCOPED_TRACE(named);
        QTemporaryDir dir;
        copyInto(dir.path(), {QStringLiteral("fp_cp1250.dbf"), QStringLiteral("fp_cp1250.fpt")});
        const QString path = dir.filePath(QStringLiteral("fp_cp1250.dbf"));
        patchFile(path, 29, QByteArray(1, driver));
        const QString message = errorOf([&] { openDbfReader(path); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(named))) << message.toStdString();
    }
}
