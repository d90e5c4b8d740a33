// A second conversion of the database that a conversion is converting, started by a user in
// the same folder: refused with the error box before it makes its job, so that the running
// conversion's "Import.txt" keeps every line; tried again while that one runs, refused again;
// tried once more after it ended, it goes on to the partner question.

#include "ProgramRun.h"
#include "support/GTestPrinters.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFileInfo>

using namespace windowtest;

namespace {

class SecondConversion : public ProgramTest {};

TEST_F(SecondConversion, InTheSameFolderIsRefusedBeforeItTouchesTheRunningOnesLog)
{
    const QString database = proposeSample();
    // A card attribute the database refuses: the first step logs its row, so that the log
    // holds a line long before the patient step asks about a birth date of the old data and
    // waits there for the user.
    {
        fb::Connection c(testsupport::adminParams(database));
        c.executeImmediate(QStringLiteral("alter table ATRIBUT add constraint ZKOUSKA_ATRIBUT check (ID_ATRIBUT <> 3)"));
        c.commit();
    }
    const QString log = path(QStringLiteral("Import.txt"));
    const QString patients = QDir(sampleSource()).filePath(QStringLiteral("pacient.dbf"));

    Program running = startBrevan({QStringLiteral("\\R")}, true);
    ASSERT_TRUE(running.process->waitUntil([&] { return running.process->holdsOpen(patients); }, 120000))
        << running.process->errorOutput().toStdString();
    const QByteArray written = testsupport::readFile(log);
    ASSERT_FALSE(written.isEmpty());
    ASSERT_EQ(testsupport::logLines(written).filter(QStringLiteral("ZKOUSKA_ATRIBUT")).size(), 1)
        << testsupport::logLines(written).join(QLatin1Char('\n')).toStdString();

    // The second window, in the same folder, on the same database.
    setLocalShare(QStringLiteral("TRUE"));
    Program second = startBrevan({}, true);
    ASSERT_TRUE(windowMade(second)) << second.process->errorOutput().toStdString();
    convertInto(second, database);
    EXPECT_TRUE(waitForErrorBox(second)) << second.process->errorOutput().toStdString();
    EXPECT_TRUE(testsupport::readFile(log).startsWith(written));
    EXPECT_FALSE(second.process->holdsOpen(log));

    // The box answered, the button once more while the first conversion runs: refused again.
    second.keys->press(kReturn);
    EXPECT_TRUE(waitForErrorBox(second, false));
    second.keys->press(kSpace);
    EXPECT_TRUE(waitForErrorBox(second)) << second.process->errorOutput().toStdString();
    EXPECT_TRUE(testsupport::readFile(log).startsWith(written));
    second.keys->press(kReturn);
    EXPECT_TRUE(waitForErrorBox(second, false));
    EXPECT_TRUE(running.process->running());

    // The first conversion answered to its end (its questions, its result): its log holds
    // what it held, and the rest of the run after it.
    EXPECT_EQ(testsupport::pressUntilExit(*running.process, *running.keys, kReturn, [] { return true; }, 600000), 0)
        << running.process->errorOutput().toStdString();
    const QByteArray whole = testsupport::readFile(log);
    EXPECT_TRUE(whole.startsWith(written));
    EXPECT_FALSE(whole.contains('\0'));
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from DOKLAD where DOKLAD starting with 'GENSKL'")), 2);
    EXPECT_EQ(recordedDatabases(), QStringList());

    // Now the second window's conversion goes on: the database holds the practice's data, and
    // the user declines at the partner question; the program ends, the database as it was.
    const qint64 partners = count(database, QStringLiteral("select count(*) from PARTNER"));
    ASSERT_GT(partners, 8);
    second.keys->press(kSpace);
    EXPECT_EQ(testsupport::pressUntilExit(*second.process, *second.keys, u'n', [] { return true; }, 60000), 0)
        << second.process->errorOutput().toStdString();
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from PARTNER")), partners);
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from DOKLAD where DOKLAD starting with 'GENSKL'")), 2);
    EXPECT_EQ(recordedDatabases(), QStringList());
}

} // namespace
