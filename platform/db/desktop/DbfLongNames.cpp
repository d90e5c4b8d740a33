#include "platform/db/desktop/DbfLongNames.h"
#include "platform/db/desktop/DbfReader.h"
#include "platform/Exception.h"

#include <QVector>

namespace {
struct DbcRow {
    int id = 0;      // OBJECTID of a table, PARENTID of a field
    QString name;
};

int columnIndex(const DbfReader& dbc, const char* name)
{
    const FieldDefs& defs = dbc.fields();
    for (int i = 0; i < defs.size(); ++i) {
        if (defs.at(i).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    }
    throw EDatabaseError(QStringLiteral("%1 není kontejner databáze: chybí mu pole %2")
                             .arg(dbc.fileName(), QLatin1String(name)));
}

// Whether a header name can be the cut form of a long name: its first 10 characters, or, where
// an earlier long name took them, its first characters followed by a sequence number
// (ID_PARTNER_BANKA, ID_PARTNER -> ID_PARTNER, ID_PARTNE2). Used only to recognise a table
// that the container knows under another name; the names themselves go by position.
bool isCutOf(const QString& longName, const QString& headerName)
{
    if (longName.left(10).compare(headerName, Qt::CaseInsensitive) == 0)
        return true;
    qsizetype digits = 0;
    while (digits < headerName.size() && headerName.at(headerName.size() - 1 - digits).isDigit())
        ++digits;
    if (digits == 0 || digits == headerName.size())
        return false;
    return longName.startsWith(headerName.left(headerName.size() - digits), Qt::CaseInsensitive);
}

bool fitsHeader(const QStringList& longNames, const QStringList& headerNames)
{
    if (longNames.size() != headerNames.size())
        return false;
    for (int i = 0; i < headerNames.size(); ++i) {
        if (!isCutOf(longNames.at(i), headerNames.at(i)))
            return false;
    }
    return true;
}

QString inCaseOf(const QString& headerName, const QString& longName)
{
    if (headerName == headerName.toUpper())
        return longName.toUpper();
    if (headerName == headerName.toLower())
        return longName.toLower();
    return longName;
}

// The container lists a table's fields in the table's column order: the n-th field row names
// the n-th column. A list of another length does not describe this table, and its header
// names stay.
QStringList byPosition(const QStringList& longNames, const QStringList& headerNames)
{
    if (longNames.size() != headerNames.size())
        return headerNames;
    QStringList result;
    for (int i = 0; i < headerNames.size(); ++i)
        result << inCaseOf(headerNames.at(i), longNames.at(i));
    return result;
}
} // namespace

QVector<DbcTable> readDbcTables(const QString& dbcPath)
{
    DbfReader dbc(dbcPath, false);
    const int idColumn = columnIndex(dbc, "OBJECTID");
    const int parentColumn = columnIndex(dbc, "PARENTID");
    const int typeColumn = columnIndex(dbc, "OBJECTTYPE");
    const int nameColumn = columnIndex(dbc, "OBJECTNAME");

    QVector<DbcRow> tables;
    QVector<DbcRow> fields;
    while (dbc.next()) {
        const QString type = dbc.value(typeColumn).toString().trimmed();
        if (type.compare(QLatin1String("Table"), Qt::CaseInsensitive) == 0)
            tables.append({dbc.value(idColumn).toInt(), dbc.value(nameColumn).toString().trimmed()});
        else if (type.compare(QLatin1String("Field"), Qt::CaseInsensitive) == 0)
            fields.append({dbc.value(parentColumn).toInt(), dbc.value(nameColumn).toString().trimmed()});
    }

    QVector<DbcTable> result;
    result.reserve(tables.size());
    for (const DbcRow& table : tables) {
        QStringList names;
        for (const DbcRow& field : fields) {
            if (field.id == table.id)
                names << field.name;
        }
        result.append({table.name, names});
    }
    return result;
}

QStringList longFieldNames(const QVector<DbcTable>& tables, const QString& tableName, const QStringList& headerNames)
{
    for (const DbcTable& table : tables) {
        if (table.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return byPosition(table.fields, headerNames);
    }
    // The container may know the table under a name of its own: the one table whose fields
    // are, column by column, what the header's names were cut from.
    for (const DbcTable& table : tables) {
        if (fitsHeader(table.fields, headerNames))
            return byPosition(table.fields, headerNames);
    }
    return headerNames;
}

QStringList dbcLongFieldNames(const QString& dbcPath, const QString& tableName, const QStringList& headerNames)
{
    return longFieldNames(readDbcTables(dbcPath), tableName, headerNames);
}
