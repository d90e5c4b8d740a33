// The record of the after-triggers a conversion switched off: written before they go off,
// gone once they are on again; a record left behind by a run that never switched them on (the
// program killed) makes the next start switch them on and say so.

#include "BrevanFixture.h"
#include "brevan/KelvorToSQL.h"
#include "import/KV_InactiveTriggers.h"
#include "platform/ui/SettingsStore.h"

#include <QDir>

using namespace brevantest;

namespace {

class TriggerRecord : public ConversionTest {
protected:
    void SetUp() override
    {
        ConversionTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("old")));
        ASSERT_TRUE(createKelvorDatabase(path(QStringLiteral("kelvor.fdb"))));
        aliases = std::make_unique<Aliases>(path(QStringLiteral("old")), path(QStringLiteral("kelvor.fdb")));
    }
    void TearDown() override
    {
        aliases.reset();
        ConversionTest::TearDown();
    }
    static QString recorded(const QString& ident)
    {
        return SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor"))
            ->readString(QStringLiteral("InactiveTriggers"), ident, QStringLiteral("<none>"));
    }
    std::unique_ptr<Aliases> aliases;
};

TEST_F(TriggerRecord, ARunCutShortLeavesARecordThatTheNextStartActsOn)
{
    const Sql probe(QStringLiteral("ProbeDB"));
    probe.exec(QStringLiteral("create trigger \"trg atribut\" for ATRIBUT active after insert position 5 as begin end"));
    const QMap<QString, bool> before = afterTriggerStates(probe);
    ASSERT_GE(before.size(), 2);

    Answers answers;
    QStringList names;
    {
        TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
        job.DestDatabase = &aliases->dest;
        job.SwitchTriggers(false);
        names = job.TriggerNames;
        EXPECT_EQ(recorded(QStringLiteral("Database")), path(QStringLiteral("kelvor.fdb")));
        EXPECT_EQ(recorded(QStringLiteral("Triggers")), names.join(QLatin1Char(';')));
        // The run ends here, as if the program were killed: the triggers stay off.
    }
    aliases->dest.close();
    for (auto [name, active] : afterTriggerStates(probe).asKeyValueRange())
        EXPECT_FALSE(active) << name.toStdString();

    RestoreRecordedTriggers();   // what either program does as it starts
    for (auto [name, active] : afterTriggerStates(probe).asKeyValueRange())
        EXPECT_TRUE(active) << name.toStdString();
    EXPECT_EQ(recorded(QStringLiteral("Triggers")), QStringLiteral("<none>"));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.contains(QDir::toNativeSeparators(path(QStringLiteral("kelvor.fdb")))))
        << answers.shown[0].text.toStdString();
    EXPECT_TRUE(answers.shown[0].text.contains(QStringLiteral("trg atribut"))) << answers.shown[0].text.toStdString();

    // Nothing left to do at the start after that.
    RestoreRecordedTriggers();
    EXPECT_EQ(answers.shown.size(), 1u);
}

TEST_F(TriggerRecord, TriggersSwitchedOnAgainLeaveNoRecord)
{
    Answers answers;
    TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
    job.DestDatabase = &aliases->dest;
    job.SwitchTriggers(false);
    EXPECT_NE(recorded(QStringLiteral("Triggers")), QStringLiteral("<none>"));
    job.SwitchTriggers(true);
    EXPECT_EQ(recorded(QStringLiteral("Triggers")), QStringLiteral("<none>"));
    EXPECT_TRUE(answers.shown.empty());
}

} // namespace
