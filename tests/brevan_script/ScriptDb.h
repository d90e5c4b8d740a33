#pragma once
// Databases for the script tests: empty ones and copies of a Kelvor database made from
// schema/, and short looks into them on connections of their own.

#include "platform/db/firebird/FbConnection.h"
#include "support/TestDatabases.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace scripttest {

using testsupport::adminParams;

// A new, empty database file (no tables).
void createEmptyDatabase(const QString& file);
// A copy at `file` of a Kelvor database made once per test program by
// schema/create-kelvor-db.sh; false (and a test failure) when it cannot be made.
bool copyKelvorDatabase(const QString& file);

// Statements on one connection, committed at the end.
void exec(const QString& file, const QStringList& statements);
// The rows a select yields; Null values are invalid QVariants.
QList<QVariantList> rows(const QString& file, const QString& select);
// The first column of the first row (invalid when there is none).
QVariant value(const QString& file, const QString& select);

// Active state of every journal trigger of the schema, by name.
QMap<QString, bool> triggerStates(const QString& file, const QStringList& names);

} // namespace scripttest
