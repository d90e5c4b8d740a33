// The manufacturer and card steps: which rows become cards, and what each card holds.

#include "ZintorFixture.h"

namespace zintortest {
namespace {

const QVariant N;   // Null

// KOD_SUKL, NAZEV, DPH, SKUPINA, VZTEKLINA, ODCERVENI, OBJ_KOD, CAR_KOD, VYR, VYR_NAZ,
// MJ_SKLAD, MJ_VYDEJ, PREVOD, CENA
Row product(const char* code, const char* name, const char* group = "", QVariant vat = 21, const char* rabies = "",
            const char* deworm = "", const char* order = "", const char* maker = "", const char* makerName = "",
            const char* storeUnit = "", const char* issueUnit = "", QVariant ratio = N, const char* barcode = "")
{
    return {QString::fromUtf8(code), QString::fromUtf8(name), vat, QString::fromUtf8(group), QString::fromUtf8(rabies),
            QString::fromUtf8(deworm), QString::fromUtf8(order), QString::fromUtf8(barcode), QString::fromUtf8(maker),
            QString::fromUtf8(makerName), QString::fromUtf8(storeUnit), QString::fromUtf8(issueUnit), ratio, 0};
}

class CardStep : public CardImportTest {
protected:
    void SetUp() override
    {
        CardImportTest::SetUp();
        exec("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK) values (120, 'EX001', 'Existující karta', -2)");
        exec("insert into VYROBCE (VYROBCE, VYROBCE_NAZEV) values ('BAYER', 'Bayer')");
        options.stored = {TCardGroup::Drugs, TCardGroup::Vaccines};
        writeTable("cenik.dbf", describedColumns(),
                   {
                       product("10001", "Amoxicilin 250 mg", "Lék", 21, "", "A", "OB-1", "ZOETIS", "Zoetis Česká republika", "bal", "ks", 20, " 8590001 "),
                       product("10002", "Rabisin", "Vakcína", 10, "A"),
                       product("10003", "Dehinel", "Vakcina", 15, "", "A"),
                       product("10004", "Nobivac", "Vakcína"),
                       product("10005", "Drontal", "Lek", 21, "O"),
                       product("10006", "Betadine", "Lék"),
                       product("10007", "Náplast", "Materiál"),
                       product("10008", "Gáza", "Material"),
                       product("10009", "Kastrace", "Úkon"),
                       product("10010", "Očkování", "Ukon"),
                       product("10011", "Šampon", "lék"),
                       product("10012", "Obojek", ""),
                       product("", "Bez kódu", "Lék"),
                       product("0", "Obvaz", "Materiál", 21, "", "", " OB-77 "),
                       product("0", "Bez objednacího kódu", "Materiál"),
                       product("0", "Vyšetření krve", "Úkon"),
                       product("EX001", "Nová karta se starým kódem"),
                       product("10018", "Existující karta"),
                       product("EX001", "Nový úkon se starým kódem", "Úkon"),
                       product("10020", "Dlouhý výrobce", "", 21, "", "", "", "ABCDEFGHIJKL", "Dlouhý výrobce s.r.o."),
                       product("10021", "Jednotky", "", 21, "", "", "", "", "", "xyz", "da", 0),
                       product("10022", "Převod 0,4", "", 21, "", "", "", "", "", "", "", 0.4),
                       product("10023", "Neznámá sazba", "", 99),
                       product("10001", "Amoxicilin 500 mg", "Lék"),
                       product("10025", "Amoxicilin 250 mg", "Lék"),
                       product("0", "Jiný obvaz", "Materiál", 21, "", "", "OB-77"),
                       product("10027", "Bayer produkt", "", 21, "", "", "", "BAYER", "bayer"),
                   });
        result = run("cenik.dbf");
    }

    QString card(const QString& name, const QString& columns)
    {
        return value(QStringLiteral("select %1 from VARIANTA where VARIANTA_NAZEV='%2'").arg(columns, QString(name).replace('\'', "''")));
    }

    Outcome result;
};

TEST_F(CardStep, GroupsTypesAndStoreFollowTheSupplierColumns)
{
    struct Expect {
        const char* name;
        const char* groupTypeStore;   // ID_PREDEK|PREDEK|TYP|USE_SKLAD
    };
    const Expect cases[] = {
        {"Amoxicilin 250 mg", "-4|Lék|2|A"},   {"Rabisin", "-3|Vakcína|3|A"},   {"Dehinel", "-3|Vakcína|2|A"},
        {"Nobivac", "-3|Vakcína|1|A"},         {"Drontal", "-4|Lék|1|A"},       {"Betadine", "-4|Lék|0|A"},
        {"Náplast", "-5|Materiál|0|N"},        {"Gáza", "-5|Materiál|0|N"},     {"Kastrace", "-6|Úkon|0|N"},
        {"Očkování", "-6|Úkon|0|N"},           {"Šampon", "-2|Ostatní|0|N"},    {"Obojek", "-2|Ostatní|0|N"},
    };
    for (const Expect& e : cases)
        EXPECT_EQ(card(e.name, "ID_PREDEK, PREDEK, TYP, USE_SKLAD"), e.groupTypeStore) << e.name;
}

TEST_F(CardStep, CodesComeFromKodSuklOrTheOrderCode)
{
    struct Expect {
        const char* name;
        const char* code;   // "<none>": no card
    };
    const Expect cases[] = {
        {"Amoxicilin 250 mg", "10001"},
        {"Bez kódu", "<none>"},
        {"Obvaz", "OB-77"},                         // "0": the order code, trimmed
        {"Bez objednacího kódu", "<none>"},         // "0" without an order code
        {"Vyšetření krve", "<null>"},               // ... except a procedure, which gets no code
        {"Nová karta se starým kódem", "<none>"},   // the code exists
        {"Nový úkon se starým kódem", "EX001"},     // a procedure may reuse a code under a new name
        {"Amoxicilin 500 mg", "<none>"},            // the code came earlier in the same table
        {"Jiný obvaz", "<none>"},                   // its order code is already a card code
    };
    for (const Expect& e : cases)
        EXPECT_EQ(card(e.name, "VARIANTA"), e.code) << e.name;
    EXPECT_EQ(value("select count(*) from VARIANTA where VARIANTA_NAZEV='Existující karta'"), "1");
    EXPECT_EQ(value("select count(*) from VARIANTA where VARIANTA_NAZEV='Amoxicilin 250 mg'"), "1");
    EXPECT_EQ(value("select count(*) from VARIANTA where VARIANTA='10001'"), "1");
}

TEST_F(CardStep, CardsAreNumberedAfterTheHighestCardAndTheGeneratorFollows)
{
    EXPECT_EQ(card("Amoxicilin 250 mg", "ID_VARIANTA"), "121");
    EXPECT_EQ(card("Rabisin", "ID_VARIANTA"), "122");
    const QString highest = value("select max(ID_VARIANTA) from VARIANTA");
    EXPECT_EQ(highest, QString::number(120 + value("select count(*) from VARIANTA where ID_VARIANTA>120").toInt()));
    EXPECT_EQ(value("select gen_id(GEN_VARIANTA, 0) from RDB$DATABASE"), highest);
    EXPECT_EQ(card("Rabisin", "OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, ID_ZALOZIL, ID_ZARIZENI"), "N|1|1000|-1|-1");
}

TEST_F(CardStep, VatUnitsManufacturerRatioAndBarcode)
{
    struct Expect {
        const char* name;
        const char* columns;
        const char* values;
    };
    const char* vat = "ID_DPH_NAKUP, ID_DPH_PRODEJ, DPH_PRODEJ";
    const char* units = "ID_MERNA_JEDNOTKA_SK, MERNA_JEDNOTKA_SK, ID_MERNA_JEDNOTKA_VY, MERNA_JEDNOTKA_VY";
    const Expect cases[] = {
        {"Amoxicilin 250 mg", vat, "5|5|21"},
        {"Rabisin", vat, "2|2|10"},
        {"Dehinel", vat, "4|4|15"},
        {"Neznámá sazba", vat, "<null>|<null>|<null>"},
        {"Amoxicilin 250 mg", units, "8|bal|1|ks"},
        {"Jednotky", units, "-1|<null>|11|da"},
        {"Amoxicilin 250 mg", "VYROBCE, PREVOD_JEDNOTEK, CAROVY_KOD", "ZOETIS|20|8590001"},
        {"Dlouhý výrobce", "VYROBCE", "<null>"},   // stored under 10 characters, not found by 12
        {"Bayer produkt", "VYROBCE", "BAYER"},
        {"Jednotky", "PREVOD_JEDNOTEK", "1"},
        {"Převod 0,4", "PREVOD_JEDNOTEK", "1"},
        {"Rabisin", "PREVOD_JEDNOTEK", "1"},
    };
    for (const Expect& e : cases)
        EXPECT_EQ(card(e.name, e.columns), e.values) << e.name << ": " << e.columns;
}

TEST_F(CardStep, ManufacturersAreAddedOnceUnderTenCharacters)
{
    EXPECT_EQ(rows("select VYROBCE, VYROBCE_NAZEV from VYROBCE order by VYROBCE"),
              (QStringList{"ABCDEFGHIJ|Dlouhý výrobce s.r.o.", "BAYER|Bayer", "ZOETIS|Zoetis Česká republika"}));
    // The rows without a maker and the maker the database knows are skipped and logged.
    EXPECT_TRUE(result.log.contains(QStringLiteral("Přeskočeno        : VYROBCE,  |  | ")));
    EXPECT_TRUE(result.log.contains(QStringLiteral("Přeskočeno        : VYROBCE, BAYER | bayer | ")));
}

TEST_F(CardStep, SkippedRowsAreLoggedWithTheirValues)
{
    EXPECT_TRUE(result.log.contains(QStringLiteral("Přeskočeno        : VARIANTA,  | Bez kódu | 21 | Lék |  |  |  |  |  |  |  |  |  | 0 | ")))
        << result.log.join('\n').toStdString();
    EXPECT_EQ(result.log.filter(QStringLiteral("Přeskočeno        : VARIANTA, ")).size(), 7);
    EXPECT_EQ(result.conversionErrors, 0);
    EXPECT_EQ(result.saveErrors, 0);
    EXPECT_EQ(result.initErrors, 0) << result.stepErrors.join('\n').toStdString();
}

TEST_F(CardImportTest, TheVatRateFollowsTheOptionAndThePurchaseAndSellingColumns)
{
    QVector<Column> columns{{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH_NAKUP", 'I'}, {"DPH_PRODEJ", 'I'}};
    writeTable("sazby.dbf", columns,
               {{"20001", "Nákup 21 prodej 15", 21, 15},
                {"20002", "Nákup 21 prodej 99", 21, 99},
                {"20003", "Nákup 99", 99, 21},
                {"20004", "Nákup 10 bez prodeje", 10, N}});
    run("sazby.dbf");
    EXPECT_EQ(rows("select ID_DPH_NAKUP, ID_DPH_PRODEJ, DPH_PRODEJ from VARIANTA where ID_VARIANTA>0 order by ID_VARIANTA"),
              (QStringList{"5|4|15", "5|5|21", "<null>|<null>|21", "2|2|10"}));
    // (An unknown purchase rate writes nothing; DPH_PRODEJ keeps the source's same-named
    // column, which the engine copied at its turn before ID_DPH_NAKUP.)

    exec("delete from VARIANTA where ID_VARIANTA>0");
    noVat = true;
    run("sazby.dbf");
    EXPECT_EQ(rows("select distinct ID_DPH_NAKUP, ID_DPH_PRODEJ, DPH_PRODEJ from VARIANTA where ID_VARIANTA>0"), QStringList{"1|1|0"});
}

TEST_F(CardImportTest, WithoutGroupOrVatColumnsCardsAreOtherItemsAtTheZeroRate)
{
    writeTable("holy.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}}, {{"30001", "První"}, {"30002", "Druhá"}});
    run("holy.dbf");
    EXPECT_EQ(rows("select ID_VARIANTA, ID_PREDEK, PREDEK, ID_DPH_NAKUP, DPH_PRODEJ, PREVOD_JEDNOTEK from VARIANTA where ID_VARIANTA>0 order by 1"),
              (QStringList{"2|-2|Ostatní|1|0|1", "3|-2|Ostatní|1|0|1"}));   // the first card of an empty table is 2
}

TEST_F(CardImportTest, ADrugWithoutTheTypeColumnsIsAConversionErrorAndNoCard)
{
    writeTable("bez_typu.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"SKUPINA", 'A', 10}},
               {{"40001", "Lék bez typu", "Lék"}, {"40002", "Materiál bez typu", "Materiál"}});
    const Outcome o = run("bez_typu.dbf");
    EXPECT_EQ(o.conversionErrors, 1);
    EXPECT_TRUE(o.log.contains(QStringLiteral("Chyba konverze    : VARIANTA-ID_PREDEK, 40001 | Lék bez typu | Lék | ")))
        << o.log.join('\n').toStdString();
    EXPECT_EQ(rows("select VARIANTA from VARIANTA where ID_VARIANTA>0"), QStringList{"40002"});
}

TEST_F(CardImportTest, OrderCodesLongerThanTheCardCodeMakeOneCardThatGetsItsPriceAndSupplierCode)
{
    // VARIANTA holds 10 characters: both order codes are stored as ABCDEFGHIJ.
    supplierID = 2;
    writeTable("dlouhe.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"OBJ_KOD", 'A', 20}, {"DPH", 'I'}, {"CENA", 'N'}},
               {{"0", "Dlouhý kód", "ABCDEFGHIJKLMNO", 21, 100}, {"0", "Jiný dlouhý kód", "ABCDEFGHIJXYZ", 21, 0}});
    const Outcome o = run("dlouhe.dbf");
    EXPECT_EQ(rows("select VARIANTA, VARIANTA_NAZEV from VARIANTA where ID_VARIANTA>0"), QStringList{"ABCDEFGHIJ|Dlouhý kód"});
    EXPECT_TRUE(o.log.contains("Přeskočeno        : VARIANTA, 0 | Jiný dlouhý kód | ABCDEFGHIJXYZ | 21 | 0 | "))
        << o.log.join('\n').toStdString();
    EXPECT_EQ(rows("select C.CENA_NAKUP from VARIANTA_CENIK C join VARIANTA V on V.ID_VARIANTA=C.ID_VARIANTA "
                   "where V.VARIANTA='ABCDEFGHIJ'"),
              QStringList{"121"});
    EXPECT_TRUE(rows("select P.OBJEDNACI_KOD from VARIANTA_PARTNER P join VARIANTA V on V.ID_VARIANTA=P.ID_VARIANTA "
                     "where V.VARIANTA='ABCDEFGHIJ' and P.ID_PARTNER=2")
                    .contains("ABCDEFGHIJKLMNO"));
    EXPECT_TRUE(o.log.filter("VARIANTA_CENIK").isEmpty()) << o.log.join('\n').toStdString();
}

TEST_F(CardImportTest, CodesAndNamesOfThisTableThatDifferInOneAccentAreCardsOfTheirOwn)
{
    // A code or name an earlier row of the table stored blocks a row only when it is the same
    // text without regard to case; one accent more or less makes another card.
    writeTable("akcenty.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"CENA", 'N'}},
               {{"ČÁP01", "Náplast hedvábná", 0},
                {"CAP01", "Naplast hedvábná", 0},
                {"čáp01", "Jiná náplast", 0},
                {"70004", "NÁPLAST HEDVÁBNÁ", 0},
                {"70005", "Náplast hedvábna", 0},
                {"70006", "Náplast hedvábnä", 0},
                {"ČAP01", "Třetí náplast", 0},
                {"70008", "náplast hedvábnä", 0}});
    const Outcome o = run("akcenty.dbf");
    EXPECT_EQ(rows("select VARIANTA from VARIANTA where ID_VARIANTA>0 order by ID_VARIANTA"),
              QString::fromUtf8("ČÁP01|CAP01|70005|70006|ČAP01").split('|'));
    EXPECT_EQ(o.skipped, 3) << o.log.join('\n').toStdString();
}

TEST_F(CardImportTest, ARowWhoseSaveFailsDoesNotBlockALaterRowOfTheSameName)
{
    // The database refuses the first row; the second row, of the same name, is a new card.
    exec("alter table VARIANTA add constraint NO_60001 check (VARIANTA is null or VARIANTA<>'60001')");
    writeTable("selze.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"CENA", 'N'}},
               {{"60001", "Stejný název", 0}, {"60002", "Stejný název", 0}});
    const Outcome o = run("selze.dbf");
    EXPECT_EQ(o.saveErrors, 1);
    EXPECT_EQ(o.skipped, 0) << o.log.join('\n').toStdString();
    EXPECT_EQ(rows("select VARIANTA from VARIANTA where VARIANTA_NAZEV='Stejný název'"), QStringList{"60002"});
}

} // namespace
} // namespace zintortest
