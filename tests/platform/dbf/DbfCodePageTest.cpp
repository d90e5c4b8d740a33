// Text is decoded in the code page the header's language-driver byte names.

#include "DbfFixtures.h"
#include "platform/db/desktop/TableReader.h"
#include "platform/text/CodePage.h"

#include <QTemporaryDir>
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
