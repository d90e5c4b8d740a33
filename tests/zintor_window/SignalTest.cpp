// The card import program ends on SIGTERM, SIGINT and SIGHUP, sent to the real program: at
// once when idle, and during an import as the job's abort ends it. The exit status is
// 128 + the signal's number.

#include "RunWindow.h"
#include "support/ProgramProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace zintorwindow {
namespace {

using testsupport::ProgramProcess;

class ZintorProgram : public RunWindow {
protected:
    // Zintor started on the test database, its folder the supplier table's (where it writes
    // the log), its window on `platform`, connected.
    std::unique_ptr<ProgramProcess> startConnected(const QString& platform = QStringLiteral("offscreen"))
    {
        auto zintor = std::make_unique<ProgramProcess>(QStringLiteral(ZINTOR_PROGRAM), QStringList(), tableDir,
                                                       dir.filePath(QStringLiteral("settings")), platform);
        EXPECT_TRUE(zintor->started());
        EXPECT_TRUE(zintor->waitUntil([&] { return zintor->holdsOpen(databasePath); }, 60000)) << zintor->errorOutput().toStdString();
        return zintor;
    }
};

TEST_F(ZintorProgram, ASignalEndsAnIdleWindowAtOnce)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const auto zintor = startConnected();
        zintor->sendSignal(signal);
        EXPECT_EQ(zintor->waitForExit(20000), 128 + signal) << zintor->errorOutput().toStdString();
    }
    // Nothing was started: no log.
    EXPECT_FALSE(QFileInfo::exists(QDir(tableDir).filePath(QStringLiteral("Import.txt"))));
}

// Started where no database is named, the program shows "Data nebyla nalezena..." before its
// event loop runs, and nobody answers; a signal ends it all the same (sent before the message
// is up, it must end it too).
TEST_F(ZintorProgram, ASignalEndsTheProgramAtItsStartUpMessage)
{
    QTemporaryDir empty;
    ProgramProcess zintor(QStringLiteral(ZINTOR_PROGRAM), QStringList(), tableDir, empty.path());
    ASSERT_TRUE(zintor.started());
    QThread::msleep(1500);
    zintor.sendSignal(SIGTERM);
    EXPECT_EQ(zintor.waitForExit(20000), 128 + SIGTERM) << zintor.errorOutput().toStdString();
}

TEST_F(ZintorProgram, ASignalDuringAnImportEndsItAsItsAbortDoes)
{
    constexpr int products = 9999;
    writeTable(products);
    const int port = testsupport::freePort();
    ASSERT_GT(port, 0);
    const auto zintor = startConnected(QStringLiteral("vnc:port=%1").arg(port));
    {
        // The user types the table's name into the path edit, which has the focus, goes to
        // "Importovat" with Tab and presses it.
        testsupport::VncKeyboard keys(port);
        ASSERT_TRUE(keys.connected());
        keys.type(QStringLiteral("cenik.dbf"));
        keys.press(0xff09);
        keys.press(0x20);
    }
    // The job made its log: the import runs.
    const QString log = QDir(tableDir).filePath(QStringLiteral("Import.txt"));
    ASSERT_TRUE(zintor->waitUntil([&] { return QFileInfo::exists(log); }, 60000)) << zintor->errorOutput().toStdString();
    zintor->sendSignal(SIGTERM);
    ASSERT_EQ(zintor->waitForExit(60000), 128 + SIGTERM) << zintor->errorOutput().toStdString();

    // The step the abort came in says so in the log; no step ran after it.
    const QStringList lines = testsupport::logLines(testsupport::readFile(log));
    const QStringList aborted = lines.filter(QStringLiteral("Import byl přerušen uživatelem"));
    ASSERT_EQ(aborted.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(aborted.first().startsWith(QStringLiteral("Chyba inicializace : "))) << aborted.first().toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("VARIANTA_CENIK")), QStringList());
    const qint64 cards = rows(QStringLiteral("select count(*) from VARIANTA where VARIANTA starting with 'W'")).first().toLongLong();
    EXPECT_LT(cards, products);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from VARIANTA_CENIK C join VARIANTA V on V.ID_VARIANTA=C.ID_VARIANTA "
                                  "where V.VARIANTA starting with 'W'")),
              QStringList{QStringLiteral("0")});
    // The cards that were stored are numbered below the generator, as after any abort.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from RDB$DATABASE where gen_id(GEN_VARIANTA, 0) >= "
                                  "(select max(ID_VARIANTA) from VARIANTA)")),
              QStringList{QStringLiteral("1")});
}

} // namespace
} // namespace zintorwindow
