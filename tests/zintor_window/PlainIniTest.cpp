// "Kelvor.ini" as Windows reads an ini file.

#include "zintor/PlainIni.h"

#include "platform/text/CodePage.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct IniCase {
    const char* name;
    QByteArray text;
    const char* expected;
};

class PlainIni : public ::testing::TestWithParam<IniCase> {};

TEST_P(PlainIni, ReadsTheValueAsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kelvor.ini"));
    testsupport::writeFile(file, GetParam().text);
    EXPECT_EQ(ReadPlainIniString(file, QStringLiteral("Environment"), QStringLiteral("DBNAME"), QStringLiteral("<default>")),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlainIni,
    ::testing::Values(
        IniCase{"WindowsServerPath", "[Environment]\r\nDBNAME=server:C:\\Data\\KELVOR.FDB\r\n", "server:C:\\Data\\KELVOR.FDB"},
        IniCase{"SemicolonAndComma", "[Environment]\nDBNAME=/srv/a;b,c/KELVOR.FDB\n", "/srv/a;b,c/KELVOR.FDB"},
        IniCase{"BlanksAndQuotes", "[ Environment ]\n  DBNAME  =  \"/data/k d/KELVOR.FDB\"  \n", "/data/k d/KELVOR.FDB"},
        IniCase{"OtherSectionOnly", "[Other]\nDBNAME=x\n[Environment]\nDB=y\n;DBNAME=z\n", "<default>"},
        IniCase{"FirstOfTwo", "[Environment]\nDBNAME=a\nDBNAME=b\n", "a"},
        IniCase{"Utf8WithMark", "\xEF\xBB\xBF[Environment]\nDBNAME=/data/Účetní/KELVOR.FDB\n", "/data/Účetní/KELVOR.FDB"},
        IniCase{"Windows1250", CodePage::windows1250().encode(QStringLiteral("[Environment]\r\nDBNAME=C:\\Účetní\\KELVOR.FDB\r\n")),
                "C:\\Účetní\\KELVOR.FDB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainIniFile, MissingFileGivesTheDefault)
{
    QTemporaryDir dir;
    EXPECT_EQ(ReadPlainIniString(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("Environment"), QStringLiteral("DBNAME"), QString()),
              QString());
}

} // namespace
