// The job's pieces on a fresh Kelvor database: trigger switching, one step on a small
// source table, and finding a step by its operation's name.

#include "BrevanFixture.h"
#include "brevan/KelvorToSQL.h"
#include "platform/Exception.h"
#include "support/TestSupport.h"

#include <QDir>

using namespace brevantest;

namespace {

// Each test gets its own new Kelvor database file and an empty "old" folder; the Aliases come
// later, on the first call to aliases(), so a test can write its source tables into "old" before
// the aliases open them.
class JobPieces : public ConversionTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because dir and path() come from it; a failed ASSERT here
        // ends SetUp, and gtest then skips the test body.
        ConversionTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("old")));
        ASSERT_TRUE(createKelvorDatabase(path(QStringLiteral("kelvor.fdb"))));
    }
    // The aliases, made once the source folder holds its tables.
    Aliases& aliases()
    {
        // Made on the first call only, so later calls in the same test return the same object and
        // its connections.
        if (!aliases_)
            aliases_ = std::make_unique<Aliases>(path(QStringLiteral("old")), path(QStringLiteral("kelvor.fdb")));
        return *aliases_;
    }
    void TearDown() override
    {
        // The aliases are dropped before the base tear-down, which reverses the order of SetUp and
        // aliases().
        aliases_.reset();
        ConversionTest::TearDown();
    }
    std::unique_ptr<Aliases> aliases_;
};

TEST_F(JobPieces, TriggerSwitchCoversEveryAfterTriggerWhateverItsName)
{
    Aliases& a = aliases();
    // The checks read through the ProbeDB connection, not through the job's destination, so they
    // see the trigger states the job left behind.
    const Sql probe(QStringLiteral("ProbeDB"));
    // A name only a quoted identifier can give, and an inactive trigger of the practice.
    probe.exec(QStringLiteral("create trigger \"trg atribut\" for ATRIBUT active after insert position 5 as begin end"));
    // The states are read after the quoted-name trigger exists, so before counts it with the
    // others.
    const QMap<QString, bool> before = afterTriggerStates(probe);
    ASSERT_TRUE(before.contains(QStringLiteral("trg atribut")));
    // This passes when the trigger is inactive, and also when it is missing, because QMap::value
    // gives false for an absent key.
    ASSERT_FALSE(before.value(QStringLiteral("TRG_PARTNER_ZURNAL_U")));

    Answers answers;
    TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
    job.DestDatabase = &a.dest;
    job.SwitchTriggers(false);
    // TriggerNames holds every after-trigger: the ones that were active and the one that was
    // already off.
    EXPECT_EQ(job.TriggerNames.size(), before.size());
    for (auto [name, active] : afterTriggerStates(probe).asKeyValueRange())
        EXPECT_FALSE(active) << name.toStdString();

    // Switching on makes every trigger active, including TRG_PARTNER_ZURNAL_U, which was off
    // before the job ran.
    job.SwitchTriggers(true);
    for (auto [name, active] : afterTriggerStates(probe).asKeyValueRange())
        EXPECT_TRUE(active) << name.toStdString();
    // Answers records each message box; an empty list means neither call showed one.
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(JobPieces, FailingAlterTriggerShowsOneBoxAndLeavesTheRestAlone)
{
    const QString file = path(QStringLiteral("kelvor.fdb"));
    // A user who owns one table with an after-trigger and may alter nothing else.
    {
        Aliases& a = aliases();
        // The grant goes through the SYSDBA probe; the probe is then reopened as CONVERTER so that
        // it owns AAA_OWN and its trigger, and is set back to SYSDBA so that the later probes can
        // see every trigger.
        Sql(QStringLiteral("ProbeDB")).exec(QStringLiteral("grant create table to CONVERTER"));
        a.probe.close();
        a.probe.setParamValue(QStringLiteral("USER NAME"), QStringLiteral("CONVERTER"));
        const Sql own(QStringLiteral("ProbeDB"));
        own.exec(QStringLiteral("create table AAA_OWN (ID integer)"));
        own.exec(QStringLiteral("create trigger TRG_AAA_OWN_I for AAA_OWN active after insert as begin end"));
        a.probe.close();
        a.probe.setParamValue(QStringLiteral("USER NAME"), QStringLiteral("SYSDBA"));
        // The job's destination connects as CONVERTER, so it can alter only its own trigger.
        a.dest.setParamValue(QStringLiteral("USER NAME"), QStringLiteral("CONVERTER"));
    }
    const Sql probe(QStringLiteral("ProbeDB"));
    const QMap<QString, bool> before = afterTriggerStates(probe);

    Answers answers;
    TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
    job.DestDatabase = &aliases().dest;
    job.SwitchTriggers(false);   // the run would go on: nothing is raised

    // The list is sorted: the user's own trigger first, then one it may not alter.
    ASSERT_GE(job.TriggerNames.size(), 2);
    // The sorted order puts the own trigger first, so it is switched off before the first refusal.
    ASSERT_EQ(job.TriggerNames[0], QStringLiteral("TRG_AAA_OWN_I"));
    const QString refused = job.TriggerNames[1];
    // There is exactly one box: after the first refused alter no further trigger is touched, so no
    // other failure arises.
    ASSERT_EQ(answers.shown.size(), 1u);
    const MessageRequest& box = answers.shown[0];
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\ralter trigger ") + refused + QStringLiteral(" inactive")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("no permission"))) << box.text.toStdString();

    // The only change from before is the own trigger, now off; the refused trigger and the ones
    // after it keep their states.
    QMap<QString, bool> expected = before;
    expected[QStringLiteral("TRG_AAA_OWN_I")] = false;
    EXPECT_EQ(afterTriggerStates(probe), expected);

    job.SwitchTriggers(true);
    // Switching on shows one more box, for a refused trigger again, and turns only TRG_AAA_OWN_I
    // back on, so the states match before exactly.
    EXPECT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(afterTriggerStates(probe), before);
}

TEST_F(JobPieces, PatientStepKeepsTagBlanksAndReportsAMissingColumnOnce)
{
    // Three patients, one a system row; the old table lacks every date column of PACIENT.
    ASSERT_TRUE(testsupport::writeDbf(path(QStringLiteral("old/pacient.dbf")),
                                      QStringLiteral("ID_PACIENT N(10,0); JMENO C(20); CIS_ZNAMKY C(12)"),
                                      QStringLiteral("[(1, '  Rex ', 'CZ-12'), (2, 'Micka', None), (-1, 'System', 'X')]")));
    // The writer left-aligns texts: give the tag its leading blank in the file itself.
    QByteArray file = testsupport::readFile(path(QStringLiteral("old/pacient.dbf")));
    // The replacement has the same length as the text it replaces, so the record layout of the
    // file stays as written; the count check makes sure only the tag field changes.
    ASSERT_EQ(file.count("CZ-12 "), 1);
    file.replace("CZ-12 ", " CZ-12");
    testsupport::writeFile(path(QStringLiteral("old/pacient.dbf")), file);
    // The aliases are made only now, after pacient.dbf has its final bytes.
    Aliases& a = aliases();
    const Sql probe(QStringLiteral("ProbeDB"));
    const qint64 systemRows = probe.count(QStringLiteral("select count(*) from PACIENT where ID_PACIENT<=-1"));
    // Only the system rows stay, so after the step the rows with ID_PACIENT above -1 are exactly
    // the converted ones.
    probe.exec(QStringLiteral("delete from PACIENT where ID_PACIENT>-1"));

    Answers answers;
    {
        // The job is in its own block, so it is destroyed before the boxes and rows are checked.
        TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
        job.DestDatabase = &a.dest;
        job.RunStep(QStringLiteral("ConvertPacient"));
        EXPECT_EQ(job.SaveErrorCount(), 0);
        EXPECT_EQ(job.ConversionErrorCount(), 0);
    }

    QStringList boxes;
    for (const MessageRequest& r : answers.shown)
        boxes << r.text;
    // There is one box per PACIENT date column that the old table lacks; each box text is just the
    // column name, in this order.
    EXPECT_EQ(boxes, (QStringList{"DATUM_NAROZENI", "DATUM_REGISTRACE", "PRISTI_NAVSTEVA", "DATUM_TETOVANI",
                                  "DATUM_PASU", "ZALOZENI_ZAZNAMU", "POSLEDNI_MODIFIKACE", "CAS"}));

    // The source's system row (-1) adds nothing; the system rows in PACIENT keep their earlier
    // count.
    EXPECT_EQ(probe.count(QStringLiteral("select count(*) from PACIENT where ID_PACIENT<=-1")), systemRows);
    const auto rows = probe.rows(QStringLiteral(
        "select ID_PACIENT, JMENO, CIS_ZNAMKY, REGISTROVANO, AKTIVNI, ID_ZALOZIL, ID_ZARIZENI, DATUM_NAROZENI "
        "from PACIENT where ID_PACIENT>-1 order by ID_PACIENT"));
    // Only IDs 1 and 2 arrive; the -1 row is left out.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Rex"));               // trimmed by the engine
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral(" CZ-12"));   // as the source has it
    // REGISTROVANO, AKTIVNI, ID_ZALOZIL and ID_ZARIZENI are missing from the source, so they hold
    // the step's defaults: "N", "A", -1 and 0.
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("N"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("A"));
    EXPECT_EQ(rows[0][5].toInt(), -1);
    EXPECT_EQ(rows[0][6].toInt(), 0);
    // A date column missing from the source is stored as Null, not as a default date.
    EXPECT_FALSE(rows[0][7].isValid());
}

TEST_F(JobPieces, StepsAreFoundByTheirOperationsName)
{
    // The name with the class prefix and the bare name (used below) both find a step.
    const TConversionStep* step = FindConversionStep(QStringLiteral("TToSQL.ConvertPacient"));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->number, 47);
    EXPECT_EQ(FindConversionStep(QStringLiteral("ConvertPremisteniZvireteZvi"))->number, 76);

    // Called for its side effect alone: the aliases exist before the job is made.
    aliases();
    TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
    // An operation name that matches no step raises Exception and does not run anything.
    EXPECT_THROW(job.RunStep(QStringLiteral("ConvertNothing")), Exception);
}

} // namespace
