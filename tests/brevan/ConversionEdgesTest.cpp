// Runs that do not simply go through: the questions before a database that holds data, a
// second conversion, a source table missing at counting time, and a step that fails in the
// middle of the run.

#include "ConversionRun.h"
#include "brevan/KelvorToSQL.h"
#include "tools/sampledata/OldGeneration.h"

#include <QDir>
#include <QFileInfo>

using namespace brevantest;

namespace {

class ConversionEdges : public ConversionTest {
protected:
    void SetUp() override
    {
        ConversionTest::SetUp();
        sampleSource();   // made once, before the current directory matters
        ASSERT_TRUE(createKelvorDatabase(path(QStringLiteral("kelvor.fdb"))));
    }
    void TearDown() override
    {
        aliases.reset();
        ConversionTest::TearDown();
    }
    void useSource(const QString& sourceDir)
    {
        aliases = std::make_unique<Aliases>(sourceDir, path(QStringLiteral("kelvor.fdb")));
    }
    static Sql probe() { return Sql(QStringLiteral("ProbeDB")); }

    // Rows of every destination and the state of every after-trigger.
    QMap<QString, qint64> snapshot() const
    {
        QMap<QString, qint64> s;
        for (const TConversionStep& step : ConversionSteps())
            s.insert(step.Destination(), probe().count(QStringLiteral("select count(*) from ") + step.Destination()));
        for (const char* table : {"ZURNAL", "PREHLED_DOKUMENTACE", "TYP_RADY", "TYP_ZADANKY"})
            s.insert(QLatin1String(table), probe().count(QStringLiteral("select count(*) from ") + QLatin1String(table)));
        for (auto [name, active] : afterTriggerStates(probe()).asKeyValueRange())
            s.insert(QStringLiteral("trigger ") + name, active);
        return s;
    }

    std::unique_ptr<Aliases> aliases;
};

const QString kWarning = QStringLiteral("Převod dat byl již pravděpodobně proveden!\r"
                                        "Spuštěním převodu dat přijdete o záznamy pořízené v programu Kelvor.\r"
                                        "Opravdu chcete převod dat spustit?");
const QString kConfirmation = QStringLiteral("Opravdu chcete pokračovat v převodu dat?");

struct DeclineCase {
    const char* name;
    std::vector<QMessageBox::StandardButton> answers;
    size_t questions;
};

TEST_F(ConversionEdges, NinePartnersAskTwiceAndNoLeavesTheDatabaseAsItWas)
{
    useSource(sampleSource());
    probe().exec(QStringLiteral("insert into PARTNER (ID_PARTNER, PARTNER) values (100, 'NOVY')"));
    ASSERT_EQ(probe().count(QStringLiteral("select count(*) from PARTNER")), 9);
    const DeclineCase cases[] = {
        {"No to the warning", {QMessageBox::No}, 1},
        {"Yes, then No", {QMessageBox::Yes, QMessageBox::No}, 2},
    };
    for (const DeclineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = snapshot();
        const ConversionRun r = runConversion(*aliases, dir.path(), c.answers);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        ASSERT_EQ(r.shown.size(), c.questions);
        EXPECT_EQ(r.shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(r.shown[0].text, kWarning);
        EXPECT_EQ(r.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        if (c.questions > 1) {
            EXPECT_EQ(r.shown[1].icon, QMessageBox::Question);
            EXPECT_EQ(r.shown[1].text, kConfirmation);
            EXPECT_EQ(r.shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
        }
        EXPECT_EQ(r.captions, QStringList{QStringLiteral("Připravuji data...")});   // the counting only
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ConversionEdges, SecondConversionReplacesTheDataAfterTwoYes)
{
    useSource(sampleSource());
    const ConversionRun first = runConversion(*aliases, dir.path());
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    const auto afterFirst = snapshot();

    const ConversionRun second = runConversion(*aliases, dir.path(), {QMessageBox::Yes, QMessageBox::Yes});
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    QStringList questions;
    for (const MessageRequest& m : second.shown)
        if (m.buttons & QMessageBox::Yes)
            questions << m.text;
    EXPECT_EQ(questions, (QStringList{kWarning, kConfirmation}));

    // Everything is replaced, the recipes and the documentation overview too.
    EXPECT_EQ(snapshot(), afterFirst);
    EXPECT_EQ(second.saveErrors, first.saveErrors);
    EXPECT_EQ(second.conversionErrors, first.conversionErrors);
    // The request type 1406 exists already; it takes the series made again.
    EXPECT_EQ(probe().count(QStringLiteral("select ID_RADA from TYP_ZADANKY where ID_TYP_ZADANKY=1406")),
              probe().count(QStringLiteral("select max(ID_RADA) from RADA where ID_TYP_RADY=-14")));
}

// The documentation overview of recipes: a new database holds recipes of the system patient
// -1 outside any daily record, one without an overview row and one with its own (its daily
// record left empty), and an overview row of another kind that no conversion makes. A first
// conversion gives every recipe its row; a second one keeps the system rows as they are, once.
TEST_F(ConversionEdges, EveryRecipeHasItsOverviewRowAndTheSystemRowsStayOnce)
{
    useSource(sampleSource());
    for (const char* sql :
         {"insert into PACIENT_RECEPT (ID_PACIENT_RECEPT, ID_PACIENT, ID_DENNI_ZAZNAM, DATUM, RECEPT, ST, PORADOVE_CISLO, ID_MODIFIKOVAL, "
          "ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE) values (5, -1, -1, '2020-01-02', 'Rp. vzor receptu', 'E', 1, -1, 1, 1, 1)",
          "insert into PACIENT_RECEPT (ID_PACIENT_RECEPT, ID_PACIENT, ID_DENNI_ZAZNAM, DATUM, RECEPT, ST, PORADOVE_CISLO) "
          "values (6, -1, null, '2020-01-03', 'Rp. druhý vzor', 'E', 2)",
          "insert into PREHLED_DOKUMENTACE (ID_PREHLED_DOKUMENTACE, ID_PACIENT, ID_ZAZNAM, DATUM, TYP, ST) "
          "values (3, -1, null, '2020-01-03', 14, 'E')",
          "insert into PREHLED_DOKUMENTACE (ID_PREHLED_DOKUMENTACE, ID_PACIENT, ID_ZAZNAM, DATUM, TYP, ST) "
          "values (4, -1, -1, '2020-01-04', 8, 'E')",
          "set generator GEN_PACIENT_RECEPT to 6", "set generator GEN_PREHLED_DOKUMENTACE to 4"})
        probe().exec(QString::fromUtf8(sql));

    const auto text = [](const QList<QVariantList>& rows) {
        QStringList found;
        for (const QVariantList& r : rows) {
            QStringList values;
            for (const QVariant& v : r)
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            found << values.join(QLatin1Char('|'));
        }
        return found;
    };
    const auto systemRows = [&] {
        return text(probe().rows(QStringLiteral("select ID_PREHLED_DOKUMENTACE, ID_ZAZNAM, DATUM, TYP, ST, ID_UZIVATEL, ID_ZARIZENI, ID_ODDELENI, "
                                                "ID_PRACOVISTE from PREHLED_DOKUMENTACE where ID_PACIENT=-1 and (ID_ZAZNAM<=0 or ID_ZAZNAM is null) "
                                                "order by TYP, DATUM")));
    };
    // Recipes whose overview rows (of kind 14, by patient and daily record) are not as many
    // as the recipes of that patient and daily record.
    const QString unmatched = QStringLiteral(
        "select count(*) from PACIENT_RECEPT R where (select count(*) from PACIENT_RECEPT R2 where R2.ID_PACIENT is not distinct from "
        "R.ID_PACIENT and R2.ID_DENNI_ZAZNAM is not distinct from R.ID_DENNI_ZAZNAM) <> (select count(*) from PREHLED_DOKUMENTACE P "
        "where P.TYP=14 and P.ID_PACIENT is not distinct from R.ID_PACIENT and P.ID_ZAZNAM is not distinct from R.ID_DENNI_ZAZNAM)");
    const QString recipes = QStringLiteral("select count(*) from PACIENT_RECEPT");
    const QString recipeRows = QStringLiteral("select count(*) from PREHLED_DOKUMENTACE where TYP=14");

    const ConversionRun first = runConversion(*aliases, dir.path());
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    ASSERT_GT(probe().count(QStringLiteral("select count(*) from PACIENT_RECEPT where ID_PACIENT>-1")), 0);
    EXPECT_EQ(probe().count(unmatched), 0);
    EXPECT_EQ(probe().count(recipeRows), probe().count(recipes));
    // The recipe without a row got one as the conversion writes it; the other two stay.
    const QStringList systemAfterFirst = systemRows();
    ASSERT_EQ(systemAfterFirst.size(), 3) << systemAfterFirst.join(u' ').toStdString();
    EXPECT_EQ(systemAfterFirst.mid(0, 1), QStringList{QStringLiteral("4|-1|2020-01-04|8|E|<null>|<null>|<null>|<null>")});
    EXPECT_TRUE(systemAfterFirst[1].endsWith(QStringLiteral("|-1|2020-01-02|14|I|-1|1|1|1"))) << systemAfterFirst[1].toStdString();
    EXPECT_EQ(systemAfterFirst[2], QStringLiteral("3|<null>|2020-01-03|14|E|<null>|<null>|<null>|<null>"));

    const ConversionRun second = runConversion(*aliases, dir.path(), {QMessageBox::Yes, QMessageBox::Yes});
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(probe().count(unmatched), 0);
    EXPECT_EQ(probe().count(recipeRows), probe().count(recipes));
    EXPECT_EQ(systemRows(), systemAfterFirst);
}

TEST_F(ConversionEdges, MissingSourceTableStopsTheCountingBeforeAnythingChanges)
{
    // A copy of the sample directory without uzivatel, which no step copies but the counting reads.
    const QString source = path(QStringLiteral("old"));
    ASSERT_TRUE(QDir().mkpath(source));
    for (const QFileInfo& f : QDir(sampleSource()).entryInfoList(QDir::Files)) {
        if (f.baseName().compare(QLatin1String("uzivatel"), Qt::CaseInsensitive) != 0) {
            ASSERT_TRUE(QFile::copy(f.filePath(), QDir(source).filePath(f.fileName())));
        }
    }
    useSource(source);
    const auto before = snapshot();

    const ConversionRun r = runConversion(*aliases, dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("uzivatel"), Qt::CaseInsensitive)) << r.error.toStdString();
    EXPECT_TRUE(r.shown.empty());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ConversionEdges, SourceWithReadableDatesRunsWithoutAMessage)
{
    // The sample with its system rows and other awkward rows, but every date as a practice
    // enters it: no box, and every patient's birth date arrives (patient 0 has none).
    sampledata::OldGenerationOptions options;
    options.unreadableDates = false;
    const QString source = path(QStringLiteral("readable"));
    sampledata::OldGeneration(options).write(source);
    useSource(source);

    const ConversionRun r = runConversion(*aliases, dir.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList boxes;
    for (const MessageRequest& m : r.shown)
        boxes << m.text;
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(r.conversionErrors, 0);
    EXPECT_EQ(probe().count(QStringLiteral("select count(*) from PACIENT where ID_PACIENT>0 and DATUM_NAROZENI is null")), 0);
    EXPECT_EQ(probe().count(QStringLiteral("select count(*) from PACIENT where ID_PACIENT=0")), 1);
}

TEST_F(ConversionEdges, StepFailingInTheMiddleLeavesEveryTriggerOn)
{
    useSource(sampleSource());
    probe().exec(QStringLiteral("drop table RTG_PROJEKCE"));   // step 40 cannot open its destination
    const auto partners = probe().count(QStringLiteral("select count(*) from PARTNER"));

    const ConversionRun r = runConversion(*aliases, dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.captions.last(), QStringLiteral("Projekce RTG snímků"));
    EXPECT_EQ(r.initErrors, 1);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Chyba inicializace : RTG_PROJEKCE")));
    EXPECT_EQ(probe().count(QStringLiteral("select count(*) from PARTNER")), partners);   // step 43 never ran
    ASSERT_FALSE(r.triggersDuringCopy.isEmpty());
    for (auto [name, active] : afterTriggerStates(probe()).asKeyValueRange())
        EXPECT_TRUE(active) << name.toStdString();
    for (const MessageRequest& m : r.shown)
        EXPECT_NE(m.icon, QMessageBox::Critical) << m.text.toStdString();
}

} // namespace
