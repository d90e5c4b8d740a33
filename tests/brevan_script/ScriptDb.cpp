#include "support/TestSupport.h"
#include "ScriptDb.h"

namespace scripttest {

void createEmptyDatabase(const QString& file)
{
    fb::Connection::createDatabase(adminParams(file));
}

bool copyKelvorDatabase(const QString& file)
{
    return testsupport::copyKelvorDatabase(file);
}

void exec(const QString& file, const QStringList& statements)
{
    fb::Connection c(adminParams(file));
    for (const QString& sql : statements)
        c.executeImmediate(sql);
    c.commit();
}

QList<QVariantList> rows(const QString& file, const QString& select)
{
    return testsupport::fileRows(file, select);
}

QVariant value(const QString& file, const QString& select)
{
    const QList<QVariantList> r = rows(file, select);
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

QMap<QString, bool> triggerStates(const QString& file, const QStringList& names)
{
    QMap<QString, bool> states;
    for (const QVariantList& row : rows(file, QStringLiteral("select trim(RDB$TRIGGER_NAME), coalesce(RDB$TRIGGER_INACTIVE, 0) "
                                                             "from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))) {
        if (names.contains(row[0].toString()))
            states.insert(row[0].toString(), row[1].toInt() == 0);
    }
    return states;
}

} // namespace scripttest
