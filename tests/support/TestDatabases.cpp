#include "support/TestDatabases.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <memory>

namespace testsupport {

void setFirebirdAlias(Database& db, const QString& file)
{
    db.setDriverName(QStringLiteral("INTRBASE"));
    db.params() << QStringLiteral("SERVER NAME=") + file << QStringLiteral("USER NAME=SYSDBA")
                << QStringLiteral("SQLDIALECT=3") << QStringLiteral("LANGDRIVER=FOXCZWIN");
}

void setDesktopAlias(Database& db, const QString& folder)
{
    db.setDriverName(QStringLiteral("STANDARD"));
    db.params() << QStringLiteral("PATH=") + folder << QStringLiteral("DEFAULT DRIVER=FOXPRO")
                << QStringLiteral("ENABLE BCD=tRUE");
}

void addSupplier(Database& db, int id, const QString& code, const QString& name, int group)
{
    auto literal = [](QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    db.execute(QStringLiteral("insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA) "
                              "values (%1, -3, %2, %3, %4)")
                   .arg(id)
                   .arg(literal(code), literal(name))
                   .arg(group));
}

QStringList queryRows(const QString& alias, const QString& sql, const QString& nullText)
{
    Query q;
    q.setDatabaseName(alias);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i)
            values << (q.field(i)->isNull() ? nullText : q.field(i)->asString());
        out << values.join(QLatin1Char('|'));
    }
    q.close();
    return out;
}

fb::ConnectParams adminParams(const QString& file)
{
    fb::ConnectParams p;
    p.database = file;
    p.password = adminPassword();
    return p;
}

QList<QVariantList> fileRows(const QString& file, const QString& select)
{
    return connectionRows(adminParams(file), select);
}

QList<QVariantList> connectionRows(const fb::ConnectParams& params, const QString& select)
{
    fb::Connection c(params);
    std::unique_ptr<fb::Statement> s = c.prepare(select);
    s->execute();
    QList<QVariantList> result;
    while (s->fetch()) {
        QVariantList row;
        for (int i = 0; i < int(s->columns().size()); ++i)
            row << s->value(i);
        result << row;
    }
    return result;
}

} // namespace testsupport
