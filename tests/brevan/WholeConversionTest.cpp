// A whole conversion of the sample directory into a new Kelvor database, then what it left:
// every step's rows, defaults and renames, filters and joins, counters and log, the
// finishing SQL and the triggers.

#include "ConversionRun.h"
#include "brevan/KelvorToSQL.h"
#include "platform/db/ValueText.h"
#include "support/TestSupport.h"
#include "tools/sampledata/OldGeneration.h"

#include <QDate>
#include <QDir>
#include <memory>

using namespace brevantest;

namespace {

// The log labels are matched with startsWith, so their exact spacing is part of the match.
const QString kSaveError = QStringLiteral("Chyba uložení dat : ");
const QString kSkipped = QStringLiteral("Přeskočeno        : ");

// Values of one column by the text of a key column; a column the select lacks gives Null.
QMap<QString, QVariant> keyedValues(const QString& alias, const QString& sql, const QString& key, const QString& column)
{
    // keyedValues reads every row of sql on the alias and maps the key's text to the column's
    // value; if two rows share a key, the later one wins, because QMap::insert replaces the
    // earlier value.
    Query q;
    q.setDatabaseName(alias);
    q.setSql(sql);
    QMap<QString, QVariant> values;
    for (q.open(); !q.eof(); q.next()) {
        const Field* c = q.findField(column);
        // If the select has no such column, c is null and every key maps to an invalid QVariant,
        // which the column check then treats as Null.
        values.insert(q.fieldByName(key).asString(), c ? c->value() : QVariant());
    }
    return values;
}

// One conversion of the sample runs once for the whole suite; each test reads its results through
// the static members, so no test may change the databases.
class WholeConversion : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The callback fills survivorsBefore, partnersBefore and triggersBefore from ProbeDB; the
        // tests compare these as the state the conversion started from.
        sample = std::make_unique<SampleConversion>([] {
            const Sql probe(QStringLiteral("ProbeDB"));
            for (const char* sql : kSurvivors)
                survivorsBefore.insert(QLatin1String(sql), probe.count(QLatin1String(sql)));
            partnersBefore = probe.count(QStringLiteral("select count(*) from PARTNER"));
            triggersBefore = afterTriggerStates(probe);
        });
        // If the run was not produced, the suite set-up stops here and run stays null.
        ASSERT_TRUE(sample->run);
        run = sample->run.get();
        // The trigger states after the run are read once, through a new ProbeDB connection.
        triggersAfter = afterTriggerStates(Sql(QStringLiteral("ProbeDB")));
    }

    static void TearDownTestSuite()
    {
        // run points into sample's run, so it is cleared before sample is destroyed.
        run = nullptr;
        sample.reset();
    }

    // Each call opens a new Sql handle on the alias; dest() reads the converted database and
    // source() reads the old tables.
    static Sql dest() { return Sql(QStringLiteral("ProbeDB")); }
    static Sql source() { return Sql(QStringLiteral("SourceDB")); }

    // Rows the steps leave in place: system partners, patients, documents and card groups.
    static constexpr const char* kSurvivors[] = {
        "select count(*) from PARTNER where ID_PARTNER<0",
        "select count(*) from PACIENT where ID_PACIENT<=-1",
        "select count(*) from DOKLAD where ID_DOKLAD<=-1",
        "select count(*) from VARIANTA where ID_VARIANTA<=0",
    };

    // sample owns the run; run only refers to it.
    static inline std::unique_ptr<SampleConversion> sample;
    static inline ConversionRun* run = nullptr;
    // The count from each kSurvivors query, keyed by the query text itself.
    static inline QMap<QString, qint64> survivorsBefore;
    static inline qint64 partnersBefore = 0;
    static inline QMap<QString, bool> triggersBefore, triggersAfter;
};

TEST_F(WholeConversion, RunsEveryStepInOrderWithoutAQuestion)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    // The sample database starts with eight PARTNER rows.
    EXPECT_EQ(partnersBefore, 8);
    // No question; one box from the patient step, for the birth date no reader can read.
    QStringList boxes;
    for (const MessageRequest& r : run->shown) {
        // A box with a Yes button would be a question; the run must ask none.
        EXPECT_FALSE(r.buttons & QMessageBox::Yes) << r.text.toStdString();
        boxes << r.text;
    }
    // The list holds exactly one box, and its whole text is the column name.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("DATUM_NAROZENI")});

    // The expected captions are one opening caption, then for each step in ConversionSteps() order
    // the same caption again when the step has preDeletes, followed by the step's own caption, and
    // last the finishing caption.
    QStringList expected{QStringLiteral("Připravuji data...")};
    for (const TConversionStep& step : ConversionSteps()) {
        if (!step.preDeletes.empty())
            expected << QStringLiteral("Připravuji data...");
        expected << step.Caption();
    }
    expected << QStringLiteral("Dokončení importu");
    EXPECT_EQ(run->captions, expected);
}

TEST_F(WholeConversion, EveryRowSelectedIsStoredOrLoggedAsFailed)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    qint64 selectedInAll = 0;
    for (const TConversionStep& step : ConversionSteps()) {
        // Rows the step's source select returns in the old tables.
        const qint64 selected = source().rowsOf(step.SourceSql());
        // The rows added to the step's destination, from the counts the run took before and after
        // that step number.
        const qint64 stored = run->after.value(step.number) - run->before.value(step.number);
        // Rows logged for this destination as save errors or as skipped.
        const qint64 failed = run->logLines(kSaveError, step.Destination()) + run->logLines(kSkipped, step.Destination());
        // Each selected row is either stored or logged once; a row that was lost or counted twice
        // breaks the equality.
        EXPECT_EQ(selected, stored + failed) << "step " << step.number << " " << step.operation;
        selectedInAll += selected;
    }
    // The total keeps the check from passing on nearly empty sources.
    EXPECT_GT(selectedInAll, 1000);
}

TEST_F(WholeConversion, CountersAgreeWithTheLog)
{
    // Counts the run's log lines that start with the given label.
    const auto lines = [](const QString& label) {
        return int(std::count_if(run->log.begin(), run->log.end(), [&](const QString& l) { return l.startsWith(label); }));
    };
    // There are no initialisation errors at all; the remaining counters only have to agree with
    // the log, whatever their size.
    EXPECT_EQ(run->initErrors, 0);
    EXPECT_EQ(lines(QStringLiteral("Chyba inicializace : ")), run->initErrors);
    EXPECT_EQ(lines(kSkipped), run->skipped);
    EXPECT_EQ(lines(QStringLiteral("Chyba konverze    : ")), run->conversionErrors);
    EXPECT_EQ(lines(kSaveError), run->saveErrors);
    EXPECT_EQ(lines(QStringLiteral("Ostatní : ")), run->otherErrors);
}

TEST_F(WholeConversion, ADateNoReaderCanReadLeavesItsPlaceInTheLoggedRowEmpty)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    // The recipe of the daily record with the bad date: ID_PACIENT, ID_DENNI_ZAZNAM, DATUM, ...
    const QString prefix = QStringLiteral("Chyba konverze    : PACIENT_RECEPT-DATUM, ");
    QStringList lines;
    for (const QString& line : run->log)
        if (line.startsWith(prefix))
            lines << line.mid(prefix.size());
    ASSERT_EQ(lines.size(), 1);
    // The unreadable date text does not reach the log.
    EXPECT_FALSE(lines[0].contains(QLatin1String(sampledata::oldrows::kBadDate))) << lines[0].toStdString();
    // The values are split on " | "; by the row's column order, index 1 is ID_DENNI_ZAZNAM and
    // index 2 is DATUM.
    const QStringList values = lines[0].split(QStringLiteral(" | "));
    // At least four values, so indexes 1 and 2 exist.
    ASSERT_GT(values.size(), 3);
    EXPECT_EQ(values[1], QString::number(sampledata::oldrows::kDailyRecordBadDate));
    // The DATUM place is empty, not the raw text.
    EXPECT_EQ(values[2], QString());
}

// What a destination column holds for each source row its step selects: the source value
// (texts trimmed unless told otherwise), or the step's default where the source has none
// (Null or an empty text).
struct ColumnCase {
    // The step's operation name, as FindConversionStep takes it.
    const char* operation;
    // Key column of the destination table; its text pairs a destination row with its source row.
    const char* destKey;
    // Key column of the source; it can differ in name from destKey, as ID does for ID_LABHODN.
    const char* sourceKey;
    const char* destColumn;
    const char* sourceColumn;   // may be missing in the source: then the default alone
    // The value expected when the source value is Null or an empty text after trimming; an empty
    // QVariant expects Null.
    QVariant fallback;
    // When false, source texts are compared untrimmed; the entry for CIS_ZNAMKY uses this, so "
    // CZ-12" must stay as the source has it.
    bool trimmed = true;
    // Used for SOUBOR and GRAPHIC, which the step's own select does not return.
    const char* sourceSql = nullptr;   // another select than the step's, for columns it leaves out
};

// Each entry is checked for every source row that reached the destination; for example
// ConvertPohlavi's SAMEC expects the trimmed source text, or "A" where the source has Null or
// blanks.
const ColumnCase kColumnCases[] = {
    {"ConvertCenik", "ID_CENIK", "ID_CENIK", "JEDNA_PRODEJNI_CENA", "JEDNA_PRODEJNI_CENA", QStringLiteral("N")},
    {"ConvertCesta", "ID_CESTA", "ID_CESTA", "ID_ZARIZENI", "ID_ZARIZENI", 0},
    {"ConvertFraze", "ID_FRAZE", "ID_FRAZE", "ZALOZENI_ZAZNAMU", "ZALOZENI_ZAZNAMU", QDate::currentDate()},
    {"ConvertFraze", "ID_FRAZE", "ID_FRAZE", "ID_ZALOZIL", "ID_ZALOZIL", -1},
    {"ConvertPohlavi", "ID_POHLAVI", "ID_POHLAVI", "KASTRAT", "KASTRAT", QStringLiteral("N")},
    {"ConvertPohlavi", "ID_POHLAVI", "ID_POHLAVI", "SAMEC", "SAMEC", QStringLiteral("A")},
    {"ConvertLabhodn", "ID_LABHODN", "ID", "ZKRATKA", "Zkr", {}},
    {"ConvertLabhodn", "ID_LABHODN", "ID", "HODNOCENI", "Hodn", {}},
    {"ConvertSoubor", "ID_SOUBOR", "ID_SOUBOR", "SOUBOR", "SOUBOR", {}, true, "select * from soubor"},
    {"ConvertSoubor", "ID_SOUBOR", "ID_SOUBOR", "GRAPHIC", "GRAPHIC", {}, true, "select * from soubor"},
    {"ConvertSoubor", "ID_SOUBOR", "ID_SOUBOR", "POPIS", "POPIS", {}},
    {"ConvertUmisteni", "ID_UMISTENI", "ID_UMISTENI", "TYP", "TYP", 1},
    {"ConvertVarianta", "ID_VARIANTA", "ID_VARIANTA", "USE_SKLAD", "USE_SKLAD", QStringLiteral("N")},
    {"ConvertVarianta", "ID_VARIANTA", "ID_VARIANTA", "PRAHOVA_HODNOTA_NULOVANI", "PRAHOVA_HODNOTA_NULOVANI", 1000},
    {"ConvertVariantaCenik", "ID_VARIANTA_CENIK", "ID_VARIANTA_CENIK", "ID_ZPUSOB_OCENENI", "ID_ZPUSOB_OCENENI", 1},
    {"ConvertVariantaSklad", "ID_VARIANTA_SKLAD", "ID_VARIANTA_SKLAD", "SKLAD", "SKLAD", {}},
    {"ConvertLabmkat", "ID_LABMKAT", "ID_LABMKAT", "VEKOD", "VEKOD", 0},
    {"ConvertLabsd", "ID_LABSD", "ID", "ID_LABSH", "IDSH", {}},
    {"ConvertPartner", "ID_PARTNER", "ID_PARTNER", "KOEFICIENT_L", "KOEFICIENT_L", 1},
    {"ConvertPartner", "ID_PARTNER", "ID_PARTNER", "AKTIVNI", "AKTIVNI", QStringLiteral("A")},
    {"ConvertPartnerZaloha", "ID_PARTNER_ZALOHA", "ID_PARTNER_ZALOHA", "FORMA_UHRADY", "FORMA_UHRADY", QStringLiteral("HOT")},
    {"ConvertPacient", "ID_PACIENT", "ID_PACIENT", "CIS_ZNAMKY", "CIS_ZNAMKY", QStringLiteral(""), false},
    {"ConvertPacient", "ID_PACIENT", "ID_PACIENT", "JMENO", "JMENO", {}},
    {"ConvertPacient", "ID_PACIENT", "ID_PACIENT", "REGISTROVANO", "REGISTROVANO", QStringLiteral("N")},
    {"ConvertPripad", "ID_PRIPAD", "ID_PRIPAD", "HOSPITALIZACE", "HOSPITALIZACE", QStringLiteral("N")},
    {"ConvertLabvh", "ID_LABVH", "ID", "ID_PACIENT", "IDPacient", {}},
    {"ConvertLabvh", "ID_LABVH", "ID", "HODNOCENI", "Hodn", 0},
    {"ConvertLabvh", "ID_LABVH", "ID", "CISLO_LAB", "CisloLab", {}},
    {"ConvertLabvd", "ID_LABVD", "ID", "VYSLEDEK", "Vysl", {}},
    {"ConvertLabvd", "ID_LABVD", "ID", "JEDNOTKA", "Jedn", {}},
    {"ConvertDoklad", "ID_DOKLAD", "ID_DOKLAD", "ID_PARTNER", "ID_PARTNER", -1},
    {"ConvertDoklad", "ID_DOKLAD", "ID_DOKLAD", "DATUM_PLNENI", "DATUM_PLNENI", {}},
    {"ConvertDokladArchiv", "ID_DOKLAD_ARCHIV", "ID_DOKLAD_ARCHIV", "ID_CENIK", "ID_CENIK", -1},
    {"ConvertDokladArchiv", "ID_DOKLAD_ARCHIV", "ID_DOKLAD_ARCHIV", "ID_ODDELENI_ARCHIV", "ID_ODDELENI_ARCHIV", 0},
    {"ConvertDenniZaznam", "ID_DENNI_ZAZNAM", "ID_DENNI_ZAZNAM", "CAS", "CAS", {}},
    {"ConvertDenniZaznamHodnota", "ID_DENNI_ZAZNAM_HODNOTA", "ID_DENNI_ZAZNAM_HODNOTA", "PORADOVE_CISLO", "PORADOVE_CISLO", 1},
    {"ConvertDokladPolozkaFA", "ID_DOKLAD_POLOZKA", "ID_DOKLAD_POLOZKA", "ID_VARIANTA", "ID_VARIANTA", -1},
    {"ConvertDokladPolozkaSK", "ID_DOKLAD_POLOZKA", "ID_DOKLAD_POLOZKA", "CENA_NALEZENA", "CENA_NALEZENA", QStringLiteral("A")},
    {"ConvertDokladPolozkaUM", "ID_DOKLAD_POLOZKA", "ID_DOKLAD_POLOZKA", "ZNAMENKO", "ZNAMENKO", 1},
    {"ConvertFronta", "ID_FRONTA", "ID_FRONTA", "ID_TYP", "ID_TYP", 1},
    {"ConvertObjPacienta", "ID_OBJ_PACIENTA", "ID_OBJ_PACIENTA", "VYRIZENO", "VYRIZENO", QStringLiteral("N")},
    {"ConvertVakcinaceOdcerveni", "ID_VAKCINACE_ODCERVENI", "ID_VAKCINACE_ODCERVENI", "ID_VARIANTA", "ID_VARIANTA", -1},
    {"ConvertZprava", "ID_ZPRAVA", "ID_ZPRAVA", "DATUM_ZPRAVY", "DATUM", {}},
    {"ConvertZprava", "ID_ZPRAVA", "ID_ZPRAVA", "TYP", "TYP", 1},
    {"ConvertPremisteniZvirete", "ID_PREMISTENI_ZVIRETE", "ID_PREMISTENI_ZVIRETE", "UCEL_PREMISTENI", "UCEL_PREMISTENI", 0},
};

TEST_F(WholeConversion, ColumnsHoldTheSourceValuesOrTheDefaults)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    for (const ColumnCase& c : kColumnCases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.destColumn);
        // A name with no step fails this entry only; the loop goes on with the next case.
        const TConversionStep* step = FindConversionStep(QLatin1String(c.operation));
        ASSERT_NE(step, nullptr);
        const QString sql = c.sourceSql ? QLatin1String(c.sourceSql) : step->SourceSql();
        // Both maps are keyed by key text, so source and destination rows pair up even when their
        // key columns have different names.
        const auto sourceValues = keyedValues(QStringLiteral("SourceDB"), sql, QLatin1String(c.sourceKey), QLatin1String(c.sourceColumn));
        const auto destValues = keyedValues(QStringLiteral("ProbeDB"), QStringLiteral("select * from ") + step->Destination(),
                                            QLatin1String(c.destKey), QLatin1String(c.destColumn));
        // An empty source map would make the entry prove nothing.
        ASSERT_FALSE(sourceValues.isEmpty());
        int checked = 0;
        for (auto [key, value] : sourceValues.asKeyValueRange()) {
            // Only rows found in the destination are compared.
            if (!destValues.contains(key))
                continue;   // a row that failed to store (counted by the conservation test)
            QVariant expected = value;
            // Only texts are trimmed; dates and numbers are compared as read.
            if (c.trimmed && expected.typeId() == QMetaType::QString)
                expected = expected.toString().trimmed();
            // Null, and an empty text, which a text column stores as Null.
            if (!expected.isValid() || expected.isNull()
                || (expected.typeId() == QMetaType::QString && expected.toString().isEmpty()))
                expected = c.fallback;
            const QVariant stored = destValues.value(key);
            // Both sides go through storedText with the same stored value as the second argument,
            // so the comparison is of text and not of QVariant types.
            EXPECT_EQ(storedText(stored, stored), storedText(expected, stored)) << "key " << key.toStdString();
            ++checked;
        }
        // At least one row of the case must reach the comparison.
        EXPECT_GT(checked, 0);
    }
}

TEST_F(WholeConversion, FiltersAndJoinsDecideWhichRowsArrive)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    // Every kSurvivors count is the same as before the run, so the steps left those rows alone.
    for (auto [sql, count] : survivorsBefore.asKeyValueRange())
        EXPECT_EQ(dest().count(sql), count) << sql.toStdString();
    // Only rows past the limits were copied.
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from PARTNER where ID_PARTNER>=0")),
              source().rowsOf(QStringLiteral("select * from partner where id_partner>=0")));
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from VARIANTA where ID_VARIANTA>0")),
              source().rowsOf(QStringLiteral("select * from varianta where id_varianta>0")));
    // Stock levels of a store that does not exist stay behind.
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from VARIANTA_SKLAD where ID_SKLAD=%1")
                               .arg(sampledata::oldrows::kMissingStore)),
              0);
    // The source does have stock rows for that store, so the zero above comes from the filter and
    // not from missing data.
    EXPECT_GT(source().rowsOf(QStringLiteral("select * from varianta_sklad where id_sklad=%1")
                                  .arg(sampledata::oldrows::kMissingStore)),
              0);
    // No LABMKAT row arrives with a Null NORMDOL.
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from LABMKAT where NORMDOL is null")), 0);

    // Recipes take the patient and the date of their daily record.
    const auto patients = keyedValues(QStringLiteral("SourceDB"), QStringLiteral("select * from denni_zaznam"),
                                      QStringLiteral("ID_DENNI_ZAZNAM"), QStringLiteral("ID_PACIENT"));
    const auto dates = keyedValues(QStringLiteral("SourceDB"), QStringLiteral("select * from denni_zaznam"),
                                   QStringLiteral("ID_DENNI_ZAZNAM"), QStringLiteral("DATUM"));
    const auto recipes = dest().rows(QStringLiteral("select ID_DENNI_ZAZNAM, ID_PACIENT, DATUM from PACIENT_RECEPT"));
    ASSERT_FALSE(recipes.isEmpty());
    for (const QVariantList& r : recipes) {
        // Keys are compared as text, the same form keyedValues uses for its keys.
        const QString key = variantToText(r[0]);
        // Every recipe points at a daily record of the source and carries that record's patient.
        ASSERT_TRUE(patients.contains(key)) << key.toStdString();
        EXPECT_EQ(variantToText(r[1]), variantToText(patients.value(key)));
        const QVariant date = dates.value(key);
        // A source date of type QDate is copied; any other value, such as the unreadable one,
        // leaves DATUM Null.
        if (date.typeId() == QMetaType::QDate)
            EXPECT_EQ(r[2].toDate(), date.toDate());
        else
            EXPECT_FALSE(r[2].isValid()) << "an unreadable date stays empty";
    }
}

TEST_F(WholeConversion, FinishingSqlSetsGeneratorsAndCleansUp)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    // The finishing SQL leaves ZURNAL and DENNI_ZAZNAM_RECEPT empty.
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from ZURNAL")), 0);
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from DENNI_ZAZNAM_RECEPT")), 0);

    struct Generator {
        const char* name;
        const char* top;   // the highest number it must continue from
        // When top reads 0, the generator is expected at 1 instead of 0; for example, an empty
        // PACIENT expects GEN_PACIENT at 1, while an empty UZIVATEL_NEW expects GEN_UZIVATEL at 0.
        bool emptyGivesOne;
    };
    const Generator generators[] = {
        {"GEN_PACIENT", "select max(ID_PACIENT) from PACIENT", true},
        {"GEN_PARTNER", "select max(ID_PARTNER) from PARTNER", true},
        {"GEN_DOKLAD", "select max(ID_DOKLAD) from DOKLAD", true},
        {"GEN_SOUBOR", "select max(ID_SOUBOR) from SOUBOR", true},
        {"GEN_ZURNAL", "select max(ID_ZURNAL) from ZURNAL", true},
        {"GEN_UZIVATEL", "select max(ID_UZIVATEL) from UZIVATEL_NEW", false},
        {"GEN_DOKLAD_POLOZKA",
         "select max(M) from (select max(ID_DOKLAD_POLOZKA) M from DOKLAD_POLOZKA_FA union all "
         "select max(ID_DOKLAD_POLOZKA) from DOKLAD_POLOZKA_PD union all select max(ID_DOKLAD_POLOZKA) from "
         "DOKLAD_POLOZKA_SK union all select max(ID_DOKLAD_POLOZKA) from DOKLAD_POLOZKA_UM)",
         false},
    };
    for (const Generator& g : generators) {
        qint64 top = dest().count(QLatin1String(g.top));
        if (top == 0 && g.emptyGivesOne)
            top = 1;
        // gen_id with step 0 reads the current value without advancing it.
        EXPECT_EQ(dest().count(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(QLatin1String(g.name))), top)
            << g.name;
    }

    // Every CISELNIK row of these four datasets is left with AKTIVNI 'N'.
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from CISELNIK where AKTIVNI<>'N' and DATASET in "
                                          "('TblVlastniFirma', 'TblBankovniUcet', 'TblOrgJednotka', 'TblUzivatel')")),
              0);
    // ORD_DOBA and OBJ_PACIENTA rows all have the three organisation IDs set.
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from ORD_DOBA where ID_ZARIZENI is null or ID_ODDELENI "
                                          "is null or ID_PRACOVISTE is null")),
              0);
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from OBJ_PACIENTA where ID_ZARIZENI is null or "
                                          "ID_ODDELENI is null or ID_PRACOVISTE is null")),
              0);
    // The NAPLN_PREHLED_DOKUMENTACE procedure is dropped by the end of the run.
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME='NAPLN_PREHLED_DOKUMENTACE'")), 0);
}

TEST_F(WholeConversion, FourNumberSeriesFollowTheConvertedOnes)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    // The heads are the last four rows of RADA.
    const auto heads = dest().rows(QStringLiteral(
        "select first 4 ID_RADA, ID_TYP_RADY, PERIODA, RADA_NAZEV, PLATNOST, DATUM_PLATNOSTI_OD from RADA order by ID_RADA desc"));
    ASSERT_EQ(heads.size(), 4);
    struct Head {
        int type;
        const char* perioda;
        const char* name;
        // Each item is "type/position/value"; the value is read as text, so "2/2//" has "/" as its
        // value.
        QStringList items;   // type/position/value
    };
    const Head expected[] = {
        {-14, "R", "Žádanka o odborné vyšetrení", {"1/3/000000", "2/2//", "3/1/07"}},
        {-13, "B", "Prodejka", {"1/3/000000", "2/2/A"}},
        {-11, "R", "Žádanka laboratoř", {"1/3/000000", "2/2//", "3/1/06"}},
        {-10, "R", "Žádanka RTG/SONO", {"1/3/000000", "2/2//", "3/1/06"}},
    };
    QMap<int, int> headOf;   // series type -> ID_RADA
    for (int i = 0; i < 4; ++i) {
        const QVariantList& h = heads[i];
        EXPECT_EQ(h[1].toInt(), expected[i].type);
        EXPECT_EQ(h[2].toString(), QLatin1String(expected[i].perioda));
        EXPECT_EQ(h[3].toString(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(h[4].toString(), QStringLiteral("A"));
        EXPECT_EQ(h[5].toDate(), QDate(1990, 1, 1));
        // Remembers each series type's ID_RADA for the request checks below.
        headOf[expected[i].type] = h[0].toInt();
        QStringList items;
        for (const QVariantList& r : dest().rows(QStringLiteral("select ID_TYP_HODNOTY, PORADOVE_CISLO, HODNOTA from "
                                                                 "RADA_POLOZKA where ID_RADA=%1 order by ID_RADA_POLOZKA")
                                                      .arg(h[0].toInt())))
            items << QStringLiteral("%1/%2/%3").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toString());
        EXPECT_EQ(items, expected[i].items) << expected[i].type;
    }
    // count returns the first value of the query, here TYP_ZADANKY's ID_RADA rather than a row
    // count.
    const auto requestSeries = [&](int request) {
        return dest().count(QStringLiteral("select ID_RADA from TYP_ZADANKY where ID_TYP_ZADANKY=%1").arg(request));
    };
    // Requests 1401 and 1402 use the -10 series, 1403 and 1404 the -11 series, and 1406 the -14
    // series.
    EXPECT_EQ(requestSeries(1401), headOf[-10]);
    EXPECT_EQ(requestSeries(1402), headOf[-10]);
    EXPECT_EQ(requestSeries(1403), headOf[-11]);
    EXPECT_EQ(requestSeries(1404), headOf[-11]);
    EXPECT_EQ(requestSeries(1406), headOf[-14]);
    EXPECT_EQ(dest().value(QStringLiteral("select TYP_RADY from TYP_RADY where ID_TYP_RADY=-14")).toString(),
              QStringLiteral("OV"));
}

TEST_F(WholeConversion, LaboratoryMethodsAreAdded)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    // 42 is the 34 keys of 20661..20694 plus the 8 keys of 20965..20972.
    EXPECT_EQ(dest().count(QStringLiteral("select count(*) from LABMET where (KLIC between 20661 and 20694) or "
                                          "(KLIC between 20965 and 20972)")),
              42);
    const auto full = dest().rows(QStringLiteral(
        "select TYP, KODSYST, KODKOMP, KODPROC, NAZEVNAL, KVANT, JEDNKONV, NEAKT, FILTR from LABMET where KLIC=20669"));
    ASSERT_EQ(full.size(), 1);
    EXPECT_EQ(full[0][0].toString(), QStringLiteral("N"));
    EXPECT_EQ(full[0][1].toString(), QStringLiteral("K"));
    EXPECT_EQ(full[0][2].toString(), QStringLiteral("MCHC"));
    // KODPROC and KVANT are Null for this method.
    EXPECT_FALSE(full[0][3].isValid());
    EXPECT_EQ(full[0][4].toString(), QStringLiteral("Stř.konc.hemat.v erytro."));
    EXPECT_FALSE(full[0][5].isValid());
    EXPECT_EQ(full[0][6].toString(), QStringLiteral("g/l"));
    EXPECT_EQ(full[0][7].toString(), QStringLiteral("F"));
    EXPECT_EQ(full[0][8].toString(), QStringLiteral("F"));
    // 20965 is from the second range; only three of its columns are checked.
    const auto shortForm = dest().rows(QStringLiteral("select KODSYST, NAZEVNAL, JEDNKONV from LABMET where KLIC=20965"));
    ASSERT_EQ(shortForm.size(), 1);
    EXPECT_EQ(shortForm[0][0].toString(), QStringLiteral("U"));
    EXPECT_EQ(shortForm[0][1].toString(), QStringLiteral("Ketolátky (přežvýkavci)"));
    EXPECT_EQ(shortForm[0][2].toString(), QStringLiteral("mmol/l"));
}

TEST_F(WholeConversion, DocumentationOverviewListsTheDocuments)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    struct Kind {
        int typ;
        const char* rows;   // the documents of that kind
    };
    // Each TYP's documents are the rows with a positive ID and a non-null date column; TYP 10 and
    // 12 use DATUM_ODBERU, TYP 11 uses DATUM_1, and TYP 14 counts every PACIENT_RECEPT row.
    const Kind kinds[] = {
        {1, "select count(*) from DENNI_ZAZNAM where ID_DENNI_ZAZNAM>0 and DATUM is not null"},
        {2, "select count(*) from HISTOLOGIE where ID_HISTOLOGIE>0 and DATUM is not null"},
        {3, "select count(*) from KOPROLOGIE where ID_KOPROLOGIE>0 and DATUM is not null"},
        {4, "select count(*) from LABVH where ID_LABVH>0 and DATUM is not null"},
        {5, "select count(*) from MIKROBIO where ID_MIKROBIO>0 and DATUM is not null"},
        {6, "select count(*) from OBRAZOVA_DOKUMENTACE where ID_OBRAZOVA_DOKUMENTACE>0 and DATUM is not null"},
        {7, "select count(*) from RENTGEN where ID_RENTGEN>0 and DATUM is not null"},
        {8, "select count(*) from SOUBOR where ID_SOUBOR>0 and DATUM is not null"},
        {9, "select count(*) from VAKCINACE_ODCERVENI where ID_VAKCINACE_ODCERVENI>0 and DATUM is not null"},
        {10, "select count(*) from VYSETRENI_HISTOLOGIE where ID_VYSETRENI_HISTOLOGIE>0 and DATUM_ODBERU is not null"},
        {11, "select count(*) from VYSETRENI_NA_VZTEKLINU where ID_VYSETRENI_NA_VZTEKLINU>0 and DATUM_1 is not null"},
        {12, "select count(*) from VYSETRENI_NOVOTVARU_MZ where ID_VYSETRENI_NOVOTVARU_MZ>0 and DATUM_ODBERU is not null"},
        {13, "select count(*) from ZADANKA where ID_ZADANKA>0 and DATUM is not null"},
        {14, "select count(*) from PACIENT_RECEPT"},
    };
    qint64 all = 0;
    for (const Kind& k : kinds) {
        const qint64 documents = dest().count(QLatin1String(k.rows));
        // Each kind has as many PREHLED_DOKUMENTACE rows as it has documents.
        EXPECT_EQ(dest().count(QStringLiteral("select count(*) from PREHLED_DOKUMENTACE where TYP=%1").arg(k.typ)), documents)
            << "TYP " << k.typ;
        all += documents;
    }
    // Keeps the loop from passing on an empty database.
    EXPECT_GT(all, 0);
    // A daily record's row carries its time, kind and user.
    EXPECT_EQ(dest().count(QStringLiteral(
                  "select count(*) from PREHLED_DOKUMENTACE P join DENNI_ZAZNAM D on D.ID_DENNI_ZAZNAM=P.ID_ZAZNAM "
                  "where P.TYP=1 and P.ST='I' and P.ID_PACIENT is not distinct from D.ID_PACIENT and P.CAS is not "
                  "distinct from D.CAS and P.SUBTYP is not distinct from D.TYP and P.ID_UZIVATEL is not distinct from "
                  "D.ID_ORG_JEDNOTKA")),
              dest().count(QStringLiteral("select count(*) from PREHLED_DOKUMENTACE where TYP=1")));
}

TEST_F(WholeConversion, TriggersAreOffDuringTheCopyAndAllOnAfterwards)
{
    ASSERT_TRUE(run->ok) << run->error.toStdString();
    // This trigger is off in the sample before the run, so the all-on check below also proves that
    // switching on covers triggers that were off at the start.
    ASSERT_FALSE(triggersBefore.value(QStringLiteral("TRG_PARTNER_ZURNAL_U")));   // off in the practice
    // During the copy there is the same set of triggers, and every one of them is off.
    ASSERT_EQ(run->triggersDuringCopy.keys(), triggersBefore.keys());
    for (auto [name, active] : run->triggersDuringCopy.asKeyValueRange())
        EXPECT_FALSE(active) << name.toStdString();
    // The run neither adds nor drops triggers, and after it every one is active.
    ASSERT_EQ(triggersAfter.keys(), triggersBefore.keys());
    for (auto [name, active] : triggersAfter.asKeyValueRange())
        EXPECT_TRUE(active) << name.toStdString();
}

} // namespace
