/*
 * Fixed Czech word lists for generated sample data: names, titles, places, animals, clinical
 * texts, stock items, lab methods, users and banks, each a constexpr array of UTF-8 C strings with
 * no code beyond the data. Some arrays are rows of two or three strings or small structs, and the
 * two surname arrays run in parallel. Because the literals are UTF-8, a word like "Dvořák" takes
 * more bytes than characters, so anything that stores them in fixed-width columns has to count
 * encoded bytes.
 */
#pragma once
// Words and phrases of a Czech veterinary practice for the sample data (UTF-8).

namespace sampledata::czech {

// Twenty male and twenty female first names; the two lists are not paired by index.
inline constexpr const char* kMaleFirstNames[] = {
    "Jiří", "Jan", "Petr", "Josef", "Pavel", "Martin", "Tomáš", "Jaroslav", "Miroslav", "Zdeněk",
    "Václav", "Michal", "František", "Jakub", "Milan", "Karel", "Lukáš", "Ondřej", "Vojtěch", "Radek"};
inline constexpr const char* kFemaleFirstNames[] = {
    "Marie", "Jana", "Eva", "Hana", "Anna", "Lenka", "Kateřina", "Věra", "Lucie", "Alena",
    "Petra", "Jaroslava", "Veronika", "Martina", "Jitka", "Tereza", "Ludmila", "Helena", "Zdeňka", "Eliška"};
// Paired with kFemaleSurnames by index: entry i here and entry i there are the male and female
// form of one surname, so index 0 gives "Novák" and "Nováková"; both arrays hold 30 entries, so
// one index below 30 serves either.
inline constexpr const char* kMaleSurnames[] = {
    "Novák", "Svoboda", "Novotný", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý", "Horák", "Němec",
    "Pokorný", "Marek", "Pospíšil", "Hájek", "Jelínek", "Král", "Růžička", "Beneš", "Fiala", "Sedláček",
    "Doležal", "Zeman", "Kolář", "Navrátil", "Čermák", "Vaněk", "Urban", "Blažek", "Kříž", "Kovář"};
inline constexpr const char* kFemaleSurnames[] = {
    "Nováková", "Svobodová", "Novotná", "Dvořáková", "Černá", "Procházková", "Kučerová", "Veselá", "Horáková", "Němcová",
    "Pokorná", "Marková", "Pospíšilová", "Hájková", "Jelínková", "Králová", "Růžičková", "Benešová", "Fialová", "Sedláčková",
    "Doležalová", "Zemanová", "Kolářová", "Navrátilová", "Čermáková", "Vaňková", "Urbanová", "Blažková", "Křížová", "Kovářová"};
// Academic titles, each written with its closing period.
inline constexpr const char* kTitles[] = {"Ing.", "Mgr.", "MUDr.", "Bc.", "JUDr.", "MVDr.", "PhDr.", "RNDr."};
// Kinds of farm and animal organisation without a place; place names are kept apart in
// kCompanyPlaces.
inline constexpr const char* kCompanyWords[] = {
    "Zemědělské družstvo", "Farma", "Agrodružstvo", "Statek", "Chovatelská stanice", "Jezdecký klub",
    "Myslivecké sdružení", "Útulek", "Zoo koutek", "Rybářství"};
inline constexpr const char* kCompanyPlaces[] = {
    "Úsov", "Dolní Loučky", "Kněžice", "Třešť", "Bystřice", "Žďárec", "Lhota", "Chotěboř", "Ořechov", "Šlapanice",
    "Měřín", "Velké Meziříčí", "Náměšť", "Hrotovice", "Želetava"};
// Supplier names, complete with their legal form where one is given.
inline constexpr const char* kSupplierNames[] = {
    "Alfavet distribuce s.r.o.", "Biofarm Čechy a.s.", "Živa zdravotnický materiál", "Veterinární obchod Kroměříž",
    "Pharmavet Brno s.r.o.", "Medicus Ostrava a.s.", "Zvěrolék spol. s r.o.", "Agrovet Plzeň"};
inline constexpr const char* kStreets[] = {
    "Husova", "Masarykova", "Nádražní", "Školní", "Zahradní", "Polní", "Lipová", "Komenského", "Palackého",
    "Žižkova", "Tyršova", "Jiráskova", "Krátká", "Dlouhá", "Luční", "Květná", "Třída Míru", "Náměstí Svobody",
    "U Hřiště", "Na Výsluní", "Šumavská", "Čechova", "Průmyslová", "Sokolská", "Křížkovského"};
// A town with its postcode, written as three digits, a space and two digits, as in "602 00".
struct Town {
    const char* name;
    const char* postcode;
};
inline constexpr Town kTowns[] = {
    {"Brno", "602 00"}, {"Jihlava", "586 01"}, {"Olomouc", "779 00"}, {"České Budějovice", "370 01"},
    {"Plzeň", "301 00"}, {"Hradec Králové", "500 02"}, {"Třebíč", "674 01"}, {"Žďár nad Sázavou", "591 01"},
    {"Kroměříž", "767 01"}, {"Strakonice", "386 01"}, {"Pardubice", "530 02"}, {"Ústí nad Orlicí", "562 01"},
    {"Havlíčkův Brod", "580 01"}, {"Písek", "397 01"}, {"Tábor", "390 02"}, {"Znojmo", "669 02"},
    {"Břeclav", "690 02"}, {"Prostějov", "796 01"}, {"Přerov", "750 02"}, {"Vsetín", "755 01"}};
// A species name with exactly five breeds; the fixed array size makes every entry supply five, and
// some breeds such as "Kříženec" or "Albín" occur under more than one species.
struct Species {
    const char* name;
    const char* breeds[5];
};
inline constexpr Species kSpecies[] = {
    {"pes", {"Německý ovčák", "Labradorský retrívr", "Jezevčík", "Border kolie", "Kříženec"}},
    {"kočka", {"Evropská krátkosrstá", "Perská", "Britská modrá", "Mainská mývalí", "Kříženec"}},
    {"kůň", {"Český teplokrevník", "Hafling", "Starokladrubský kůň", "Shetlandský pony", "Arabský plnokrevník"}},
    {"skot", {"Holštýnský", "Český strakatý", "Masný simentál", "Charolais", "Aberdeen Angus"}},
    {"králík", {"Zakrslý beran", "Český strakáč", "Kalifornský", "Novozélandský bílý", "Hermelín"}},
    {"morče", {"Hladkosrsté", "Rozeta", "Peruánské", "Texel", "Skinny"}},
    {"andulka", {"Vlnkovaná", "Anglická", "Albín", "Lutino", "Strakatá"}},
    {"fretka", {"Tchořové zbarvení", "Albín", "Stříbrná", "Černooká bílá", "Skořicová"}}};
// Pet names, many with Czech letters such as "Ť" or "Ř" that widen their encoded length.
inline constexpr const char* kAnimalNames[] = {
    "Rex", "Ben", "Max", "Bobík", "Azor", "Čert", "Ťapka", "Žofka", "Micka", "Mourek", "Bára", "Lucky", "Rocky",
    "Šmudla", "Čiko", "Fík", "Špunt", "Žeryk", "Cipísek", "Líza", "Bětka", "Ořech", "Kvído", "Řízek", "Šiška",
    "Punťa", "Jůlinka", "Dášeňka", "Hugo", "Erik", "Betty", "Sisi", "Číča", "Pepík", "Zrzek", "Koblížek"};
// Titles of clinical cases, written without a closing period.
inline constexpr const char* kCaseNames[] = {
    "Kulhání levé pánevní končetiny", "Chronický zánět zvukovodu", "Očkování a preventivní prohlídka",
    "Gastroenteritida", "Kastrace", "Extrakce zubního kamene", "Dermatitida", "Poranění tlapky",
    "Zánět močového měchýře", "Sledování březosti", "Koliková bolest", "Mastitida"};
// Complete sentences of a clinical record, each ending with a period.
inline constexpr const char* kRecordSentences[] = {
    "Pacient přiveden majitelem na kontrolu.", "Celkový stav dobrý, sliznice růžové, CRT do 2 s.",
    "Teplota v normě, dýchání klidné.", "Palpačně bolestivost v oblasti břicha.",
    "Aplikováno antibiotikum, kontrola za 5 dní.", "Doporučena dieta a klidový režim.",
    "Odebrána krev na biochemii a hematologii.", "Rána vyčištěna a sešita, obvaz.",
    "Majitel poučen o podávání léků.", "Odčervení provedeno, zapsáno do pasu.",
    "Očkování proti vzteklině, šarže zapsána.", "Zhoršení stavu, doporučeno RTG vyšetření.",
    "Srst matná, kůže se šupinami, zarudnutí.", "Bez nálezu, pacient propuštěn domů."};
// Short phrases without a closing period, unlike kRecordSentences.
inline constexpr const char* kPhrases[] = {
    "Celkový stav dobrý", "Kontrola za týden", "Podávat po jídle", "Bez komplikací",
    "Doporučen klidový režim", "Nutná kontrola krevního obrazu", "Pacient neklidný, sedace",
    "Očkovací průkaz předložen", "Majitel odmítl další vyšetření", "Hojení per primam"};
// Diagnoses in a mix of Latin and Czech wording.
inline constexpr const char* kDiagnoses[] = {
    "Otitis externa", "Gastroenteritis acuta", "Dermatitis allergica", "Cystitis", "Fractura radii",
    "Parvoviróza", "Zánět spojivek", "Zubní kámen", "Obezita", "Chronické selhání ledvin",
    "Diabetes mellitus", "Epilepsie", "Kýla pupeční", "Laminitida", "Koliková bolest"};
// Drug names with strength and form; the Czech decimal comma in "1,5 mg/ml" is part of the text.
inline constexpr const char* kDrugs[] = {
    "Rimadyl 50 mg tbl.", "Metacam 1,5 mg/ml susp.", "Synulox 250 mg tbl.", "Drontal Plus tbl.",
    "Frontline Combo spot-on", "Baytril 5% inj.", "Marbocyl P 20 mg tbl.", "Previcox 227 mg tbl.",
    "Prednison 5 mg tbl.", "Dexamethason inj.", "Milbemax pro psy tbl.", "Vetmedin 5 mg tbl.",
    "Canikur pasta", "Advocate spot-on", "Onsior 20 mg tbl."};
inline constexpr const char* kVaccines[] = {
    "Nobivac Rabies inj.", "Canigen DHPPi/L inj.", "Purevax RCP inj.", "Eurican DAPPi-L",
    "Versican Plus DHPPi/L4R", "Equilis Prequenza Te", "Bovilis BVD inj.", "Nobivac Tricat Trio"};
inline constexpr const char* kMaterials[] = {
    "Obvaz hydrofilní", "Stříkačka", "Jehla injekční", "Náplast cívková", "Rukavice vyšetřovací",
    "Gáza skládaná", "Katetr intravenózní", "Šicí materiál Vicryl", "Límec ochranný", "Tampony sterilní"};
inline constexpr const char* kOtherItems[] = {
    "Šampon Allermyl", "Krmivo Renal pro kočky", "Obojek antiparazitární", "Granule Hypoallergenic",
    "Kapsle pro trávení", "Vitamínová pasta", "Ušní čistič Epi-Otic", "Kartáček na zuby"};
inline constexpr const char* kProcedures[] = {
    "Klinické vyšetření", "Aplikace injekce", "Kastrace kocoura", "Ošetření rány", "Odstranění zubního kamene",
    "RTG snímek", "Sonografické vyšetření", "Odběr krve", "Čipování", "Vystavení pasu"};
// Package sizes; some are bare counts and some carry a unit, so they are text rather than numbers.
inline constexpr const char* kPackings[] = {"20", "10", "50", "100", "1 ml", "10 ml", "100 ml", "2 kg", "5 ks"};
// Rows of two: a short upper-case code, then the full manufacturer name.
inline constexpr const char* kManufacturers[][2] = {
    {"ZOETIS", "Zoetis Česká republika, s.r.o."}, {"MSD", "MSD Animal Health s.r.o."},
    {"BAYER", "Bayer s.r.o."}, {"HARTMANN", "Hartmann-Rico a.s."}, {"BIOVETA", "Bioveta, a.s."},
    {"VIRBAC", "Virbac Czech Republic"}, {"BOEHRINGER", "Boehringer Ingelheim spol. s r.o."},
    {"KRKA", "KRKA ČR, s.r.o."}, {"DECHRA", "Dechra Veterinary Products"}, {"ELANCO", "Elanco Česká republika"}};
// Unit abbreviations, all short lower-case text.
inline constexpr const char* kUnits[] = {"ks", "cm", "km", "kg", "l", "m", "g", "bal", "amp", "ml", "da"};
// Rows of three: method code, method name and unit; units such as "10^9/l" are plain text with a
// caret, not a formatted power.
inline constexpr const char* kLabMethods[][3] = {
    {"HB", "Hemoglobin", "g/l"}, {"HTK", "Hematokrit", "1"}, {"ERY", "Erytrocyty", "10^12/l"},
    {"LEU", "Leukocyty", "10^9/l"}, {"TRO", "Trombocyty", "10^9/l"}, {"GLU", "Glukóza", "mmol/l"},
    {"UREA", "Močovina", "mmol/l"}, {"KREA", "Kreatinin", "umol/l"}, {"ALT", "Alaninaminotransferáza", "ukat/l"},
    {"AST", "Aspartátaminotransferáza", "ukat/l"}, {"ALP", "Alkalická fosfatáza", "ukat/l"},
    {"BIL", "Bilirubin celkový", "umol/l"}, {"CB", "Celková bílkovina", "g/l"}, {"ALB", "Albumin", "g/l"},
    {"NA", "Sodík", "mmol/l"}, {"K", "Draslík", "mmol/l"}, {"CL", "Chloridy", "mmol/l"}, {"CA", "Vápník", "mmol/l"},
    {"P", "Fosfor", "mmol/l"}, {"CHOL", "Cholesterol", "mmol/l"}};
// Measured body values with their unit in parentheses; "°C" holds a non-ASCII degree sign.
inline constexpr const char* kBodyValues[] = {"Hmotnost (kg)", "Teplota (°C)", "Tep (/min)", "Dech (/min)"};
// Rows of two: an upper-case login, then the name shown for it.
inline constexpr const char* kUsers[][2] = {
    {"MVDR.NOVAK", "MVDr. Jan Novák"}, {"SESTRA", "Jitka Dvořáková"}, {"RECEPCE", "Recepce ordinace"},
    {"MVDR.KRAL", "MVDr. Eva Králová"}};
// Rows of two: a four-digit bank code kept as text so its leading zero survives, then the bank's
// name.
inline constexpr const char* kBanks[][2] = {
    {"0100", "Komerční banka, a.s."}, {"0300", "Československá obchodní banka, a.s."},
    {"0800", "Česká spořitelna, a.s."}, {"2010", "Fio banka, a.s."}, {"0600", "MONETA Money Bank, a.s."},
    {"5500", "Raiffeisenbank a.s."}, {"2700", "UniCredit Bank Czech Republic and Slovakia, a.s."}};

} // namespace sampledata::czech
