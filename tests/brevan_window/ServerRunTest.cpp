// The conversion program over a Firebird server, as a practice runs it: Brevan started as a
// process, the server's database ("host/port:path") typed into its window, the old generation
// converted, the post-conversion script run and the result dialog answered; what the server
// stores is what the same conversion stores in a database file.

#include "ProgramRun.h"
#include "brevan/Main.h"
#include "import/Results.h"
#include "support/GTestPrinters.h"

#include <QDir>

using namespace windowtest;

namespace {

using testsupport::FirebirdServer;


class ServerRun : public ProgramTest {};

TEST_F(ServerRun, BrevanConvertsIntoADatabaseOnAServerAsIntoAFile)
{
    FirebirdServer server(kServerPassword);
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    const QString file = databaseOnServer(server);
    ASSERT_FALSE(file.isEmpty());
    // Old data without the dates the conversion asks about: the run goes through untouched.
    setConfig(kDromal, QStringLiteral("DataPath"), sampleSource(false, /*unreadableDates=*/false));
    const QString run = path(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(run));

    Program brevan = startBrevan({}, true, run);
    ASSERT_TRUE(windowMade(brevan)) << brevan.process->errorOutput().toStdString();
    convertInto(brevan, server.databaseName(file));
    EXPECT_EQ(closeResult(brevan, QDir(run).filePath(QStringLiteral("Import.txt"))), 0) << brevan.process->errorOutput().toStdString();

    // The script ran through on the server: batches made, procedures gone, the journal on;
    // the conversion's triggers are on and no record of them is left.
    const QStringList log = testsupport::logLines(testsupport::readFile(QDir(run).filePath(QStringLiteral("Import.txt"))));
    EXPECT_EQ(log.filter(QStringLiteral("Skript po převodu")), QStringList());
    const auto count = [&](const QString& select) { return server.value(file, select).toLongLong(); };
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLAD where DOKLAD starting with 'GENSKL'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'PREVOD_'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                                   "and RDB$TRIGGER_INACTIVE = 1")),
              0);
    EXPECT_EQ(recordedDatabases(), QStringList());
    EXPECT_EQ(localShare(), QStringLiteral("TRUE"));

    // The same conversion into a database file, through the window in this process.
    setConfig(kDromal, QStringLiteral("InstallPath2"), path(QStringLiteral("reference")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("reference/DataFB"))));
    const QString reference = path(QStringLiteral("reference/DataFB/Kelvor.FDB"));
    ASSERT_TRUE(createKelvorDatabase(reference));
    {
        Messages messages;
        ModalHand result([](QWidget* w) {
            auto* d = qobject_cast<TDlgResult*>(w);
            if (d)
                d->accept();
            return d != nullptr;
        });
        TFrmImport form({QStringLiteral("\\R")});
        EXPECT_TRUE(form.Ended());
        EXPECT_TRUE(form.ScriptResult().Ok) << form.ScriptResult().Error.toStdString();
        EXPECT_EQ(result.handled, 1);
        EXPECT_EQ(messages.texts(), QStringList());
    }
    const auto onServer = databaseContents([&](const QString& select) { return server.rows(file, select); });
    const auto inFile = databaseContents([&](const QString& select) { return rows(reference, select); });
    ASSERT_EQ(onServer.keys(), inFile.keys());
    ASSERT_GT(inFile.value(QStringLiteral("PACIENT")).size(), 0);
    for (auto [table, lines] : inFile.asKeyValueRange())
        EXPECT_EQ(onServer.value(table).join(QLatin1Char('\n')).toStdString(), lines.join(QLatin1Char('\n')).toStdString())
            << table.toStdString();
    // The log says the same.
    EXPECT_EQ(log, importLog());
}

} // namespace
