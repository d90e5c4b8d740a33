#pragma once
// Long field names of a Visual FoxPro table bound to a database container (.DBC). The table's
// header holds only the first 10 characters of each name; the container, itself a Visual
// FoxPro table, holds the whole names in its 'Field' rows.

#include <QString>
#include <QStringList>

// One name for each of `headerNames` (the table's header names in column order): the
// container's long name whose first 10 characters are the header name, written in the header
// name's letter case; the header name itself where the container has none. The table is the
// container's 'Table' row named `tableName` or, failing that, the one whose fields match all
// header names. Throws EDatabaseError when the container cannot be read.
QStringList dbcLongFieldNames(const QString& dbcPath, const QString& tableName, const QStringList& headerNames);
