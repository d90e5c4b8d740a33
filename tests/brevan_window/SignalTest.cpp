// The conversion program ends on SIGTERM, SIGINT and SIGHUP, sent to the real program: at once
// when idle, and during a conversion as the job's abort ends it (its triggers on again, no
// script, no result). The exit status is 128 + the signal's number.

#include "WindowFixture.h"
#include "platform/ui/SettingsStore.h"
#include "support/ProgramProcess.h"

#include <QDir>
#include <csignal>

using namespace windowtest;

namespace {

using testsupport::ProgramProcess;

class BrevanProgram : public WindowTest {
protected:
    std::unique_ptr<ProgramProcess> start(const QStringList& arguments)
    {
        auto brevan = std::make_unique<ProgramProcess>(QStringLiteral(BREVAN_PROGRAM), arguments, dir.path(), path(QStringLiteral("settings")));
        EXPECT_TRUE(brevan->started());
        return brevan;
    }
    // The triggers the conversion switched off, as it records them until they are on again
    // (one value per database).
    static QString recordedTriggers()
    {
        const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor"));
        QStringList values;
        for (const QString& database : store->readSection(QStringLiteral("InactiveTriggers")))
            values << store->readString(QStringLiteral("InactiveTriggers"), database, QString());
        return values.join(QLatin1Char('\n'));
    }
};

TEST_F(BrevanProgram, ASignalEndsAnIdleWindowAtOnce)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const auto brevan = start({});
        // The window is made once it has set the old engine's sharing off.
        ASSERT_TRUE(brevan->waitUntil([&] { return localShare() == u"FALSE"; }, 60000)) << brevan->errorOutput().toStdString();
        brevan->sendSignal(signal);
        EXPECT_EQ(brevan->waitForExit(20000), 128 + signal) << brevan->errorOutput().toStdString();
        // It closed its window: the setting is back.
        EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
    }
}

TEST_F(BrevanProgram, ASignalDuringAConversionEndsItAsItsAbortDoes)
{
    const QString database = proposeSample();
    // "\R": the conversion starts at once. Its patient step stops at the first unreadable
    // birth date with a message box that nobody answers, so it is surely under way.
    const auto brevan = start({QStringLiteral("\\R")});
    ASSERT_TRUE(brevan->waitUntil([] { return !recordedTriggers().isEmpty(); }, 60000)) << brevan->errorOutput().toStdString();
    brevan->sendSignal(SIGTERM);
    ASSERT_EQ(brevan->waitForExit(120000), 128 + SIGTERM) << brevan->errorOutput().toStdString();

    // The triggers are on again and the record of them gone, as after any ended run.
    EXPECT_EQ(recordedTriggers(), QString());
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                                             "and RDB$TRIGGER_INACTIVE = 1")),
              0);
    // The log says the conversion was cut short; the script did not run.
    const QStringList log = importLog();
    EXPECT_EQ(log.filter(QStringLiteral("Ostatní : Převod dat, Import byl přerušen uživatelem")).size(), 1)
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from DOKLAD where DOKLAD starting with 'GENSKL'")), 0);
    EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
}

} // namespace
