// The supplier-code and price steps: order codes of the chosen supplier, the four price cases
// with the price list's discount and rounding, the store of the price row, price-only mode.

#include "ZintorFixture.h"

#include <array>

namespace zintortest {
namespace {

const QVariant N;   // Null

class PriceStep : public CardImportTest {
public:
    QString priceOf(const char* code, const char* columns = "CENA_NAKUP, CENA, CENA_S_DPH")
    {
        const QStringList r = rows(QStringLiteral("select %1 from VARIANTA_CENIK C join VARIANTA V on V.ID_VARIANTA=C.ID_VARIANTA "
                                                  "where V.VARIANTA='%2'")
                                       .arg(QLatin1String(columns), QLatin1String(code)));
        return r.isEmpty() ? QStringLiteral("<none>") : r.join(QStringLiteral(" / "));
    }

    // Purchase price, price and price with VAT, compared as amounts (case B does not round).
    void expectPrices(const char* code, std::array<double, 3> expected)
    {
        const QStringList parts = priceOf(code).split('|');
        ASSERT_EQ(parts.size(), 3) << code << ": " << priceOf(code).toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(parts[i].toDouble(), expected[size_t(i)], 1e-9) << code << " column " << i;
    }
};

// Case B: the purchase price from CENA (or the action price CE_PRO_AKT) and DPH.
struct CaseB {
    bool payer;
    bool catalog;
    std::array<double, 3> plain;    // CENA 100, DPH 21
    std::array<double, 3> action;   // CENA 100, CE_PRO_AKT 80, DPH 21
};

class PriceCaseB : public PriceStep, public ::testing::WithParamInterface<CaseB> {};

TEST_P(PriceCaseB, ComputesPurchaseSellingAndVatPrices)
{
    const CaseB& c = GetParam();
    vatPayer = c.payer;
    catalogPrices = c.catalog;
    options.stored = {TCardGroup::Other};
    writeTable("b.dbf",
               {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH", 'I'}, {"SKUPINA", 'A', 10}, {"CENA", 'N'}, {"CE_PRO_AKT", 'N'}},
               {{"B0001", "Sto korun", 21, "Ostatní", 100, N},
                {"B0002", "V akci", 21, "Materiál", 100, 80},
                {"B0003", "Bez ceny", 21, "Ostatní", 0, N},
                {"B0004", "Prázdná cena", 21, "Ostatní", N, N},
                {"B0005", "Akce bez ceny", 21, "Ostatní", 100, 0}});
    const Outcome o = run("b.dbf");
    expectPrices("B0001", c.plain);
    expectPrices("B0002", c.action);
    expectPrices("B0005", c.plain);   // an empty action price leaves the catalogue price
    // Rows without a price leave no price row and no log line.
    EXPECT_EQ(priceOf("B0003"), "<none>");
    EXPECT_EQ(priceOf("B0004"), "<none>");
    EXPECT_TRUE(o.log.filter("VARIANTA_CENIK").isEmpty()) << o.log.join('\n').toStdString();
    // The price list's values, and the main store for cards kept in store.
    EXPECT_EQ(priceOf("B0001", "ID_CENIK, CENIK, ID_ZPUSOB_OCENENI, ZPUSOB_OCENENI, TOLERANCE, VYCHOZI_RABAT, RABAT, REZIE"),
              "1|Ordinace|1|Nákupní cena|0|10|10|0");
    EXPECT_EQ(priceOf("B0001", "ID_SKLAD, SKLAD"), "1|Hlavní");
    EXPECT_EQ(priceOf("B0002", "ID_SKLAD, SKLAD"), "-1|Nepoužit");
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceCaseB,
                         ::testing::Values(CaseB{false, false, {121, 133.1, 133.1}, {96.8, 106.48, 106.48}},
                                           CaseB{true, false, {100, 110, 133.1}, {80, 88, 106.48}},
                                           CaseB{false, true, {121, 133.1, 133.1}, {121, 133.1, 133.1}},
                                           CaseB{true, true, {100, 110, 133.1}, {100, 110, 133.1}}));

TEST_F(PriceStep, CaseCRoundsByThePriceListPerIssueUnit)
{
    // Rounding of "Ordinace": nearest 0.50.
    const QVector<Column> columns{{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH_NAKUP", 'I'}, {"DPH_PRODEJ", 'I'},
                                  {"PREVOD", 'N'}, {"CENA", 'N'}};
    writeTable("c.dbf", columns, {{"C0001", "Čtyři kusy", 21, 21, 4, 100}, {"C0002", "Patnáct procent", 15, 15, 1, 100}});
    vatPayer = true;
    run("c.dbf");
    EXPECT_EQ(priceOf("C0001"), "100|27.5|33.5");
    EXPECT_EQ(priceOf("C0002"), "100|110|126.5");

    exec("delete from VARIANTA_CENIK where ID_VARIANTA>0");
    vatPayer = false;
    run("c.dbf");
    EXPECT_EQ(priceOf("C0001"), "121|27.5|27.5");
    EXPECT_EQ(priceOf("C0002"), "115|110|110");
}

TEST_F(PriceStep, CaseCKeepsAComputedAmountThatLiesOnTheStep)
{
    // Up to 0.10: 12 × 1.10 is 13.20, already on the step (in doubles 13.200000000000001).
    exec("update CENIK set ID_ZPUSOB_ZAOKROUHLOVANI=2, ID_RADY_ZAOKROUHLOVANI=4 where CENIK='Ordinace'");
    writeTable("krok.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH_NAKUP", 'I'}, {"DPH_PRODEJ", 'I'}, {"PREVOD", 'N'}, {"CENA", 'N'}},
               {{"K0001", "Dvanáct korun", 21, 21, 1, 12}, {"K0002", "Čtrnáct osmdesát pět", 21, 21, 1, 13.5}});
    run("krok.dbf");
    EXPECT_EQ(priceOf("K0001", "CENA, CENA_S_DPH"), "13.2|13.2");
    // 13.50 × 1.10 = 14.85: on the cent, up to 14.90.
    EXPECT_EQ(priceOf("K0002", "CENA, CENA_S_DPH"), "14.9|14.9");
}

TEST_F(PriceStep, CaseATakesTheSuppliersFiguresAndCaseDWritesNoPurchasePrice)
{
    writeTable("a.dbf",
               {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH", 'I'}, {"RABAT", 'N'}, {"CENA_BEZ", 'N'}, {"CENA_S", 'N'},
                {"CENA_NAKUP", 'N'}, {"CENA", 'N'}},
               {{"A0001", "Vlastní ceny", 21, 15, 200, 242, 150, 150}});
    run("a.dbf");
    EXPECT_EQ(priceOf("A0001", "CENA_NAKUP, CENA, CENA_S_DPH, VYCHOZI_RABAT, RABAT"), "150|200|242|15|10");

    writeTable("d.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"CENA", 'N'}}, {{"D0001", "Jen cena", 100}});
    run("d.dbf");
    EXPECT_EQ(priceOf("D0001", "CENA_NAKUP, CENA"), "<null>|100");
}

TEST_F(PriceStep, TheSourceStoreColumnDecidesTheStore)
{
    writeTable("sklad.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH", 'I'}, {"CENA", 'N'}, {"ID_SKLAD", 'I'}},
               {{"S0001", "Sklad nula", 21, 10, 0}, {"S0002", "Sklad mínus", 21, 10, -1}, {"S0003", "Sklad prázdný", 21, 10, N}});
    run("sklad.dbf");
    EXPECT_EQ(priceOf("S0001", "ID_SKLAD, SKLAD"), "1|Hlavní");
    EXPECT_EQ(priceOf("S0002", "ID_SKLAD, SKLAD"), "-1|Nepoužit");
    EXPECT_EQ(priceOf("S0003", "ID_SKLAD, SKLAD"), "1|Hlavní");
}

TEST_F(PriceStep, RowsWithoutACardOrWithoutCenaAreReported)
{
    exec("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK) values (120, null, 'Úkon bez kódu', -6)");
    writeTable("bez.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"SKUPINA", 'A', 10}, {"DPH", 'I'}, {"CENA", 'N'}},
               {{"0", "Jiný úkon bez kódu", "Úkon", 21, 50}, {"E0001", "Úkon bez kódu", "Lék", 21, 60}});
    const Outcome o = run("bez.dbf");
    // A card without a code is no key: the price of a code-less row finds no card.
    EXPECT_EQ(value("select count(*) from VARIANTA_CENIK where ID_VARIANTA>0"), "0");
    EXPECT_TRUE(o.log.contains("Přeskočeno        : VARIANTA_CENIK, 0 | Jiný úkon bez kódu | Úkon | 21 | 50 | "))
        << o.log.join('\n').toStdString();
    EXPECT_TRUE(o.log.contains("Přeskočeno        : VARIANTA_CENIK, E0001 | Úkon bez kódu | Lék | 21 | 60 | "));

    // Case B needs CENA: a table without it fails per row, and leaves no price row.
    writeTable("bez_ceny.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH", 'I'}}, {{"F0001", "Bez sloupce ceny", 21}});
    const Outcome f = run("bez_ceny.dbf");
    EXPECT_EQ(f.conversionErrors, 1);
    EXPECT_TRUE(f.log.contains("Chyba konverze    : VARIANTA_CENIK-CENA_NAKUP, F0001 | Bez sloupce ceny | 21 | "))
        << f.log.join('\n').toStdString();
    EXPECT_EQ(value("select count(*) from VARIANTA_CENIK where ID_VARIANTA>0"), "0");
}

TEST_F(PriceStep, AMissingPriceListEndsTheStepVisiblyAndTheFinishStillRuns)
{
    exec("delete from CENIK");
    writeTable("x.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH", 'I'}, {"CENA", 'N'}, {"VYR", 'A', 10}, {"VYR_NAZ", 'A', 20}},
               {{"X0001", "Karta", 21, 10, "V1", "Výrobce"}});
    const Outcome o = run("x.dbf");
    EXPECT_EQ(o.initErrors, 1);
    EXPECT_EQ(o.stepErrors, QStringList{"Cena: Nebyl nalezen aktuální záznam..."});
    EXPECT_TRUE(o.log.contains("Chyba inicializace : Cena, Nebyl nalezen aktuální záznam...")) << o.log.join('\n').toStdString();
    EXPECT_EQ(o.steps.last(), "5:Dokončení importu");
    EXPECT_EQ(value("select gen_id(GEN_VARIANTA, 0) from RDB$DATABASE"), "2");
}

// Price-only mode refreshes the prices of existing cards and never inserts.
class PriceOnly : public PriceStep {
protected:
    void SetUp() override
    {
        PriceStep::SetUp();
        options.prices = true;
        exec("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK, PREVOD_JEDNOTEK, DPH_PRODEJ) values (120, 'P0001', 'Dva kusy', -4, 2, 21)");
        exec("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK, PREVOD_JEDNOTEK, DPH_PRODEJ) values (121, 'P0002', 'Stejná cena', -4, 1, 21)");
        exec("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK, PREVOD_JEDNOTEK, DPH_PRODEJ) values (122, 'P0003', 'Bez ceny', -4, 1, 21)");
        exec("insert into VARIANTA_CENIK (ID_VARIANTA, ID_CENIK, CENA_NAKUP, VYCHOZI_RABAT, CENA, CENA_S_DPH) values (120, 1, 50, 20, 30, 36)");
        exec("insert into VARIANTA_CENIK (ID_VARIANTA, ID_CENIK, CENA_NAKUP, VYCHOZI_RABAT, CENA, CENA_S_DPH) values (121, 1, 100, 20, 120, 145)");
        writeTable("ceny.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"DPH", 'I'}, {"CENA", 'N'}},
                   {{"P0001", "Dva kusy", 21, 101}, {"P0002", "Stejná cena", 21, 100}, {"P0003", "Bez ceny", 21, 100},
                    {"P0004", "Neznámá karta", 21, 100}});
    }
};

TEST_F(PriceOnly, UpdatesChangedPricesOfNonPayersOnly)
{
    const Outcome o = run("ceny.dbf");
    EXPECT_EQ(o.steps, (QStringList{"1:Cena", "2:Dokončení importu"}));
    // 101 × 1.20 ÷ 2 = 60.60, to the nearest 0.50.
    EXPECT_EQ(priceOf("P0001"), "101|60.5|60.5");
    EXPECT_EQ(priceOf("P0002"), "100|120|145");
    EXPECT_EQ(priceOf("P0003"), "<none>");
    EXPECT_EQ(value("select count(*) from VARIANTA_CENIK"), "3");
    EXPECT_EQ(value("select count(*) from VARIANTA"), "9");
    EXPECT_EQ(o.skipped, 1);   // the unknown card
    EXPECT_EQ(o.conversionErrors, 0);
}

TEST_F(PriceOnly, LeavesAVatPayersPricesAlone)
{
    vatPayer = true;
    run("ceny.dbf");
    EXPECT_EQ(priceOf("P0001"), "50|30|36");
    EXPECT_EQ(value("select count(*) from VARIANTA_CENIK"), "3");
}

TEST_F(PriceOnly, AFailedUpdateIsAConversionErrorAndInsertsNothing)
{
    // A card without a unit ratio: its price per issue unit cannot be computed.
    exec("update VARIANTA set PREVOD_JEDNOTEK=null where ID_VARIANTA=120");
    const Outcome o = run("ceny.dbf");
    EXPECT_EQ(o.conversionErrors, 1);
    EXPECT_EQ(o.log.filter("Chyba konverze    : VARIANTA_CENIK-ID_VARIANTA, P0001 | ").size(), 1);
    EXPECT_EQ(priceOf("P0001"), "50|30|36");
    EXPECT_EQ(value("select count(*) from VARIANTA_CENIK"), "3");
}

// A price row entered without a default discount (the column is nullable) is refreshed with
// none: the new price is the purchase price per issue unit, rounded by the price list.
TEST_F(PriceOnly, AnEmptyDefaultDiscountIsNoDiscount)
{
    exec("update VARIANTA_CENIK set VYCHOZI_RABAT=null where ID_VARIANTA in (120, 121)");
    const Outcome o = run("ceny.dbf");
    // 101 ÷ 2 = 50.50; the discount stays as it was entered.
    EXPECT_EQ(priceOf("P0001", "CENA_NAKUP, CENA, CENA_S_DPH, VYCHOZI_RABAT"), "101|50.5|50.5|<null>");
    // An unchanged purchase price still leaves its row alone.
    EXPECT_EQ(priceOf("P0002", "CENA_NAKUP, CENA, CENA_S_DPH, VYCHOZI_RABAT"), "100|120|145|<null>");
    EXPECT_EQ(o.conversionErrors, 0);
    EXPECT_EQ(o.skipped, 1);   // the unknown card
    EXPECT_EQ(o.log.filter("Chyba konverze").size(), 0) << o.log.join('\n').toStdString();
    EXPECT_EQ(o.log.filter("VYCHOZI_RABAT").size(), 0) << o.log.join('\n').toStdString();
    EXPECT_EQ(value("select count(*) from VARIANTA_CENIK"), "3");
}

// Order codes of the chosen supplier.
class SupplierCodes : public PriceStep {
protected:
    void SetUp() override
    {
        PriceStep::SetUp();
        // An order code another supplier holds for an existing card.
        exec("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK) values (150, 'Z0001', 'Živa karta', -5)");
        exec("insert into VARIANTA_PARTNER (ID_VARIANTA, ID_PARTNER, PARTNER, OBJEDNACI_KOD) values (150, 3, 'ŽIVA', 'ZIVA-1')");
        writeTable("kody.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"OBJ_KOD", 'A', 20}},
                   {{"K0001", "S kódem", " BF-1 "},
                    {"K0002", "Kód jiného dodavatele", "ZIVA-1"},
                    {"K0003", "Bez kódu", ""},
                    {"K0004", "Stejný kód znovu", "BF-1"},
                    {"0", "Kód jako karta", "BF-5"}});
    }
};

TEST_F(SupplierCodes, RecordsNewOrderCodesOfTheSupplier)
{
    supplierID = 2;
    const Outcome o = run("kody.dbf");
    EXPECT_EQ(o.steps[3], "4:Dodavatelské kódy");
    EXPECT_EQ(rows("select V.VARIANTA, P.ID_PARTNER, P.PARTNER, P.OBJEDNACI_KOD, P.AKTIVNI, P.PORADI, P.TYP_KODU "
                   "from VARIANTA_PARTNER P join VARIANTA V on V.ID_VARIANTA=P.ID_VARIANTA where P.ID_PARTNER=2 order by 1"),
              (QStringList{"BF-5|2|BIOFARM|BF-5|A|1|kód dodavatele", "K0001|2|BIOFARM|BF-1|A|1|kód dodavatele"}));
    const QStringList skipped = o.log.filter("Přeskočeno        : VARIANTA_PARTNER, ");
    EXPECT_EQ(skipped, (QStringList{"Přeskočeno        : VARIANTA_PARTNER, K0002 | Kód jiného dodavatele | ZIVA-1 | ",
                                    "Přeskočeno        : VARIANTA_PARTNER, K0003 | Bez kódu |  | ",
                                    "Přeskočeno        : VARIANTA_PARTNER, K0004 | Stejný kód znovu | BF-1 | "}));
}

TEST_F(SupplierCodes, OrderCodesLongerThanTheColumnAreKeyedAsStored)
{
    // OBJEDNACI_KOD holds 20 characters. Another supplier holds the first code's 20; the next
    // two differ only after their 20th character, so the second is the first one again.
    exec("insert into VARIANTA_PARTNER (ID_VARIANTA, ID_PARTNER, PARTNER, OBJEDNACI_KOD) values (150, 3, 'ŽIVA', 'ZIVA-12345678901234X')");
    writeTable("dlouhe_kody.dbf", {{"KOD_SUKL", 'A', 5}, {"NAZEV", 'A', 50}, {"OBJ_KOD", 'A', 30}},
               {{"L0001", "Kód jiného dodavatele", "ZIVA-12345678901234X-A"},
                {"L0002", "Dlouhý kód", "BIOFARM-123456789012-A"},
                {"L0003", "Dlouhý kód znovu", "BIOFARM-123456789012-B"}});
    supplierID = 2;
    const Outcome o = run("dlouhe_kody.dbf");
    EXPECT_EQ(rows("select V.VARIANTA, P.ID_PARTNER, P.OBJEDNACI_KOD from VARIANTA_PARTNER P "
                   "join VARIANTA V on V.ID_VARIANTA=P.ID_VARIANTA where P.OBJEDNACI_KOD starting with 'BIOFARM' "
                   "or P.OBJEDNACI_KOD starting with 'ZIVA-12' order by 1"),
              (QStringList{"L0002|2|BIOFARM-123456789012", "Z0001|3|ZIVA-12345678901234X"}));
    EXPECT_EQ(o.log.filter("Přeskočeno        : VARIANTA_PARTNER, "),
              (QStringList{"Přeskočeno        : VARIANTA_PARTNER, L0001 | Kód jiného dodavatele | ZIVA-12345678901234X-A | ",
                           "Přeskočeno        : VARIANTA_PARTNER, L0003 | Dlouhý kód znovu | BIOFARM-123456789012-B | "}));
    EXPECT_EQ(o.saveErrors, 0);
}

TEST_F(SupplierCodes, APartnerOutsideTheSuppliersGetsNoCodes)
{
    supplierID = -5;   // "Ordinace", not a supplier
    const Outcome o = run("kody.dbf");
    EXPECT_EQ(value("select count(*) from VARIANTA_PARTNER where ID_VARIANTA>0"), "1");   // the other supplier's
    EXPECT_EQ(o.log.filter("Přeskočeno        : VARIANTA_PARTNER, ").size(), 5);
}

TEST_F(SupplierCodes, WithoutASupplierTheStepIsLeftOut)
{
    const Outcome o = run("kody.dbf");
    EXPECT_EQ(o.steps, (QStringList{"1:Mazání skupin karet", "2:Výrobce", "3:Karta", "4:Cena", "5:Dokončení importu"}));
    EXPECT_EQ(value("select count(*) from VARIANTA_PARTNER where ID_VARIANTA>0"), "1");
}

} // namespace
} // namespace zintortest
