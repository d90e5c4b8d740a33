// A whole card import on both table formats, with file names that are not plain SQL names.

#include "ZintorFixture.h"

namespace zintortest {
namespace {

const QVariant N;

class FullImport : public CardImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullImport, RunsAllSixStepsOnTheTable)
{
    const QString file = QString::fromUtf8(GetParam());
    exec("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK) values (120, 'STARA', 'Stará karta', -4)");
    options.deleted = {TCardGroup::Drugs};
    options.stored = {TCardGroup::Drugs};
    supplierID = 1;
    writeTable(file, describedColumns(),
               {{"10001", "Amoxicilin 250 mg", 21, "Lék", "", "A", "AL-1", "8590001", "ZOETIS", "Zoetis Česká republika", "bal", "ks", 20, 100},
                {"10002", "Rabisin", 10, "Vakcína", "A", "", "AL-2", "", "BOEHR", "Boehringer Ingelheim", "da", "da", 1, 250},
                {"", "Bez kódu", 21, "Lék", "", "", "", "", "", "", "", "", N, 10}});
    const Outcome o = run(file);

    EXPECT_EQ(o.steps, (QStringList{"1:Mazání skupin karet", "2:Výrobce", "3:Karta", "4:Dodavatelské kódy", "5:Cena",
                                    "6:Dokončení importu"}));
    ASSERT_EQ(asked.size(), 1);
    // The drug card 120 was deleted before the import, so the new cards start at 2.
    EXPECT_EQ(rows("select ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK, TYP, USE_SKLAD, ID_DPH_NAKUP, "
                   "ID_MERNA_JEDNOTKA_SK, ID_MERNA_JEDNOTKA_VY, VYROBCE, PREVOD_JEDNOTEK from VARIANTA where ID_VARIANTA>0 order by 1"),
              (QStringList{"2|10001|Amoxicilin 250 mg|-4|2|A|5|8|1|ZOETIS|20", "3|10002|Rabisin|-3|3|N|2|11|11|BOEHR|1"}));
    EXPECT_EQ(rows("select VYROBCE, VYROBCE_NAZEV from VYROBCE order by 1"),
              (QStringList{"BOEHR|Boehringer Ingelheim", "ZOETIS|Zoetis Česká republika"}));
    EXPECT_EQ(rows("select ID_VARIANTA, ID_PARTNER, PARTNER, OBJEDNACI_KOD from VARIANTA_PARTNER order by 1"),
              (QStringList{"2|1|ALFAVET|AL-1", "3|1|ALFAVET|AL-2"}));
    EXPECT_EQ(rows("select ID_VARIANTA, CENA_NAKUP, CENA, ID_SKLAD from VARIANTA_CENIK order by 1"),
              (QStringList{"2|121|133.1|1", "3|275|302.5|-1"}));
    EXPECT_EQ(value("select gen_id(GEN_VARIANTA, 0) from RDB$DATABASE"), "3");
    EXPECT_EQ(o.initErrors + o.conversionErrors + o.saveErrors, 0) << o.log.join('\n').toStdString();
    EXPECT_EQ(o.skipped, 4);   // the row without a code or maker, in each of the four row steps
}

INSTANTIATE_TEST_SUITE_P(Formats, FullImport, ::testing::Values("cenik.dbf", "CENIK.DB", "ceník 2024.dbf", "o'brien.DB"),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
} // namespace zintortest
