/*
 * Gives each window test its own temporary tree and process state. SetUp makes the program and
 * data folders, points the settings store into the tree, makes the tree the current folder and
 * installs a message answerer. TearDown removes the answerer, the settings folder and the current
 * folder in that order. Every message the window raises is appended to asked and answered with the
 * answer field, so a test sets answer before acting and reads messages() or errors() afterwards.
 */
#include "WindowFixture.h"

#include "platform/ui/SettingsStore.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace zintorwindow {

void WindowTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    programDir = dir.filePath(QStringLiteral("program"));
    dataDir = dir.filePath(QStringLiteral("data"));
    databasePath = QDir(dataDir).filePath(QStringLiteral("KELVOR.FDB"));
    ASSERT_TRUE(QDir().mkpath(programDir));
    ASSERT_TRUE(QDir().mkpath(dataDir));
    SettingsStore::setBaseFolder(dir.filePath(QStringLiteral("settings")));
    cwd_.emplace(dir.path());
    // The lambda reads answer at the moment of each request, so changing it during a test affects
    // only later messages.
    answerer_ = std::make_unique<ScopedMessageAnswerer>([this](const MessageRequest& r) {
        asked.append(r);
        return answer;
    });
}

void WindowTest::TearDown()
{
    answerer_.reset();
    SettingsStore::setBaseFolder(QString());
    cwd_.reset();
}

void WindowTest::copyDatabase(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(testsupport::copyKelvorDatabase(path));
}

void WindowTest::writeIni(const QString& text)
{
    testsupport::writeFile(QDir(programDir).filePath(QStringLiteral("Kelvor.ini")), text.toUtf8());
}

void WindowTest::setDataPath(const QString& folder)
{
    // The settings store was pointed into the temporary tree in SetUp, so this value lands in the
    // test's own settings folder.
    SettingsStore::openKey(QStringLiteral("Software\\Dromal\\"))->writeString(QStringLiteral("Config"), QStringLiteral("DataPathFB"), folder);
}

std::unique_ptr<TFrmImport> WindowTest::showWindow()
{
    auto w = std::make_unique<TFrmImport>();
    w->IniFileName = QDir(programDir).filePath(QStringLiteral("Kelvor.ini"));
    w->show();
    return w;
}

void WindowTest::waitForStartUp(TFrmImport& w)
{
    // Thirty seconds at most; the loop ends as soon as the timer stops, handling events in slices
    // of up to 20 ms so the timer's slot can run.
    QDeadlineTimer deadline(30000);
    while (w.Timer1->isActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QStringList WindowTest::messages() const
{
    QStringList texts;
    for (const MessageRequest& r : asked)
        texts << r.text;
    return texts;
}

QStringList WindowTest::errors() const
{
    QStringList texts;
    for (const MessageRequest& r : asked)
        if (r.icon == QMessageBox::Critical)
            texts << r.text;
    return texts;
}

} // namespace zintorwindow
