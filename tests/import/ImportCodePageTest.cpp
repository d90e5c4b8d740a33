// A text that the destination's character set (Windows-1250 on the connection) cannot hold is
// a conversion error of its field, counted and logged, never stored with '?' in its place.

#include "ImportFixture.h"
#include "import/Qel_Import_Table.h"

using namespace importtest;

namespace {
class ImportCodePage : public ImportFixture {};
} // namespace

TEST_F(ImportCodePage, ATextOutsideTheDestinationCharacterSetIsAConversionError)
{
    createDest("create table T (ID integer, NAZEV varchar(20), POZN blob sub_type text);");
    // A supplier table in code page 1251: Cyrillic names, and names both code pages share.
    ASSERT_TRUE(testsupport::runPython(QStringLiteral(
        "import dbf, sys\n"
        "t = dbf.Table(sys.argv[1], 'ID N(5,0); NAZEV C(20); POZN M', codepage='cp1251', dbf_type='vfp')\n"
        "t.open(dbf.READ_WRITE)\n"
        "for r in [(1, '\\u041a\\u043e\\u0442', 'ok'), (2, 'Abc \\u00a7', 'ok'), (3, 'Abc', '\\u0416\\u0443\\u043a')]:\n"
        "    t.append(r)\n"
        "t.close()\n"), {QDir(sourceDir).filePath(QStringLiteral("zdroj.dbf"))}));
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.SetDestination("T");
        t.SetSource("select * from zdroj");
        t.Run("");
        EXPECT_EQ(t.GetConversionErrors(), 2);
        EXPECT_EQ(t.GetSaveErrors(), 0);
    }
    // A row whose field failed is posted without it (and without the fields after it).
    EXPECT_EQ(destRows("select ID, NAZEV, POZN from T order by ID"),
              QStringList({QStringLiteral("1||"), QStringLiteral("2|Abc §|ok"), QStringLiteral("3|Abc|")}));
    const QStringList log = testsupport::logLines(logBytes());
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log.at(0).startsWith(QString::fromLatin1(kConversionLabel) + QStringLiteral("T-NAZEV, 1 | "))) << log.at(0).toStdString();
    EXPECT_TRUE(log.at(1).startsWith(QString::fromLatin1(kConversionLabel) + QStringLiteral("T-POZN, 3 | "))) << log.at(1).toStdString();
}
