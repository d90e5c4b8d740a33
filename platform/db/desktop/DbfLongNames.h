#pragma once
// Long field names of a Visual FoxPro table bound to a database container (.DBC). The table's
// header holds only the first 10 characters of each name; the container, itself a Visual
// FoxPro table, holds the whole names in its 'Field' rows.

#include <QString>
#include <QStringList>
#include <QVector>

// A table a container lists, with its field names in column order.
struct DbcTable {
    QString name;
    QStringList fields;
};

// The tables of the container `dbcPath`, in its order. Throws EDatabaseError when the
// container cannot be read.
QVector<DbcTable> readDbcTables(const QString& dbcPath);
// dbcLongFieldNames() among tables read beforehand.
QStringList longFieldNames(const QVector<DbcTable>& tables, const QString& tableName, const QStringList& headerNames);

// One name for each of `headerNames` (the table's header names in column order): the long
// name of the container's field row in the same position among the table's field rows, written
// in the header name's letter case. The table is the container's 'Table' row named `tableName`
// or, failing that, the one whose fields are, column by column, what the header names were cut
// from. The header names stay where the container lists no such table or another number of
// fields. Throws EDatabaseError when the container cannot be read.
QStringList dbcLongFieldNames(const QString& dbcPath, const QString& tableName, const QStringList& headerNames);
