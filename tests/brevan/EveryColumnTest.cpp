// Every column of every step after a whole conversion of the sample: each source row its step
// selects arrives, and each destination column holds the source column's value (through the
// step's renames; texts trimmed), or the step's default where the source has none, or what
// the step's callback or the finishing SQL puts there. The expectations are written out here
// from the conversion's rules, independently of the job's own step table.

#include "ConversionRun.h"
#include "brevan/KelvorToSQL.h"
#include "platform/db/ValueText.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QRegularExpression>
#include <memory>

using namespace brevantest;

namespace {

// One hand-written expectation per conversion step. Its text fields are small space-separated
// languages read by words, defaultsOf and the test body.
struct StepExpectation {
    // Used only to label failure messages; rows are found by destination name.
    int step;
    // Destination table name. Lower-cased, it also gives the default source table, and prefixed
    // with "ID_" it gives the default key.
    const char* destination;
    const char* source;     // nullptr: "select * from " + destination in lower case
    const char* renames;    // "DEST=SOURCE ..."
    // "COLUMN=-1", "COLUMN='N'", "COLUMN=today"; Z: the three organisation units 0, ZA: the
    // three archive ones 0.
    const char* defaults;
    // What a callback or the finishing SQL does: "raw:COLUMN" a date copied by the callback (one
    // no reader can read stays empty), "text:COLUMN" a text copied untrimmed, "blob:COLUMN"
    // taken from "select * from <table>",
    // "first:COLUMN" empty ones take the first row of the same-named code list (finishing SQL),
    // "unused:COLUMN" a source column that the destination has no place for.
    const char* special = "";
    // For example "ID_DENNI_ZAZNAM+PORADOVE_CISLO" gives each row the key text "<id>+<number>",
    // used to match source rows to destination rows.
    const char* key = nullptr;   // destination key columns joined by "+"; nullptr: ID_<destination>
    // A column whose source value no reader can read fails the row there (a conversion error
    // in the log): the row is stored with this column and the later ones empty.
    const char* cutAt = nullptr;
};

// Date columns shared by the two document steps (52, 53); the next list is shared by the item
// steps 59 to 63.
const char* const kDocDates = "raw:DATUM_DOKLADU raw:DATUM_VYSTAVENI raw:DATUM_PLNENI raw:DATUM_SPLATNOSTI "
                              "raw:ZALOZENI_ZAZNAMU raw:POSLEDNI_MODIFIKACE raw:CAS";
const char* const kItemDates = "raw:DATUM_SPLATNOSTI raw:ZALOZENI_ZAZNAMU raw:POSLEDNI_MODIFIKACE raw:DATUM_EXPIRACE raw:CAS";

// Only the count of entries is checked against ConversionSteps(); each entry is tied to its step
// by the destination table it names.
const StepExpectation kSteps[] = {
    {1, "ATRIBUT", nullptr, "", ""},
    {2, "BANKA", nullptr, "", ""},
    {3, "CENIK", nullptr, "", "JEDNA_PRODEJNI_CENA='N'"},
    {4, "CESTA", nullptr, "", "Z"},
    {5, "CIL_CESTY", nullptr, "", ""},
    {6, "DIAGNOZA", nullptr, "", ""},
    {7, "DODATEK", nullptr, "", ""},
    {8, "KATASTR", nullptr, "", ""},
    {9, "FARMA", nullptr, "", ""},
    {10, "FRAZE", nullptr, "",
     "ID_ZARIZENI=-1 ID_ODDELENI=-1 ID_PRACOVISTE=-1 ID_ZALOZIL=-1 ID_MODIFIKOVAL=-1 ZALOZENI_ZAZNAMU=today "
     "POSLEDNI_MODIFIKACE=today"},
    {11, "HODNOCENI", nullptr, "", ""},
    {12, "KATEGORIE_PACIENTA", nullptr, "", ""},
    {13, "POHLAVI", nullptr, "", "KASTRAT='N' SAMEC='A'"},
    {14, "LABHODN", nullptr, "ID_LABHODN=ID ZKRATKA=Zkr HODNOCENI=Hodn", ""},
    {15, "MERNA_JEDNOTKA", nullptr, "", ""},
    {16, "PSC", nullptr, "", ""},
    {17, "RADA", nullptr, "", "Z ID_MODIFIKOVAL=-1 ID_ZALOZIL=-1"},
    {18, "RADA_POLOZKA", nullptr, "", ""},
    {19, "RADA_PORADOVE_CISLO", nullptr, "", ""},
    {20, "SKLAD", nullptr, "", "DO_ZAPORU='N'"},
    {21, "SOUBOR",
     "select ID_SOUBOR, ID_PACIENT, DATUM, POPIS, DODATEK, TYP, ZALOZENI_ZAZNAMU, POSLEDNI_MODIFIKACE, ID_ZALOZIL, "
     "ID_MODIFIKOVAL from soubor",
     "", "Z", "blob:SOUBOR blob:GRAPHIC"},
    {22, "TEXT", nullptr, "", ""},
    {23, "TYP_DOKLADU", nullptr, "", "HD='N'"},
    {24, "TYP_USTAJENI", nullptr, "", ""},
    {25, "UMISTENI", nullptr, "", "TYP=1"},
    {26, "VYROBCE", nullptr, "", ""},
    {27, "RECEPTAR", nullptr, "", ""},
    {28, "VARIANTA", "select * from varianta where id_varianta>0", "",
     "Z ID_MODIFIKOVAL=-1 ID_ZALOZIL=-1 USE_SKLAD='N' TYP=0 PRAHOVA_HODNOTA_NULOVANI=1000"},
    {29, "VARIANTA_CENIK", nullptr, "", "ID_ZPUSOB_OCENENI=1"},
    {30, "VARIANTA_PARTNER", nullptr, "", ""},
    {31, "VARIANTA_SKLAD",
     "select VS.ID_VARIANTA_SKLAD, VS.ID_VARIANTA, VS.ID_SKLAD, S.SKLAD, VS.MIN_ZASOBA, VS.OPT_ZASOBA, VS.STAV_CELKEM, "
     "VS.DOSTUPNE, VS.ST from VARIANTA_SKLAD VS, SKLAD S where S.ID_SKLAd=VS.ID_SKLAD",
     "", ""},
    {32, "LABMET", nullptr, "", "", "", "KLIC"},
    {33, "LABMKAT", "select * from labmkat where not normdol is null", "", "VEKOD=0"},
    {34, "LABSH", nullptr, "ID_LABSH=ID ZKRATKA=Zkr", ""},
    {35, "LABSD", nullptr, "ID_LABSD=ID ID_LABSH=IDSH", ""},
    {36, "ORD_CINNOST", nullptr, "", ""},
    {37, "ORD_DOBA", nullptr, "", "", "first:ID_ZARIZENI first:ID_ODDELENI first:ID_PRACOVISTE"},
    {38, "ORG_JEDNOTKA", nullptr, "", ""},
    {39, "RTG_OBLAST", nullptr, "", ""},
    {40, "RTG_PROJEKCE", nullptr, "", ""},
    {41, "SABLONA_VYKONU", nullptr, "", "Z"},
    {42, "SABLONA_VYKONU_POLOZKA", nullptr, "", "TYP=0"},
    {43, "PARTNER", "select * from partner where id_partner>=0 order by id_partner", "",
     "Z ID_MODIFIKOVAL=-1 ID_ZALOZIL=-1 OBLIBENE='N' AKTIVNI='A' KOM_SERVER='N' KOEFICIENT_L=1 KOEFICIENT_M=1 "
     "KOEFICIENT_O=1"},
    {44, "PARTNER_BANKA", nullptr, "", ""},
    {45, "PARTNER_KONTAKT", nullptr, "", ""},
    {46, "PARTNER_ZALOHA", nullptr, "", "Z FORMA_UHRADY='HOT'"},
    {47, "PACIENT", "select * from pacient where id_pacient>-1 order by id_pacient", "",
     "Z ID_MODIFIKOVAL=-1 ID_ZALOZIL=-1 REGISTROVANO='N' ODESLANO_RID='N' ODESLANO_TET='N' ODESLANO_PAS='N' UHYN='N' "
     "AKTIVNI='A' KOM_SERVER='N' ODESLAT='N'",
     "raw:DATUM_NAROZENI raw:ZALOZENI_ZAZNAMU raw:POSLEDNI_MODIFIKACE raw:DATUM_REGISTRACE raw:PRISTI_NAVSTEVA "
     "raw:DATUM_TETOVANI raw:DATUM_PASU raw:CAS text:CIS_ZNAMKY"},
    {48, "PRIPAD", "select * from pripad order by id_pripad", "", "Z AKTIVNI='N' HOSPITALIZACE='N'"},
    {49, "LABVH", nullptr, "ID_LABVH=ID ID_PACIENT=IDPacient ZKRATKA=Zkr HODNOCENI=Hodn ID_LAB=IDLab CISLO_LAB=CisloLab",
     "HODNOCENI=0"},
    {50, "LABVD", nullptr, "ID_LABVD=ID ID_LABVH=IDVH VYSLEDEK=Vysl HODNOCENI=Hodn JEDNOTKA=Jedn", ""},
    {51, "POHLEDAVKA", nullptr, "", "Z"},
    {52, "DOKLAD", "select * from doklad where id_doklad>-1", "",
     "Z ID_TABLE_STATUS=-1 ID_PARTNER=-1 ID_VLASTNI_ZASTUPCE=-1", kDocDates},
    {53, "DOKLAD_ARCHIV", nullptr, "", "Z ZA ID_TABLE_STATUS=-1 ID_PARTNER=-1 ID_VLASTNI_ZASTUPCE=-1 ID_CENIK=-1",
     kDocDates},
    {54, "PRODEJKA", nullptr, "", "Z ID_MODIFIKOVAL=-1 ID_ZALOZIL=-1 ID_DOKLAD=-1 ID_PARTNER=-1"},
    {55, "DENNI_ZAZNAM", nullptr, "",
     "Z ID_PRIPAD=-1 ID_MODIFIKOVAL=-1 ID_ORG_JEDNOTKA=-1 ID_ZALOZIL=-1 ID_DOKLAD=-1 TYP=1",
     "raw:DATUM raw:ZALOZENI_ZAZNAMU raw:POSLEDNI_MODIFIKACE raw:CAS"},
    {56, "DENNI_ZAZNAM_HODNOTA", nullptr, "", "ID_ZALOZIL=-1 ID_MODIFIKOVAL=-1 Z PORADOVE_CISLO=1"},
    {57, "PACIENT_RECEPT",
     "select DENNI_ZAZNAM.ID_PACIENT, DENNI_ZAZNAM_RECEPT.ID_DENNI_ZAZNAM, DENNI_ZAZNAM.DATUM, "
     "DENNI_ZAZNAM_RECEPT.ID_ZALOZIL, DENNI_ZAZNAM_RECEPT.ID_MODIFIKOVAL, DENNI_ZAZNAM_RECEPT.RECEPT, "
     "DENNI_ZAZNAM_RECEPT.POZNAMKA, DENNI_ZAZNAM_RECEPT.ZALOZENI_ZAZNAMU, DENNI_ZAZNAM_RECEPT.POSLEDNI_MODIFIKACE, "
     "DENNI_ZAZNAM_RECEPT.CAS, DENNI_ZAZNAM_RECEPT.ID, DENNI_ZAZNAM_RECEPT.ST, DENNI_ZAZNAM_RECEPT.PORADOVE_CISLO "
     "from DENNI_ZAZNAM, DENNI_ZAZNAM_RECEPT where DENNI_ZAZNAM.ID_DENNI_ZAZNAM = DENNI_ZAZNAM_RECEPT.ID_DENNI_ZAZNAM",
     "", "Z", "unused:ID", "ID_DENNI_ZAZNAM+PORADOVE_CISLO", "DATUM"},
    {58, "DOKLAD_POLOZKA_ARCHIV", nullptr, "", "Z ZA ID_KLASIFIKACE_VYROBKU=-1"},
    {59, "DOKLAD_POLOZKA_BV", nullptr, "", "Z", kItemDates, "ID_DOKLAD_POLOZKA"},
    {60, "DOKLAD_POLOZKA_FA", nullptr, "", "Z ID_VARIANTA=-1 ID_SKUPINA=-1 ID_MERNA_JEDNOTKA=-1", kItemDates,
     "ID_DOKLAD_POLOZKA"},
    {61, "DOKLAD_POLOZKA_PD", nullptr, "", "Z ID_VARIANTA=-1 ID_SKUPINA=-1 ID_MERNA_JEDNOTKA=-1", kItemDates,
     "ID_DOKLAD_POLOZKA"},
    {62, "DOKLAD_POLOZKA_SK", nullptr, "",
     "Z ID_VARIANTA=-1 ID_SKUPINA=-1 ID_MERNA_JEDNOTKA=-1 ID_MODIFIKOVAL=-1 ID_ZALOZIL=-1 ID_SKLAD=-1 ID_DOKLAD=-1 "
     "CENA_NALEZENA='A' ZNAMENKO=1",
     kItemDates, "ID_DOKLAD_POLOZKA"},
    {63, "DOKLAD_POLOZKA_UM", nullptr, "",
     "Z ID_VARIANTA=-1 ID_SKUPINA=-1 ID_MERNA_JEDNOTKA=-1 ID_SKLAD=-1 ID_MODIFIKOVAL=-1 ID_ZALOZIL=-1 "
     "CENA_NALEZENA='A' TYP=0 ZNAMENKO=1",
     kItemDates, "ID_DOKLAD_POLOZKA"},
    {64, "FRONTA", nullptr, "", "ID_TYP=1 ID_TABLE_STATUS=0"},
    {65, "KOPROLOGIE", nullptr, "", "Z"},
    {66, "MEZINARODNI_OSVEDCENI", nullptr, "", "Z"},
    {67, "OBJ_PACIENTA", nullptr, "", "Z VYRIZENO='N'"},
    {68, "RENTGEN", nullptr, "", "Z"},
    {69, "REVERS", nullptr, "", "Z"},
    {70, "VAKCINACE_ODCERVENI", nullptr, "", "Z ID_MODIFIKOVAL=-1 ID_ZALOZIL=-1 ID_VARIANTA=-1",
     "raw:DATUM raw:ZALOZENI_ZAZNAMU raw:POSLEDNI_MODIFIKACE raw:DATUM_PRISTI"},
    {71, "VYSETRENI_HISTOLOGIE", nullptr, "", "Z"},
    {72, "VYSETRENI_NA_VZTEKLINU", nullptr, "", "Z"},
    {73, "VYSETRENI_NOVOTVARU_MZ", nullptr, "", "Z"},
    {74, "ZPRAVA", nullptr, "DATUM_ZPRAVY=DATUM", "ID_ZALOZIL=-1 ID_MODIFIKOVAL=-1 TYP=1"},
    {75, "PREMISTENI_ZVIRETE", nullptr, "", "Z UCEL_PREMISTENI=0"},
    {76, "PREMISTENI_ZVIRETE_ZVI", nullptr, "", "Z"},
};

QStringList words(const char* text)
{
    // Empty parts are skipped, so an empty field yields no words and doubled spaces do no harm.
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Turns the defaults text into values. For example "Z ID_ZALOZIL=-1 HD='N'" gives ID_ZARIZENI,
// ID_ODDELENI and ID_PRACOVISTE = 0, ID_ZALOZIL = -1 as an int, and HD = "N". "ZA" adds the same
// three names with "_ARCHIV".
QMap<QString, QVariant> defaultsOf(const StepExpectation& s)
{
    QMap<QString, QVariant> d;
    for (const QString& w : words(s.defaults)) {
        if (w == QLatin1String("Z") || w == QLatin1String("ZA")) {
            const QString suffix = w == QLatin1String("ZA") ? QStringLiteral("_ARCHIV") : QString();
            for (const char* unit : {"ID_ZARIZENI", "ID_ODDELENI", "ID_PRACOVISTE"})
                d.insert(QLatin1String(unit) + suffix, 0);
            continue;
        }
        const QString column = w.section(QLatin1Char('='), 0, 0);
        // Section 1 onward is everything after the first '='. A quoted value such as 'N' loses its
        // two quote characters, "today" becomes the date at check time, and anything else goes
        // through toInt.
        const QString value = w.section(QLatin1Char('='), 1);
        if (value == QLatin1String("today"))
            d.insert(column, QDate::currentDate());
        else if (value.startsWith(QLatin1Char('\'')))
            d.insert(column, value.mid(1, value.size() - 2));
        else
            d.insert(column, value.toInt());
    }
    return d;
}

using Row = QMap<QString, QVariant>;

bool isEmptyValue(const QVariant& v)
{
    // Invalid, null and empty-string values all count as empty, so a NULL column and "" are
    // treated alike.
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

class EveryColumn : public ::testing::Test {
protected:
    // The conversion runs once for the whole suite, and every test reads the same result;
    // resetting destroys the SampleConversion and its folder.
    static void SetUpTestSuite() { sample = std::make_unique<SampleConversion>(); }
    static void TearDownTestSuite() { sample.reset(); }
    static inline std::unique_ptr<SampleConversion> sample;
};

TEST_F(EveryColumn, OfEveryStepHoldsTheSourceValueTheDefaultOrWhatTheStepDocuments)
{
    // Empty when the Kelvor database could not be created; the constructor has already reported
    // that.
    ASSERT_TRUE(sample->run);
    const ConversionRun* run = sample->run.get();
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    ASSERT_EQ(std::size(kSteps), ConversionSteps().size());
    const Sql dest(QStringLiteral("ProbeDB"));
    int failures = 0;
    // Every problem is counted, but only the first 60 are reported so one broken step does not
    // flood the output; the check at the end still fails on the full count.
    const auto fail = [&failures](const std::string& what) {
        if (++failures <= 60)
            ADD_FAILURE() << what;
    };

    for (const StepExpectation& s : kSteps) {
        const QString table = QLatin1String(s.destination);
        const std::string where = "step " + std::to_string(s.step) + " " + s.destination;
        // With no source given, step 2 reads "select * from banka".
        const QString sourceSql = s.source ? QString::fromUtf8(s.source) : QStringLiteral("select * from ") + table.toLower();
        QMap<QString, QString> renames;   // destination column -> source column, upper case
        for (const QString& r : words(s.renames))
            renames.insert(r.section(QLatin1Char('='), 0, 0).toUpper(), r.section(QLatin1Char('='), 1).toUpper());
        const QMap<QString, QVariant> defaults = defaultsOf(s);
        QMap<QString, QSet<QString>> special;   // kind -> columns
        for (const QString& w : words(s.special))
            special[w.section(QLatin1Char(':'), 0, 0)].insert(w.section(QLatin1Char(':'), 1));
        const QSet<QString> raw = special.value(QStringLiteral("raw")), blob = special.value(QStringLiteral("blob")),
                            first = special.value(QStringLiteral("first")), untrimmed = special.value(QStringLiteral("text"));
        // The default key is a single column, for example ID_BANKA for step 2.
        const QStringList keyColumns = (s.key ? QString::fromUtf8(s.key) : QStringLiteral("ID_") + table).split(QLatin1Char('+'));
        // A column without a rename is looked up under its own name.
        const auto sourceOf = [&](const QString& destColumn) { return renames.value(destColumn, destColumn); };

        const QList<Row> sourceRows = Sql(QStringLiteral("SourceDB")).namedRows(sourceSql);
        QMap<QString, Row> blobRows;
        // Blob columns are read from the whole source table, because a step's source select can
        // leave them out, as step 21's does. Rows are indexed by the text of the first key column,
        // which equals the full key when the key has one column.
        if (!blob.isEmpty()) {
            for (const Row& r : Sql(QStringLiteral("SourceDB")).namedRows(QStringLiteral("select * from ") + table.toLower()))
                blobRows.insert(variantToText(r.value(sourceOf(keyColumns.first()))), r);
        }
        QMap<QString, Row> destRows;
        // Destination rows are indexed by the joined text of their key columns; a row with a
        // repeated key replaces the earlier one.
        for (const Row& r : dest.namedRows(QStringLiteral("select * from ") + table)) {
            QStringList key;
            for (const QString& k : keyColumns)
                key << variantToText(r.value(k));
            destRows.insert(key.join(QLatin1Char('+')), r);
        }
        // Destination columns in table order, and where a failed row was cut.
        const QStringList order = dest.columns(QStringLiteral("select * from ") + table);
        // -1 when the step has no cutAt or the table has no such column, which disables the cut
        // handling below.
        const qsizetype cutIndex = s.cutAt ? order.indexOf(QLatin1String(s.cutAt)) : -1;
        int cutRows = 0;
        if (sourceRows.isEmpty())
            fail(where + ": the sample selects no rows");
        // Every source column arrives somewhere: one that no destination column takes is a
        // name the copy did not match.
        if (!sourceRows.isEmpty()) {
            // A source column counts as arriving if a destination column has its name, or if a
            // destination column is renamed to it.
            QSet<QString> taken(order.begin(), order.end());
            for (const QString& column : order)
                taken.insert(sourceOf(column));
            const QSet<QString> unused = special.value(QStringLiteral("unused"));
            for (const QString& column : sourceRows.first().keys())
                if (!taken.contains(column) && !unused.contains(column))
                    fail(where + ": source column " + column.toStdString() + " reaches no destination column");
        }

        for (const Row& src : sourceRows) {
            // A row counts as cut when its cutAt source value comes back as text, the form the
            // reader gives for a value it cannot read.
            const bool cut = cutIndex >= 0 && src.value(sourceOf(QLatin1String(s.cutAt))).typeId() == QMetaType::QString;
            cutRows += cut ? 1 : 0;
            QStringList keyParts;
            for (const QString& k : keyColumns)
                keyParts << (cut && order.indexOf(k) >= cutIndex ? QString() : variantToText(src.value(sourceOf(k))));
            const QString key = keyParts.join(QLatin1Char('+'));
            const auto found = destRows.constFind(key);
            if (found == destRows.constEnd()) {
                fail(where + ": source row " + key.toStdString() + " was not stored");
                continue;
            }
            const Row& stored = *found;
            for (auto [column, value] : stored.asKeyValueRange()) {
                // A generated ID that the source does not provide has nothing to compare against.
                if (column == QLatin1String("ID_") + table && !src.contains(sourceOf(column)))
                    continue;   // a key the database numbers
                QVariant expected;
                bool fromSource = false;
                // In a cut row, every column from the cut position onward must be empty.
                if (cut && order.indexOf(column) >= cutIndex) {
                    if (!isEmptyValue(value))
                        fail(where + " row " + key.toStdString() + ": " + column.toStdString()
                             + " after the failed column holds " + variantToText(value).toStdString());
                    continue;
                }
                // Blob columns are looked up in the whole-table rows by the row's joined key.
                if (blob.contains(column)) {
                    expected = blobRows.value(key).value(column);
                    fromSource = true;
                } else if (src.contains(sourceOf(column))) {
                    expected = src.value(sourceOf(column));
                    fromSource = true;
                    // A raw date that the source reader returned as text is expected to stay empty
                    // rather than be copied.
                    if (raw.contains(column)) {
                        // The reader gives the text of a date it cannot read: it stays empty.
                        if (expected.typeId() == QMetaType::QString)
                            expected = QVariant();
                    } else if (expected.typeId() == QMetaType::QString && !untrimmed.contains(column)) {
                        expected = expected.toString().trimmed();
                    }
                }
                // A default or first value applies only when the source value is absent or empty.
                if (isEmptyValue(expected)) {
                    if (defaults.contains(column))
                        expected = defaults.value(column);
                    else if (first.contains(column))
                        expected = dest.value(QStringLiteral("select first 1 %1 from %2")
                                                  .arg(column, column.mid(3)));
                }
                // A column with no source value, no default and no first rule must be left empty.
                if (!fromSource && !defaults.contains(column) && !first.contains(column)) {
                    if (!isEmptyValue(value))
                        fail(where + " row " + key.toStdString() + ": " + column.toStdString()
                             + " has no source and no default but holds " + variantToText(value).toStdString());
                    continue;
                }
                // Both values go through storedText with the stored value as its second argument,
                // and the resulting texts are compared.
                if (storedText(value, value) != storedText(expected, value))
                    fail(where + " row " + key.toStdString() + ": " + column.toStdString() + " holds \""
                         + storedText(value, value).toStdString() + "\", expected \""
                         + storedText(expected, value).toStdString() + "\"");
            }
        }
        // The cut rows must equal the log's conversion-error lines for "<table>-<cutAt>". For step
        // 57 that means lines starting with the label followed by "PACIENT_RECEPT-DATUM, ".
        if (s.cutAt && cutRows != run->logLines(QStringLiteral("Chyba konverze    : "), table + QLatin1Char('-') + QLatin1String(s.cutAt)))
            fail(where + ": the rows failed at " + s.cutAt + " are not the log's conversion errors");
    }
    // Fails on the total count, including failures beyond the 60 that were reported.
    EXPECT_EQ(failures, 0);
}

} // namespace
