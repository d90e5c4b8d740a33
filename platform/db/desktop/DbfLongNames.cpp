#include "platform/db/desktop/DbfLongNames.h"
#include "platform/db/desktop/DbfReader.h"
#include "platform/Exception.h"

#include <QVector>
#include <vector>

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
    throw EDatabaseError(QStringLiteral("%1 is not a database container: it has no field %2")
                             .arg(dbc.fileName(), QLatin1String(name)));
}

// The header holds the first 10 characters of a long name; where two long names share them,
// the later one's header name is its first characters followed by a sequence number
// (ID_VARIANTA_CENIK, ID_VARIANTA -> ID_VARIANT, ID_VARIAN2).
bool isTruncationOf(const QString& longName, const QString& headerName)
{
    if (longName.left(10).compare(headerName, Qt::CaseInsensitive) == 0)
        return true;
    qsizetype digits = 0;
    while (digits < headerName.size() && headerName.at(headerName.size() - 1 - digits).isDigit())
        ++digits;
    if (digits == 0 || digits == headerName.size() || longName.size() <= 10)
        return false;
    return longName.startsWith(headerName.left(headerName.size() - digits), Qt::CaseInsensitive);
}

QString inCaseOf(const QString& headerName, const QString& longName)
{
    if (headerName == headerName.toUpper())
        return longName.toUpper();
    if (headerName == headerName.toLower())
        return longName.toLower();
    return longName;
}

// Pairs the header names with the long names: the one in the same position first, then any
// other not yet taken.
QStringList assign(const QStringList& longNames, const QStringList& headerNames, int* matched)
{
    QStringList result;
    std::vector<bool> taken(longNames.size(), false);
    *matched = 0;
    for (int i = 0; i < headerNames.size(); ++i) {
        const QString& header = headerNames.at(i);
        int pick = -1;
        if (i < longNames.size() && !taken[i] && isTruncationOf(longNames.at(i), header)) {
            pick = i;
        } else {
            for (int j = 0; j < longNames.size() && pick < 0; ++j) {
                if (!taken[j] && isTruncationOf(longNames.at(j), header))
                    pick = j;
            }
        }
        if (pick >= 0) {
            taken[pick] = true;
            result << inCaseOf(header, longNames.at(pick));
            ++*matched;
        } else {
            result << header;
        }
    }
    return result;
}
} // namespace

QStringList dbcLongFieldNames(const QString& dbcPath, const QString& tableName, const QStringList& headerNames)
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

    auto fieldsOf = [&](int tableId) {
        QStringList names;
        for (const DbcRow& field : fields) {
            if (field.id == tableId)
                names << field.name;
        }
        return names;
    };

    int matched = 0;
    for (const DbcRow& table : tables) {
        if (table.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return assign(fieldsOf(table.id), headerNames, &matched);
    }
    // The container may know the table under a name of its own.
    for (const DbcRow& table : tables) {
        const QStringList names = assign(fieldsOf(table.id), headerNames, &matched);
        if (matched == headerNames.size())
            return names;
    }
    return headerNames;
}
