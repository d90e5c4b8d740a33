// The text line stream, the delimited text table and the product constants.

#include "ImportFixture.h"
#include "import/KV_Const.h"
#include "import/Qel_Import_AsciTable.h"
#include "import/Qel_Import_Variants.h"
#include "import/Qel_Stream.h"
#include "platform/Exception.h"

using namespace importtest;

namespace {

QStringList readAllLines(const QByteArray& bytes, int lines)
{
    TTextMemoryStream s;
    s.Write(bytes.constData(), bytes.size());
    s.SetPosition(0);
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << s.ReadLine();
    return out;
}

TEST(TextMemoryStream, ReadsLinesDroppingControlBytes)
{
    const std::vector<std::pair<QByteArray, QStringList>> cases = {
        {"AB\r\nC\tD\r\n", {"AB", "CD", ""}},
        {"first\r\nlast", {"first", "last", ""}},            // a last line without CR LF
        {"\r\n\r\nx\r\n", {"", "", "x"}},
        {"\x8A" "\xE1" "\x9E" "\r\n", {QStringLiteral("Šáž"), ""}},   // Windows-1250
        {"a\x01" "b\x1F" "c\x7F", {QStringLiteral("abc\x7F")}},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(readAllLines(bytes, int(lines.size())), lines) << bytes.toStdString();
}

TEST(TextMemoryStream, WritesTextAndLines)
{
    TTextMemoryStream s;
    s.WriteLine("");
    EXPECT_EQ(s.Memory(), QByteArray("\r\n"));
    s.WriteText(QStringLiteral("Čáp;"));
    s.WriteLine("x");
    EXPECT_EQ(s.Memory(), QByteArray("\r\n\xC8\xE1p;x\r\n"));
    s.SetPosition(0);
    EXPECT_EQ(s.ReadUntil(';'), QStringLiteral("Čáp"));   // CR and LF dropped, ';' ends the read
    EXPECT_EQ(s.ReadUntil(';'), QStringLiteral("x"));     // up to the end of the stream
    EXPECT_EQ(s.ReadUntil(';'), QString());
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
}

class AsciTable : public ImportFixture {};

TEST_F(AsciTable, LoadsFromTheAliasPathAndFindsLineKinds)
{
    testsupport::writeFile(QDir(sourceDir).filePath("data.txt"), "HDRfirst\r\nITMsecond\r\nxyz\r\n\r\n");
    TAsciTable t;
    t.AliasName = "SourceDB";
    t.FileName = "data.txt";
    t.LineKinds.Add("HDR", {});
    t.LineKinds.Add("ITM", {});
    t.LineKinds.Add("HDRITM", {});
    t.Load();
    EXPECT_EQ(t.KeyLength, 6);
    EXPECT_EQ(t.CurrentLine, "HDRfirst");
    // The first kind whose name contains the line's first six characters.
    EXPECT_EQ(t.ReadFirst(), QString());          // "HDRfir" is in no name
    EXPECT_EQ(t.CurrentKind, 0);

    TAsciTable k;
    k.AliasName = "SourceDB";
    k.FileName = "data.txt";
    k.LineKinds.Add("HDR", {});
    k.LineKinds.Add("ITM", {});
    k.Load();
    EXPECT_EQ(k.KeyLength, 3);
    EXPECT_EQ(k.ReadFirst(), "HDR");
    EXPECT_EQ(k.CurrentKind, 0);
    EXPECT_EQ(k.ReadNext(), "ITM");
    EXPECT_EQ(k.CurrentKind, 1);
    EXPECT_EQ(k.ReadNext(), QString());
    EXPECT_FALSE(k.AtEnd);
    EXPECT_EQ(k.ReadNext(), QString());
    EXPECT_TRUE(k.AtEnd);

    // Save writes back only in modes 0 and 2.
    k.Clear();
    k.WriteLine("new");
    k.Mode = 1;
    k.Save();
    EXPECT_EQ(testsupport::readFile(QDir(sourceDir).filePath("data.txt")).left(3), QByteArray("HDR"));
    k.Mode = 0;
    k.Save();
    EXPECT_EQ(testsupport::readFile(QDir(sourceDir).filePath("data.txt")), QByteArray("new\r\n"));
}

TEST_F(AsciTable, AMissingFileNamesIt)
{
    TAsciTable t;
    t.AliasName = "SourceDB";
    t.FileName = "chybi.txt";
    try {
        t.Load();
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains("chybi.txt")) << e.what();
    }
}

TEST(Variants, KeepOrderAndFindTheFirstNameWithoutRegardToCase)
{
    TVariants v;
    v.Add("Kod", 1);
    v.Add("KOD", 2);
    v.Add("Název", QVariant());
    EXPECT_EQ(v.Count(), 3);
    EXPECT_EQ(v.IndexOf("kod"), 0);
    EXPECT_EQ(v.IndexOf("NÁZEV"), 2);
    EXPECT_EQ(v.IndexOf("nic"), -1);
    EXPECT_EQ(v.GetValue(1), QVariant(2));
    EXPECT_EQ(v.GetName(1), "KOD");
    EXPECT_TRUE(IsNullValue(v.GetValue(2)));
    EXPECT_THROW(v.GetValue(3), Exception);
    v.Clear();
    EXPECT_EQ(v.Count(), 0);
}

TEST(ProductConstants, DataNotFoundMessageTakesTheDirectory)
{
    EXPECT_EQ(KelvorRegistryRoot, QStringLiteral("Software\\Dromal"));
    EXPECT_EQ(SDataNotFound(), QStringLiteral("Data nebyla nalezena. Neplatná cesta:\r%s"));
    EXPECT_EQ(FormatDataNotFound("C:\\Data\\%s"), QStringLiteral("Data nebyla nalezena. Neplatná cesta:\rC:\\Data\\%s"));
}

} // namespace
