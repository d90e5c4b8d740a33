// Connecting when the window is shown: "Kelvor.ini" beside the program, else the user's
// "DataPathFB" setting; what the user sees when neither leads to a database.

#include "WindowFixture.h"

#include "import/KV_Const.h"
#include "import/KV_InactiveTriggers.h"
#include "platform/ui/SettingsStore.h"
#include "support/BlockedConversionLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zintorwindow {
namespace {

// Lets the event loop run until cond holds (or a generous deadline passes).
bool waitUntil(const std::function<bool()>& cond)
{
    QDeadlineTimer deadline(30000);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

struct ConnectionCase {
    const char* name;
    const char* ini;        // "" for no file; "{db}" stands for a database elsewhere
    const char* dataPath;   // "{data}": the folder holding KELVOR.FDB; "{missing}": none
    const char* expected;   // "{db}" or "{data}/KELVOR.FDB"
};

class Connection : public WindowTest, public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(Connection, OpensTheDatabaseTheProgramIsPointedAt)
{
    const ConnectionCase& c = GetParam();
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/kelvor.fdb"));
    copyDatabase(elsewhere);
    copyDatabase(databasePath);
    auto expand = [&](QString text) {
        return text.replace(QStringLiteral("{db}"), elsewhere)
            .replace(QStringLiteral("{data}"), dataDir)
            .replace(QStringLiteral("{missing}"), dir.filePath(QStringLiteral("missing")));
    };
    if (*c.ini)
        writeIni(expand(QString::fromUtf8(c.ini)));
    setDataPath(expand(QString::fromUtf8(c.dataPath)));

    auto w = showWindow();
    EXPECT_EQ(messages(), QStringList());
    EXPECT_TRUE(w->Dst.connected());
    EXPECT_EQ(QDir::cleanPath(w->Dst.paramValue(QStringLiteral("SERVER NAME"))), QDir::cleanPath(expand(QString::fromUtf8(c.expected))));
    EXPECT_EQ(w->Dst.paramValue(QStringLiteral("SQLDIALECT")), QStringLiteral("3"));
    EXPECT_EQ(w->SupplierID, -1);
    EXPECT_EQ(w->focusWidget(), static_cast<QWidget*>(w->EPath));
    EXPECT_FALSE(w->Panel1->isVisible());
    EXPECT_FALSE(w->Label5->isVisible());

    // Connected: the timer passes and the window stays.
    EXPECT_TRUE(waitUntil([&] { return !w->Timer1->isActive(); }));
    EXPECT_TRUE(w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Connection,
    ::testing::Values(
        // The settings are not read (nor the folder tested) when the ini file names the database.
        ConnectionCase{"IniFile", "[Environment]\r\nDBNAME={db}\r\n", "{missing}", "{db}"},
        ConnectionCase{"IniFileNamesWithoutRegardToCase", "; comment\n[environment]\ndbname = {db}\n", "{missing}", "{db}"},
        ConnectionCase{"SettingsStore", "", "{data}", "{data}/KELVOR.FDB"},
        ConnectionCase{"EmptyDbnameFallsBackToTheSettings", "[Environment]\nDBNAME=\n[Other]\nDBNAME={db}\n", "{data}",
                       "{data}/KELVOR.FDB"}),
    [](const auto& info) { return std::string(info.param.name); });

class DataNotFound : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DataNotFound, SaysSoAndClosesHalfASecondLater)
{
    QString path = QString::fromUtf8(GetParam());
    path.replace(QStringLiteral("{data}"), dataDir).replace(QStringLiteral("{missing}"), dir.filePath(QStringLiteral("missing")));
    // A database in the current directory must not be taken for an empty path.
    copyDatabase(dir.filePath(QStringLiteral("KELVOR.FDB")));
    setDataPath(path);

    auto w = showWindow();
    // The message, then a line that names the two places where the database is named.
    const QString settingsFile = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\"))->fileName();
    const QString iniFile = QDir(programDir).filePath(QStringLiteral("Kelvor.ini"));
    ASSERT_EQ(errors().size(), 1);
    const QStringList lines = errors().first().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], FormatDataNotFound(path));
    EXPECT_TRUE(lines[1].contains(iniFile)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(settingsFile)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("DataPathFB")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("DBNAME")));
    EXPECT_FALSE(w->Dst.connected());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 500);

    EXPECT_TRUE(waitUntil([&] { return !w->isVisible(); }));
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(asked.size(), 1);
}

// The data folder exists but holds no KELVOR.FDB.
INSTANTIATE_TEST_SUITE_P(Paths, DataNotFound, ::testing::Values("", "{missing}", "{data}"),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(WindowTest, ADatabaseThatDoesNotOpenLeavesTheWindowUnconnected)
{
    writeIni(QStringLiteral("[Environment]\nDBNAME=") + dir.filePath(QStringLiteral("missing/KELVOR.FDB")) + u'\n');
    auto w = showWindow();
    ASSERT_EQ(errors().size(), 1);
    EXPECT_FALSE(errors().first().isEmpty());
    EXPECT_FALSE(errors().first().startsWith(QStringLiteral("Data nebyla nalezena")));
    EXPECT_FALSE(w->Dst.connected());
    EXPECT_FALSE(w->Timer1->isActive());
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());

    // Importing without a database.
    w->EPath->setText(dir.filePath(QStringLiteral("cenik.dbf")));
    w->BtImport->click();
    EXPECT_EQ(w->Label4->text(), QStringLiteral("Import byl přerušen..."));
    EXPECT_EQ(errors().last(), QStringLiteral("Databáze Kelvor nebyla nalezena..."));
    EXPECT_FALSE(w->Panel1->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Import.txt"))));
}

// The lock file of the database's conversion cannot be opened (another user's, after a run
// under another account): the start says so, names the database, keeps its record, and the
// program still connects.
TEST_F(WindowTest, ALockFileThatCannotBeOpenedIsToldAndTheProgramConnects)
{
    copyDatabase(databasePath);
    setDataPath(dataDir);
    const testsupport::BlockedConversionLock lock(ResolvedDatabaseName(databasePath));
    ASSERT_TRUE(lock.blocked());
    RecordInactiveTriggers(ResolvedDatabaseName(databasePath), {QStringLiteral("TRG_A")});

    auto w = showWindow();
    ASSERT_EQ(errors().size(), 1) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("Nelze zjistit, zda převod dat do databáze %1 ještě běží.")
                                                .arg(QDir::toNativeSeparators(ResolvedDatabaseName(databasePath)))))
        << errors().first().toStdString();
    EXPECT_TRUE(w->Dst.connected());
    EXPECT_TRUE(waitUntil([&] { return !w->Timer1->isActive(); }));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor"))
                  ->readString(QStringLiteral("InactiveTriggers"), ResolvedDatabaseName(databasePath), QString()),
              QStringLiteral("TRG_A"));
}

// The settings file that holds the trigger records cannot be read: the start says so and the
// program still connects.
TEST_F(WindowTest, TriggerRecordsThatCannotBeReadAreToldAndTheProgramConnects)
{
    copyDatabase(databasePath);
    setDataPath(dataDir);
    const QString records = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor"))->fileName();
    QFile::remove(records);
    ASSERT_TRUE(QDir().mkpath(QDir(records).filePath(QStringLiteral("inside"))));

    auto w = showWindow();
    ASSERT_EQ(errors().size(), 1) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(errors().first().contains(records)) << errors().first().toStdString();
    EXPECT_TRUE(w->Dst.connected());
    EXPECT_TRUE(waitUntil([&] { return !w->Timer1->isActive(); }));
    EXPECT_TRUE(w->isVisible());
    QDir(records).removeRecursively();
}

TEST_F(WindowTest, ImportWithoutAPathSaysSo)
{
    copyDatabase(databasePath);
    setDataPath(dataDir);
    auto w = showWindow();
    ASSERT_TRUE(w->Dst.connected());

    w->BtImport->click();
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Nebyla specifikována cesta ke zdrojovým datům...")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->GBOpt->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Import.txt"))));
}

} // namespace
} // namespace zintorwindow
