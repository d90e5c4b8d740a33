#include "platform/db/Driver.h"

#include "platform/Exception.h"

#include <QVariant>

void RowWriter::insertRows(const QVector<QVector<QVariant>>& rows, int first, int count, const RowFailed& failed)
{
    for (int i = 0; i < count; ++i) {
        try {
            insert(rows[first + i]);
        } catch (const Exception& e) {
            failed(i, e);
        }
    }
}

qint64 DriverConnection::countTableRows(const QString& tableName)
{
    auto cursor = openQuery(QStringLiteral("select count(*) from ") + quoteTableName(tableName));
    return cursor->next() ? cursor->value(0).toLongLong() : 0;
}

QString SelectRequest::narrowingSql() const
{
    QString out;
    if (!where.isEmpty())
        out += QStringLiteral(" where ") + where;
    if (!orderBy.isEmpty())
        out += QStringLiteral(" order by ") + orderBy;
    return out;
}

qsizetype sqlCommentEnd(const QString& sql, qsizetype at)
{
    const qsizetype n = sql.size();
    if (at + 1 >= n)
        return at;
    if (sql.at(at) == u'-' && sql.at(at + 1) == u'-') {
        const qsizetype end = sql.indexOf(u'\n', at + 2);
        return end < 0 ? n : end;
    }
    if (sql.at(at) == u'/' && sql.at(at + 1) == u'*') {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), at + 2);
        return end < 0 ? n : end + 2;
    }
    return at;
}

QString statementText(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

QString quoteIdentifier(const QString& name)
{
    QString out = name;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool isPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (QChar c : name) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('$');
        if (!ok)
            return false;
    }
    return true;
}

bool skipRows(RowCursor& cursor, qint64 rows)
{
    for (qint64 i = 0; i < rows; ++i)
        if (!cursor.next())
            return false;
    return true;
}
