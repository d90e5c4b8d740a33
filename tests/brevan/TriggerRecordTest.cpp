// The record of the after-triggers a conversion switched off: written before they go off,
// gone once they are on again; a record left behind by a run that never switched them on (the
// program killed) makes the next start switch them on and say so, unless that conversion
// still runs. The record names the database so that a start from anywhere finds it, and one
// that cannot be acted on does not come back at every start once the user said so.

#include "BrevanFixture.h"
#include "brevan/KelvorToSQL.h"
#include "import/KV_InactiveTriggers.h"
#include "platform/Exception.h"
#include "platform/ui/SettingsStore.h"
#include "support/BlockedConversionLock.h"
#include "support/GTestPrinters.h"
#include "support/TestDatabases.h"

#include <QDir>

#include <algorithm>

using namespace brevantest;

namespace {

const QString kKey = QStringLiteral("Software\\Dromal\\Kelvor");
const QString kSection = QStringLiteral("InactiveTriggers");

class TriggerRecord : public ConversionTest {
protected:
    void SetUp() override
    {
        ConversionTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("old")));
        ASSERT_TRUE(createKelvorDatabase(path(QStringLiteral("kelvor.fdb"))));
        aliases = std::make_unique<Aliases>(path(QStringLiteral("old")), path(QStringLiteral("kelvor.fdb")));
        probe.exec(QStringLiteral("create trigger \"trg atribut\" for ATRIBUT active after insert position 5 as begin end"));
    }
    void TearDown() override
    {
        aliases.reset();
        ConversionTest::TearDown();
    }
    // The databases with a record, and the triggers recorded for one.
    static QStringList recordedDatabases() { return SettingsStore::openKey(kKey)->readSection(kSection); }
    static QString recorded(const QString& database)
    {
        return SettingsStore::openKey(kKey)->readString(kSection, database, QStringLiteral("<none>"));
    }
    bool allTriggers(bool active) const
    {
        const QMap<QString, bool> states = afterTriggerStates(probe);
        EXPECT_GE(states.size(), 2);
        for (auto [name, state] : states.asKeyValueRange())
            if (state != active) {
                ADD_FAILURE() << name.toStdString() << (active ? " is off" : " is on");
                return false;
            }
        return true;
    }
    // A job that switched the triggers off and is still running (it holds its lock).
    std::unique_ptr<TToSQL> runningJob()
    {
        auto job = std::make_unique<TToSQL>(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
        job->DestDatabase = &aliases->dest;
        job->SwitchTriggers(false);
        aliases->dest.close();
        return job;
    }

    std::unique_ptr<Aliases> aliases;
    Sql probe{QStringLiteral("ProbeDB")};
};

TEST_F(TriggerRecord, ARunCutShortLeavesARecordThatTheNextStartActsOn)
{
    Answers answers;
    QStringList names;
    {
        const std::unique_ptr<TToSQL> job = runningJob();
        names = job->TriggerNames;
        EXPECT_EQ(recordedDatabases(), QStringList{path(QStringLiteral("kelvor.fdb"))});
        EXPECT_EQ(recorded(path(QStringLiteral("kelvor.fdb"))), names.join(QLatin1Char(';')));
        // The run ends here, as if the program were killed: the triggers stay off.
    }
    EXPECT_TRUE(allTriggers(false));

    RestoreRecordedTriggers();   // what either program does as it starts
    EXPECT_TRUE(allTriggers(true));
    EXPECT_EQ(recordedDatabases(), QStringList());
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(answers.shown[0].text,
              QStringLiteral("Převod dat do databáze %1 nebyl dokončen a ponechal v ní vypnuté triggery (%2). Triggery byly "
                             "znovu zapnuty.")
                  .arg(QDir::toNativeSeparators(path(QStringLiteral("kelvor.fdb"))), names.join(QStringLiteral(", "))));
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
    EXPECT_NE(recorded(path(QStringLiteral("kelvor.fdb"))), QStringLiteral("<none>"));
    job.SwitchTriggers(true);
    EXPECT_EQ(recordedDatabases(), QStringList());
    EXPECT_TRUE(answers.shown.empty());
}

// A program started while the conversion runs (its record is there, the triggers are off for
// the copy) says nothing and leaves both; once the conversion is gone the next start acts.
TEST_F(TriggerRecord, AStartDuringTheConversionLeavesItsTriggersOff)
{
    Answers answers;
    std::unique_ptr<TToSQL> job = runningJob();
    const QString record = recorded(path(QStringLiteral("kelvor.fdb")));
    RestoreRecordedTriggers();
    EXPECT_TRUE(answers.shown.empty()) << answers.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(allTriggers(false));
    EXPECT_EQ(recorded(path(QStringLiteral("kelvor.fdb"))), record);

    job.reset();   // the conversion ends without switching them on
    RestoreRecordedTriggers();
    EXPECT_TRUE(allTriggers(true));
    EXPECT_EQ(recordedDatabases(), QStringList());
    EXPECT_EQ(answers.shown.size(), 1u);
}

// A conversion still runs as a start reads the records; while the start tells about another
// database, it goes on (switching one more trigger off, as its script does) and is killed. The
// start then switches on what the record holds by now, all of it.
TEST_F(TriggerRecord, AConversionKilledWhileTheStartTellsAboutAnotherHasEverythingItRecordedSwitchedOn)
{
    const QString database = path(QStringLiteral("kelvor.fdb"));
    // The other record comes first: a database that moved away, which the start asks about.
    const QString moved = path(QStringLiteral("a/kelvor.fdb"));
    RecordInactiveTriggers(moved, {QStringLiteral("TRG_A")});
    std::unique_ptr<TToSQL> job = runningJob();
    ASSERT_EQ(recordedDatabases(), (QStringList{moved, database}));
    // A trigger the copy left alone (made after its switch-off here).
    probe.exec(QStringLiteral("create trigger TRG_PACIENT_ZURNAL_X for PACIENT active after insert position 9 as begin end"));

    QStringList shown;
    ScopedMessageAnswerer answerer([&](const MessageRequest& request) {
        shown << request.text;
        if (job) {
            probe.exec(QStringLiteral("alter trigger TRG_PACIENT_ZURNAL_X inactive"));
            AddInactiveTriggers(database, {QStringLiteral("TRG_PACIENT_ZURNAL_X")});
            job.reset();   // killed: nothing of it switches them on
        }
        return QMessageBox::No;
    });
    RestoreRecordedTriggers();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(moved)));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("TRG_PACIENT_ZURNAL_X"))) << shown[1].toStdString();
    EXPECT_TRUE(allTriggers(true));
    EXPECT_EQ(recordedDatabases(), QStringList{moved});
}

// A second conversion of the database while one runs would copy under the first one's
// trigger switches: it is refused before it touches anything, naming the database.
TEST_F(TriggerRecord, ASecondConversionOfTheDatabaseIsRefusedWhileOneRuns)
{
    Answers answers;
    const std::unique_ptr<TToSQL> first = runningJob();
    const QString record = recorded(path(QStringLiteral("kelvor.fdb")));
    TToSQL second(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
    second.DestDatabase = &aliases->dest;
    try {
        second.Execute();
        ADD_FAILURE() << "the second conversion ran";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Do databáze %1 právě probíhá převod dat spuštěný v jiném okně programu. "
                                              "Nový převod lze spustit, až tento skončí.")
                                   .arg(QDir::toNativeSeparators(path(QStringLiteral("kelvor.fdb")))));
    }
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_TRUE(allTriggers(false));
    EXPECT_EQ(recorded(path(QStringLiteral("kelvor.fdb"))), record);
}

// Conversions of two databases keep a record each; the end of one leaves the other's.
TEST_F(TriggerRecord, EachDatabaseKeepsARecordOfItsOwn)
{
    ASSERT_TRUE(createKelvorDatabase(path(QStringLiteral("other.fdb"))));
    Database otherDest(QStringLiteral("OtherDB"));
    testsupport::setFirebirdAlias(otherDest, path(QStringLiteral("other.fdb")));
    TToSQL other(QStringLiteral("SourceDB"), QStringLiteral("OtherDB"));
    other.DestDatabase = &otherDest;
    other.SwitchTriggers(false);

    const std::unique_ptr<TToSQL> job = runningJob();
    QStringList both{path(QStringLiteral("kelvor.fdb")), path(QStringLiteral("other.fdb"))};
    QStringList recordedNow = recordedDatabases();
    recordedNow.sort();
    EXPECT_EQ(recordedNow, both);

    other.SwitchTriggers(true);
    EXPECT_EQ(recordedDatabases(), QStringList{path(QStringLiteral("kelvor.fdb"))});
}

// The database as the user typed it, relative to the folder the program was started in, is
// recorded as the file it named, so that a start from another folder finds it.
TEST_F(TriggerRecord, TheRecordNamesTheDatabaseFileWhereverTheProgramStarts)
{
    aliases->dest.setParamValue(QStringLiteral("SERVER NAME"), QStringLiteral("./old/../kelvor.fdb"));
    {
        const std::unique_ptr<TToSQL> job = runningJob();
        EXPECT_EQ(recordedDatabases(), QStringList{path(QStringLiteral("kelvor.fdb"))});
    }
    Answers answers;
    testsupport::ScopedCurrentDir elsewhere(path(QStringLiteral("old")));
    ASSERT_TRUE(elsewhere.entered());
    RestoreRecordedTriggers();
    EXPECT_TRUE(allTriggers(true));
    EXPECT_EQ(recordedDatabases(), QStringList());
    EXPECT_EQ(answers.shown.size(), 1u);
}

TEST_F(TriggerRecord, DatabaseNamesAreRecordedResolved)
{
    const struct {
        QString given;
        QString recorded;
    } cases[] = {
        {QStringLiteral("kelvor.fdb"), path(QStringLiteral("kelvor.fdb"))},
        {QStringLiteral("old/../kelvor.fdb"), path(QStringLiteral("kelvor.fdb"))},
        {path(QStringLiteral("old/../kelvor.fdb")), path(QStringLiteral("kelvor.fdb"))},
        // A server's database is the server's business, relative or not.
        {QStringLiteral("localhost:kelvor.fdb"), QStringLiteral("localhost:kelvor.fdb")},
        {QStringLiteral("server/3051:/data/kelvor.fdb"), QStringLiteral("server/3051:/data/kelvor.fdb")},
        {QStringLiteral("inet://server/data/kelvor.fdb"), QStringLiteral("inet://server/data/kelvor.fdb")},
        // An alias of the engine's configuration is no file here.
        {QStringLiteral("kelvor"), QStringLiteral("kelvor")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolvedDatabaseName(c.given), c.recorded) << c.given.toStdString();
}

// A record whose triggers cannot be switched on (the database moved away): the box says why
// and asks; No keeps it for the next start, Yes (the user switches them on alone) drops it so
// that it does not come back.
TEST_F(TriggerRecord, ARecordThatCannotBeActedOnGoesOnceTheUserTakesItOver)
{
    const QString moved = path(QStringLiteral("moved/kelvor.fdb"));
    RecordInactiveTriggers(moved, {QStringLiteral("TRG_A"), QStringLiteral("trg b")});
    {
        Answers answers({QMessageBox::No});
        RestoreRecordedTriggers();
        ASSERT_EQ(answers.shown.size(), 1u);
        const MessageRequest& box = answers.shown[0];
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton, QMessageBox::No);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Převod dat do databáze %1 nebyl dokončen a ponechal v ní vypnuté triggery "
                                                       "(TRG_A, trg b). Znovu je zapnout se nepodařilo:\r")
                                            .arg(QDir::toNativeSeparators(moved))))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\rZapnete je v databázi sami?\r(Ano: program už je zapínat nebude. "
                                                     "Ne: zkusí to znovu při příštím spuštění.)")))
            << box.text.toStdString();
        EXPECT_EQ(recorded(moved), QStringLiteral("TRG_A;trg b"));
    }
    {
        Answers answers({QMessageBox::Yes});
        RestoreRecordedTriggers();
        EXPECT_EQ(answers.shown.size(), 1u);
        EXPECT_EQ(recordedDatabases(), QStringList());
    }
    Answers answers;
    RestoreRecordedTriggers();
    EXPECT_TRUE(answers.shown.empty());
}

// The lock file of one database's conversion cannot be opened (here: a folder stands in its
// place, as a file another user owns would refuse it): the box names that database and says
// its triggers stay off, its record stays for the next start, and the other database's
// triggers are switched on all the same.
TEST_F(TriggerRecord, ALockFileThatCannotBeOpenedKeepsOnlyItsOwnRecord)
{
    const QString blocked = path(QStringLiteral("blocked/kelvor.fdb"));
    const testsupport::BlockedConversionLock lock(blocked);
    ASSERT_TRUE(lock.blocked());
    RecordInactiveTriggers(blocked, {QStringLiteral("TRG_A")});
    { const std::unique_ptr<TToSQL> job = runningJob(); }

    Answers answers;
    RestoreRecordedTriggers();
    EXPECT_TRUE(allTriggers(true));
    EXPECT_EQ(recordedDatabases(), QStringList{blocked});
    ASSERT_EQ(answers.shown.size(), 2u) << answers.texts().join(QLatin1Char('\n')).toStdString();
    const auto box = std::find_if(answers.shown.begin(), answers.shown.end(),
                                  [](const MessageRequest& m) { return m.icon == QMessageBox::Critical; });
    ASSERT_NE(box, answers.shown.end());
    EXPECT_TRUE(box->text.startsWith(QStringLiteral("Nelze zjistit, zda převod dat do databáze %1 ještě běží. Triggery, které v ní "
                                                    "ponechal vypnuté (TRG_A), zůstávají vypnuté")
                                         .arg(QDir::toNativeSeparators(blocked))))
        << box->text.toStdString();
    EXPECT_TRUE(box->text.contains(QDir::toNativeSeparators(lock.path()))) << box->text.toStdString();
}

// The one record an earlier version kept (the database and its triggers in two values) is
// acted on as well.
TEST_F(TriggerRecord, TheEarlierSingleRecordIsActedOn)
{
    // The earlier record alone, and beside the current record of the same database, the names
    // parted between them.
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "beside the current record" : "alone");
        QStringList names;
        {
            const std::unique_ptr<TToSQL> job = runningJob();
            names = job->TriggerNames;
        }
        const qsizetype earlier = beside ? names.size() / 2 : names.size();
        const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
        store->eraseSection(kSection);
        store->writeString(kSection, QStringLiteral("Database"), path(QStringLiteral("kelvor.fdb")));
        store->writeString(kSection, QStringLiteral("Triggers"), names.mid(0, earlier).join(QLatin1Char(';')));
        if (beside)
            store->writeString(kSection, path(QStringLiteral("kelvor.fdb")), names.mid(earlier).join(QLatin1Char(';')));
        store->updateFile();

        Answers answers;
        RestoreRecordedTriggers();
        EXPECT_TRUE(allTriggers(true));
        EXPECT_EQ(recordedDatabases(), QStringList());
        EXPECT_EQ(answers.shown.size(), 1u);
    }
}

} // namespace
