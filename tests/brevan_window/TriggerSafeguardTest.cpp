// The triggers a conversion switched off, as the programs started by a user treat them: a
// start while the conversion runs (on a server, where both reach the database) leaves them off
// and says nothing; once the conversion is killed, the next start switches them on and says
// so, from whatever folder it starts; a record that cannot be acted on asks, and goes once the
// user takes the triggers over.

#include "ProgramRun.h"
#include "brevan/PostConversionScript.h"
#include "platform/ui/SettingsStore.h"
#include "support/GTestPrinters.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>

using namespace windowtest;

namespace {

using testsupport::FirebirdServer;

const QString kAfterTriggers = QStringLiteral(
    "select count(*) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$TRIGGER_TYPE in (2, 4, 6)");
const QString kInactiveTriggers = kAfterTriggers + QStringLiteral(" and RDB$TRIGGER_INACTIVE = 1");

class TriggerSafeguard : public ProgramTest {
protected:
    // A Firebird server of the test's own with a new Kelvor database on it: the database's
    // file, the name the programs are given, and how many after-triggers it has.
    void startServer()
    {
        server = std::make_unique<FirebirdServer>(kServerPassword);
        ASSERT_TRUE(server->started()) << server->failure().toStdString();
        file = databaseOnServer(*server);
        ASSERT_FALSE(file.isEmpty());
        database = server->databaseName(file);
        triggers = server->value(file, kAfterTriggers).toLongLong();
        ASSERT_GE(triggers, 2);
    }
    qint64 inactive() const { return server->value(file, kInactiveTriggers).toLongLong(); }
    // A barrier in the post-conversion script's way on a database file of the server: the first
    // stock receipt the script makes waits until releaseScript, with the journal switched off
    // (the conversion's copy makes no such document).
    void holdScript(const QString& f) const
    {
        server->execute(f, QStringLiteral("create table ZAVORA (ID integer)"));
        server->execute(f, QStringLiteral("create trigger ZAVORA_SKRIPTU for DOKLAD active before insert position 0 as "
                                          "begin "
                                          "  if (new.DOKLAD starting with 'GENSKL') then "
                                          "    while (not exists (select 1 from ZAVORA)) do "
                                          "    begin "
                                          "    end "
                                          "end"));
    }
    void releaseScript(const QString& f) const { server->execute(f, QStringLiteral("insert into ZAVORA (ID) values (1)")); }
    // The script's first procedures are committed: it is past switching the journal off.
    bool inScript(const QString& f) const
    {
        return server->value(f, QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'PREVOD_'"))
                   .toLongLong()
               > 0;
    }

    std::unique_ptr<FirebirdServer> server;
    QString file;
    QString database;
    qint64 triggers = 0;
};

TEST_F(TriggerSafeguard, AStartDuringAConversionLeavesItsTriggersOffAndTheStartAfterItWasKilledSwitchesThemOn)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The patient step asks about a birth date of the old data, and nobody answers: the
    // conversion stays in the middle of its copying.
    setConfig(kDromal, QStringLiteral("DataPath"), sampleSource());

    Program converting = startBrevan({}, true);
    ASSERT_TRUE(windowMade(converting));
    convertInto(converting, database);
    ASSERT_TRUE(converting.process->waitUntil([&] { return recordedDatabases() == QStringList{database}; }, 120000))
        << converting.process->errorOutput().toStdString();
    ASSERT_TRUE(converting.process->waitUntil([&] { return inactive() == triggers; }, 60000));
    const QString record = recorded(database);

    // The card import started on the same database meanwhile: no box, it connects and waits
    // for the user; the triggers stay off.
    {
        Program zintor = startZintor(database, false);
        EXPECT_TRUE(zintor.process->waitUntil([&] { return server->attachmentsOf(file, zintor.process->pid()) > 0; }, 60000))
            << zintor.process->errorOutput().toStdString();
        EXPECT_EQ(inactive(), triggers);
        EXPECT_EQ(recorded(database), record);
        zintor.process->sendSignal(SIGTERM);
        EXPECT_EQ(zintor.process->waitForExit(30000), 128 + SIGTERM);
    }
    // A second conversion window the same; a conversion of the same database started in it
    // is refused before it touches anything: the error box, and no log in its folder.
    {
        setLocalShare(QStringLiteral("TRUE"));
        const QString folder = path(QStringLiteral("second"));
        ASSERT_TRUE(QDir().mkpath(folder));
        Program second = startBrevan({}, true, folder);
        EXPECT_TRUE(windowMade(second)) << second.process->errorOutput().toStdString();
        EXPECT_EQ(inactive(), triggers);
        EXPECT_EQ(recorded(database), record);
        convertInto(second, database);
        EXPECT_TRUE(waitForErrorBox(second)) << second.process->errorOutput().toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Import.txt"))));
        EXPECT_EQ(server->attachmentsOf(file, second.process->pid()), 0);
        EXPECT_EQ(inactive(), triggers);
        EXPECT_EQ(recorded(database), record);
        EXPECT_TRUE(second.process->running());
        second.process->sendSignal(SIGTERM);
        EXPECT_EQ(second.process->waitForExit(30000), 128 + SIGTERM);
    }
    EXPECT_TRUE(converting.process->running());

    // The conversion is killed: nothing of it switches the triggers on.
    converting.process->sendSignal(SIGKILL);
    EXPECT_EQ(converting.process->waitForExit(30000), -2);
    EXPECT_EQ(inactive(), triggers);
    EXPECT_EQ(recorded(database), record);

    // The next start switches them on and says so in a box before it connects.
    Program zintor = startZintor(database, true);
    ASSERT_TRUE(zintor.process->waitUntil([&] { return recordedDatabases().isEmpty(); }, 60000))
        << zintor.process->errorOutput().toStdString();
    EXPECT_EQ(inactive(), 0);
    EXPECT_EQ(server->attachmentsOf(file, zintor.process->pid()), 0);
    zintor.keys->press(kReturn);
    EXPECT_TRUE(zintor.process->waitUntil([&] { return server->attachmentsOf(file, zintor.process->pid()) > 0; }, 60000))
        << zintor.process->errorOutput().toStdString();
    zintor.process->sendSignal(SIGTERM);
    EXPECT_EQ(zintor.process->waitForExit(30000), 128 + SIGTERM);
}

// The journal triggers the post-conversion script switches off are recorded with the
// conversion's own: a start while the script runs leaves them off, and once the program was
// killed in the middle of the script the next start switches them on and says so.
TEST_F(TriggerSafeguard, TheScriptsTriggersAreSwitchedOnByTheStartAfterTheProgramWasKilledInTheScript)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString journal = JournalTriggers().join(QStringLiteral("', '"));
    const auto journalOff = [&] {
        return server->value(file, QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_INACTIVE = 1 "
                                                 "and RDB$TRIGGER_NAME in ('%1')")
                                      .arg(journal))
            .toLongLong();
    };
    ASSERT_EQ(server->value(file, QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME in ('%1')").arg(journal))
                  .toLongLong(),
              15);
    holdScript(file);
    // Old data without the dates the conversion asks about: nothing stops it before the script.
    setConfig(kDromal, QStringLiteral("DataPath"), sampleSource(false, /*unreadableDates=*/false));

    Program converting = startBrevan({}, true);
    ASSERT_TRUE(windowMade(converting));
    convertInto(converting, database);
    ASSERT_TRUE(converting.process->waitUntil([&] { return inScript(file); }, 300000))
        << converting.process->errorOutput().toStdString();
    EXPECT_EQ(journalOff(), 15);
    EXPECT_EQ(inactive(), 15);
    EXPECT_EQ(recordedDatabases(), QStringList{database});
    EXPECT_EQ(recorded(database), JournalTriggers().join(QLatin1Char(';')));

    // A start meanwhile leaves them as they are: the conversion still runs.
    {
        Program zintor = startZintor(database, false);
        EXPECT_TRUE(zintor.process->waitUntil([&] { return server->attachmentsOf(file, zintor.process->pid()) > 0; }, 60000))
            << zintor.process->errorOutput().toStdString();
        EXPECT_EQ(journalOff(), 15);
        EXPECT_EQ(recorded(database), JournalTriggers().join(QLatin1Char(';')));
        zintor.process->sendSignal(SIGTERM);
        EXPECT_EQ(zintor.process->waitForExit(30000), 128 + SIGTERM);
    }

    // Killed in the middle of the script: the journal stays off, the record stays.
    const qint64 pid = converting.process->pid();
    converting.process->sendSignal(SIGKILL);
    EXPECT_EQ(converting.process->waitForExit(30000), -2);
    // The server lets the script's statement end and its attachment go.
    releaseScript(file);
    for (QDeadlineTimer deadline(60000); server->attachmentsOf(file, pid) > 0 && !deadline.hasExpired();)
        QThread::msleep(20);
    EXPECT_EQ(server->attachmentsOf(file, pid), 0);
    EXPECT_EQ(journalOff(), 15);
    EXPECT_EQ(recorded(database), JournalTriggers().join(QLatin1Char(';')));

    // The next start, from another folder, switches them on and says so before its window.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    setLocalShare(QStringLiteral("TRUE"));
    Program next = startBrevan({}, true, path(QStringLiteral("elsewhere")));
    ASSERT_TRUE(next.process->waitUntil([&] { return recordedDatabases().isEmpty(); }, 60000))
        << next.process->errorOutput().toStdString();
    EXPECT_EQ(inactive(), 0);
    EXPECT_EQ(server->value(file, kAfterTriggers).toLongLong(), triggers);
    EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
    next.keys->press(kReturn);
    EXPECT_TRUE(windowMade(next)) << next.process->errorOutput().toStdString();
    next.process->sendSignal(SIGTERM);
    EXPECT_EQ(next.process->waitForExit(30000), 128 + SIGTERM);
}

// Two conversions on the server, each held in its post-conversion script by a barrier; the
// first is killed. A start tells about the first one and waits for the user to read it; the
// second conversion ends meanwhile, as it should, and takes its record away. Once the user has
// read the box, the start goes on to its window: it says nothing about the conversion that
// ended, and does not touch its database.
TEST_F(TriggerSafeguard, AConversionThatEndsWhileTheStartTellsAboutAnotherIsNotCalledUnfinished)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The second database, after the first in the record's order.
    const QString other = file + QStringLiteral(".druha.fdb");
    ASSERT_TRUE(QFile::copy(file, other));
    const QString otherDatabase = server->databaseName(other);
    ASSERT_LT(database, otherDatabase);
    holdScript(file);
    holdScript(other);
    setConfig(kDromal, QStringLiteral("DataPath"), sampleSource(false, /*unreadableDates=*/false));

    const QString firstRun = path(QStringLiteral("first"));
    const QString secondRun = path(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(firstRun));
    ASSERT_TRUE(QDir().mkpath(secondRun));
    Program first = startBrevan({}, true, firstRun);
    ASSERT_TRUE(windowMade(first));
    convertInto(first, database);
    ASSERT_TRUE(first.process->waitUntil([&] { return inScript(file); }, 300000)) << first.process->errorOutput().toStdString();
    setLocalShare(QStringLiteral("TRUE"));
    Program second = startBrevan({}, true, secondRun);
    ASSERT_TRUE(windowMade(second));
    convertInto(second, otherDatabase);
    ASSERT_TRUE(second.process->waitUntil([&] { return inScript(other); }, 300000)) << second.process->errorOutput().toStdString();
    ASSERT_EQ(recordedDatabases(), (QStringList{database, otherDatabase}));

    // The first is killed; the server lets its statement end.
    const qint64 firstPid = first.process->pid();
    first.process->sendSignal(SIGKILL);
    EXPECT_EQ(first.process->waitForExit(30000), -2);
    releaseScript(file);
    ASSERT_TRUE(first.process->waitUntil([&] { return server->attachmentsOf(file, firstPid) == 0; }, 60000));

    // The card import started on the first database switches its triggers on and says so.
    Program zintor = startZintor(database, true);
    ASSERT_TRUE(zintor.process->waitUntil([&] { return recorded(database).isEmpty(); }, 60000))
        << zintor.process->errorOutput().toStdString();
    EXPECT_EQ(inactive(), 0);
    // While its box waits, the second conversion ends and its program with it.
    releaseScript(other);
    EXPECT_EQ(closeResult(second, QDir(secondRun).filePath(QStringLiteral("Import.txt"))), 0)
        << second.process->errorOutput().toStdString();
    EXPECT_EQ(recordedDatabases(), QStringList());

    // The box read, the card import connects: no other box stands in its way.
    zintor.keys->press(kReturn);
    EXPECT_TRUE(zintor.process->waitUntil([&] { return server->attachmentsOf(file, zintor.process->pid()) > 0; }, 30000))
        << zintor.process->errorOutput().toStdString();
    EXPECT_EQ(server->attachmentsOf(other, zintor.process->pid()), 0);
    zintor.process->sendSignal(SIGTERM);
    EXPECT_EQ(zintor.process->waitForExit(30000), 128 + SIGTERM);
}

// The database proposed as a path relative to the folder the conversion started in is
// recorded as the file it names; a start from another folder switches its triggers on.
TEST_F(TriggerSafeguard, ARecordOfARelativePathIsActedOnFromAnotherFolder)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("install/DataFB"))));
    const QString file = path(QStringLiteral("install/DataFB/Kelvor.FDB"));
    ASSERT_TRUE(createKelvorDatabase(file));
    const qint64 triggers = count(file, kAfterTriggers);
    ASSERT_GE(triggers, 2);
    setConfig(kDromal, QStringLiteral("DataPath"), sampleSource());
    setConfig(kDromal, QStringLiteral("InstallPath2"), QStringLiteral("install"));

    Program converting = startBrevan({QStringLiteral("\\R")}, false);
    ASSERT_TRUE(converting.process->waitUntil([&] { return !recordedDatabases().isEmpty(); }, 120000))
        << converting.process->errorOutput().toStdString();
    EXPECT_EQ(recordedDatabases(), QStringList{file});
    // The patient step reads its table (the counting before the record is over): the
    // triggers are off.
    const QString patients = QDir(sampleSource()).filePath(QStringLiteral("pacient.dbf"));
    ASSERT_TRUE(converting.process->waitUntil([&] { return converting.process->holdsOpen(patients); }, 120000));
    converting.process->sendSignal(SIGKILL);
    EXPECT_EQ(converting.process->waitForExit(30000), -2);
    EXPECT_EQ(count(file, kInactiveTriggers), triggers);

    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    setLocalShare(QStringLiteral("TRUE"));
    Program next = startBrevan({}, true, path(QStringLiteral("elsewhere")));
    ASSERT_TRUE(next.process->waitUntil([&] { return recordedDatabases().isEmpty(); }, 60000))
        << next.process->errorOutput().toStdString();
    EXPECT_EQ(count(file, kInactiveTriggers), 0);
    // Its box waits for the user before the window is made.
    EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
    next.keys->press(kReturn);
    EXPECT_TRUE(windowMade(next)) << next.process->errorOutput().toStdString();
    next.process->sendSignal(SIGTERM);
    EXPECT_EQ(next.process->waitForExit(30000), 128 + SIGTERM);
}

// A record that names a database no start can open (the relative path an earlier version
// recorded, seen from another folder): each start asks; No keeps the record for the next one,
// Yes (the user switches the triggers on alone) drops it, and the start after that says
// nothing.
TEST_F(TriggerSafeguard, ARecordThatCannotBeActedOnComesBackUntilTheUserTakesItOver)
{
    {
        const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kDromal);
        store->writeString(QStringLiteral("InactiveTriggers"), QStringLiteral("Database"), QStringLiteral("install/DataFB/Kelvor.FDB"));
        store->writeString(QStringLiteral("InactiveTriggers"), QStringLiteral("Triggers"), QStringLiteral("TRG_A;TRG_B"));
    }
    const QStringList record = recordedDatabases();
    ASSERT_FALSE(record.isEmpty());
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    const auto startAndAnswer = [&](quint32 key) {
        setLocalShare(QStringLiteral("TRUE"));
        Program brevan = startBrevan({}, true, path(QStringLiteral("elsewhere")));
        // The keyboard is connected: an event loop runs, the box's before the window is made.
        if (key) {
            EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
            brevan.keys->press(key);
        }
        EXPECT_TRUE(windowMade(brevan)) << brevan.process->errorOutput().toStdString();
        brevan.process->sendSignal(SIGTERM);
        EXPECT_EQ(brevan.process->waitForExit(30000), 128 + SIGTERM);
    };

    startAndAnswer(kReturn);   // No, the default: try again next time
    EXPECT_EQ(recordedDatabases(), record);
    startAndAnswer(u'a');   // "Ano": the user takes them over
    EXPECT_EQ(recordedDatabases(), QStringList());
    startAndAnswer(0);
    EXPECT_EQ(recordedDatabases(), QStringList());
}

} // namespace
