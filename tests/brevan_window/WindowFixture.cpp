#include "support/TestSupport.h"
#include "WindowFixture.h"

#include "platform/ui/SettingsStore.h"
#include "support/TestDatabases.h"
#include "tools/sampledata/OldGeneration.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace windowtest {

ModalHand::ModalHand(std::function<bool(QWidget*)> act) : act_(std::move(act))
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (QWidget* w = QApplication::activeModalWidget())
            if (act_(w))
                ++handled;
    });
    timer_.start(10);
}

void WindowTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    cwd.emplace(dir.path());
    SettingsStore::setBaseFolder(dir.filePath(QStringLiteral("settings")));
}

void WindowTest::TearDown()
{
    SettingsStore::setBaseFolder(QString());
    cwd.reset();
}

void WindowTest::setConfig(const QString& key, const QString& name, const QString& value)
{
    SettingsStore::openKey(key)->writeString(QStringLiteral("Config"), name, value);
}

QString WindowTest::proposeSample(bool store1000, bool practice)
{
    const QString kelvor = QStringLiteral("Software\\Dromal\\Kelvor");
    const QString install = path(QStringLiteral("install"));
    EXPECT_TRUE(QDir().mkpath(install + QStringLiteral("/DataFB")));
    const QString database = install + QStringLiteral("/DataFB/Kelvor.FDB");
    EXPECT_TRUE(createKelvorDatabase(database, practice));
    setConfig(kelvor, QStringLiteral("DataPath"), sampleSource(store1000));
    setConfig(kelvor, QStringLiteral("InstallPath2"), install);
    return database;
}

QString WindowTest::localShare() const
{
    return SettingsStore::openKey(QStringLiteral("Software\\Borland\\Database Engine\\Settings\\SYSTEM"),
                                  SettingsStore::LocalMachine)
        ->readString(QStringLiteral("INIT"), QStringLiteral("LOCAL SHARE"), QString());
}

bool createKelvorDatabase(const QString& file, bool practice)
{
    return testsupport::copyKelvorDatabase(file, practice);
}

QString sampleSource(bool store1000)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(store1000 ? QStringLiteral("old-1000") : QStringLiteral("old"));
    if (!QDir(path).exists()) {
        sampledata::OldGenerationOptions options;
        options.store1000 = store1000;
        sampledata::OldGeneration(options).write(path);
    }
    return path;
}

QList<QVariantList> rows(const QString& file, const QString& select)
{
    return testsupport::fileRows(file, select);
}

qint64 count(const QString& file, const QString& select)
{
    const QList<QVariantList> r = rows(file, select);
    return r.isEmpty() ? -1 : r.first().first().toLongLong();
}

QStringList importLog()
{
    QFile f(QStringLiteral("Import.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return testsupport::logLines(f.readAll());
}

} // namespace windowtest
