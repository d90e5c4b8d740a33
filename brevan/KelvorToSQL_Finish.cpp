// The finishing SQL of the conversion: it brings the converted database into a usable state
// (journal, generators, code lists, organisation units, number series, laboratory methods,
// documentation overview). Every statement is committed on its own; most swallow their own
// errors, as each item below says.

#include "brevan/KelvorToSQL.h"

#include "platform/db/Database.h"

#include <iterator>
#include <vector>

namespace {

// A generator set from the highest key of its table: "ID_" + table and "GEN_" + table
// unless a column and a generator are given.
struct TGeneratorReset {
    const char* table;
    const char* column = nullptr;
    const char* generator = nullptr;
};

const TGeneratorReset kGenerators[] = {
    {"BANKA"}, {"CENIK"}, {"CESTA"}, {"CIL_CESTY"}, {"DENNI_ZAZNAM"}, {"DENNI_ZAZNAM_HODNOTA"}, {"DIAGNOZA"},
    {"DODATEK"}, {"DOKLAD"}, {"DOKLAD_ARCHIV"}, {"DOKLAD_POLOZKA_ARCHIV"}, {"DPH"}, {"FARMA"}, {"FORMA_UHRADY"},
    {"FRAZE"}, {"KATASTR"}, {"KATEGORIE_PACIENTA"}, {"KOPROLOGIE"}, {"LABVD"}, {"LABVH"}, {"LABSD"}, {"LABSH"},
    {"MERNA_JEDNOTKA"}, {"MEZINARODNI_OSVEDCENI"}, {"OBJ_PACIENTA"}, {"ORD_CINNOST"}, {"ORD_DOBA"},
    {"ORG_JEDNOTKA"}, {"PACIENT"}, {"PACIENT_RECEPT"}, {"PARTNER"}, {"PARTNER_BANKA"}, {"PARTNER_KONTAKT"},
    {"PARTNER_ZALOHA"}, {"POHLAVI"}, {"POHLEDAVKA"}, {"PREMISTENI_ZVIRETE"}, {"PREMISTENI_ZVIRETE_ZVI"},
    {"PRIPAD"}, {"PRODEJKA"}, {"PSC"}, {"RADA"}, {"RADA_POLOZKA"}, {"RADA_PORADOVE_CISLO"}, {"RECEPTAR"},
    {"RENTGEN"}, {"REVERS"}, {"RTG_OBLAST"}, {"RTG_PROJEKCE"}, {"SABLONA_VYKONU"}, {"SABLONA_VYKONU_POLOZKA"},
    {"SKLAD"}, {"SOUBOR"}, {"TEXT"}, {"TYP_DOKLADU"}, {"TYP_KONTAKTU"}, {"TYP_USTAJENI"},
    {"UZIVATEL_NEW", "ID_UZIVATEL", "GEN_UZIVATEL"},
    {"VAKCINACE_ODCERVENI"}, {"VARIANTA"}, {"VARIANTA_CENIK"}, {"VARIANTA_PARTNER"}, {"VARIANTA_SKLAD"},
    {"VYROBCE"}, {"VYSETRENI_HISTOLOGIE"}, {"VYSETRENI_NA_VZTEKLINU"}, {"VYSETRENI_NOVOTVARU_MZ"}, {"ZPRAVA"},
    {"ZPUSOB_DOPRAVY"}, {"ZURNAL"},
};
static_assert(std::size(kGenerators) == 70);

// The four document item tables that share GEN_DOKLAD_POLOZKA, in the order they are read.
const char* const kDocumentItemTables[] = {"DOKLAD_POLOZKA_FA", "DOKLAD_POLOZKA_PD", "DOKLAD_POLOZKA_SK",
                                           "DOKLAD_POLOZKA_UM"};

const char* const kCodeListUpdate =
    "update CISELNIK set AKTIVNI='N' where DATASET='TblVlastniFirma' or DATASET='TblBankovniUcet' or "
    "DATASET='TblOrgJednotka' or DATASET='TblVlastniFirma' or DATASET='TblUzivatel'";

// Missing organisation units of orders and of practice hours take the first of each.
const char* const kOrderUnits[] = {
    "update OBJ_PACIENTA set ID_ZARIZENI=(select first 1 ID_ZARIZENI from ZARIZENI) where ID_ZARIZENI is null",
    "update OBJ_PACIENTA set ID_ODDELENI=(select first 1 ID_ODDELENI from ODDELENI) where ID_ODDELENI is null",
    "update OBJ_PACIENTA set ID_PRACOVISTE=(select first 1 ID_PRACOVISTE from PRACOVISTE) where ID_PRACOVISTE is null",
};
const char* const kPracticeHourUnits[] = {
    "update ORD_DOBA set ID_ZARIZENI=(select first 1 ID_ZARIZENI from ZARIZENI) where ID_ZARIZENI is null",
    "update ORD_DOBA set ID_ODDELENI=(select first 1 ID_ODDELENI from ODDELENI) where ID_ODDELENI is null",
    "update ORD_DOBA set ID_PRACOVISTE=(select first 1 ID_PRACOVISTE from PRACOVISTE) where ID_PRACOVISTE is null",
};

// Number series: a head in RADA, its items in RADA_POLOZKA (attached to the highest ID_RADA).
struct TSeriesItem {
    int type;
    int position;
    const char* value;
};
struct TNumberSeries {
    int typRady;
    const char* perioda;
    const char* name;
    std::vector<const char*> before;
    std::vector<TSeriesItem> items;
    std::vector<const char*> after;
};

const std::vector<TNumberSeries>& NumberSeries()
{
    static const std::vector<TNumberSeries> series = {
        {-10, "R", "Žádanka RTG/SONO", {}, {{1, 3, "000000"}, {2, 2, "/"}, {3, 1, "06"}},
         {"UPDATE TYP_ZADANKY SET ID_RADA=(SELECT MAX(ID_RADA) from RADA) WHERE ID_TYP_ZADANKY=1401",
          "UPDATE TYP_ZADANKY SET ID_RADA=(SELECT MAX(ID_RADA) from RADA) WHERE ID_TYP_ZADANKY=1402"}},
        {-11, "R", "Žádanka laboratoř", {}, {{1, 3, "000000"}, {2, 2, "/"}, {3, 1, "06"}},
         {"UPDATE TYP_ZADANKY SET ID_RADA=(SELECT MAX(ID_RADA) from RADA) WHERE ID_TYP_ZADANKY=1403",
          "UPDATE TYP_ZADANKY SET ID_RADA=(SELECT MAX(ID_RADA) from RADA) WHERE ID_TYP_ZADANKY=1404"}},
        {-13, "B", "Prodejka", {}, {{1, 3, "000000"}, {2, 2, "A"}}, {}},
        {-14, "R", "Žádanka o odborné vyšetrení",
         {"INSERT INTO TYP_RADY (ID_TYP_RADY, TYP_RADY_NAZEV, TYP_RADY) VALUES (-14, 'Žádanka o odborné vyšetrení', 'OV')"},
         {{1, 3, "000000"}, {2, 2, "/"}, {3, 1, "07"}},
         // After a conversion before, the request type exists and the series it named is gone.
         {"INSERT INTO TYP_ZADANKY (ID_TYP_ZADANKY, NAZEV, ID_RADA) SELECT cast(1406 as integer), "
          "cast('Žádanka o odborné vyšetrení' as varchar(30)), MAX(ID_RADA) from RADA",
          "UPDATE TYP_ZADANKY SET ID_RADA=(SELECT MAX(ID_RADA) from RADA) WHERE ID_TYP_ZADANKY=1406"}},
    };
    return series;
}

QString SeriesHeadSql(const TNumberSeries& s)
{
    return QStringLiteral("INSERT INTO RADA (ID_TYP_RADY, ID_ZALOZIL, ID_MODIFIKOVAL, PERIODA, DATUM_PLATNOSTI_OD, "
                          "DATUM_PLATNOSTI_DO, PLATNOST, POCATECNI_HODNOTA, ZALOZENI_ZAZNAMU, POSLEDNI_MODIFIKACE, "
                          "RADA_NAZEV, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE) VALUES (%1, -1, -1, '%2', '1.1.1990', "
                          "NULL, 'A', 0, '1.1.1990', '1.1.1990', '%3', NULL, NULL, NULL)")
        .arg(s.typRady)
        .arg(QString::fromUtf8(s.perioda), QString::fromUtf8(s.name));
}

QString SeriesItemSql(const TSeriesItem& i)
{
    return QStringLiteral("INSERT INTO RADA_POLOZKA (ID_RADA, ID_TYP_HODNOTY, PORADOVE_CISLO, HODNOTA) SELECT "
                          "MAX(ID_RADA), cast(%1 as integer), cast(%2 as integer), cast('%3' as varchar(50)) from RADA")
        .arg(i.type)
        .arg(i.position)
        .arg(QString::fromUtf8(i.value));
}

// Laboratory methods. A key that exists already makes its insert fail silently.
struct TLabMethod {
    int klic;
    const char* kodsyst;   // nullptr: NULL
    const char* kodkomp;   // nullptr: NULL
    const char* nazev;
    const char* jednotka;
};

const TLabMethod kLabMethods[] = {
    {20661, nullptr, "ACTH", "Adrenokortikotropin", "pg/ml"},
    {20662, nullptr, "TSH", "Thyrotropin", "ng/ml"},
    {20663, nullptr, nullptr, "Progesteron", "ng/ml"},
    {20664, nullptr, "TCO2", "Celkový CO2", "mmol/l"},
    {20665, nullptr, "HCO3", "Bikarbonát", "mmol/l"},
    {20666, nullptr, "BEb", "Base Excess", "mmol/l"},
    {20667, "K", "MCH", "Hemoglobin erytrocytu", "pg"},
    {20668, "K", nullptr, "Mikrohematokrit", "1"},
    {20669, "K", "MCHC", "Stř.konc.hemat.v erytro.", "g/l"},
    {20670, "K", nullptr, "Retikulocyty", "10^12/l"},
    {20671, "K", nullptr, "Heterofily", "10^9/l"},
    {20672, "K", nullptr, "Eozinofily", "10^9/l"},
    {20673, "K", nullptr, "Bazofily", "10^9/l"},
    {20674, "K", nullptr, "Monocyty", "10^9/l"},
    {20675, "K", nullptr, "Azurofily", "10^9/l"},
    {20676, "K", nullptr, "Lymfocyty", "10^9/l"},
    {20677, "K", nullptr, "Neutrofily", "10^9/l"},
    {20678, "K", nullptr, "Prekurzory", "1"},
    {20679, "K", "PT", "Protrombinový cas", "s"},
    {20680, "K", nullptr, "Eozinofily", "%"},
    {20681, "K", nullptr, "Bazofily", "%"},
    {20682, "K", nullptr, "Monocyty", "%"},
    {20683, "K", nullptr, "Azurofily", "%"},
    {20684, "K", nullptr, "Lymfocyty", "%"},
    {20685, "K", nullptr, "Neutrofily", "%"},
    {20686, "K", nullptr, "Tyčky", "%"},
    {20687, "K", nullptr, "Tyčky", "10^9/l"},
    {20688, "K", nullptr, "Retikulocyty", "%"},
};
// Without KODKOMP, KODPROC and KVANT: the table's defaults fill them.
const TLabMethod kShortLabMethods[] = {
    {20689, "U", nullptr, "Albumin", "g/l"},
    {20690, "U", nullptr, "Bilirubin", "umol/l"},
    {20691, "U", nullptr, "Celková bílkovina", "g/l"},
    {20692, "U", nullptr, "Draslík", "mmol/l"},
    {20693, "U", nullptr, "Gama-glutamyltransferáza", "ukat/l"},
    {20694, "U", nullptr, "Chloridy", "mmol/l"},
    {20965, "U", nullptr, "Ketolátky (přežvýkavci)", "mmol/l"},
    {20966, "U", nullptr, "Sediment", "1"},
    {20967, "UNSF", nullptr, "Celková bílkovina", "g/l"},
    {20968, "UNSF", nullptr, "Celkový bilirubin", "umol/l"},
    {20969, "UNSF", nullptr, "Chloridy", "mmol/l"},
    {20970, "UNSF", nullptr, "Laktátdehydrogenáza", "ukat/l"},
    {20971, "UNSF", nullptr, "Gama-glutamyltransferáza", "ukat/l"},
    {20972, "UNSF", nullptr, "Kreatinkináza", "ukat/l"},
};
static_assert(std::size(kLabMethods) + std::size(kShortLabMethods) == 42);

QString Literal(const char* text)
{
    return text ? QLatin1Char('\'') + QString::fromUtf8(text) + QLatin1Char('\'') : QStringLiteral("NULL");
}

QString LabMethodSql(const TLabMethod& m)
{
    return QStringLiteral("INSERT INTO LABMET (KLIC, TYP, KODSYST, KODKOMP, KODPROC, NAZEVNAL, KVANT, JEDNKONV, NEAKT, "
                          "FILTR) VALUES (%1, 'N', %2, %3, NULL, %4, NULL, %5, 'F', 'F')")
        .arg(QString::number(m.klic), Literal(m.kodsyst), Literal(m.kodkomp), Literal(m.nazev), Literal(m.jednotka));
}

QString ShortLabMethodSql(const TLabMethod& m)
{
    return QStringLiteral("INSERT INTO LABMET (KLIC, TYP, KODSYST, NAZEVNAL, JEDNKONV, NEAKT, FILTR) VALUES (%1, 'N', "
                          "%2, %3, %4, 'F', 'F')")
        .arg(QString::number(m.klic), Literal(m.kodsyst), Literal(m.nazev), Literal(m.jednotka));
}

// The documentation overview: one row per document of fourteen kinds, filled by a
// temporary procedure unless the overview already holds the first daily record.
struct TOverviewSource {
    int typ;
    const char* table;
    const char* idColumn;       // becomes ID_ZAZNAM
    const char* dateColumn;     // becomes DATUM
    const char* timeColumn;     // becomes CAS, or none
    const char* subtypeColumn;  // becomes SUBTYP, or none
    const char* userColumn;     // becomes ID_UZIVATEL, or none
    bool orgUnits;              // ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE
    bool allRows;               // no condition on date: every record, the system ones too
};

const TOverviewSource kOverviewSources[] = {
    {1, "DENNI_ZAZNAM", "ID_DENNI_ZAZNAM", "DATUM", "CAS", "TYP", "ID_ORG_JEDNOTKA", true, false},
    {2, "HISTOLOGIE", "ID_HISTOLOGIE", "DATUM", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {3, "KOPROLOGIE", "ID_KOPROLOGIE", "DATUM", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {4, "LABVH", "ID_LABVH", "DATUM", "CAS", nullptr, nullptr, false, false},
    {5, "MIKROBIO", "ID_MIKROBIO", "DATUM", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {6, "OBRAZOVA_DOKUMENTACE", "ID_OBRAZOVA_DOKUMENTACE", "DATUM", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {7, "RENTGEN", "ID_RENTGEN", "DATUM", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {8, "SOUBOR", "ID_SOUBOR", "DATUM", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {9, "VAKCINACE_ODCERVENI", "ID_VAKCINACE_ODCERVENI", "DATUM", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {10, "VYSETRENI_HISTOLOGIE", "ID_VYSETRENI_HISTOLOGIE", "DATUM_ODBERU", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {11, "VYSETRENI_NA_VZTEKLINU", "ID_VYSETRENI_NA_VZTEKLINU", "DATUM_1", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {12, "VYSETRENI_NOVOTVARU_MZ", "ID_VYSETRENI_NOVOTVARU_MZ", "DATUM_ODBERU", nullptr, nullptr, "ID_MODIFIKOVAL", true, false},
    {13, "ZADANKA", "ID_ZADANKA", "DATUM", "CAS", "ID_TYP_ZADANKY", "ID_MODIFIKOVAL", true, false},
    {14, "PACIENT_RECEPT", "ID_DENNI_ZAZNAM", "DATUM", nullptr, nullptr, "ID_MODIFIKOVAL", true, true},
};

QString OverviewInsert(const TOverviewSource& s)
{
    QStringList columns{QStringLiteral("ID_PACIENT"), QStringLiteral("ID_ZAZNAM"), QStringLiteral("DATUM")};
    QStringList values{QStringLiteral("ID_PACIENT"), QLatin1String(s.idColumn), QLatin1String(s.dateColumn)};
    if (s.timeColumn) {
        columns << QStringLiteral("CAS");
        values << QLatin1String(s.timeColumn);
    }
    columns << QStringLiteral("TYP");
    values << QStringLiteral("cast(%1 as integer)").arg(s.typ);
    if (s.subtypeColumn) {
        columns << QStringLiteral("SUBTYP");
        values << QLatin1String(s.subtypeColumn);
    }
    columns << QStringLiteral("ST");
    values << QStringLiteral("cast('I' as char(1))");
    if (s.userColumn) {
        columns << QStringLiteral("ID_UZIVATEL");
        values << QLatin1String(s.userColumn);
    }
    if (s.orgUnits) {
        const QStringList units{QStringLiteral("ID_ZARIZENI"), QStringLiteral("ID_ODDELENI"), QStringLiteral("ID_PRACOVISTE")};
        columns << units;
        values << units;
    }
    QString sql = QStringLiteral("  insert into PREHLED_DOKUMENTACE (%1)\n    select %2 from %3")
                      .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), QLatin1String(s.table));
    if (!s.allRows) {
        sql += QStringLiteral(" where %1>0 and %2 is not null").arg(QLatin1String(s.idColumn), QLatin1String(s.dateColumn));
    } else {
        // Every record gets its row. The delete above leaves the rows of system records (of
        // the system patient -1 outside any daily record), so such a record that has its row
        // already keeps that one and is not listed twice; one without a row gets it.
        sql += QStringLiteral(
                   " S\n    where S.ID_PACIENT>-1 or S.%1>0 or not exists (select 1 from PREHLED_DOKUMENTACE P\n"
                   "      where P.TYP=%2 and P.ID_PACIENT is not distinct from S.ID_PACIENT and P.ID_ZAZNAM is not distinct from S.%1)")
                   .arg(QLatin1String(s.idColumn))
                   .arg(s.typ);
    }
    return sql + QStringLiteral(";\n");
}

QString OverviewProcedureSql()
{
    QString sql = QStringLiteral(
        "create or alter procedure NAPLN_PREHLED_DOKUMENTACE\n"
        "as\n"
        "declare variable DZ integer;\n"
        "begin\n"
        "  select ID_PREHLED_DOKUMENTACE from PREHLED_DOKUMENTACE\n"
        "    where TYP=1 and ID_ZAZNAM=(select min(ID_DENNI_ZAZNAM) from DENNI_ZAZNAM where ID_DENNI_ZAZNAM>0)\n"
        "    into :DZ;\n"
        "  if (DZ is not null) then exit;\n"
        "  delete from PREHLED_DOKUMENTACE where ID_PACIENT>-1 or ID_ZAZNAM>0;\n");
    for (const TOverviewSource& s : kOverviewSources)
        sql += OverviewInsert(s);
    return sql + QStringLiteral("end");
}

template <class F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
        // Finishing items that fail are left out without a word.
    }
}

} // namespace

void TToSQL::ResetGenerator(const char* Column, const char* TableName, const char* Generator)
{
    Guarded([&] {
        const QString table = QLatin1String(TableName);
        if (!Column) {
            qlonglong top = SelectDest(QStringLiteral("select max(ID_%1) from %1").arg(table)).toLongLong();
            if (top == 0)
                top = 1;
            ExecDest(QStringLiteral("set generator GEN_%1 to %2").arg(table).arg(top));
        } else {
            const qlonglong top =
                SelectDest(QStringLiteral("select max(%1) from %2").arg(QLatin1String(Column), table)).toLongLong();
            ExecDest(QStringLiteral("set generator %1 to %2").arg(QLatin1String(Generator)).arg(top));
        }
    });
}

void TToSQL::FinishImport()
{
    BeginStep(QStringLiteral("Dokončení importu"), 0);
    ExecDest(QStringLiteral("delete from ZURNAL"));

    for (const TGeneratorReset& g : kGenerators)
        ResetGenerator(g.column, g.table, g.generator);

    Guarded([&] {
        qlonglong top = 0;
        bool first = true;
        for (const char* table : kDocumentItemTables) {
            const qlonglong value =
                SelectDest(QStringLiteral("select max(ID_DOKLAD_POLOZKA) from ") + QLatin1String(table)).toLongLong();
            if (first || value > top)
                top = value;
            first = false;
        }
        ExecDest(QStringLiteral("set generator GEN_DOKLAD_POLOZKA to %1").arg(top));
    });

    Guarded([&] { ExecDest(QLatin1String(kCodeListUpdate)); });
    Guarded([&] { ExecDest(QStringLiteral("delete from DENNI_ZAZNAM_RECEPT")); });
    Guarded([&] {
        for (const char* sql : kOrderUnits)
            ExecDest(QLatin1String(sql));
    });
    Guarded([&] {
        for (const char* sql : kPracticeHourUnits)
            ExecDest(QLatin1String(sql));
    });

    for (const TNumberSeries& series : NumberSeries()) {
        for (const char* sql : series.before)
            Guarded([&] { ExecDest(QString::fromUtf8(sql)); });
        Guarded([&] { ExecDest(SeriesHeadSql(series)); });
        Reconnect();
        for (const TSeriesItem& item : series.items)
            Guarded([&] { ExecDest(SeriesItemSql(item)); });
        for (const char* sql : series.after)
            Guarded([&] { ExecDest(QString::fromUtf8(sql)); });
    }

    for (const TLabMethod& m : kLabMethods)
        Guarded([&] { ExecDest(LabMethodSql(m)); });
    for (const TLabMethod& m : kShortLabMethods)
        Guarded([&] { ExecDest(ShortLabMethodSql(m)); });

    Guarded([&] {
        ExecDest(OverviewProcedureSql());
        ExecDest(QStringLiteral("execute procedure NAPLN_PREHLED_DOKUMENTACE"));
        ExecDest(QStringLiteral("drop procedure NAPLN_PREHLED_DOKUMENTACE"));
    });
}
