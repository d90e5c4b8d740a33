#include "ProgramRun.h"

#include "platform/ui/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace windowtest {

using testsupport::ProgramProcess;
using testsupport::VncKeyboard;

const QString ProgramTest::kDromal = QStringLiteral("Software\\Dromal\\Kelvor");
const QString ProgramTest::kServerPassword = QStringLiteral("Zkouška-3x");

namespace {

const QString kRecords = QStringLiteral("InactiveTriggers");

Program start(const QString& program, const QStringList& arguments, bool keyboard, const QString& workDir,
              const QString& settings)
{
    Program p;
    const int port = keyboard ? testsupport::freePort() : 0;
    EXPECT_TRUE(!keyboard || port > 0);
    p.process = std::make_unique<ProgramProcess>(program, arguments, workDir, settings,
                                                 keyboard ? QStringLiteral("vnc:port=%1").arg(port) : QStringLiteral("offscreen"));
    EXPECT_TRUE(p.process->started());
    if (keyboard) {
        p.keys = std::make_unique<VncKeyboard>(port, 60000);
        EXPECT_TRUE(p.keys->connected()) << p.process->errorOutput().toStdString();
    }
    return p;
}

} // namespace

Program ProgramTest::startBrevan(const QStringList& arguments, bool keyboard, const QString& workDir)
{
    return start(QStringLiteral(BREVAN_PROGRAM), arguments, keyboard, workDir.isEmpty() ? dir.path() : workDir,
                 path(QStringLiteral("settings")));
}

Program ProgramTest::startZintor(const QString& database, bool keyboard, const QString& workDir)
{
    const QString folder = path(QStringLiteral("zintor"));
    const QString program = testsupport::programCopy(QStringLiteral(ZINTOR_PROGRAM), folder);
    testsupport::writeFile(QDir(folder).filePath(QStringLiteral("Kelvor.ini")),
                           QStringLiteral("[Environment]\r\nDBNAME=%1\r\n").arg(database).toUtf8());
    return start(program, {}, keyboard, workDir.isEmpty() ? dir.path() : workDir, path(QStringLiteral("settings")));
}

void ProgramTest::setLocalShare(const QString& value)
{
    SettingsStore::openKey(QStringLiteral("Software\\Borland\\Database Engine\\Settings\\SYSTEM"), SettingsStore::LocalMachine)
        ->writeString(QStringLiteral("INIT"), QStringLiteral("LOCAL SHARE"), value);
}

bool ProgramTest::windowMade(Program& brevan)
{
    return brevan.process->waitUntil([&] { return localShare() == u"FALSE"; }, 60000);
}

void ProgramTest::convertInto(Program& brevan, const QString& database)
{
    // The button has the focus; the source edit, then the database edit follow it.
    brevan.keys->press(kTab);
    brevan.keys->press(kTab);
    brevan.keys->type(database);
    brevan.keys->press(kTab);
    brevan.keys->press(kSpace);
}

int ProgramTest::closeResult(Program& program, const QString& log)
{
    ProgramProcess& p = *program.process;
    return testsupport::pressUntilExit(
        p, *program.keys, kReturn, [&] { return QFileInfo::exists(log) && !p.holdsOpen(log); }, 600000);
}

bool ProgramTest::showsErrorBox(Program& program)
{
    const QImage screen = program.keys->screen();
    int red = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = screen.pixel(x, y);
            if (qRed(p) >= 200 && qGreen(p) <= 80 && qBlue(p) <= 80)
                ++red;
        }
    // The icon's disc is some hundreds of pixels.
    return red >= 100;
}

bool ProgramTest::waitForErrorBox(Program& program, bool shown)
{
    return program.process->waitUntil([&] { return showsErrorBox(program) == shown; }, 60000);
}

QString ProgramTest::databaseOnServer(const testsupport::FirebirdServer& server)
{
    testsupport::writeAdminPassword(path(QStringLiteral("settings")), server.password());
    const QString file = path(QStringLiteral("server/KELVOR.FDB"));
    if (!QDir().mkpath(path(QStringLiteral("server"))) || !createKelvorDatabase(file))
        return QString();
    return file;
}

QStringList ProgramTest::recordedDatabases()
{
    return SettingsStore::openKey(kDromal)->readSection(kRecords);
}

QString ProgramTest::recorded(const QString& database)
{
    return SettingsStore::openKey(kDromal)->readString(kRecords, database, QString());
}

} // namespace windowtest
