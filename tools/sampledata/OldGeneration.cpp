/*
 * Generates the old product's source tables as sample data and writes them as Visual FoxPro tables
 * bound to one database container. The constructor turns a list of definitions (name, column text,
 * base rows, scaling, fill method) into fields, column indexes and row counts. produce() then
 * makes each row by setting its key, letting generic() fill the columns many tables share, and
 * letting the table's own fill overwrite or complete them. Each table has one random stream seeded
 * from the seed and its name, while partners, cards, documents and owners are recomputed from
 * their ids with streams of their own, so references between tables agree without anything being
 * stored. With awkwardRows, extra leading and trailing keys and chosen rows carry group nodes,
 * system rows, Null or unreadable values and damaged numbers, and write() streams every table
 * through a DbfWriter into one folder.
 */
#include "tools/sampledata/OldGeneration.h"

#include "platform/Exception.h"
#include "tools/sampledata/CzechText.h"
#include "tools/sampledata/SampleRandom.h"

#include <QDir>
#include <QHash>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace sampledata {

namespace {

// The span of every date a fill does not choose itself: generic draws one day per row from it, and
// document() draws each document's date from it; fillRada also starts every number series on the
// first day.
const QDate kFirstDay(2015, 1, 1);
const QDate kLastDay(2024, 6, 30);

// Document kinds: receipts, issues, stock closings, invoices, cash documents, owner accounts.
// A document's kind follows from its number, so that items can find documents of their kind.
constexpr int kKinds[] = {1010, 1020, 1040, 220, 610, 1110};
// Row count of uzivatel, so the ids 1 to 4 that generic puts into ID_ZALOZIL and ID_MODIFIKOVAL
// always name an existing user.
constexpr int kUsers = 4;
// partner() names these four from the supplier list and gives them group -3, receipts take their
// partner from them, and customer() draws only ids above them.
constexpr int kSuppliers = 4;   // partners 1 to 4
// Row count of sklad; documents, cards and stock rows take their store from 1 to 2, by draw or by
// the parity of an id.
constexpr int kStores = 2;

// Every literal and Czech text table goes through this, so the source text must be UTF-8;
// DbfWriter then encodes the strings into the table's code page.
QString utf8(const char* text) { return QString::fromUtf8(text); }

// "NAME C30, CENA N12.2, DATUM D, SOUBOR MB": the columns of a table.
QVector<DbfField> parseColumns(const char* definition)
{
    // Splits the definition at commas and each part into exactly a name and a type word, any other
    // word count throwing std::logic_error. "MB" makes a binary memo; otherwise the first letter
    // is the type and the rest gives length and decimals, so "CENA N12.2" yields 'N', 12, 2, "KOD
    // C10" yields 'C', 10, 0, and "DATUM D" leaves both at 0 for the writer's fixed length.
    QVector<DbfField> fields;
    const QStringList parts = QString::fromLatin1(definition).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        // simplified() trims and collapses blanks, so extra spaces around commas do no harm; a
        // part with no type or with a third word still fails here.
        if (words.size() != 2)
            throw std::logic_error("bad column definition");
        DbfField field;
        // Names keep their case here, so lab columns such as "Zkr" stay mixed case in the field
        // list and the header.
        field.name = words.at(0);
        QString type = words.at(1);
        if (type == QLatin1String("MB")) {
            field.type = 'M';
            field.binary = true;
        } else {
            field.type = type.at(0).toLatin1();
            type.remove(0, 1);
            if (!type.isEmpty()) {
                const QStringList size = type.split(QLatin1Char('.'));
                field.length = size.at(0).toInt();
                field.decimals = size.size() > 1 ? size.at(1).toInt() : 0;
            }
        }
        fields << field;
    }
    return fields;
}

// Upper case without diacritics: "Dvořáková" -> "DVORAKOVA".
QString asciiUpper(const QString& text)
{
    // Form D splits each accented letter into its base letter and a combining mark; the mark is
    // not ASCII and is dropped, as are blanks and punctuation, so "Nová Ves 2" becomes "NOVAVES2".
    QString result;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            result += c.toUpper();
    }
    return result;
}

// Joins a day and a time into the QDateTime that DbfWriter expects for T columns.
QVariant dateTime(const QDate& date, const QTime& time) { return QDateTime(date, time); }

// Everything a partner row and the documents quoting it need, as partner() derives it from the id
// alone.
struct PartnerInfo {
    QString code;
    QString name;
    QString title;
    QString street;
    QString postcode;
    QString town;
    QString identifier;
    // fillPartner writes this as ID_PREDEK, and -3 also selects partner class 1.
    int group = -2;   // -2 customers, -3 suppliers
};

// A card as card() derives it from its id; the defaults are those of the "other" group, and store
// and issue units are merna_jednotka ids, -1 meaning none.
struct CardInfo {
    QString code;
    QString name;
    int group = -2;
    QString groupName;
    bool useStore = false;
    int type = 0;
    int vatId = 5;
    int vatRate = 21;
    int storeUnit = 1;
    int issueUnit = 1;
    QString maker;
    // Written as PREVOD_JEDNOTEK by the card and stock item fills.
    double ratio = 1;
};

// A document as document() derives it from its id: kind, the typ_dokladu id and code, store, date,
// partner and number.
struct DocumentInfo {
    int kind = 1010;
    int typeId = 4;
    QString typeText;
    int store = 1;
    QDate date;
    // Stays -1 for issues and stock closings, which have no partner; fillDoklad writes a partner
    // only when this is above 0.
    qint64 partner = -1;
    QString number;
};

} // namespace

// One row being made: the values by column name.
struct SourceRow {
    // The row borrows the table's definition, its column map and the table's random stream from
    // produce, so it lives only for one emitRow call.
    const SourceTable& table;
    const QHash<QString, int>& columns;
    SampleRandom& rng;
    qint64 key;
    qint64 regular;   // regular rows of the table
    // One QVariant per field, all invalid (Null) until generic and the fill set them; column 0
    // holds the key.
    QVector<QVariant> values;

    // True for the leading keys (0 and below) and the trailing keys above the regular count, the
    // rows that fills turn into group nodes, system rows or damaged data; the sklad row 1000 also
    // counts as awkward by this test.
    bool awkward() const { return key < 1 || key > regular; }
    // Column names are looked up in upper case, as the constructor stores them.
    bool has(const char* name) const { return columns.contains(QLatin1String(name)); }
    // Throws std::logic_error for a name the table lacks, so a fill that writes a column of
    // another layout fails at once.
    void set(const char* name, const QVariant& value)
    {
        const auto it = columns.constFind(QLatin1String(name));
        if (it == columns.constEnd())
            throw std::logic_error(std::string("no column ") + name + " in " + table.name.toStdString());
        values[*it] = value;
    }
    // For columns only some layouts have, such as pacient's CAS when pacientWithCas is off.
    void setIfPresent(const char* name, const QVariant& value)
    {
        if (has(name))
            set(name, value);
    }
    // Reads a value already set, mostly the date generic put there before the fill ran; the name
    // must be a column of the table.
    QVariant get(const char* name) const { return values.at(columns.value(QLatin1String(name))); }
};

// Holds the table definitions, the derived counts and all fills; every method is const and each
// produce call starts its stream afresh from the seed and the table name.
struct OldGeneration::Impl {
    using Fill = void (Impl::*)(SourceRow&) const;
    // One entry of the table list: lower-case name, column text for parseColumns, rows at scale 1,
    // whether the scale applies, and the fill to run after generic.
    struct Definition {
        const char* name;
        const char* columns;
        int baseRows;
        bool scaled;
        Fill fill;
    };

    OldGenerationOptions options;
    // tables, fills and columnIndex are parallel vectors indexed by the position in the definition
    // list; tableIndex maps a name to that position.
    QVector<SourceTable> tables;
    QVector<Fill> fills;
    QVector<QHash<QString, int>> columnIndex;
    QHash<QString, int> tableIndex;
    // Regular row count by table name, leading and trailing keys excluded; filled for every table
    // before any row is made, so a fill may count any table.
    QHash<QString, qint64> counts;

    explicit Impl(const OldGenerationOptions& o);

    qint64 count(const char* table) const { return counts.value(QLatin1String(table)); }
    // Lower-cases the name before the lookup, so the public calls accept any case; an unknown name
    // throws EInOutError.
    int indexOf(const QString& name) const
    {
        const auto it = tableIndex.constFind(name.toLower());
        if (it == tableIndex.constEnd())
            throw EInOutError(QStringLiteral("%1 is not a table of the old generation").arg(name));
        return *it;
    }
    // `value`, or the unreadable date in the row `badKey` when the options ask for it.
    QVariant dateOr(const SourceRow& r, int badKey, const QVariant& value) const
    {
        return options.awkwardRows && options.unreadableDates && r.key == badKey ? QVariant(QByteArray(oldrows::kBadDate))
                                                                                  : value;
    }
    // Extra keys that produce writes before key 1 and after key n; these rows are awkward() and
    // get special values from their fills.
    QVector<qint64> leadingKeys(const QString& table) const;
    QVector<qint64> trailingKeys(const QString& table) const;
    void produce(int index, const std::function<void(const QVector<QVariant>&)>& sink) const;
    void generic(SourceRow& row) const;

    // Entities that several tables refer to, recomputed from their keys.
    PartnerInfo partner(qint64 id) const;
    CardInfo card(qint64 id) const;
    DocumentInfo document(qint64 id) const;
    // The owner (customer id) of a patient, taken from the patient's own entity stream so it can
    // be recomputed from the patient key.
    qint64 ownerOf(qint64 patient) const;
    // Draws a customer id from kSuppliers + 1 to the partner count: with 40 partners the offset
    // runs over 0 to 35, giving ids 5 to 40. The partner minimum of 8 keeps that span non-empty.
    qint64 customer(SampleRandom& rng) const { return kSuppliers + 1 + rng.range(0, count("partner") - kSuppliers - 1); }
    qint64 documentOfKind(SampleRandom& rng, int kind) const;
    // A random id from 1 to the table's count, or Null with the given chance. The chance is drawn
    // only when it is above 0, so references without Nulls take one draw fewer from the stream.
    QVariant reference(SampleRandom& rng, const char* table, double nullChance = 0) const
    {
        if (nullChance > 0 && rng.chance(nullChance))
            return QVariant();
        return rng.range(1, count(table));
    }

    void fillAtribut(SourceRow& r) const;
    void fillBanka(SourceRow& r) const;
    void fillCenik(SourceRow& r) const;
    void fillCesta(SourceRow& r) const;
    void fillCilCesty(SourceRow& r) const;
    void fillDiagnoza(SourceRow& r) const;
    void fillDodatek(SourceRow& r) const;
    void fillKatastr(SourceRow& r) const;
    void fillFarma(SourceRow& r) const;
    void fillFraze(SourceRow& r) const;
    void fillHodnoceni(SourceRow& r) const;
    void fillKategoriePacienta(SourceRow& r) const;
    void fillPohlavi(SourceRow& r) const;
    void fillLabhodn(SourceRow& r) const;
    void fillMernaJednotka(SourceRow& r) const;
    void fillPsc(SourceRow& r) const;
    void fillRada(SourceRow& r) const;
    void fillRadaPolozka(SourceRow& r) const;
    void fillRadaPoradoveCislo(SourceRow& r) const;
    void fillSklad(SourceRow& r) const;
    void fillSoubor(SourceRow& r) const;
    void fillText(SourceRow& r) const;
    void fillTypDokladu(SourceRow& r) const;
    void fillTypUstajeni(SourceRow& r) const;
    void fillUmisteni(SourceRow& r) const;
    void fillVyrobce(SourceRow& r) const;
    void fillReceptar(SourceRow& r) const;
    void fillVarianta(SourceRow& r) const;
    void fillVariantaAtribut(SourceRow& r) const;
    void fillVariantaCenik(SourceRow& r) const;
    void fillVariantaPartner(SourceRow& r) const;
    void fillVariantaSklad(SourceRow& r) const;
    void fillLabmet(SourceRow& r) const;
    void fillLabmkat(SourceRow& r) const;
    void fillLabsh(SourceRow& r) const;
    void fillLabsd(SourceRow& r) const;
    void fillOrdCinnost(SourceRow& r) const;
    void fillOrdDoba(SourceRow& r) const;
    void fillOrgJednotka(SourceRow& r) const;
    void fillRtgOblast(SourceRow& r) const;
    void fillRtgProjekce(SourceRow& r) const;
    void fillUzivatel(SourceRow& r) const;
    void fillSablonaVykonu(SourceRow& r) const;
    void fillSablonaVykonuPolozka(SourceRow& r) const;
    void fillPartner(SourceRow& r) const;
    void fillPartnerBanka(SourceRow& r) const;
    void fillPartnerKontakt(SourceRow& r) const;
    void fillPartnerZaloha(SourceRow& r) const;
    void fillPacient(SourceRow& r) const;
    void fillPripad(SourceRow& r) const;
    void fillLabvh(SourceRow& r) const;
    void fillLabvd(SourceRow& r) const;
    void fillPohledavka(SourceRow& r) const;
    void fillDoklad(SourceRow& r) const;
    void fillDokladArchiv(SourceRow& r) const;
    void fillDenniZaznam(SourceRow& r) const;
    void fillDenniZaznamHodnota(SourceRow& r) const;
    void fillDokladPolozkaArchiv(SourceRow& r) const;
    void fillDokladPolozkaBv(SourceRow& r) const;
    void fillDokladPolozka(SourceRow& r, int kind) const;
    // The three item tables differ only in the document kind they attach to: invoices, cash
    // documents and owner accounts.
    void fillDokladPolozkaFa(SourceRow& r) const { fillDokladPolozka(r, 220); }
    void fillDokladPolozkaPd(SourceRow& r) const { fillDokladPolozka(r, 610); }
    void fillDokladPolozkaUm(SourceRow& r) const { fillDokladPolozka(r, 1110); }
    void fillDokladPolozkaSk(SourceRow& r) const;
    void fillFronta(SourceRow& r) const;
    void fillKoprologie(SourceRow& r) const;
    void fillMezinarodniOsvedceni(SourceRow& r) const;
    void fillObjPacienta(SourceRow& r) const;
    void fillRentgen(SourceRow& r) const;
    void fillRevers(SourceRow& r) const;
    void fillVakcinace(SourceRow& r) const;
    void fillVysetreni(SourceRow& r) const;
    void fillZprava(SourceRow& r) const;
    void fillPremisteni(SourceRow& r) const;
    void fillPremisteniZvi(SourceRow& r) const;
    void fillProdejka(SourceRow& r) const;
    void fillDenniZaznamRecept(SourceRow& r) const;
};

namespace {

// The columns of each destination table the conversion copies, under the names the old
// product used (lab tables and zprava have their own names; the conversion renames them).
// No table has the organisation columns ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE: the old
// product had one facility, and the conversion gives them defaults.
const char* const kItemColumns =
    "ID_DOKLAD_POLOZKA I, ID_DOKLAD N10, ID_VARIANTA N10, ID_SKUPINA N10, ID_MERNA_JEDNOTKA N10, VARIANTA_NAZEV C50, "
    "MNOZSTVI N12.3, CENA N12.2, DATUM_SPLATNOSTI D, DATUM_EXPIRACE D, ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, CAS T, "
    "UZAVERKA C1, ST C1";

} // namespace

OldGeneration::Impl::Impl(const OldGenerationOptions& o) : options(o)
{
    // !(scale > 0) also rejects NaN, for which every comparison is false; infinity is caught by
    // isfinite.
    if (!(options.scale > 0) || !std::isfinite(options.scale))
        throw EInOutError(QStringLiteral("The scale factor must be above 0, not %1").arg(options.scale));

    // CAS is inserted before AKTIVNI only when pacientWithCas is set, so the pacient layout
    // follows that option and fillPacient writes CAS through setIfPresent.
    const QString pacientColumns = QStringLiteral(
        "ID_PACIENT I, ID_PARTNER N10, JMENO C30, DRUH C30, PLEMENO C50, ID_POHLAVI N10, CIS_ZNAMKY C20, "
        "DATUM_NAROZENI D, DATUM_REGISTRACE D, PRISTI_NAVSTEVA D, DATUM_TETOVANI D, DATUM_PASU D, "
        "ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, %1AKTIVNI C1, UHYN C1, POZNAMKA M, ID_ZALOZIL N10, ID_MODIFIKOVAL N10")
                                       .arg(options.pacientWithCas ? QStringLiteral("CAS T, ") : QString());
    // The definitions hold const char* into this array and umSpec, so both must live until the
    // loop below has parsed them.
    const QByteArray pacientSpec = pacientColumns.toLatin1();
    // The owner-account items have the shared item columns plus store, price-found flag, type and
    // sign, which fillDokladPolozka sets only for kind 1110.
    const QByteArray umSpec = QByteArray(
        "ID_DOKLAD_POLOZKA I, ID_DOKLAD N10, ID_VARIANTA N10, ID_SKUPINA N10, ID_MERNA_JEDNOTKA N10, ID_SKLAD N10, "
        "VARIANTA_NAZEV C50, MNOZSTVI N12.3, CENA N12.2, CENA_NALEZENA C1, TYP N3, ZNAMENKO N2, DATUM_SPLATNOSTI D, "
        "DATUM_EXPIRACE D, ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, CAS T, UZAVERKA C1, ST C1, ID_ZALOZIL N10, "
        "ID_MODIFIKOVAL N10");

    // Base counts of tables that are not scaled match the arrays their fills index with key - 1,
    // e.g. 12 for atribut's 12 names; a larger count reads past the array. Some counts are
    // products: rada_polozka 12 = 4 series × 3 parts, rada_poradove_cislo 8 = 4 series × 2 years,
    // labsd 18 = 6 headers × 3.
    const Definition definitions[] = {
        {"atribut", "ID_ATRIBUT I, ATRIBUT C30", 12, false, &Impl::fillAtribut},
        {"banka", "ID_BANKA I, KOD_BANKY C4, BANKA C50", 7, false, &Impl::fillBanka},
        {"cenik", "ID_CENIK I, CENIK C30, RABAT N6.2, ID_ZPUSOB_OCENENI N3, ZPUSOB_OCENENI C30, TOLERANCE N5, "
                  "ID_ZPUSOB_ZAOKROUHLOVANI N3, ID_RADY_ZAOKROUHLOVANI N3", 2, false, &Impl::fillCenik},
        {"cesta", "ID_CESTA I, CESTA C50, DATUM D", 8, false, &Impl::fillCesta},
        {"cil_cesty", "ID_CIL_CESTY I, CIL_CESTY C50", 6, false, &Impl::fillCilCesty},
        {"diagnoza", "ID_DIAGNOZA I, KOD C10, DIAGNOZA C100", 15, false, &Impl::fillDiagnoza},
        {"dodatek", "ID_DODATEK I, DODATEK C100", 6, false, &Impl::fillDodatek},
        {"katastr", "ID_KATASTR I, KOD C10, KATASTR C50", 10, false, &Impl::fillKatastr},
        {"farma", "ID_FARMA I, FARMA C50, OBEC C30", 8, false, &Impl::fillFarma},
        {"fraze", "ID_FRAZE I, FRAZE C254, ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, ID_ZALOZIL N10, ID_MODIFIKOVAL N10",
         10, false, &Impl::fillFraze},
        {"hodnoceni", "ID_HODNOCENI I, HODNOCENI C50", 5, false, &Impl::fillHodnoceni},
        {"kategorie_pacienta", "ID_KATEGORIE_PACIENTA I, KATEGORIE_PACIENTA C50", 5, false, &Impl::fillKategoriePacienta},
        {"pohlavi", "ID_POHLAVI I, POHLAVI C30, KASTRAT C1, SAMEC C1", 4, false, &Impl::fillPohlavi},
        {"labhodn", "ID I, Zkr C10, Hodn C50", 5, false, &Impl::fillLabhodn},
        {"merna_jednotka", "ID_MERNA_JEDNOTKA I, MERNA_JEDNOTKA C10, NAZEV C30", 11, false, &Impl::fillMernaJednotka},
        {"psc", "ID_PSC I, PSC C6, OBEC C50", 20, false, &Impl::fillPsc},
        {"rada", "ID_RADA I, ID_TYP_RADY N5, PERIODA C1, DATUM_PLATNOSTI_OD D, DATUM_PLATNOSTI_DO D, PLATNOST C1, "
                 "POCATECNI_HODNOTA N10, ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, RADA_NAZEV C50", 4, false, &Impl::fillRada},
        {"rada_polozka", "ID_RADA_POLOZKA I, ID_RADA N10, ID_TYP_HODNOTY N3, PORADOVE_CISLO N3, HODNOTA C50", 12, false,
         &Impl::fillRadaPolozka},
        {"rada_poradove_cislo", "ID_RADA_PORADOVE_CISLO I, ID_RADA N10, ROK N4, PORADOVE_CISLO N10", 8, false,
         &Impl::fillRadaPoradoveCislo},
        {"sklad", "ID_SKLAD I, SKLAD C10, DO_ZAPORU C1, ID_METODA_VYSKLADNENI N3, ID_METODA_OCENENI N3", kStores, false,
         &Impl::fillSklad},
        {"soubor", "ID_SOUBOR I, ID_PACIENT N10, DATUM D, POPIS C254, DODATEK C254, TYP N3, ZALOZENI_ZAZNAMU T, "
                   "POSLEDNI_MODIFIKACE T, ID_ZALOZIL N10, ID_MODIFIKOVAL N10, SOUBOR MB, GRAPHIC G", 12, true, &Impl::fillSoubor},
        {"text", "ID_TEXT I, NAZEV C50, OBSAH M", 6, false, &Impl::fillText},
        {"typ_dokladu", "ID_TYP_DOKLADU I, TYP_DOKLADU C10, ID_DRUH_DOKLADU N5, NAZEV C50", 8, false, &Impl::fillTypDokladu},
        {"typ_ustajeni", "ID_TYP_USTAJENI I, TYP_USTAJENI C50", 5, false, &Impl::fillTypUstajeni},
        {"umisteni", "ID_UMISTENI I, UMISTENI C50", 5, false, &Impl::fillUmisteni},
        {"vyrobce", "ID_VYROBCE I, VYROBCE C10, VYROBCE_NAZEV C100", 10, false, &Impl::fillVyrobce},
        {"receptar", "ID_RECEPTAR I, NAZEV C100, SLOZENI M", 8, false, &Impl::fillReceptar},
        {"varianta", "ID_VARIANTA I, VARIANTA C10, VARIANTA_NAZEV C50, ID_PREDEK N3, PREDEK C10, USE_SKLAD C1, TYP N3, "
                     "OBLIBENE C1, ID_KLASIFIKACE_VYROBKU N3, PRAHOVA_HODNOTA_NULOVANI N10, CAROVY_KOD C30, "
                     "ID_DPH_NAKUP N10, ID_DPH_PRODEJ N10, DPH_PRODEJ N3, ID_MERNA_JEDNOTKA_SK N10, MERNA_JEDNOTKA_SK C10, "
                     "ID_MERNA_JEDNOTKA_VY N10, MERNA_JEDNOTKA_VY C10, VYROBCE C10, PREVOD_JEDNOTEK N10.3, "
                     "ID_ZALOZIL N10, ID_MODIFIKOVAL N10", 100, true, &Impl::fillVarianta},
        {"varianta_atribut", "ID_VARIANTA_ATRIBUT I, ID_VARIANTA N10, ID_ATRIBUT N10, HODNOTA C50", 20, true,
         &Impl::fillVariantaAtribut},
        {"varianta_cenik", "ID_VARIANTA_CENIK I, ID_VARIANTA N10, ID_CENIK N10, CENIK C30, ID_ZPUSOB_OCENENI N3, "
                           "ZPUSOB_OCENENI C30, TOLERANCE N5, VYCHOZI_RABAT N6.2, RABAT N8.2, ID_SKLAD N10, SKLAD C10, "
                           "REZIE N10.2, CENA N12.2, CENA_S_DPH N12.2, CENA_NAKUP N12.2", 100, true, &Impl::fillVariantaCenik},
        {"varianta_partner", "ID_VARIANTA_PARTNER I, ID_VARIANTA N10, ID_PARTNER N10, PARTNER C10, OBJEDNACI_KOD C20, "
                             "AKTIVNI C1, PORADI N3, TYP_KODU C30", 60, true, &Impl::fillVariantaPartner},
        {"varianta_sklad", "ID_VARIANTA_SKLAD I, ID_VARIANTA N10, ID_SKLAD N10, MIN_ZASOBA N12.3, OPT_ZASOBA N12.3, "
                           "STAV_CELKEM N12.3, DOSTUPNE N12.3, ST C1", 80, true, &Impl::fillVariantaSklad},
        {"labmet", "KLIC I, TYP C1, KODSYST C10, KODKOMP C10, KODPROC C10, NAZEVNAL C50, KVANT C1, JEDNKONV C20, NEAKT C1, "
                   "FILTR C1", 20, false, &Impl::fillLabmet},
        {"labmkat", "ID_LABMKAT I, KLIC N10, NORMDOL N12.3, NORMHOR N12.3", 20, false, &Impl::fillLabmkat},
        {"labsh", "ID I, Zkr C10, NAZEV C50", 6, false, &Impl::fillLabsh},
        {"labsd", "ID I, IDSH N10, KLIC N10", 18, false, &Impl::fillLabsd},
        {"ord_cinnost", "ID_ORD_CINNOST I, ORD_CINNOST C50", 5, false, &Impl::fillOrdCinnost},
        {"ord_doba", "ID_ORD_DOBA I, DEN N1, CAS_OD C5, CAS_DO C5", 5, false, &Impl::fillOrdDoba},
        {"org_jednotka", "ID_ORG_JEDNOTKA I, ORG_JEDNOTKA C50, ZKRATKA C10", 4, false, &Impl::fillOrgJednotka},
        {"rtg_oblast", "ID_RTG_OBLAST I, RTG_OBLAST C50", 6, false, &Impl::fillRtgOblast},
        {"rtg_projekce", "ID_RTG_PROJEKCE I, RTG_PROJEKCE C50", 5, false, &Impl::fillRtgProjekce},
        {"uzivatel", "ID_UZIVATEL I, UZIVATEL C30, JMENO C50", kUsers, false, &Impl::fillUzivatel},
        {"sablona_vykonu", "ID_SABLONA_VYKONU I, NAZEV C50", 5, false, &Impl::fillSablonaVykonu},
        {"sablona_vykonu_polozka", "ID_SABLONA_VYKONU_POLOZKA I, ID_SABLONA_VYKONU N10, ID_VARIANTA N10, MNOZSTVI N12.3",
         15, false, &Impl::fillSablonaVykonuPolozka},
        {"partner", "ID_PARTNER I, ID_PREDEK N10, PARTNER C10, PARTNER_NAZEV C51, IDENTIFIKATOR C11, ID_TRIDA_PARTNERA N3, "
                    "TITUL C10, ULICE C30, PSC C6, OBEC C30, OBLIBENE C1, AKTIVNI C1, KOEFICIENT_L N8.3, "
                    "KOEFICIENT_M N8.3, KOEFICIENT_O N8.3, ID_ZALOZIL N10, ID_MODIFIKOVAL N10", 40, true, &Impl::fillPartner},
        {"partner_banka", "ID_PARTNER_BANKA I, ID_PARTNER N10, CISLO_UCTU C30, KOD_BANKY C4", 15, true, &Impl::fillPartnerBanka},
        {"partner_kontakt", "ID_PARTNER_KONTAKT I, ID_PARTNER N10, ID_TYP_KONTAKTU N3, KONTAKT C50", 40, true,
         &Impl::fillPartnerKontakt},
        {"partner_zaloha", "ID_PARTNER_ZALOHA I, ID_PARTNER N10, DATUM D, CASTKA N12.2, FORMA_UHRADY C10", 10, true,
         &Impl::fillPartnerZaloha},
        {"pacient", pacientSpec.constData(), 120, true, &Impl::fillPacient},
        {"pripad", "ID_PRIPAD I, ID_PACIENT N10, DATUM_OD D, NAZEV C100, AKTIVNI C1, HOSPITALIZACE C1", 60, true,
         &Impl::fillPripad},
        {"labvh", "ID I, IDPacient N10, Zkr C10, Hodn N3, IDLab N10, CisloLab C20, DATUM D, CAS T", 40, true, &Impl::fillLabvh},
        {"labvd", "ID I, IDVH N10, KLIC N10, Vysl C30, Hodn N3, Jedn C20", 120, true, &Impl::fillLabvd},
        {"pohledavka", "ID_POHLEDAVKA I, ID_PARTNER N10, ID_DOKLAD N10, CASTKA N12.2, DATUM_SPLATNOSTI D", 20, true,
         &Impl::fillPohledavka},
        {"doklad", "ID_DOKLAD I, ID_PREDEK N10, ID_TYP_DOKLADU N10, ID_DRUH_DOKLADU N5, TYP_DOKLADU C10, TABLE_STATUS C10, "
                   "ID_TABLE_STATUS N10, ID_PARTNER N10, ID_VLASTNI_ZASTUPCE N10, ID_SKLAD N10, ID_SKLAD_CIL N10, "
                   "PARTNER C10, PARTNER_NAZEV C51, TITUL C10, ULICE C30, PSC C6, OBEC C30, DOKLAD C15, "
                   "DOKLAD_PUVODNI C15, DATUM_DOKLADU D, DATUM_VYSTAVENI D, DATUM_PLNENI D, DATUM_SPLATNOSTI D, "
                   "ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, CAS T, SKLAD C10, DO_ZAPORU C1, ID_ZALOZIL N10, "
                   "ID_MODIFIKOVAL N10", 120, true, &Impl::fillDoklad},
        {"doklad_archiv", "ID_DOKLAD_ARCHIV I, ID_DOKLAD N10, DOKLAD C15, TYP_DOKLADU C10, ID_TABLE_STATUS N10, "
                          "ID_PARTNER N10, ID_VLASTNI_ZASTUPCE N10, ID_CENIK N10, DATUM_DOKLADU D, DATUM_VYSTAVENI D, "
                          "DATUM_PLNENI D, DATUM_SPLATNOSTI D, ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, CAS T",
         30, true, &Impl::fillDokladArchiv},
        {"denni_zaznam", "ID_DENNI_ZAZNAM I, ID_PACIENT N10, ID_PRIPAD N10, ID_ORG_JEDNOTKA N10, ID_DOKLAD N10, TYP N3, "
                         "DATUM D, CAS T, DEKURS M, ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, ID_ZALOZIL N10, "
                         "ID_MODIFIKOVAL N10", 200, true, &Impl::fillDenniZaznam},
        {"denni_zaznam_hodnota", "ID_DENNI_ZAZNAM_HODNOTA I, ID_DENNI_ZAZNAM N10, NAZEV C30, HODNOTA N10.2, "
                                 "PORADOVE_CISLO N3, ID_ZALOZIL N10, ID_MODIFIKOVAL N10", 200, true,
         &Impl::fillDenniZaznamHodnota},
        {"doklad_polozka_archiv", "ID_DOKLAD_POLOZKA_ARCHIV I, ID_DOKLAD_ARCHIV N10, VARIANTA_NAZEV C50, MNOZSTVI N12.3, "
                                  "CENA N12.2", 60, true, &Impl::fillDokladPolozkaArchiv},
        {"doklad_polozka_bv", "ID_DOKLAD_POLOZKA I, ID_DOKLAD N10, CASTKA N12.2, VARIABILNI_SYMBOL C10, DATUM_SPLATNOSTI D, "
                              "DATUM_EXPIRACE D, ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, CAS T", 40, true,
         &Impl::fillDokladPolozkaBv},
        {"doklad_polozka_fa", kItemColumns, 80, true, &Impl::fillDokladPolozkaFa},
        {"doklad_polozka_pd", kItemColumns, 80, true, &Impl::fillDokladPolozkaPd},
        {"doklad_polozka_sk", "ID_DOKLAD_POLOZKA I, ID_DOKLAD N10, ID_MERNA_JEDNOTKA N10, ID_VARIANTA N10, ID_SKUPINA N10, "
                              "ID_SKLAD N10, ID_ZALOZIL N10, ID_MODIFIKOVAL N10, VARIANTA C10, VARIANTA_NAZEV C50, "
                              "SKUPINA C10, MERNA_JEDNOTKA C10, VYROBNI_CISLO C20, DATUM_EXPIRACE D, TYP_POHYBU C1, "
                              "BEZ_CENY C1, DO_ZAPORU C1, CENA_NALEZENA C1, CENA_ZMENENA C1, CENA_MJ N12.2, CENA N16.2, "
                              "CENA_DPH N16.2, CENA_MJ_SMLUVNI N12.2, SAZBA_DPH N5.2, S_DPH C1, RABAT N8.2, ZNAMENKO N2, "
                              "MNOZSTVI N16.3, DATUM_UZAVERKY T, ZALOZENI_ZAZNAMU T, ST C1, PREVOD_JEDNOTEK N10.3, "
                              "UZAVERKA C1, STAV N16.3, ID_DOKLAD_PREDEK N10, ID_DOKLAD_POLOZKA_U N10, "
                              "POSLEDNI_MODIFIKACE T, CAS T, DATUM_SPLATNOSTI D", 200, true, &Impl::fillDokladPolozkaSk},
        {"doklad_polozka_um", umSpec.constData(), 80, true, &Impl::fillDokladPolozkaUm},
        {"fronta", "ID_FRONTA I, ID_PACIENT N10, POZNAMKA C100", 10, true, &Impl::fillFronta},
        {"koprologie", "ID_KOPROLOGIE I, ID_PACIENT N10, DATUM D, NALEZ C254, ID_MODIFIKOVAL N10", 15, true,
         &Impl::fillKoprologie},
        {"mezinarodni_osvedceni", "ID_MEZINARODNI_OSVEDCENI I, ID_PACIENT N10, DATUM D, CISLO C20", 10, true,
         &Impl::fillMezinarodniOsvedceni},
        {"obj_pacienta", "ID_OBJ_PACIENTA I, ID_PACIENT N10, DATUM D, CAS T, POZNAMKA C100, VYRIZENO C1", 30, true,
         &Impl::fillObjPacienta},
        {"rentgen", "ID_RENTGEN I, ID_PACIENT N10, ID_RTG_OBLAST N10, DATUM D, POPIS C254, ID_MODIFIKOVAL N10", 15, true,
         &Impl::fillRentgen},
        {"revers", "ID_REVERS I, ID_PACIENT N10, DATUM D, POPIS C254", 10, true, &Impl::fillRevers},
        {"vakcinace_odcerveni", "ID_VAKCINACE_ODCERVENI I, ID_PACIENT N10, ID_VARIANTA N10, DATUM D, DATUM_PRISTI D, "
                                "POZNAMKA C254, ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, ID_ZALOZIL N10, ID_MODIFIKOVAL N10",
         80, true, &Impl::fillVakcinace},
        {"vysetreni_histologie", "ID_VYSETRENI_HISTOLOGIE I, ID_PACIENT N10, DATUM_ODBERU D, VYSLEDEK C254, ID_MODIFIKOVAL N10",
         8, true, &Impl::fillVysetreni},
        {"vysetreni_na_vzteklinu", "ID_VYSETRENI_NA_VZTEKLINU I, ID_PACIENT N10, DATUM_1 D, DATUM_2 D, VYSLEDEK C254, "
                                   "ID_MODIFIKOVAL N10", 8, true, &Impl::fillVysetreni},
        {"vysetreni_novotvaru_mz", "ID_VYSETRENI_NOVOTVARU_MZ I, ID_PACIENT N10, DATUM_ODBERU D, VYSLEDEK C254, "
                                   "ID_MODIFIKOVAL N10", 8, true, &Impl::fillVysetreni},
        {"zprava", "ID_ZPRAVA I, ID_PACIENT N10, DATUM D, TYP N3, ZPRAVA M, ID_ZALOZIL N10, ID_MODIFIKOVAL N10", 30, true,
         &Impl::fillZprava},
        {"premisteni_zvirete", "ID_PREMISTENI_ZVIRETE I, DATUM D, UCEL_PREMISTENI N3, POZNAMKA C100", 6, true,
         &Impl::fillPremisteni},
        {"premisteni_zvirete_zvi", "ID_PREMISTENI_ZVIRETE_ZVI I, ID_PREMISTENI_ZVIRETE N10, ID_PACIENT N10", 12, true,
         &Impl::fillPremisteniZvi},
        {"prodejka", "ID_PRODEJKA I, ID_DOKLAD N10, ID_PARTNER N10, CISLO C15, DATUM D, CASTKA N12.2, ID_ZALOZIL N10, "
                     "ID_MODIFIKOVAL N10", 30, true, &Impl::fillProdejka},
        {"denni_zaznam_recept", "ID I, ID_DENNI_ZAZNAM N10, ST C1, PORADOVE_CISLO N3, RECEPT M, POZNAMKA C254, "
                                "ZALOZENI_ZAZNAMU T, POSLEDNI_MODIFIKACE T, CAS T, ID_ZALOZIL N10, ID_MODIFIKOVAL N10",
         60, true, &Impl::fillDenniZaznamRecept},
    };

    // Long names such as ZALOZENI_ZAZNAMU keep only 10 characters in the .dbf header; the full
    // names reach the container through addTable in write().
    for (const Definition& definition : definitions) {
        SourceTable table;
        table.name = QString::fromLatin1(definition.name);
        table.fields = parseColumns(definition.columns);
        table.baseRows = definition.baseRows;
        table.scaled = definition.scaled;
        // Enough rows for the references between tables and for the awkward rows' keys.
        table.minimumRows = !definition.scaled ? definition.baseRows
            : table.name == QLatin1String("doklad") ? 12
            : table.name == QLatin1String("partner") ? kSuppliers + 4
                                                     : 5;
        // Scaled tables round base × scale and never drop below their minimum: doklad at base 120
        // and scale 0.05 gives llround(6) = 6, raised to 12, so documentOfKind finds two documents
        // of each of the six kinds; partner keeps at least 8, so customers exist beside the four
        // suppliers. Tables that are not scaled keep their base count whatever the scale.
        const qint64 rows = table.scaled
            ? qMax<qint64>(table.minimumRows, qint64(std::llround(double(table.baseRows) * options.scale)))
            : table.baseRows;
        QHash<QString, int> columns;
        for (int i = 0; i < table.fields.size(); ++i)
            columns.insert(table.fields.at(i).name.toUpper(), i);
        // The name is stored as written in the list, all lower case, matching indexOf's
        // lower-cased lookup.
        tableIndex.insert(table.name, int(tables.size()));
        counts.insert(table.name, rows);
        columnIndex << columns;
        fills << definition.fill;
        tables << table;
    }
}

// Partner -3 and -1, patients -2 to 0, document -1, and the card group nodes -6 to -2 with the
// root 0 become rows before key 1, which their fills recognise through awkward().
QVector<qint64> OldGeneration::Impl::leadingKeys(const QString& table) const
{
    if (!options.awkwardRows)
        return {};
    if (table == QLatin1String("partner"))
        return {-3, -1};
    if (table == QLatin1String("pacient"))
        return {-2, -1, 0};
    if (table == QLatin1String("doklad"))
        return {-1};
    if (table == QLatin1String("varianta"))
        return {-6, -5, -4, -3, -2, 0};
    return {};
}

// The sklad row 1000 depends only on store1000, so it appears even without awkwardRows. The other
// keys follow the regular ones: n + 1 for four tables, and n + 1 and n + 2 for stock items, e.g.
// 201 and 202 at 200 rows.
QVector<qint64> OldGeneration::Impl::trailingKeys(const QString& table) const
{
    QVector<qint64> keys;
    const qint64 n = counts.value(table);
    if (table == QLatin1String("sklad") && options.store1000)
        keys << 1000;
    if (!options.awkwardRows)
        return keys;
    if (table == QLatin1String("varianta_sklad") || table == QLatin1String("labmkat") || table == QLatin1String("soubor")
        || table == QLatin1String("denni_zaznam_recept"))
        keys << n + 1;
    if (table == QLatin1String("doklad_polozka_sk"))
        keys << n + 1 << n + 2;
    return keys;
}

// One random stream per table, seeded from the seed and the table name, runs through all its rows
// in order, so a row's values depend on every draw made for earlier rows of the same table but
// never on other tables.
void OldGeneration::Impl::produce(int index, const std::function<void(const QVector<QVariant>&)>& sink) const
{
    const SourceTable& table = tables.at(index);
    SampleRandom rng = SampleRandom::forTable(options.seed, table.name.toLatin1().constData());
    const qint64 n = counts.value(table.name);
    // Each row starts with all fields Null and its key in column 0; generic fills the shared
    // columns, the table's fill may overwrite them, and the finished values go to the sink without
    // being kept.
    auto emitRow = [&](qint64 key) {
        SourceRow row{table, columnIndex.at(index), rng, key, n, QVector<QVariant>(table.fields.size())};
        row.values[0] = key;
        generic(row);
        (this->*fills.at(index))(row);
        sink(row.values);
    };
    // Rows go out in order: leading keys, then 1 to n, then trailing keys.
    for (qint64 key : leadingKeys(table.name))
        emitRow(key);
    for (qint64 key = 1; key <= n; ++key)
        emitRow(key);
    for (qint64 key : trailingKeys(table.name))
        emitRow(key);
}

// Values of the columns many tables share; the tables' own fills come after.
void OldGeneration::Impl::generic(SourceRow& r) const
{
    // One day per row: every D column, ZALOZENI_ZAZNAMU and CAS take it, so a row's dates agree
    // unless its fill replaces them.
    const QDate day = r.rng.date(kFirstDay, kLastDay);
    // The first column is the row's own key.
    for (int column = 1; column < r.table.fields.size(); ++column) {
        // Names are compared in upper case; a D column not handled by name gets the row's day, and
        // a column matching no branch stays Null for the fill to set. ID_PARTNER always gets a
        // customer and ID_PRIPAD is Null half the time; fills override these where a relation
        // needs it.
        const DbfField& field = r.table.fields.at(column);
        const QString name = field.name.toUpper();
        const QByteArray key = name.toLatin1();
        const char* n = key.constData();
        // Columns draw from the stream in column order, so adding or reordering a column changes
        // later columns and later rows of that table. Creator and modifier are Null in 10% of
        // rows, else a user 1 to 4.
        if (name == QLatin1String("ID_ZALOZIL") || name == QLatin1String("ID_MODIFIKOVAL"))
            r.set(n, r.rng.chance(0.1) ? QVariant() : QVariant(r.rng.range(1, kUsers)));
        else if (name == QLatin1String("ZALOZENI_ZAZNAMU"))
            r.set(n, dateTime(day, r.rng.time(7, 19)));
        else if (name == QLatin1String("POSLEDNI_MODIFIKACE")) {
            // The modification day lies 0 to 90 days after the creation day, so it never falls on
            // an earlier day.
            const QDate changed = day.addDays(r.rng.range(0, 90));
            r.set(n, dateTime(changed, r.rng.time(7, 19)));
        } else if (name == QLatin1String("CAS"))
            r.set(n, dateTime(day, r.rng.time(7, 20)));
        else if (field.type == 'D')
            r.set(n, day);
        else if (name == QLatin1String("ID_PACIENT") || name == QLatin1String("IDPACIENT"))
            r.set(n, reference(r.rng, "pacient"));
        else if (name == QLatin1String("ID_PARTNER"))
            r.set(n, customer(r.rng));
        else if (name == QLatin1String("ID_DOKLAD"))
            r.set(n, reference(r.rng, "doklad"));
        else if (name == QLatin1String("ID_VARIANTA"))
            r.set(n, reference(r.rng, "varianta"));
        else if (name == QLatin1String("ID_SKLAD"))
            r.set(n, r.rng.range(1, kStores));
        else if (name == QLatin1String("ID_DENNI_ZAZNAM"))
            r.set(n, reference(r.rng, "denni_zaznam"));
        else if (name == QLatin1String("ID_PRIPAD"))
            r.set(n, reference(r.rng, "pripad", 0.5));
        else if (name == QLatin1String("ID_ORG_JEDNOTKA"))
            r.set(n, reference(r.rng, "org_jednotka"));
        else if (name == QLatin1String("ID_RTG_OBLAST"))
            r.set(n, reference(r.rng, "rtg_oblast"));
        else if (name == QLatin1String("ID_ATRIBUT"))
            r.set(n, reference(r.rng, "atribut"));
        else if (name == QLatin1String("KLIC"))
            r.set(n, reference(r.rng, "labmet"));
        else if (name == QLatin1String("AKTIVNI"))
            r.set(n, QString(r.rng.chance(0.9) ? QStringLiteral("A") : QStringLiteral("N")));
        else if (name == QLatin1String("POZNAMKA") || name == QLatin1String("POPIS"))
            r.set(n, r.rng.chance(0.2) ? QVariant() : QVariant(utf8(r.rng.pick(czech::kPhrases))));
        else if (name == QLatin1String("VYSLEDEK") || name == QLatin1String("NALEZ"))
            r.set(n, utf8(r.rng.pick(czech::kRecordSentences)));
    }
}

// Draws from the partner's own stream, so the same id gives the same partner wherever it is asked
// for: town and street first, then the name. Ids 1 to 4 are suppliers with fixed names and an
// 8-digit identifier, about 10% of the others are companies, and the rest are people written
// surname first, 15% of them with a title.
PartnerInfo OldGeneration::Impl::partner(qint64 id) const
{
    SampleRandom rng = SampleRandom::forEntity(options.seed, "partner", id);
    PartnerInfo p;
    const czech::Town& town = rng.pick(czech::kTowns);
    p.town = utf8(town.name);
    p.postcode = utf8(town.postcode);
    p.street = QStringLiteral("%1 %2").arg(utf8(rng.pick(czech::kStreets))).arg(rng.range(1, 120));
    const QString number = QString::number(id);
    if (id >= 1 && id <= kSuppliers) {
        p.group = -3;
        p.name = utf8(czech::kSupplierNames[id - 1]);
        p.identifier = QString::number(rng.range(10000000, 99999999));
    } else if (rng.chance(0.1)) {
        const QString kind = utf8(rng.pick(czech::kCompanyWords));
        p.name = kind + QLatin1Char(' ') + utf8(rng.pick(czech::kCompanyPlaces));
        p.identifier = QString::number(rng.range(10000000, 99999999));
    } else {
        const bool female = rng.chance(0.5);
        const QString surname = utf8(female ? rng.pick(czech::kFemaleSurnames) : rng.pick(czech::kMaleSurnames));
        const QString first = utf8(female ? rng.pick(czech::kFemaleFirstNames) : rng.pick(czech::kMaleFirstNames));
        p.name = surname + QLatin1Char(' ') + first;
        if (rng.chance(0.15))
            p.title = utf8(rng.pick(czech::kTitles));
    }
    // The code is the ASCII upper-case name cut to leave room for the id: for a name starting
    // "Dvořáková" and id 57, the first 8 letters "DVORAKOV" plus "57" give "DVORAKOV57", ten
    // characters for the C10 PARTNER column.
    p.code = asciiUpper(p.name).left(10 - number.size()) + number;
    return p;
}

// Draws from the card's own stream. A value 0 to 99 picks the group: below 35 drugs (-4), below 50
// vaccines (-3), below 70 materials (-5), below 85 other items (-2), else procedures (-6), roughly
// 35/15/20/15/15 percent, the same numbers as fillVarianta's group nodes.
CardInfo OldGeneration::Impl::card(qint64 id) const
{
    SampleRandom rng = SampleRandom::forEntity(options.seed, "varianta", id);
    CardInfo c;
    // Codes are 10000 + id, e.g. 10042 for card 42.
    c.code = QString::number(10000 + id);
    const qint64 group = rng.range(0, 99);
    QString product;
    if (group < 35) {
        c.group = -4;
        product = utf8(rng.pick(czech::kDrugs));
        product += QLatin1Char(' ') + utf8(rng.pick(czech::kPackings));
        c.useStore = true;
        c.type = int(rng.range(0, 2));
        c.vatId = 3;
        c.vatRate = 12;
        // Units are merna_jednotka ids, indexing kUnits and the unit names with id - 1, so 8 and
        // 11 are that table's 8th and 11th rows.
        c.storeUnit = 8;   // bal
        c.issueUnit = 1;   // ks
        static const int ratios[] = {1, 2, 10, 20, 100};
        c.ratio = double(rng.pick(ratios));
    } else if (group < 50) {
        c.group = -3;
        product = utf8(rng.pick(czech::kVaccines));
        c.useStore = true;
        c.type = int(rng.range(1, 3));
        c.vatId = 3;
        c.vatRate = 12;
        c.storeUnit = 11;   // da
        c.issueUnit = 11;
    } else if (group < 70) {
        c.group = -5;
        product = utf8(rng.pick(czech::kMaterials));
        product += QLatin1Char(' ') + utf8(rng.pick(czech::kPackings));
        c.useStore = rng.chance(0.7);
        c.storeUnit = rng.chance(0.5) ? 8 : 1;
        c.ratio = c.storeUnit == 8 ? 50 : 1;
    } else if (group < 85) {
        c.group = -2;
        product = utf8(rng.pick(czech::kOtherItems));
        product += QLatin1Char(' ') + utf8(rng.pick(czech::kPackings));
        c.useStore = rng.chance(0.5);
    } else {
        c.group = -6;
        product = utf8(rng.pick(czech::kProcedures));
        // Procedures have no unit; -1 makes the unit names Null in the fills.
        c.storeUnit = -1;
        c.issueUnit = -1;
    }
    // Cut to 50 characters for the C50 name columns.
    c.name = product.left(50);
    switch (c.group) {
    case -4: c.groupName = utf8("Lék"); break;
    case -3: c.groupName = utf8("Vakcína"); break;
    case -5: c.groupName = utf8("Materiál"); break;
    case -6: c.groupName = utf8("Úkon"); break;
    default: c.groupName = utf8("Ostatní"); break;
    }
    // Only drugs, vaccines and materials get a maker, the code of a random manufacturer entry.
    if (c.group != -6 && c.group != -2)
        c.maker = utf8(czech::kManufacturers[rng.range(0, std::size(czech::kManufacturers) - 1)][0]);
    return c;
}

DocumentInfo OldGeneration::Impl::document(qint64 id) const
{
    // A stream of the document's own, so items, claims and sales that recompute the same id get
    // the same kind, date and partner.
    SampleRandom rng = SampleRandom::forEntity(options.seed, "doklad", id);
    DocumentInfo d;
    // The kind cycles through kKinds: id 1 is a receipt, 2 an issue, 3 a closing, 4 an invoice, 5
    // a cash document, 6 an owner account, 7 a receipt again. The store changes every six ids: 1
    // to 6 use store 1, 7 to 12 store 2, 13 to 18 store 1.
    d.kind = kKinds[(id - 1) % 6];
    d.store = int(((id - 1) / 6) % kStores) + 1;
    d.date = rng.date(kFirstDay, kLastDay);
    const char* prefix = "PR";
    switch (d.kind) {
    // Type ids are typ_dokladu ids. Receipts come from a supplier; invoices, cash documents and
    // owner accounts go to a customer; issues and closings keep partner -1.
    case 1010: d.typeId = 4; prefix = "PR"; d.partner = rng.range(1, kSuppliers); break;
    case 1020: d.typeId = 19; prefix = "SV"; break;
    case 1040: d.typeId = 22; prefix = "SU"; break;
    case 220: d.typeId = 1; prefix = "FA"; d.partner = customer(rng); break;
    case 610: d.typeId = 2; prefix = "PD"; d.partner = customer(rng); break;
    case 1110: d.typeId = 3; prefix = "UM"; d.partner = customer(rng); break;
    }
    d.typeText = QString::fromLatin1(prefix);
    // Prefix, year and id padded to five digits: id 7 dated 2019 gives "PR201900007", 11
    // characters in the C15 DOKLAD column.
    d.number = QStringLiteral("%1%2%3").arg(d.typeText).arg(d.date.year()).arg(id, 5, 10, QLatin1Char('0'));
    return d;
}

qint64 OldGeneration::Impl::ownerOf(qint64 patient) const
{
    // The first draw of the patient's stream; fillPacient writes it as ID_PARTNER, so the owner
    // can be found again from the patient key alone.
    SampleRandom rng = SampleRandom::forEntity(options.seed, "pacient", patient);
    return customer(rng);
}

qint64 OldGeneration::Impl::documentOfKind(SampleRandom& rng, int kind) const
{
    // The kind must be one of the six in kKinds; its position fixes which ids carry it.
    int position = 0;
    while (kKinds[position] != kind)
        ++position;
    const qint64 n = count("doklad");
    // Counts the ids up to n whose (id - 1) % 6 equals the position and returns one of them: with
    // n = 14 and issues (position 1), (14 - 2) / 6 + 1 = 3 ids, 2, 8 and 14; with n = 12 and
    // invoices (position 3), 2 ids, 4 and 10.
    const qint64 available = (n - position - 1) / 6 + 1;   // n >= 12: at least two of each kind
    return position + 1 + 6 * rng.range(0, available - 1);
}

// --- Code lists -----------------------------------------------------------------------------

void OldGeneration::Impl::fillAtribut(SourceRow& r) const
{
    static const char* const names[] = {"Barva", "Velikost balení", "Šarže povinná", "Chladový řetězec", "Psychotropní",
                                        "Antibiotikum", "Vakcína živá", "Na předpis", "Doplněk stravy", "Krmivo",
                                        "Hračka", "Kosmetika"};
    // key - 1 indexes the 12 names, one per row of the 12-row table.
    r.set("ATRIBUT", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillBanka(SourceRow& r) const
{
    // Each bank entry holds a code then a name; the seven rows use the first seven entries.
    r.set("KOD_BANKY", utf8(czech::kBanks[r.key - 1][0]));
    r.set("BANKA", utf8(czech::kBanks[r.key - 1][1]));
}

void OldGeneration::Impl::fillCenik(SourceRow& r) const
{
    // Two price lists: 1 "Ordinace" at 10% discount and 2 "Velkoodběr" at 5.5%, the pair
    // varianta_cenik chooses between; the first leaves TOLERANCE Null.
    if (r.key == 1) {
        r.set("CENIK", QStringLiteral("Ordinace"));
        r.set("RABAT", 10);
        r.set("ID_ZPUSOB_OCENENI", 1);
        r.set("ZPUSOB_OCENENI", utf8("Nákupní cena"));
        r.set("ID_ZPUSOB_ZAOKROUHLOVANI", 1);
        r.set("ID_RADY_ZAOKROUHLOVANI", 0);
    } else {
        r.set("CENIK", utf8("Velkoodběr"));
        r.set("RABAT", 5.5);
        r.set("ID_ZPUSOB_OCENENI", 1);
        r.set("ZPUSOB_OCENENI", utf8("Nákupní cena"));
        r.set("TOLERANCE", 2);
        r.set("ID_ZPUSOB_ZAOKROUHLOVANI", 2);
        r.set("ID_RADY_ZAOKROUHLOVANI", 1);
    }
}

void OldGeneration::Impl::fillCesta(SourceRow& r) const
{
    // DATUM comes from generic's row day.
    r.set("CESTA", utf8("Výjezd ") + utf8(r.rng.pick(czech::kCompanyPlaces)));
}

void OldGeneration::Impl::fillCilCesty(SourceRow& r) const
{
    // key - 1 indexes the company words, so the list must hold at least six of them.
    r.set("CIL_CESTY", utf8(czech::kCompanyWords[r.key - 1]) + QLatin1Char(' ') + utf8(r.rng.pick(czech::kCompanyPlaces)));
}

void OldGeneration::Impl::fillDiagnoza(SourceRow& r) const
{
    // "D" and seven times the key padded to three digits: key 1 gives "D007", key 15 "D105".
    r.set("KOD", QStringLiteral("D%1").arg(r.key * 7, 3, 10, QLatin1Char('0')));
    r.set("DIAGNOZA", utf8(czech::kDiagnoses[r.key - 1]));
}

void OldGeneration::Impl::fillDodatek(SourceRow& r) const
{
    // arg replaces %1 in the UTF-8 text with the key.
    r.set("DODATEK", utf8("Dodatek ke smlouvě č. %1 – změna ceníku").arg(r.key));
}

void OldGeneration::Impl::fillKatastr(SourceRow& r) const
{
    // 600000 + 137 × key: key 1 gives 600137, key 10 gives 601370.
    r.set("KOD", QString::number(600000 + r.key * 137));
    r.set("KATASTR", utf8(czech::kTowns[r.key - 1].name));
}

void OldGeneration::Impl::fillFarma(SourceRow& r) const
{
    // The word index wraps with modulo but the place index does not, so the place list must cover
    // all eight rows.
    r.set("FARMA", utf8(czech::kCompanyWords[(r.key - 1) % std::size(czech::kCompanyWords)]) + QLatin1Char(' ')
                       + utf8(czech::kCompanyPlaces[r.key - 1]));
    r.set("OBEC", utf8(czech::kCompanyPlaces[r.key - 1]));
}

void OldGeneration::Impl::fillFraze(SourceRow& r) const
{
    r.set("FRAZE", utf8(czech::kPhrases[r.key - 1]));
    // In the chosen row the creation time set by generic is replaced by Null.
    if (options.awkwardRows && r.key == oldrows::kFrazeWithoutDate)
        r.set("ZALOZENI_ZAZNAMU", QVariant());
}

void OldGeneration::Impl::fillHodnoceni(SourceRow& r) const
{
    static const char* const names[] = {"Výborné", "Dobré", "Uspokojivé", "Špatné", "Kritické"};
    r.set("HODNOCENI", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillKategoriePacienta(SourceRow& r) const
{
    static const char* const names[] = {"Psi", "Kočky", "Koně", "Hospodářská zvířata", "Exotická zvířata"};
    r.set("KATEGORIE_PACIENTA", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillPohlavi(SourceRow& r) const
{
    static const char* const names[] = {"Samec", "Samice", "Samec kastrovaný", "Samice kastrovaná"};
    r.set("POHLAVI", utf8(names[r.key - 1]));
    // Odd keys, 1 and 3, are the male rows.
    r.set("SAMEC", QString(r.key % 2 ? QStringLiteral("A") : QStringLiteral("N")));
    // The first two leave KASTRAT empty: the conversion gives it 'N'.
    r.set("KASTRAT", r.key > 2 ? QVariant(QStringLiteral("A")) : QVariant());
}

void OldGeneration::Impl::fillLabhodn(SourceRow& r) const
{
    static const char* const codes[] = {"N", "Z", "S", "VZ", "K"};
    static const char* const names[] = {"V normě", "Zvýšeno", "Sníženo", "Výrazně zvýšeno", "Kritická hodnota"};
    // Written as ZKR and HODN; the columns are Zkr and Hodn, found through the upper-case index.
    r.set("ZKR", utf8(codes[r.key - 1]));
    r.set("HODN", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillMernaJednotka(SourceRow& r) const
{
    static const char* const names[] = {"kus", "centimetr", "kilometr", "kilogram", "litr", "metr",
                                        "gram", "balení", "ampule", "mililitr", "dávka"};
    // Codes and names share the index, so unit id 8 is the eighth code with the name "balení" and
    // 11 the eleventh with "dávka", the units card() uses.
    r.set("MERNA_JEDNOTKA", utf8(czech::kUnits[r.key - 1]));
    r.set("NAZEV", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillPsc(SourceRow& r) const
{
    // Twenty rows, one per town entry, each with its postcode.
    r.set("PSC", utf8(czech::kTowns[r.key - 1].postcode));
    r.set("OBEC", utf8(czech::kTowns[r.key - 1].name));
}

void OldGeneration::Impl::fillRada(SourceRow& r) const
{
    static const char* const names[] = {"Faktury vydané", "Pokladní doklady", "Příjemky", "Účty majitelů"};
    // Series types -1 to -4, one per row, valid from the first day with no end date.
    r.set("ID_TYP_RADY", -r.key);
    r.set("PERIODA", QStringLiteral("R"));
    r.set("DATUM_PLATNOSTI_OD", kFirstDay);
    r.set("DATUM_PLATNOSTI_DO", QVariant());
    r.set("PLATNOST", QStringLiteral("A"));
    r.set("POCATECNI_HODNOTA", 0);
    r.set("RADA_NAZEV", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillRadaPolozka(SourceRow& r) const
{
    // Three parts per series: key 1 is series 1, value type 1, order 3, value "000000"; key 2 is
    // the "/" at order 2; key 3 is "FA" at order 1. Every series gets the same three values.
    const int position = int((r.key - 1) % 3);
    static const char* const values[] = {"000000", "/", "FA"};
    r.set("ID_RADA", (r.key - 1) / 3 + 1);
    r.set("ID_TYP_HODNOTY", position + 1);
    r.set("PORADOVE_CISLO", 3 - position);
    r.set("HODNOTA", QString::fromLatin1(values[position]));
}

void OldGeneration::Impl::fillRadaPoradoveCislo(SourceRow& r) const
{
    // Series cycle 1 to 4 while the year steps every four rows: keys 1 to 4 are 2023, keys 5 to 8
    // are 2024.
    r.set("ID_RADA", (r.key - 1) % 4 + 1);
    r.set("ROK", 2023 + (r.key - 1) / 4);
    r.set("PORADOVE_CISLO", r.rng.range(1, 900));
}

void OldGeneration::Impl::fillSklad(SourceRow& r) const
{
    static const char* const names[] = {"Hlavní", "Lékárna"};
    // Row 1000 exists only with store1000 and has its own name; keys 1 and 2 index the two names.
    r.set("SKLAD", r.key == 1000 ? utf8("Velkosklad") : utf8(names[r.key - 1]));
    // The second store leaves DO_ZAPORU empty: the conversion gives it 'N'.
    r.set("DO_ZAPORU", r.key == 2 ? QVariant() : QVariant(QStringLiteral("N")));
    r.set("ID_METODA_VYSKLADNENI", 1);
    r.set("ID_METODA_OCENENI", 1);
}

void OldGeneration::Impl::fillSoubor(SourceRow& r) const
{
    static const char* const descriptions[] = {"Snímek RTG hrudníku", "Laboratorní protokol", "Souhlas majitele",
                                               "Fotografie léze", "Propouštěcí zpráva", "Očkovací průkaz"};
    // POPIS and DODATEK replace generic's values; TYP is 1 to 3.
    r.set("POPIS", utf8(r.rng.pick(descriptions)));
    r.set("DODATEK", r.rng.chance(0.5) ? QVariant() : QVariant(utf8(r.rng.pick(czech::kPhrases))));
    r.set("TYP", r.rng.range(1, 3));
    // soubor has no leading keys, so only the trailing row n + 1 is awkward here.
    if (r.awkward()) {
        // No stored file and no picture.
        r.set("SOUBOR", QVariant());
        r.set("GRAPHIC", QVariant());
        return;
    }
    // A stored document: a PDF head and binary content with every byte value.
    QByteArray file("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // 200 to 6000 random bytes follow the head; the whole QByteArray goes into the binary memo
    // SOUBOR.
    const qint64 size = r.rng.range(200, 6000);
    for (qint64 i = 0; i < size; ++i)
        file += char(r.rng.range(0, 255));
    r.set("SOUBOR", file);
    // 60% of rows get a picture, "BM" and 100 to 3000 random bytes for the G column; the others
    // keep GRAPHIC Null.
    if (r.rng.chance(0.6)) {
        QByteArray picture("BM");
        const qint64 pictureSize = r.rng.range(100, 3000);
        for (qint64 i = 0; i < pictureSize; ++i)
            picture += char(r.rng.range(0, 255));
        r.set("GRAPHIC", picture);
    }
}

void OldGeneration::Impl::fillText(SourceRow& r) const
{
    static const char* const names[] = {"Poučení majitele", "Pooperační péče", "Dieta při průjmu", "Očkovací schéma psa",
                                        "Odčervení koček", "Péče o zuby"};
    r.set("NAZEV", utf8(names[r.key - 1]));
    // Four sentences, each closed by CR LF, go into the memo OBSAH.
    QString text;
    for (int i = 0; i < 4; ++i)
        text += utf8(r.rng.pick(czech::kRecordSentences)) + QStringLiteral("\r\n");
    r.set("OBSAH", text);
}

void OldGeneration::Impl::fillTypDokladu(SourceRow& r) const
{
    struct Type {
        int id;
        const char* code;
        int kind;
        const char* name;
    };
    static const Type types[] = {{1, "FA", 220, "Faktura vydaná"}, {2, "PD", 610, "Pokladní doklad"},
                                 {3, "UM", 1110, "Účet majitele"},  {4, "PR", 1010, "Příjemka"},
                                 {5, "BV", 510, "Bankovní výpis"},  {19, "SV", 1020, "Výdejka"},
                                 {20, "SP", 1010, "Skladová příjemka"}, {22, "SU", 1040, "Skladová uzávěrka"}};
    // Setting ID_TYP_DOKLADU replaces the key in column 0, so rows 6 to 8 get ids 19, 20 and 22,
    // the type ids document() writes; BV and SP are types no generated document uses.
    const Type& type = types[r.key - 1];
    r.set("ID_TYP_DOKLADU", type.id);
    r.set("TYP_DOKLADU", QString::fromLatin1(type.code));
    r.set("ID_DRUH_DOKLADU", type.kind);
    r.set("NAZEV", utf8(type.name));
}

void OldGeneration::Impl::fillTypUstajeni(SourceRow& r) const
{
    static const char* const names[] = {"Box", "Stáj", "Výběh", "Klec", "Bez ustájení"};
    r.set("TYP_USTAJENI", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillUmisteni(SourceRow& r) const
{
    static const char* const names[] = {"Ordinace", "Hospitalizace", "Karanténa", "Sklad", "Operační sál"};
    r.set("UMISTENI", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillVyrobce(SourceRow& r) const
{
    // The manufacturer's code and full name; card() writes the code as a card's maker.
    r.set("VYROBCE", utf8(czech::kManufacturers[r.key - 1][0]));
    r.set("VYROBCE_NAZEV", utf8(czech::kManufacturers[r.key - 1][1]));
}

void OldGeneration::Impl::fillReceptar(SourceRow& r) const
{
    static const char* const names[] = {"Mast na tlapky", "Ušní kapky", "Oční kapky", "Prášek na rány",
                                        "Sirup proti kašli", "Roztok na výplach", "Zinková pasta", "Dezinfekce kůže"};
    r.set("NAZEV", utf8(names[r.key - 1]));
    // Every recipe gets the same composition text, lines separated by CR LF.
    r.set("SLOZENI", utf8("Rp.\r\nZinci oxydati 10,0\r\nVaselini albi ad 100,0\r\nM.f. ung.\r\nD.S. Zevně 2× denně"));
}

// --- Cards ----------------------------------------------------------------------------------

void OldGeneration::Impl::fillVarianta(SourceRow& r) const
{
    // Awkward keys are the leading ones: -6 to -2 name the groups through groups[key + 6] (-6
    // "Úkon", -4 "Lék", -2 "Ostatní"), matching the card groups, and point to the root 0, "KARTY",
    // whose predecessor is -1; regular cards point to their group through ID_PREDEK.
    if (r.awkward()) {
        // The group nodes and the root card of the old product.
        static const char* const groups[] = {"Úkon", "Materiál", "Lék", "Vakcína", "Ostatní"};
        // Group rows get the codes SKUPINA6 to SKUPINA2 from the negated key.
        r.set("VARIANTA", r.key == 0 ? QStringLiteral("KARTY") : QStringLiteral("SKUPINA%1").arg(-r.key));
        r.set("VARIANTA_NAZEV", r.key == 0 ? QStringLiteral("Karty") : utf8(groups[r.key + 6]));
        r.set("ID_PREDEK", r.key == 0 ? -1 : 0);
        r.set("USE_SKLAD", QStringLiteral("N"));
        r.set("TYP", 0);
        return;
    }
    const CardInfo c = card(r.key);
    r.set("VARIANTA", c.code);
    r.set("VARIANTA_NAZEV", c.name);
    r.set("ID_PREDEK", c.group);
    r.set("PREDEK", c.groupName);
    // Some cards leave USE_SKLAD and TYP empty: the conversion gives them 'N' and 0.
    r.set("USE_SKLAD", c.useStore ? QVariant(QStringLiteral("A")) : r.rng.chance(0.5) ? QVariant() : QVariant(QStringLiteral("N")));
    r.set("TYP", c.type == 0 && r.rng.chance(0.5) ? QVariant() : QVariant(c.type));
    r.set("OBLIBENE", QString(r.rng.chance(0.1) ? QStringLiteral("A") : QStringLiteral("N")));
    r.set("ID_KLASIFIKACE_VYROBKU", 1);
    r.set("PRAHOVA_HODNOTA_NULOVANI", r.rng.chance(0.3) ? QVariant() : QVariant(1000));
    // No bar code for procedures and for 30% of the rest; the others get 8594000000000 + 7919 ×
    // key, e.g. 8594000007919 for card 1.
    r.set("CAROVY_KOD", c.group == -6 || r.rng.chance(0.3) ? QVariant() : QVariant(QString::number(8594000000000 + r.key * 7919)));
    r.set("ID_DPH_NAKUP", c.vatId);
    r.set("ID_DPH_PRODEJ", c.vatId);
    r.set("DPH_PRODEJ", c.vatRate);
    r.set("ID_MERNA_JEDNOTKA_SK", c.storeUnit);
    // Unit names come from kUnits by unit id; the procedures' -1 gives Null.
    r.set("MERNA_JEDNOTKA_SK", c.storeUnit > 0 ? QVariant(utf8(czech::kUnits[c.storeUnit - 1])) : QVariant());
    r.set("ID_MERNA_JEDNOTKA_VY", c.issueUnit);
    r.set("MERNA_JEDNOTKA_VY", c.issueUnit > 0 ? QVariant(utf8(czech::kUnits[c.issueUnit - 1])) : QVariant());
    // Cards without a maker write Null rather than an empty string. Below, key 17 gets no ratio
    // and key 19 gets 0; key 323, a multiple of both, gets Null because 17 is tested first.
    r.set("VYROBCE", c.maker.isEmpty() ? QVariant() : QVariant(c.maker));
    // A few cards without a unit ratio, and with 0, which the post-conversion script repairs.
    r.set("PREVOD_JEDNOTEK", r.key % 17 == 0 ? QVariant() : r.key % 19 == 0 ? QVariant(0) : QVariant(c.ratio));
}

void OldGeneration::Impl::fillVariantaAtribut(SourceRow& r) const
{
    // ID_VARIANTA and ID_ATRIBUT come from generic as random references.
    r.set("HODNOTA", utf8(r.rng.chance(0.5) ? "ano" : "uchovávat při 2–8 °C"));
}

void OldGeneration::Impl::fillVariantaCenik(SourceRow& r) const
{
    // varianta_cenik and varianta share base 100, scaling and minimum, so their counts are equal
    // and each card gets exactly one price row.
    const qint64 cardId = (r.key - 1) % count("varianta") + 1;
    const CardInfo c = card(cardId);
    const double purchase = r.rng.money(5, 2500);
    // Every 10th row belongs to price list 2 with its 5.5% discount, the others to list 1 with
    // 10%, as in cenik.
    const double discount = r.key % 10 == 0 ? 5.5 : 10;
    // Rounded to half units: purchase 99.99 at 10% gives 109.989, doubled 219.978, rounded 220,
    // halved 110.0.
    const double price = std::round(purchase * (1 + discount / 100) * 2) / 2;
    r.set("ID_VARIANTA", cardId);
    r.set("ID_CENIK", r.key % 10 == 0 ? 2 : 1);
    r.set("CENIK", r.key % 10 == 0 ? utf8("Velkoodběr") : QStringLiteral("Ordinace"));
    r.set("ID_ZPUSOB_OCENENI", r.rng.chance(0.3) ? QVariant() : QVariant(1));
    r.set("ZPUSOB_OCENENI", utf8("Nákupní cena"));
    r.set("TOLERANCE", 0);
    r.set("VYCHOZI_RABAT", discount);
    r.set("RABAT", discount);
    // Cards using the store get store 1 for odd ids and 2 for even ones, with the matching name;
    // the others get -1 and "Nepoužit".
    r.set("ID_SKLAD", c.useStore ? qint64((cardId - 1) % kStores + 1) : -1);
    r.set("SKLAD", c.useStore ? utf8(cardId % 2 ? "Hlavní" : "Lékárna") : utf8("Nepoužit"));
    r.set("REZIE", 0);
    r.set("CENA", price);
    // Price with VAT rounded to hundredths: 110.0 at 12% gives round(12320) / 100 = 123.2.
    r.set("CENA_S_DPH", std::round(price * (100 + c.vatRate)) / 100);
    r.set("CENA_NAKUP", purchase);
}

void OldGeneration::Impl::fillVariantaPartner(SourceRow& r) const
{
    // Suppliers cycle 1 to 4 and cards cycle over the card count, replacing generic's customer and
    // random card.
    const qint64 supplier = (r.key - 1) % kSuppliers + 1;
    const qint64 cardId = (r.key - 1) % count("varianta") + 1;
    r.set("ID_VARIANTA", cardId);
    r.set("ID_PARTNER", supplier);
    r.set("PARTNER", partner(supplier).code);
    // Order code: the first three letters of the supplier code, a dash, and 10 × key + supplier in
    // six digits; key 3 with supplier 3 gives "000033" after the dash.
    r.set("OBJEDNACI_KOD", QStringLiteral("%1-%2").arg(partner(supplier).code.left(3)).arg(r.key * 10 + supplier, 6, 10, QLatin1Char('0')));
    r.set("PORADI", 1);
    r.set("TYP_KODU", utf8("kód dodavatele"));
}

void OldGeneration::Impl::fillVariantaSklad(SourceRow& r) const
{
    const qint64 cardId = (r.key - 1) % count("varianta") + 1;
    r.set("ID_VARIANTA", cardId);
    // The trailing row names the store kMissingStore; the others use the card's store by parity.
    r.set("ID_SKLAD", r.awkward() ? qint64(oldrows::kMissingStore) : (cardId - 1) % kStores + 1);
    // Stock in quarter steps from 0 to 100, the same value for total and available.
    const double stock = double(r.rng.range(0, 400)) / 4;
    r.set("MIN_ZASOBA", double(r.rng.range(0, 5)));
    r.set("OPT_ZASOBA", double(r.rng.range(5, 30)));
    r.set("STAV_CELKEM", stock);
    r.set("DOSTUPNE", stock);
    r.set("ST", QStringLiteral("E"));
}

// --- Laboratory -----------------------------------------------------------------------------

void OldGeneration::Impl::fillLabmet(SourceRow& r) const
{
    // Each method entry holds code, name and unit; KLIC is the first column, so the key stays the
    // method's key. The first five methods get system K, the rest U.
    const auto& method = czech::kLabMethods[r.key - 1];
    r.set("TYP", QStringLiteral("N"));
    r.set("KODSYST", r.key <= 5 ? QStringLiteral("K") : QStringLiteral("U"));
    r.set("KODKOMP", utf8(method[0]));
    r.set("KODPROC", QVariant());
    r.set("NAZEVNAL", utf8(method[1]));
    r.set("KVANT", QVariant());
    r.set("JEDNKONV", utf8(method[2]));
    r.set("NEAKT", QStringLiteral("F"));
    r.set("FILTR", QStringLiteral("F"));
}

void OldGeneration::Impl::fillLabmkat(SourceRow& r) const
{
    const double low = double(r.rng.range(1, 500)) / 10;
    // KLIC cycles over the methods, replacing generic's random one; the trailing row has no lower
    // limit. The upper limit is 2.5 × the lower: a draw of 124 gives 12.4 and 31.0.
    r.set("KLIC", (r.key - 1) % count("labmet") + 1);
    r.set("NORMDOL", r.awkward() ? QVariant() : QVariant(low));
    r.set("NORMHOR", low * 2.5);
}

void OldGeneration::Impl::fillLabsh(SourceRow& r) const
{
    static const char* const codes[] = {"ZAK", "BIOCH", "HEMAT", "MOC", "KOPR", "ENDO"};
    static const char* const names[] = {"Základní vyšetření", "Biochemie", "Hematologie", "Vyšetření moči",
                                        "Koprologie", "Endokrinologie"};
    // The same codes labvh draws for ZKR.
    r.set("ZKR", QString::fromLatin1(codes[r.key - 1]));
    r.set("NAZEV", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillLabsd(SourceRow& r) const
{
    // Three details per header: keys 1 to 3 belong to header 1, keys 16 to 18 to header 6; KLIC is
    // generic's random method.
    r.set("IDSH", (r.key - 1) / 3 + 1);
}

void OldGeneration::Impl::fillLabvh(SourceRow& r) const
{
    static const char* const codes[] = {"ZAK", "BIOCH", "HEMAT", "MOC", "KOPR", "ENDO"};
    r.set("ZKR", QString::fromLatin1(r.rng.pick(codes)));
    // Some results have no evaluation: the conversion gives them 0.
    r.set("HODN", r.rng.chance(0.2) ? QVariant() : QVariant(r.rng.range(0, 2)));
    r.set("IDLAB", r.rng.range(1, 3));
    // DATUM was set by generic before this fill ran, so the lab number carries the year of the
    // result's date, e.g. "L2019/0007" for key 7.
    r.set("CISLOLAB", QStringLiteral("L%1/%2").arg(r.get("DATUM").toDate().year()).arg(r.key, 4, 10, QLatin1Char('0')));
}

void OldGeneration::Impl::fillLabvd(SourceRow& r) const
{
    // Methods cycle, and three details share a header, wrapping at the header count: key 4 gives
    // header 2; the unit follows the method.
    const qint64 method = (r.key - 1) % count("labmet") + 1;
    r.set("IDVH", (r.key - 1) / 3 % count("labvh") + 1);
    r.set("KLIC", method);
    // A value from 0.1 to 200.0 with a decimal comma: a draw of 123 gives "12,3".
    r.set("VYSL", QString::number(double(r.rng.range(1, 2000)) / 10, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
    r.set("HODN", r.rng.range(0, 2));
    r.set("JEDN", utf8(czech::kLabMethods[method - 1][2]));
}

// --- Practice -------------------------------------------------------------------------------

void OldGeneration::Impl::fillOrdCinnost(SourceRow& r) const
{
    static const char* const names[] = {"Ambulantní ordinace", "Chirurgie", "Terénní výjezdy", "Laboratoř", "Poradna"};
    r.set("ORD_CINNOST", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillOrdDoba(SourceRow& r) const
{
    // One row per weekday 1 to 5; day 5 ends at noon.
    r.set("DEN", r.key);
    r.set("CAS_OD", QStringLiteral("08:00"));
    r.set("CAS_DO", r.key == 5 ? QStringLiteral("12:00") : QStringLiteral("17:30"));
}

void OldGeneration::Impl::fillOrgJednotka(SourceRow& r) const
{
    static const char* const names[][2] = {{"MVDr. Jan Novák", "NOV"}, {"MVDr. Eva Králová", "KRA"},
                                           {"Sestra Jitka Dvořáková", "DVO"}, {"Recepce", "REC"}};
    r.set("ORG_JEDNOTKA", utf8(names[r.key - 1][0]));
    r.set("ZKRATKA", utf8(names[r.key - 1][1]));
}

void OldGeneration::Impl::fillRtgOblast(SourceRow& r) const
{
    static const char* const names[] = {"Hrudník", "Břicho", "Pánev", "Hrudní končetina", "Pánevní končetina", "Lebka"};
    r.set("RTG_OBLAST", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillRtgProjekce(SourceRow& r) const
{
    static const char* const names[] = {"Laterolaterální", "Ventrodorzální", "Dorzoventrální", "Kraniokaudální", "Šikmá"};
    r.set("RTG_PROJEKCE", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillUzivatel(SourceRow& r) const
{
    // Login and full name; these four rows are the users generic's ID_ZALOZIL and ID_MODIFIKOVAL
    // refer to.
    r.set("UZIVATEL", utf8(czech::kUsers[r.key - 1][0]));
    r.set("JMENO", utf8(czech::kUsers[r.key - 1][1]));
}

void OldGeneration::Impl::fillSablonaVykonu(SourceRow& r) const
{
    static const char* const names[] = {"Očkování psa", "Kastrace kocoura", "Preventivní prohlídka", "Ošetření rány",
                                        "Odčervení"};
    r.set("NAZEV", utf8(names[r.key - 1]));
}

void OldGeneration::Impl::fillSablonaVykonuPolozka(SourceRow& r) const
{
    // Three items per template, each a random card from generic and 1 to 3 units.
    r.set("ID_SABLONA_VYKONU", (r.key - 1) / 3 + 1);
    r.set("MNOZSTVI", double(r.rng.range(1, 3)));
}

// --- Partners and patients ------------------------------------------------------------------

void OldGeneration::Impl::fillPartner(SourceRow& r) const
{
    // Awkward rows are the leading keys: -1, a no-partner row, and -3, the supplier group that the
    // suppliers' ID_PREDEK -3 names. Address and creator columns are cleared; the dates generic
    // set remain.
    if (r.awkward()) {
        r.set("ID_PREDEK", 0);
        r.set("PARTNER", r.key == -1 ? utf8("Žádný") : utf8("Dodavatelé"));
        r.set("PARTNER_NAZEV", r.key == -1 ? utf8("Bez partnera") : utf8("Dodavatelé"));
        for (const char* name : {"ULICE", "PSC", "OBEC", "ID_ZALOZIL", "ID_MODIFIKOVAL"})
            r.set(name, QVariant());
        return;
    }
    const PartnerInfo p = partner(r.key);
    r.set("ID_PREDEK", p.group);
    r.set("PARTNER", p.code);
    r.set("PARTNER_NAZEV", p.name.left(51));
    r.set("IDENTIFIKATOR", p.identifier.isEmpty() ? QVariant() : QVariant(p.identifier));
    // Class 1 for suppliers, 2 for everyone else.
    r.set("ID_TRIDA_PARTNERA", p.group == -3 ? 1 : 2);
    r.set("TITUL", p.title.isEmpty() ? QVariant() : QVariant(p.title));
    r.set("ULICE", p.street);
    r.set("PSC", p.postcode);
    r.set("OBEC", p.town);
    // OBLIBENE and the coefficients are empty in some rows: the conversion gives 'N' and 1.
    r.set("OBLIBENE", r.rng.chance(0.3) ? QVariant() : QVariant(QStringLiteral("N")));
    // One draw serves all three coefficients, so in a row they are all Null, all 1.0 or all 0.95.
    const QVariant coefficient = r.rng.chance(0.3) ? QVariant() : QVariant(r.rng.chance(0.8) ? 1.0 : 0.95);
    r.set("KOEFICIENT_L", coefficient);
    r.set("KOEFICIENT_M", coefficient);
    r.set("KOEFICIENT_O", coefficient);
}

void OldGeneration::Impl::fillPartnerBanka(SourceRow& r) const
{
    // Account number and bank code come from the same bank entry; ID_PARTNER is generic's
    // customer.
    const auto& bank = czech::kBanks[r.rng.range(0, std::size(czech::kBanks) - 1)];
    r.set("CISLO_UCTU", QStringLiteral("%1/%2").arg(r.rng.range(100000, 9999999999)).arg(QString::fromLatin1(bank[0])));
    r.set("KOD_BANKY", QString::fromLatin1(bank[0]));
}

void OldGeneration::Impl::fillPartnerKontakt(SourceRow& r) const
{
    // Types 1 and 2 get a phone number; type 3 gets a mail address built from the partner's ASCII
    // name, lower-cased and cut to 20 characters, reading the partner id generic set.
    const qint64 type = r.rng.range(1, 3);
    r.set("ID_TYP_KONTAKTU", type);
    if (type == 3)
        r.set("KONTAKT", asciiUpper(partner(r.get("ID_PARTNER").toLongLong()).name).toLower().left(20) + QStringLiteral("@seznam.cz"));
    else
        r.set("KONTAKT", QStringLiteral("+420 %1 %2 %3").arg(r.rng.range(601, 799)).arg(r.rng.range(100, 999)).arg(r.rng.range(100, 999)));
}

void OldGeneration::Impl::fillPartnerZaloha(SourceRow& r) const
{
    // ID_PARTNER and DATUM come from generic.
    r.set("CASTKA", r.rng.money(500, 20000));
    // Empty in some rows: the conversion gives "HOT".
    r.set("FORMA_UHRADY", r.rng.chance(0.4) ? QVariant() : QVariant(QStringLiteral("PREV")));
}

void OldGeneration::Impl::fillPacient(SourceRow& r) const
{
    // The leading rows -2 to 0 are system and unknown patients with owner -1 and no dates or note.
    if (r.awkward()) {
        r.set("ID_PARTNER", -1);
        r.set("JMENO", r.key == 0 ? utf8("Neznámý pacient") : utf8("Systémový pacient %1").arg(-r.key));
        for (const char* name : {"DATUM_NAROZENI", "DATUM_REGISTRACE", "PRISTI_NAVSTEVA", "DATUM_TETOVANI", "DATUM_PASU",
                                 "POZNAMKA"})
            r.set(name, QVariant());
        return;
    }
    // The species entry needs at least five breeds, as range(0, 4) picks one of them.
    const czech::Species& species = r.rng.pick(czech::kSpecies);
    const QDate birth = r.rng.date(QDate(2003, 1, 1), QDate(2023, 12, 31));
    // Registration lies 30 to 700 days after birth; tattoo and passport dates follow registration.
    const QDate registered = birth.addDays(r.rng.range(30, 700));
    // Written through ownerOf, so other code can recompute the owner from the patient key.
    r.set("ID_PARTNER", ownerOf(r.key));
    r.set("JMENO", utf8(r.rng.pick(czech::kAnimalNames)));
    r.set("DRUH", utf8(species.name));
    r.set("PLEMENO", utf8(species.breeds[r.rng.range(0, 4)]));
    // Sex ids 1 to 4 match the pohlavi rows.
    r.set("ID_POHLAVI", r.rng.range(1, 4));
    // Tag numbers keep the blanks the old product stored before them.
    r.set("CIS_ZNAMKY", r.rng.chance(0.4) ? QVariant()
                        : r.rng.chance(0.3)   ? QVariant(QStringLiteral("  CZ-%1").arg(r.rng.range(1000, 99999)))
                                              : QVariant(QStringLiteral("CZ-%1").arg(r.rng.range(1000, 99999))));
    r.set("DATUM_NAROZENI", dateOr(r, oldrows::kPatientBadBirthDate, QVariant(birth)));
    r.set("DATUM_REGISTRACE", registered);
    // The next visit lies after kLastDay, up to a year later.
    r.set("PRISTI_NAVSTEVA", r.rng.chance(0.5) ? QVariant() : QVariant(kLastDay.addDays(r.rng.range(1, 365))));
    r.set("DATUM_TETOVANI", r.rng.chance(0.7) ? QVariant() : QVariant(registered.addDays(r.rng.range(0, 60))));
    r.set("DATUM_PASU", r.rng.chance(0.6) ? QVariant() : QVariant(registered.addDays(r.rng.range(0, 90))));
    // Creation and the optional CAS use the registration day instead of generic's day.
    r.set("ZALOZENI_ZAZNAMU", dateTime(registered, r.rng.time(7, 19)));
    r.setIfPresent("CAS", dateTime(registered, r.rng.time(7, 19)));
    // 5% deceased; of the rest, half Null and half N.
    r.set("UHYN", r.rng.chance(0.05) ? QVariant(QStringLiteral("A")) : r.rng.chance(0.5) ? QVariant() : QVariant(QStringLiteral("N")));
    r.set("AKTIVNI", r.rng.chance(0.3) ? QVariant() : QVariant(QStringLiteral("A")));
    QString note;
    // Zero to three sentences joined by CR LF; none gives Null.
    const qint64 sentences = r.rng.range(0, 3);
    for (qint64 i = 0; i < sentences; ++i)
        note += utf8(r.rng.pick(czech::kRecordSentences)) + (i + 1 < sentences ? QStringLiteral("\r\n") : QString());
    r.set("POZNAMKA", note.isEmpty() ? QVariant() : QVariant(note));
}

void OldGeneration::Impl::fillPripad(SourceRow& r) const
{
    // ID_PACIENT and DATUM_OD come from generic; AKTIVNI is Null in 40% of rows and HOSPITALIZACE
    // is set in 10%.
    r.set("NAZEV", utf8(r.rng.pick(czech::kCaseNames)));
    r.set("AKTIVNI", r.rng.chance(0.4) ? QVariant() : QVariant(QStringLiteral("A")));
    r.set("HOSPITALIZACE", r.rng.chance(0.1) ? QVariant(QStringLiteral("A")) : QVariant());
}

void OldGeneration::Impl::fillPohledavka(SourceRow& r) const
{
    // An invoice id and that invoice's own partner, recomputed through document(), so the claim
    // and its document agree.
    const qint64 invoice = documentOfKind(r.rng, 220);
    r.set("ID_DOKLAD", invoice);
    r.set("ID_PARTNER", document(invoice).partner);
    r.set("CASTKA", r.rng.money(100, 15000));
}

// --- Documents ------------------------------------------------------------------------------

void OldGeneration::Impl::fillDoklad(SourceRow& r) const
{
    // The only awkward row is the leading -1, a system document with no partner.
    if (r.awkward()) {
        r.set("ID_PREDEK", -1);
        r.set("ID_TYP_DOKLADU", -1);
        r.set("ID_DRUH_DOKLADU", 0);
        r.set("ID_PARTNER", -1);
        r.set("DOKLAD", QStringLiteral("SYSTEM"));
        return;
    }
    // Type, kind, store and partner come from document(), so items and claims recomputing the same
    // id see the same values.
    const DocumentInfo d = document(r.key);
    r.set("ID_PREDEK", -1);
    r.set("ID_TYP_DOKLADU", d.typeId);
    r.set("ID_DRUH_DOKLADU", d.kind);
    r.set("TYP_DOKLADU", d.typeText);
    r.set("TABLE_STATUS", QStringLiteral("1"));
    // Some documents leave these empty: the conversion gives them -1.
    r.set("ID_TABLE_STATUS", r.rng.chance(0.3) ? QVariant() : QVariant(1));
    r.set("ID_VLASTNI_ZASTUPCE", r.rng.chance(0.5) ? QVariant() : QVariant(-1));
    r.set("ID_SKLAD", d.store);
    r.set("ID_SKLAD_CIL", QVariant());
    r.set("SKLAD", utf8(d.store == 1 ? "Hlavní" : "Lékárna"));
    r.set("DO_ZAPORU", QStringLiteral("N"));
    qint64 partnerId = d.partner;
    // In the chosen row the partner becomes kUnknownPartner; partner() still derives a name and
    // address for that id.
    if (options.awkwardRows && r.key == oldrows::kDocumentUnknownPartner)
        partnerId = oldrows::kUnknownPartner;
    // Issues and closings carry partner -1 and get a Null ID_PARTNER and no address.
    if (partnerId > 0) {
        r.set("ID_PARTNER", partnerId);
        const PartnerInfo p = partner(partnerId);
        r.set("PARTNER", p.code);
        r.set("PARTNER_NAZEV", p.name.left(51));
        r.set("TITUL", p.title.isEmpty() ? QVariant() : QVariant(p.title));
        r.set("ULICE", p.street);
        r.set("PSC", p.postcode);
        r.set("OBEC", p.town);
    } else {
        r.set("ID_PARTNER", QVariant());
    }
    // This row keeps the copied partner details but loses ID_PARTNER.
    if (options.awkwardRows && r.key == oldrows::kDocumentWithoutPartner)
        r.set("ID_PARTNER", QVariant());
    r.set("DOKLAD", d.number);
    r.set("DOKLAD_PUVODNI", QVariant());
    r.set("DATUM_DOKLADU", dateOr(r, oldrows::kDocumentBadDate, QVariant(d.date)));
    r.set("DATUM_VYSTAVENI", d.date);
    // A fulfilment date only for invoices and cash documents; below, a due date 14 days on for
    // invoices and receipts.
    r.set("DATUM_PLNENI", d.kind == 220 || d.kind == 610 ? QVariant(d.date) : QVariant());
    r.set("DATUM_SPLATNOSTI", d.kind == 220 || d.kind == 1010 ? QVariant(d.date.addDays(14)) : QVariant());
    // Creation and time use the document date, replacing generic's day.
    r.set("ZALOZENI_ZAZNAMU", dateTime(d.date, r.rng.time(7, 19)));
    r.set("CAS", dateTime(d.date, r.rng.time(7, 19)));
}

void OldGeneration::Impl::fillDokladArchiv(SourceRow& r) const
{
    // Archived invoices dated 2010 to 2014, before kFirstDay, linked to no current document;
    // creation, modification and CAS keep generic's day.
    const QDate date = r.rng.date(QDate(2010, 1, 1), QDate(2014, 12, 31));
    r.set("ID_DOKLAD", QVariant());
    // The number is built as in document(): "FA", year and the key in five digits.
    r.set("DOKLAD", QStringLiteral("FA%1%2").arg(date.year()).arg(r.key, 5, 10, QLatin1Char('0')));
    r.set("TYP_DOKLADU", QStringLiteral("FA"));
    r.set("ID_TABLE_STATUS", QVariant());
    r.set("ID_VLASTNI_ZASTUPCE", QVariant());
    r.set("ID_CENIK", r.rng.chance(0.5) ? QVariant() : QVariant(1));
    r.set("DATUM_DOKLADU", dateOr(r, oldrows::kArchivedDocumentBadDate, QVariant(date)));
    r.set("DATUM_VYSTAVENI", date);
    r.set("DATUM_PLNENI", date);
    r.set("DATUM_SPLATNOSTI", date.addDays(14));
}

void OldGeneration::Impl::fillDenniZaznam(SourceRow& r) const
{
    // The patient is drawn directly, replacing generic's reference; 40% of records point to an
    // owner-account document.
    const qint64 patient = r.rng.range(1, count("pacient"));
    const QDate date = r.rng.date(kFirstDay, kLastDay);
    r.set("ID_PACIENT", patient);
    r.set("ID_DOKLAD", r.rng.chance(0.4) ? QVariant(documentOfKind(r.rng, 1110)) : QVariant());
    // TYP is empty in some rows: the conversion gives 1.
    r.set("TYP", r.rng.chance(0.3) ? QVariant() : QVariant(r.rng.range(1, 3)));
    // Date and time share a freshly drawn day, not generic's; DEKURS holds one to five sentences
    // separated by blanks.
    r.set("DATUM", dateOr(r, oldrows::kDailyRecordBadDate, QVariant(date)));
    r.set("CAS", dateTime(date, r.rng.time(7, 19)));
    QString text;
    const qint64 sentences = r.rng.range(1, 5);
    for (qint64 i = 0; i < sentences; ++i)
        text += utf8(r.rng.pick(czech::kRecordSentences)) + (i + 1 < sentences ? QStringLiteral(" ") : QString());
    r.set("DEKURS", text);
    r.set("ZALOZENI_ZAZNAMU", dateTime(date, r.rng.time(7, 19)));
}

void OldGeneration::Impl::fillDenniZaznamHodnota(SourceRow& r) const
{
    // The kind picks the value's name and its range, e.g. kind 1 gives a value from 37.5 to 39.5;
    // PORADOVE_CISLO is kind + 1.
    const qint64 kind = r.rng.range(0, 3);
    static const double lows[] = {0.5, 37.5, 60, 10};
    static const double highs[] = {60, 39.5, 140, 40};
    r.set("NAZEV", utf8(czech::kBodyValues[kind]));
    r.set("HODNOTA", r.rng.money(lows[kind], highs[kind]));
    // Empty in some rows: the conversion gives 1.
    r.set("PORADOVE_CISLO", r.rng.chance(0.3) ? QVariant() : QVariant(kind + 1));
}

void OldGeneration::Impl::fillDokladPolozkaArchiv(SourceRow& r) const
{
    // Archive items point to random archived documents and carry the name of a random card.
    r.set("ID_DOKLAD_ARCHIV", reference(r.rng, "doklad_archiv"));
    r.set("VARIANTA_NAZEV", card(r.rng.range(1, count("varianta"))).name);
    r.set("MNOZSTVI", double(r.rng.range(1, 10)));
    r.set("CENA", r.rng.money(10, 3000));
}

void OldGeneration::Impl::fillDokladPolozkaBv(SourceRow& r) const
{
    // Amounts may be negative, from -20000 to 50000.
    r.set("CASTKA", r.rng.money(-20000, 50000));
    r.set("VARIABILNI_SYMBOL", QString::number(r.rng.range(1000000, 99999999)));
    // Null replaces generic's date everywhere except in the bad-date row.
    r.set("DATUM_EXPIRACE", dateOr(r, oldrows::kItemBadExpiry, QVariant()));
}

void OldGeneration::Impl::fillDokladPolozka(SourceRow& r, int kind) const
{
    // Draws a document of the kind first, then a card; the document's date drives the due date and
    // times, so items match their document.
    const qint64 document = documentOfKind(r.rng, kind);
    const qint64 cardId = r.rng.range(1, count("varianta"));
    const CardInfo c = card(cardId);
    // this-> is needed because the local document hides the member function.
    const DocumentInfo d = this->document(document);
    r.set("ID_DOKLAD", document);
    // A few items without a card: the conversion gives ID_VARIANTA, ID_SKUPINA and
    // ID_MERNA_JEDNOTKA -1.
    const bool withoutCard = r.rng.chance(0.1);
    r.set("ID_VARIANTA", withoutCard ? QVariant() : QVariant(cardId));
    r.set("ID_SKUPINA", withoutCard ? QVariant() : QVariant(c.group));
    // Procedures have no issue unit, so their unit is Null as for items without a card.
    r.set("ID_MERNA_JEDNOTKA", withoutCard || c.issueUnit < 0 ? QVariant() : QVariant(c.issueUnit));
    r.set("VARIANTA_NAZEV", withoutCard ? utf8("Služby dle dohody") : c.name);
    r.set("MNOZSTVI", double(r.rng.range(1, 12)));
    r.set("CENA", r.rng.money(10, 4000));
    // Only invoice items have a due date, 14 days after the document.
    r.set("DATUM_SPLATNOSTI", kind == 220 ? QVariant(d.date.addDays(14)) : QVariant());
    r.set("DATUM_EXPIRACE", dateOr(r, oldrows::kItemBadExpiry, QVariant()));
    r.set("ZALOZENI_ZAZNAMU", dateTime(d.date, r.rng.time(7, 19)));
    r.set("CAS", dateTime(d.date, r.rng.time(7, 19)));
    r.set("UZAVERKA", r.rng.chance(0.2) ? QVariant(QStringLiteral("P")) : QVariant());
    r.set("ST", QVariant());
    // Only the owner-account layout has ID_SKLAD, CENA_NALEZENA, TYP and ZNAMENKO; set() would
    // throw for the invoice and cash layouts.
    if (kind == 1110) {
        // The document's store for cards that use the store, else Null.
        r.set("ID_SKLAD", c.useStore ? QVariant(d.store) : QVariant());
        r.set("CENA_NALEZENA", r.rng.chance(0.3) ? QVariant() : QVariant(QStringLiteral("A")));
        r.set("TYP", r.rng.chance(0.5) ? QVariant() : QVariant(0));
        r.set("ZNAMENKO", r.rng.chance(0.5) ? QVariant() : QVariant(1));
    }
}

void OldGeneration::Impl::fillDokladPolozkaSk(SourceRow& r) const
{
    // Stock items belong to receipts (1010), issues (1020) and closings (1040); every 25th is
    // a reopened item ('R').
    const int kinds[] = {1010, 1020, 1040};
    // Draws the kind, then a document of that kind whose date and store the item takes over.
    const int kind = kinds[r.rng.range(0, 2)];
    qint64 document = documentOfKind(r.rng, kind);
    const DocumentInfo d = this->document(document);
    qint64 cardId = r.rng.range(1, count("varianta"));
    CardInfo c = card(cardId);
    // Up to ten more draws look for a card that uses the store; after ten misses the last card is
    // kept anyway.
    for (int attempt = 0; attempt < 10 && !c.useStore; ++attempt) {
        cardId = r.rng.range(1, count("varianta"));
        c = card(cardId);
    }
    const bool reopened = r.key % 25 == 0;
    // Drugs and vaccines on receipts and closings carry a batch number (a letter and 4 or 5
    // digits) and an expiry 180 to 1100 days after the document.
    const bool batch = kind != 1020 && (c.group == -4 || c.group == -3);
    const double quantity = double(r.rng.range(1, 40));
    const double unitPrice = r.rng.money(5, 1500);
    const double vatRate = c.vatRate;
    // Rounded to hundredths: 12.35 × 3 gives 37.05.
    const double price = std::round(unitPrice * quantity * 100) / 100;
    const QDate date = d.date;

    r.set("ID_MERNA_JEDNOTKA", c.storeUnit);
    r.set("ID_VARIANTA", cardId);
    r.set("ID_SKUPINA", c.group);
    r.set("ID_SKLAD", d.store);
    r.set("VARIANTA", c.code);
    r.set("VARIANTA_NAZEV", c.name);
    r.set("SKUPINA", c.groupName);
    r.set("MERNA_JEDNOTKA", c.storeUnit > 0 ? QVariant(utf8(czech::kUnits[c.storeUnit - 1])) : QVariant());
    r.set("VYROBNI_CISLO", batch ? QVariant(QStringLiteral("%1%2").arg(QChar(QLatin1Char(char('A' + r.rng.range(0, 25))))).arg(r.rng.range(1000, 99999)))
                                 : QVariant());
    r.set("DATUM_EXPIRACE",
          dateOr(r, oldrows::kItemBadExpiry, batch ? QVariant(date.addDays(r.rng.range(180, 1100))) : QVariant()));
    // R for reopened items, S for closing items, V for everything else, receipts and issues alike.
    r.set("TYP_POHYBU", QString(reopened ? QStringLiteral("R") : kind == 1040 ? QStringLiteral("S") : QStringLiteral("V")));
    r.set("BEZ_CENY", QStringLiteral("N"));
    r.set("DO_ZAPORU", QStringLiteral("N"));
    r.set("CENA_NALEZENA", r.rng.chance(0.3) ? QVariant() : QVariant(QStringLiteral("A")));
    r.set("CENA_ZMENENA", QStringLiteral("N"));
    r.set("CENA_MJ", unitPrice);
    r.set("CENA", price);
    // The VAT amount, not the price with VAT: price 100 at 21% gives round(2100) / 100 = 21.0.
    r.set("CENA_DPH", std::round(price * vatRate) / 100);
    r.set("CENA_MJ_SMLUVNI", unitPrice);
    r.set("SAZBA_DPH", vatRate);
    r.set("S_DPH", QStringLiteral("A"));
    r.set("RABAT", 0);
    // Issues and reopened items take -1; the others are 1 or, in 30% of rows, Null.
    r.set("ZNAMENKO", kind == 1020 || reopened ? QVariant(-1) : r.rng.chance(0.3) ? QVariant() : QVariant(1));
    r.set("MNOZSTVI", quantity);
    // Closing items close at 18:00 on the document day.
    r.set("DATUM_UZAVERKY", kind == 1040 ? QVariant(dateTime(date, QTime(18, 0))) : QVariant());
    r.set("ZALOZENI_ZAZNAMU", dateTime(date, r.rng.time(7, 19)));
    r.set("ST", QVariant());
    r.set("PREVOD_JEDNOTEK", c.ratio);
    r.set("UZAVERKA", r.rng.chance(0.15) ? QVariant(QStringLiteral("P")) : QVariant());
    // Issued items leave no stock; the others hold their quantity.
    r.set("STAV", kind == 1020 ? 0.0 : quantity);
    r.set("ID_DOKLAD_PREDEK", QVariant());
    r.set("ID_DOKLAD_POLOZKA_U", QVariant());
    r.set("CAS", dateTime(date, r.rng.time(7, 19)));
    r.set("DATUM_SPLATNOSTI", QVariant());
    // (key / 25) % 3 picks the case: key 25 gives 1, key 50 gives 2, key 75 gives 0.
    if (reopened) {
        // Reopened items: on an existing document, on none (-1) with a receipt as predecessor,
        // or on none and without a predecessor.
        switch ((r.key / 25) % 3) {
        case 0: r.set("ID_DOKLAD_PREDEK", document); break;
        case 1:
            document = -1;
            r.set("ID_DOKLAD_PREDEK", documentOfKind(r.rng, 1010));
            break;
        default: document = -1; break;
        }
    }
    // Written after the switch because cases 1 and 2 change the document to -1.
    r.set("ID_DOKLAD", document);

    // Only the trailing keys n + 1 and n + 2 reach this; if such a key is a multiple of 25, it was
    // also treated as reopened above.
    if (r.awkward()) {
        // Row n + 1 gets the damaged quantity; with three decimals -9999999999.000 is 15
        // characters, within MNOZSTVI N16.3.
        if (r.key == r.regular + 1) {
            // A damaged quantity, which the post-conversion script sets to 0.
            r.set("MNOZSTVI", -9999999999.0);
            r.set("STAV", 0);
            r.set("CENA", 0);
            r.set("CENA_DPH", 0);
        } else {
            // A closing item with a negative price, which the post-conversion script sets to 0.
            r.set("TYP_POHYBU", QStringLiteral("T"));
            // The price turns negative and TYP_POHYBU T marks the closing item.
            r.set("CENA", -price);
        }
    }
}

// --- Examinations and other patient records -------------------------------------------------

void OldGeneration::Impl::fillFronta(SourceRow&) const {}

// As in fillFronta and fillRentgen, all columns come from generic: patient, date, a finding
// sentence and the modifier.
void OldGeneration::Impl::fillKoprologie(SourceRow&) const {}

void OldGeneration::Impl::fillMezinarodniOsvedceni(SourceRow& r) const
{
    // "CZ" and seven digits.
    r.set("CISLO", QStringLiteral("CZ%1").arg(r.rng.range(1000000, 9999999)));
}

void OldGeneration::Impl::fillObjPacienta(SourceRow& r) const
{
    r.set("VYRIZENO", r.rng.chance(0.5) ? QVariant() : QVariant(QStringLiteral("A")));
}

// Patient, region, date, description (Null in 20% of rows) and modifier all come from generic.
void OldGeneration::Impl::fillRentgen(SourceRow&) const {}

void OldGeneration::Impl::fillRevers(SourceRow& r) const
{
    // A fixed text replaces generic's random POPIS.
    r.set("POPIS", utf8("Souhlas majitele s anestezií a chirurgickým zákrokem"));
}

void OldGeneration::Impl::fillVakcinace(SourceRow& r) const
{
    // DATUM is generic's day; the next date lies a year on unless this is the bad-date row. The
    // card is generic's random one.
    const QDate date = r.get("DATUM").toDate();
    r.set("DATUM_PRISTI", dateOr(r, oldrows::kVaccinationBadNextDate, QVariant(date.addYears(1))));
}

void OldGeneration::Impl::fillVysetreni(SourceRow& r) const
{
    // Serves three tables; only vysetreni_na_vzteklinu has DATUM_2, set 1 to 14 days after
    // DATUM_1, which like the other dates is generic's day.
    if (r.has("DATUM_2"))
        r.set("DATUM_2", r.get("DATUM_1").toDate().addDays(r.rng.range(1, 14)));
}

void OldGeneration::Impl::fillZprava(SourceRow& r) const
{
    // TYP is empty in some rows: the conversion gives 1.
    r.set("TYP", r.rng.chance(0.5) ? QVariant() : QVariant(2));
    // A greeting line, three sentences and a fixed signature, lines joined by CR LF, go into the
    // memo ZPRAVA.
    QString text = utf8("Vážený pane kolego,\r\n");
    for (int i = 0; i < 3; ++i)
        text += utf8(r.rng.pick(czech::kRecordSentences)) + QStringLiteral("\r\n");
    text += utf8("S pozdravem\r\nMVDr. Jan Novák");
    r.set("ZPRAVA", text);
}

void OldGeneration::Impl::fillPremisteni(SourceRow& r) const
{
    static const char* const purposes[] = {"Prodej", "Pastva", "Výstava", "Porážka"};
    // The purpose 0 to 3 picks the note; 0 leaves UCEL_PREMISTENI Null while the note still reads
    // "Prodej".
    const qint64 purpose = r.rng.range(0, 3);
    // UCEL_PREMISTENI is empty in some rows: the conversion gives 0.
    r.set("UCEL_PREMISTENI", purpose == 0 ? QVariant() : QVariant(purpose));
    r.set("POZNAMKA", utf8(purposes[purpose]));
}

void OldGeneration::Impl::fillPremisteniZvi(SourceRow& r) const
{
    // Animals cycle over the moves: at base 12 and 6, two per move.
    r.set("ID_PREMISTENI_ZVIRETE", (r.key - 1) % count("premisteni_zvirete") + 1);
}

void OldGeneration::Impl::fillProdejka(SourceRow& r) const
{
    // A cash document and its partner; each link is Null in 20% of rows, drawn independently. The
    // number uses the document's year and the key, e.g. "P" and the year followed by 00003 for key
    // 3.
    const qint64 document = documentOfKind(r.rng, 610);
    const DocumentInfo d = this->document(document);
    r.set("ID_DOKLAD", r.rng.chance(0.2) ? QVariant() : QVariant(document));
    r.set("ID_PARTNER", r.rng.chance(0.2) ? QVariant() : QVariant(d.partner));
    r.set("CISLO", QStringLiteral("P%1%2").arg(d.date.year()).arg(r.key, 5, 10, QLatin1Char('0')));
    r.set("DATUM", d.date);
    r.set("CASTKA", r.rng.money(50, 8000));
}

void OldGeneration::Impl::fillDenniZaznamRecept(SourceRow& r) const
{
    // The last row belongs to no daily record.
    r.set("ID_DENNI_ZAZNAM", r.awkward() ? count("denni_zaznam") + 1000 : (r.key - 1) % count("denni_zaznam") + 1);
    // Regular rows cycle over the daily records; the trailing row points to count + 1000, e.g.
    // 1200 with 200 records.
    r.set("ST", QStringLiteral("E"));
    r.set("PORADOVE_CISLO", r.rng.range(1, 3));
    const CardInfo c = card(r.rng.range(1, count("varianta")));
    // The recipe quotes a random card name and 3 to 14 days.
    r.set("RECEPT", utf8("Rp.\r\n%1\r\nD.S. 1-0-1 po jídle, %2 dní").arg(c.name).arg(r.rng.range(3, 14)));
}

// --- The public class -----------------------------------------------------------------------

OldGeneration::OldGeneration(const OldGenerationOptions& options) : d(std::make_unique<Impl>(options)) {}

// Defined here, where Impl is complete, because std::unique_ptr<Impl> must see the full type to
// delete it.
OldGeneration::~OldGeneration() = default;

// All tables in the order of the definition list, the order write() uses too.
const QVector<SourceTable>& OldGeneration::tables() const { return d->tables; }

// Case-insensitive; an unknown name throws EInOutError.
const SourceTable& OldGeneration::table(const QString& name) const { return d->tables.at(d->indexOf(name)); }

// Regular rows only; write() reports the rows actually written, leading and trailing keys
// included.
qint64 OldGeneration::regularRows(const QString& table) const { return d->counts.value(d->tables.at(d->indexOf(table)).name); }

void OldGeneration::produce(const QString& table, const std::function<void(const QVector<QVariant>&)>& sink) const
{
    // Rows reach the sink one at a time and are not kept.
    d->produce(d->indexOf(table), sink);
}

QMap<QString, qint64> OldGeneration::write(const QString& directory) const
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(directory))
        throw EInOutError(QStringLiteral("Cannot create the folder %1").arg(directory));
    const QDir dir(directory);
    // The container collects the tables as they are written and is saved after the last one.
    DbcWriter container(dir.filePath(containerFileName()));
    QMap<QString, qint64> written;
    DbfWriter::Options options;
    // Every table links to the container by its bare file name, as both lie in the same folder.
    options.containerLink = containerFileName();
    for (int i = 0; i < d->tables.size(); ++i) {
        const SourceTable& table = d->tables.at(i);
        // The table file is the lower-case name with .dbf; the writer creates it and, for tables
        // with memo columns, the memo file beside it.
        DbfWriter writer(dir.filePath(table.name + QStringLiteral(".dbf")), table.fields, options);
        // Rows go straight from produce into the file; DbfWriter::append throws EInOutError for a
        // value that does not fit its field.
        d->produce(i, [&](const QVector<QVariant>& values) { writer.append(values); });
        writer.finish();
        // The full field names go to the container, which keeps the names the 10-character header
        // cuts.
        container.addTable(table.name, table.fields);
        // rowCount counts every appended row, leading and trailing keys included.
        written.insert(table.name, writer.rowCount());
    }
    // Reached only when every table was written without an exception.
    container.finish();
    return written;
}

} // namespace sampledata
