#include "brevan/KelvorToSQL_Steps.h"

#include "brevan/KelvorToSQL.h"

namespace {

constexpr TStepDefault Z{TStepDefault::OrgUnits};
constexpr TStepDefault ZArchive{TStepDefault::OrgUnitsArchive};
constexpr TStepDefault Num(const char* column, int value)
{
    return {TStepDefault::Number, column, value, nullptr};
}
constexpr TStepDefault Txt(const char* column, const char* text)
{
    return {TStepDefault::Text, column, 0, text};
}
constexpr TStepDefault Today(const char* column)
{
    return {TStepDefault::Today, column, 0, nullptr};
}

#define CALLBACK(name) &TToSQL::name, #name
#define NO_CALLBACK nullptr, nullptr

// Step 43 empties the destinations of steps 43 to 76, keeping the system rows, and what the
// finishing SQL and the post-conversion script fill from them (the closing items, the
// documentation overview), so that a second conversion ends as the first one did. Of the
// last three only what a conversion or the script can have made goes: the closing items of
// the documents a conversion makes, the recipes of its patients and daily records, and the
// overview rows of its records (as the finishing SQL rebuilds them); the system rows a new
// database holds (the recipe of patient -1 with its overview row) stay.
const std::vector<const char*> kPartnerPreDeletes = {
    "delete from PREMISTENI_ZVIRETE_ZVI",
    "delete from PREMISTENI_ZVIRETE",
    "delete from LABVD",
    "delete from LABVH",
    "delete from VAKCINACE_ODCERVENI",
    "delete from KOPROLOGIE",
    "delete from DOKLAD_POLOZKA_BV",
    "delete from DOKLAD_POLOZKA_FA",
    "delete from DOKLAD_POLOZKA_PD",
    "delete from DOKLAD_POLOZKA_SK",
    "delete from DOKLAD_POLOZKA_UM",
    "delete from DOKLAD_POLOZKA_UZ where ID_DOKLAD>-1",
    "delete from PRODEJKA",
    "delete from DOKLAD where ID_DOKLAD>-1",
    "delete from DOKLAD_POLOZKA_ARCHIV",
    "delete from DOKLAD_ARCHIV",
    "delete from POHLEDAVKA",
    "delete from DENNI_ZAZNAM_HODNOTA",
    "delete from PACIENT_RECEPT where ID_PACIENT>-1 or ID_DENNI_ZAZNAM>0",
    "delete from DENNI_ZAZNAM",
    "delete from OBJ_PACIENTA",
    "delete from RENTGEN",
    "delete from FRONTA",
    "delete from MEZINARODNI_OSVEDCENI",
    "delete from VYSETRENI_HISTOLOGIE",
    "delete from VYSETRENI_NA_VZTEKLINU",
    "delete from VYSETRENI_NOVOTVARU_MZ",
    "delete from REVERS",
    "delete from ZPRAVA",
    "delete from PRIPAD",
    "delete from PACIENT where ID_PACIENT>-1",
    "delete from PARTNER where ID_PARTNER>=0",
    "delete from PARTNER_BANKA",
    "delete from PARTNER_KONTAKT",
    "delete from PARTNER_ZALOHA",
    "delete from PREHLED_DOKUMENTACE where ID_PACIENT>-1 or ID_ZAZNAM>0",
};

std::vector<TConversionStep> makeSteps()
{
    return {
        {1, "ConvertAtribut", "Atribut", "ATRIBUT", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {2, "ConvertBanka", "Banka", "BANKA", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {3, "ConvertCenik", "Cenik", "CENIK", 0x0A, {}, nullptr, {Txt("JEDNA_PRODEJNI_CENA", "N")}, {}, NO_CALLBACK},
        {4, "ConvertCesta", "Cesta", "CESTA", 0x0A, {}, nullptr, {Z}, {}, NO_CALLBACK},
        {5, "ConvertCilCesty", "Cíl cesty", "CIL_CESTY", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {6, "ConvertDiagnoza", "Diagnoza", "DIAGNOZA", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {7, "ConvertDodatek", "Dodatek", "DODATEK", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {8, "ConvertKatastr", "Katastr", "KATASTR", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {9, "ConvertFarma", "Farma", "FARMA", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {10, "ConvertFraze", "Fraze", "FRAZE", 0x0A, {}, nullptr,
         {Num("ID_ZARIZENI", -1), Num("ID_ODDELENI", -1), Num("ID_PRACOVISTE", -1), Num("ID_ZALOZIL", -1),
          Num("ID_MODIFIKOVAL", -1), Today("ZALOZENI_ZAZNAMU"), Today("POSLEDNI_MODIFIKACE")},
         {}, NO_CALLBACK},
        {11, "ConvertHodnoceni", "Hodnocení", "HODNOCENI", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {12, "ConvertKategoriePacienta", "Kategorie pacienta", "KATEGORIE_PACIENTA", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {13, "ConvertPohlavi", "Pohlaví", "POHLAVI", 0x0A, {}, nullptr, {Txt("KASTRAT", "N"), Txt("SAMEC", "A")}, {}, NO_CALLBACK},
        {14, "ConvertLabhodn", "Hodnocení laboratorního vyšetření", "LABHODN", 0x0A, {}, nullptr, {},
         {"ID_LABHODN=ID", "ZKRATKA=Zkr", "HODNOCENI=Hodn"}, NO_CALLBACK},
        {15, "ConvertMernaJednotka", "Měrná jednotka", "MERNA_JEDNOTKA", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {16, "ConvertPsc", "PSČ", "PSC", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {17, "ConvertRada", "Řada", "RADA", 0x02,
         {"delete from RADA_PORADOVE_CISLO", "delete from RADA_POLOZKA", "delete from RADA"}, nullptr,
         {Z, Num("ID_MODIFIKOVAL", -1), Num("ID_ZALOZIL", -1)}, {}, NO_CALLBACK},
        {18, "ConvertRadaPolozka", "Položka řady", "RADA_POLOZKA", 0x02, {}, nullptr, {}, {}, NO_CALLBACK},
        {19, "ConvertRadaPoradoveCislo", "Pořadové číslo řady", "RADA_PORADOVE_CISLO", 0x02, {}, nullptr, {}, {}, NO_CALLBACK},
        {20, "ConvertSklad", "Sklad", "SKLAD", 0x0A, {}, nullptr, {Txt("DO_ZAPORU", "N")}, {}, NO_CALLBACK},
        {21, "ConvertSoubor", "Soubor", "SOUBOR", 0x0A, {},
         "select ID_SOUBOR, ID_PACIENT, DATUM, POPIS, DODATEK, TYP, ZALOZENI_ZAZNAMU, POSLEDNI_MODIFIKACE, "
         "ID_ZALOZIL, ID_MODIFIKOVAL from soubor",
         {Z}, {}, CALLBACK(SouborField)},
        {22, "ConvertText", "Text", "TEXT", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {23, "ConvertTypDokladu", "Typ dokladu", "TYP_DOKLADU", 0x0A, {}, nullptr, {Txt("HD", "N")}, {}, NO_CALLBACK},
        {24, "ConvertTypUstajeni", "Typ ustájení", "TYP_USTAJENI", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {25, "ConvertUmisteni", "Umístění", "UMISTENI", 0x0A, {}, nullptr, {Num("TYP", 1)}, {}, NO_CALLBACK},
        {26, "ConvertVyrobce", "Výrobce", "VYROBCE", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {27, "ConvertReceptar", "Receptář", "RECEPTAR", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {28, "ConvertVarianta", "Karty", "VARIANTA", 0x02,
         {"delete from VARIANTA_SKLAD", "delete from VARIANTA_CENIK", "delete from VARIANTA_PARTNER",
          "delete from VARIANTA_ATRIBUT", "delete from VARIANTA where ID_VARIANTA>0"},
         "select * from varianta where id_varianta>0",
         {Z, Num("ID_MODIFIKOVAL", -1), Num("ID_ZALOZIL", -1), Txt("USE_SKLAD", "N"), Num("TYP", 0),
          Num("PRAHOVA_HODNOTA_NULOVANI", 1000)},
         {}, NO_CALLBACK},
        {29, "ConvertVariantaCenik", "Cena karty", "VARIANTA_CENIK", 0x02, {}, nullptr, {Num("ID_ZPUSOB_OCENENI", 1)}, {}, NO_CALLBACK},
        {30, "ConvertVariantaPartner", "Dodavatel karty", "VARIANTA_PARTNER", 0x02, {}, nullptr, {}, {}, NO_CALLBACK},
        {31, "ConvertVariantaSklad", "Skladové stavy karty", "VARIANTA_SKLAD", 0x02, {},
         "select VS.ID_VARIANTA_SKLAD, VS.ID_VARIANTA, VS.ID_SKLAD, S.SKLAD, VS.MIN_ZASOBA, VS.OPT_ZASOBA, "
         "VS.STAV_CELKEM, VS.DOSTUPNE, VS.ST from VARIANTA_SKLAD VS, SKLAD S where S.ID_SKLAd=VS.ID_SKLAD",
         {}, {}, NO_CALLBACK},
        {32, "ConvertLabmet", "Laboratorní metody", "LABMET", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {33, "ConvertLabmkat", "Kritéria laboratorních metod", "LABMKAT", 0x0A, {},
         "select * from labmkat where not normdol is null", {Num("VEKOD", 0)}, {}, NO_CALLBACK},
        {34, "ConvertLabsh", "Laboratorní žádanky", "LABSH", 0x02, {"delete from LABSD", "delete from LABSH"}, nullptr, {},
         {"ID_LABSH=ID", "ZKRATKA=Zkr"}, NO_CALLBACK},
        {35, "ConvertLabsd", "Položky laboratorní žádanky", "LABSD", 0x02, {}, nullptr, {},
         {"ID_LABSD=ID", "ID_LABSH=IDSH"}, NO_CALLBACK},
        {36, "ConvertOrdCinnost", "Ordinační činnost", "ORD_CINNOST", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {37, "ConvertOrdDoba", "Ordinační doba", "ORD_DOBA", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {38, "ConvertOrgJednotka", "Organizační jednotka", "ORG_JEDNOTKA", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {39, "ConvertRtgOblast", "Oblast RTG snímků", "RTG_OBLAST", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {40, "ConvertRtgProjekce", "Projekce RTG snímků", "RTG_PROJEKCE", 0x0A, {}, nullptr, {}, {}, NO_CALLBACK},
        {41, "ConvertSablonaVykonu", "Šablony výkonů", "SABLONA_VYKONU", 0x02,
         {"delete from SABLONA_VYKONU", "delete from SABLONA_VYKONU_POLOZKA"}, nullptr, {Z}, {}, NO_CALLBACK},
        {42, "ConvertSablonaVykonuPolozka", "Položky šablony výkonů", "SABLONA_VYKONU_POLOZKA", 0x02, {}, nullptr,
         {Num("TYP", 0)}, {}, NO_CALLBACK},

        {43, "ConvertPartner", "Partner", "PARTNER", 0x02, kPartnerPreDeletes,
         "select * from partner where id_partner>=0 order by id_partner",
         {Z, Num("ID_MODIFIKOVAL", -1), Num("ID_ZALOZIL", -1), Txt("OBLIBENE", "N"), Txt("AKTIVNI", "A"),
          Txt("KOM_SERVER", "N"), Num("KOEFICIENT_L", 1), Num("KOEFICIENT_M", 1), Num("KOEFICIENT_O", 1)},
         {}, NO_CALLBACK},
        {44, "ConvertPartnerBanka", "Bankovní spojení", "PARTNER_BANKA", 0x02, {}, nullptr, {}, {}, NO_CALLBACK},
        {45, "ConvertPartnerKontakt", "Kontakty", "PARTNER_KONTAKT", 0x02, {}, nullptr, {}, {}, NO_CALLBACK},
        {46, "ConvertPartnerZaloha", "Zálohy", "PARTNER_ZALOHA", 0x02, {}, nullptr, {Z, Txt("FORMA_UHRADY", "HOT")}, {},
         NO_CALLBACK},
        {47, "ConvertPacient", "Pacienti", "PACIENT", 0x02, {},
         "select * from pacient where id_pacient>-1 order by id_pacient",
         {Z, Num("ID_MODIFIKOVAL", -1), Num("ID_ZALOZIL", -1), Txt("REGISTROVANO", "N"), Txt("ODESLANO_RID", "N"),
          Txt("ODESLANO_TET", "N"), Txt("ODESLANO_PAS", "N"), Txt("UHYN", "N"), Txt("AKTIVNI", "A"),
          Txt("KOM_SERVER", "N"), Txt("ODESLAT", "N")},
         {}, CALLBACK(PacientField)},
        {48, "ConvertPripad", "Případy", "PRIPAD", 0x02, {}, "select * from pripad order by id_pripad",
         {Z, Txt("AKTIVNI", "N"), Txt("HOSPITALIZACE", "N")}, {}, NO_CALLBACK},
        {49, "ConvertLabvh", "Laboratorní výsledky", "LABVH", 0x02, {}, nullptr, {Num("HODNOCENI", 0)},
         {"ID_LABVH=ID", "ID_PACIENT=IDPacient", "ZKRATKA=Zkr", "HODNOCENI=Hodn", "ID_LAB=IDLab", "CISLO_LAB=CisloLab"},
         NO_CALLBACK},
        {50, "ConvertLabvd", "Položky laboratorních výsledků", "LABVD", 0x02, {}, nullptr, {},
         {"ID_LABVD=ID", "ID_LABVH=IDVH", "VYSLEDEK=Vysl", "HODNOCENI=Hodn", "JEDNOTKA=Jedn"}, NO_CALLBACK},
        {51, "ConvertPohledavka", "Pohledávky", "POHLEDAVKA", 0x02, {}, nullptr, {Z}, {}, NO_CALLBACK},
        {52, "ConvertDoklad", "Doklady", "DOKLAD", 0x02, {}, "select * from doklad where id_doklad>-1",
         {Z, Num("ID_TABLE_STATUS", -1), Num("ID_PARTNER", -1), Num("ID_VLASTNI_ZASTUPCE", -1)}, {},
         CALLBACK(DokladField)},
        {53, "ConvertDokladArchiv", "Doklady v archívu", "DOKLAD_ARCHIV", 0x02, {}, nullptr,
         {Z, ZArchive, Num("ID_TABLE_STATUS", -1), Num("ID_PARTNER", -1), Num("ID_VLASTNI_ZASTUPCE", -1),
          Num("ID_CENIK", -1)},
         {}, CALLBACK(DokladField)},
        {54, "ConvertProdejka", "Prodejky", "PRODEJKA", 0x02, {}, nullptr,
         {Z, Num("ID_MODIFIKOVAL", -1), Num("ID_ZALOZIL", -1), Num("ID_DOKLAD", -1), Num("ID_PARTNER", -1)}, {},
         NO_CALLBACK},
        {55, "ConvertDenniZaznam", "Denní záznamy", "DENNI_ZAZNAM", 0x02, {}, nullptr,
         {Z, Num("ID_PRIPAD", -1), Num("ID_MODIFIKOVAL", -1), Num("ID_ORG_JEDNOTKA", -1), Num("ID_ZALOZIL", -1),
          Num("ID_DOKLAD", -1), Num("TYP", 1)},
         {}, CALLBACK(DenniZaznamField)},
        {56, "ConvertDenniZaznamHodnota", "Tělesné hodnoty", "DENNI_ZAZNAM_HODNOTA", 0x02, {}, nullptr,
         {Num("ID_ZALOZIL", -1), Num("ID_MODIFIKOVAL", -1), Z, Num("PORADOVE_CISLO", 1)}, {}, NO_CALLBACK},
        {57, "ConvertPacientRecept", "Recepty", "PACIENT_RECEPT", 0x02, {},
         "select DENNI_ZAZNAM.ID_PACIENT, DENNI_ZAZNAM_RECEPT.ID_DENNI_ZAZNAM, DENNI_ZAZNAM.DATUM, "
         "DENNI_ZAZNAM_RECEPT.ID_ZALOZIL, DENNI_ZAZNAM_RECEPT.ID_MODIFIKOVAL, DENNI_ZAZNAM_RECEPT.RECEPT, "
         "DENNI_ZAZNAM_RECEPT.POZNAMKA, DENNI_ZAZNAM_RECEPT.ZALOZENI_ZAZNAMU, "
         "DENNI_ZAZNAM_RECEPT.POSLEDNI_MODIFIKACE, DENNI_ZAZNAM_RECEPT.CAS, DENNI_ZAZNAM_RECEPT.ID, "
         "DENNI_ZAZNAM_RECEPT.ST, DENNI_ZAZNAM_RECEPT.PORADOVE_CISLO from DENNI_ZAZNAM, DENNI_ZAZNAM_RECEPT "
         "where DENNI_ZAZNAM.ID_DENNI_ZAZNAM = DENNI_ZAZNAM_RECEPT.ID_DENNI_ZAZNAM",
         {Z}, {}, NO_CALLBACK},
        {58, "ConvertDokladPolozkaArchiv", "Položky dokladů v archívu", "DOKLAD_POLOZKA_ARCHIV", 0x02, {}, nullptr,
         {Z, ZArchive, Num("ID_KLASIFIKACE_VYROBKU", -1)}, {}, NO_CALLBACK},
        {59, "ConvertDokladPolozkaBV", "Položky bankovních výpisů", "DOKLAD_POLOZKA_BV", 0x02, {}, nullptr, {Z}, {},
         CALLBACK(DokladPolozkaField)},
        {60, "ConvertDokladPolozkaFA", "Položky faktur", "DOKLAD_POLOZKA_FA", 0x02, {}, nullptr,
         {Z, Num("ID_VARIANTA", -1), Num("ID_SKUPINA", -1), Num("ID_MERNA_JEDNOTKA", -1)}, {},
         CALLBACK(DokladPolozkaField)},
        {61, "ConvertDokladPolozkaPD", "Položky pokladních dokladů", "DOKLAD_POLOZKA_PD", 0x02, {}, nullptr,
         {Z, Num("ID_VARIANTA", -1), Num("ID_SKUPINA", -1), Num("ID_MERNA_JEDNOTKA", -1)}, {},
         CALLBACK(DokladPolozkaField)},
        {62, "ConvertDokladPolozkaSK", "Položky skladových dokladů", "DOKLAD_POLOZKA_SK", 0x02, {}, nullptr,
         {Z, Num("ID_VARIANTA", -1), Num("ID_SKUPINA", -1), Num("ID_MERNA_JEDNOTKA", -1), Num("ID_MODIFIKOVAL", -1),
          Num("ID_ZALOZIL", -1), Num("ID_SKLAD", -1), Num("ID_DOKLAD", -1), Txt("CENA_NALEZENA", "A"),
          Num("ZNAMENKO", 1)},
         {}, CALLBACK(DokladPolozkaField)},
        {63, "ConvertDokladPolozkaUM", "Položky účtů majitelů", "DOKLAD_POLOZKA_UM", 0x02, {}, nullptr,
         {Z, Num("ID_VARIANTA", -1), Num("ID_SKUPINA", -1), Num("ID_MERNA_JEDNOTKA", -1), Num("ID_SKLAD", -1),
          Num("ID_MODIFIKOVAL", -1), Num("ID_ZALOZIL", -1), Txt("CENA_NALEZENA", "A"), Num("TYP", 0),
          Num("ZNAMENKO", 1)},
         {}, CALLBACK(DokladPolozkaField)},
        {64, "ConvertFronta", "Fronta", "FRONTA", 0x02, {}, nullptr, {Num("ID_TYP", 1), Num("ID_TABLE_STATUS", 0)}, {},
         NO_CALLBACK},
        {65, "ConvertKoprologie", "Koprologie", "KOPROLOGIE", 0x02, {}, nullptr, {Z}, {}, NO_CALLBACK},
        {66, "ConvertMezinarodniOsvedceni", "Mezinárodní osvědčení", "MEZINARODNI_OSVEDCENI", 0x02, {}, nullptr, {Z},
         {}, NO_CALLBACK},
        {67, "ConvertObjPacienta", "Objednávky", "OBJ_PACIENTA", 0x02, {}, nullptr, {Z, Txt("VYRIZENO", "N")}, {},
         NO_CALLBACK},
        {68, "ConvertRentgen", "Rentgenové snímky", "RENTGEN", 0x02, {}, nullptr, {Z}, {}, NO_CALLBACK},
        {69, "ConvertRevers", "Reversy", "REVERS", 0x02, {}, nullptr, {Z}, {}, NO_CALLBACK},
        {70, "ConvertVakcinaceOdcerveni", "Vakcinace a odčervení", "VAKCINACE_ODCERVENI", 0x02, {}, nullptr,
         {Z, Num("ID_MODIFIKOVAL", -1), Num("ID_ZALOZIL", -1), Num("ID_VARIANTA", -1)}, {},
         CALLBACK(VakcinaceField)},
        {71, "ConvertVysetreniHistologie", "Histologické vyšetření", "VYSETRENI_HISTOLOGIE", 0x02, {}, nullptr, {Z},
         {}, NO_CALLBACK},
        {72, "ConvertVysetreniNaVzteklinu", "Vyšetření na vzteklinu", "VYSETRENI_NA_VZTEKLINU", 0x02, {}, nullptr, {Z},
         {}, NO_CALLBACK},
        {73, "ConvertVysetreniNovotvaruMZ", "Vyšetření novotvaru mléčné žlázy", "VYSETRENI_NOVOTVARU_MZ", 0x02, {},
         nullptr, {Z}, {}, NO_CALLBACK},
        {74, "ConvertZprava", "Zprávy", "ZPRAVA", 0x02, {}, nullptr,
         {Num("ID_ZALOZIL", -1), Num("ID_MODIFIKOVAL", -1), Num("TYP", 1)}, {"DATUM_ZPRAVY=DATUM"}, NO_CALLBACK},
        {75, "ConvertPremisteniZvirete", "Přemístění zvířete", "PREMISTENI_ZVIRETE", 0x02, {}, nullptr,
         {Z, Num("UCEL_PREMISTENI", 0)}, {}, NO_CALLBACK},
        {76, "ConvertPremisteniZvireteZvi", "Přemístění zvířete seznam", "PREMISTENI_ZVIRETE_ZVI", 0x02, {}, nullptr,
         {Z}, {}, NO_CALLBACK},
    };
}

#undef CALLBACK
#undef NO_CALLBACK

} // namespace

QString TConversionStep::SourceSql() const
{
    if (sourceSql)
        return QString::fromUtf8(sourceSql);
    return QStringLiteral("select * from ") + Destination().toLower();
}

const std::vector<TConversionStep>& ConversionSteps()
{
    static const std::vector<TConversionStep> steps = makeSteps();
    return steps;
}

const TConversionStep* FindConversionStep(const QString& Operation)
{
    QString name = Operation;
    if (name.startsWith(QLatin1String("TToSQL.")))
        name = name.mid(7);
    for (const TConversionStep& step : ConversionSteps())
        if (name == QLatin1String(step.operation))
            return &step;
    return nullptr;
}
