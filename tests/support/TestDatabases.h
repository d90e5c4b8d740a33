#pragma once
// Databases of the tests: the aliases the programs work on, set up with the parameters they
// give them, and short looks at the rows of a select.

#include "platform/db/firebird/FbConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

namespace testsupport {

// A Kelvor database on Firebird: driver "INTRBASE", "SERVER NAME" `file`, user SYSDBA,
// dialect 3 and the Czech language driver.
void setFirebirdAlias(Database& db, const QString& file);

// A folder of FoxPro tables: driver "STANDARD", "PATH" `folder`, BCD numbers.
void setDesktopAlias(Database& db, const QString& folder);

// The rows of a select on the database `alias` of the session, each row's values as texts
// joined by "|"; a Null value gives `nullText`.
QStringList queryRows(const QString& alias, const QString& sql, const QString& nullText = QString());

// Adds a supplier (a partner under -3, "Dodavatelé") to the Kelvor database of `db`.
void addSupplier(Database& db, int id, const QString& code, const QString& name, int group = 1);

// Connection parameters of the administrator (the password setting) for a database file.
fb::ConnectParams adminParams(const QString& file);

// The rows a select yields on the database file, read on a connection of its own; Null
// values are invalid QVariants.
QList<QVariantList> fileRows(const QString& file, const QString& select);
// The same on a connection with these parameters.
QList<QVariantList> connectionRows(const fb::ConnectParams& params, const QString& select);

} // namespace testsupport
