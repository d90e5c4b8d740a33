#include "support/TestSupport.h"
#include "BrevanFixture.h"
#include "platform/ui/SettingsStore.h"

#include "platform/db/ValueText.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFile>

namespace brevantest {

bool createKelvorDatabase(const QString& path, bool practice)
{
    return testsupport::copyKelvorDatabase(path, practice);
}

Aliases::Aliases(const QString& sourceDir, const QString& destFile)
{
    testsupport::setDesktopAlias(source, sourceDir);
    testsupport::setFirebirdAlias(dest, destFile);
    testsupport::setFirebirdAlias(probe, destFile);
}

QVariant Sql::value(const QString& sql) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0)->value();
}

QList<QVariantList> Sql::rows(const QString& sql) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(sql);
    QList<QVariantList> result;
    for (q.open(); !q.eof(); q.next()) {
        QVariantList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.field(i)->value();
        result << row;
    }
    return result;
}

QList<QMap<QString, QVariant>> Sql::namedRows(const QString& sql) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(sql);
    QList<QMap<QString, QVariant>> result;
    for (q.open(); !q.eof(); q.next()) {
        QMap<QString, QVariant> row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
        result << row;
    }
    return result;
}

QStringList Sql::columns(const QString& select) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(select);
    q.open();
    return q.fieldNames();
}

void Sql::exec(const QString& sql) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(sql);
    q.execSQL();
}

qint64 Sql::rowsOf(const QString& select) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(select);
    return q.recordCount();
}

QString storedText(QVariant value, const QVariant& destination)
{
    if (destination.typeId() == QMetaType::QDate && value.typeId() == QMetaType::QDateTime)
        value = value.toDateTime().date();
    if (destination.typeId() == QMetaType::QTime && value.typeId() == QMetaType::QDateTime)
        value = value.toDateTime().time();
    QString text = variantToText(value);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QMap<QString, bool> afterTriggerStates(const Sql& db)
{
    QMap<QString, bool> states;
    const auto rows = db.rows(QStringLiteral(
        "select trim(RDB$TRIGGER_NAME), coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$TRIGGER_TYPE in (2, 4, 6)"));
    for (const QVariantList& row : rows)
        states.insert(row[0].toString(), row[1].toInt() == 0);
    return states;
}

QStringList importLog(const QString& dir)
{
    QFile f(QDir(dir).filePath(QStringLiteral("Import.txt")));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no Import.txt in " << dir.toStdString();
        return {};
    }
    return testsupport::logLines(f.readAll());
}

void ConversionTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    cwd.emplace(dir.path());
    // The conversion records the triggers it switches off in the user's settings.
    SettingsStore::setBaseFolder(dir.filePath(QStringLiteral("settings")));
}

void ConversionTest::TearDown()
{
    SettingsStore::setBaseFolder(QString());
    cwd.reset();
}

} // namespace brevantest
