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

QString sampleSource(bool store1000, bool unreadableDates)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath((store1000 ? QStringLiteral("old-1000") : QStringLiteral("old"))
                                      + (unreadableDates ? QString() : QStringLiteral("-readable")));
    if (!QDir(path).exists()) {
        sampledata::OldGenerationOptions options;
        options.store1000 = store1000;
        options.unreadableDates = unreadableDates;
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

QMap<QString, QStringList> databaseContents(const RowReader& rows)
{
    const QStringList ignored = {QStringLiteral("ID_PACIENT_RECEPT"), QStringLiteral("ID_PREHLED_DOKUMENTACE"),
                                 QStringLiteral("ZURNAL.ID_ZURNAL"), QStringLiteral("ZURNAL.DATUM"), QStringLiteral("CAS"),
                                 QStringLiteral("DATUM_UZAVERKY")};
    QMap<QString, QStringList> tables;
    for (const QVariantList& t : rows(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                                     "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"))) {
        const QString table = t[0].toString();
        QStringList columns;
        for (const QVariantList& c : rows(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                                         "where RDB$RELATION_NAME = '%1' order by RDB$FIELD_POSITION")
                                              .arg(table)))
            if (!ignored.contains(c[0].toString()) && !ignored.contains(table + QLatin1Char('.') + c[0].toString()))
                columns << c[0].toString();
        QStringList lines;
        for (const QVariantList& r : rows(QStringLiteral("select %1 from %2").arg(columns.join(QLatin1Char(',')), table))) {
            QStringList values;
            for (const QVariant& v : r)
                values << v.toString();
            lines << values.join(QLatin1Char('|'));
        }
        lines.sort();
        tables.insert(table, lines);
    }
    return tables;
}

QStringList importLog()
{
    QFile f(QStringLiteral("Import.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return testsupport::logLines(f.readAll());
}

} // namespace windowtest
