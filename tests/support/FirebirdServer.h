#pragma once
// A Firebird server of the test's own, for the programs' way to a server ("host/port:path"):
// started by the user running the tests (never the system's service, whether that is up or
// not), on a port of its own on localhost, with a folder of its own for its configuration
// (FIREBIRD: firebird.conf with RemoteServicePort, the engine's other files linked from the
// installed server), its lock files (FIREBIRD_LOCK) and its security database, in which
// SYSDBA has the password the test gives (the one it sets in DataTools.ini). Stopped when the
// object goes, also when the test fails, and with the test process when that ends first.

#include "platform/db/firebird/FbConnection.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

namespace testsupport {

class FirebirdServer {
public:
    explicit FirebirdServer(const QString& sysdbaPassword);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Listening; otherwise failure() says why.
    bool started() const { return started_; }
    const QString& failure() const { return failure_; }
    int port() const { return port_; }
    const QString& password() const { return password_; }

    // The name a program is given for the database file `file` on this server.
    QString databaseName(const QString& file) const;
    // A connection of the test's own to a database file on this server, as SYSDBA.
    fb::ConnectParams params(const QString& file) const;
    // The rows a select yields on a database file of this server (Null values are invalid
    // QVariants); the first value of the first row.
    QList<QVariantList> rows(const QString& file, const QString& select) const;
    QVariant value(const QString& file, const QString& select) const;
    void execute(const QString& file, const QString& sql) const;
    // The attachments the process `pid` has to a database file of this server.
    qint64 attachmentsOf(const QString& file, qint64 pid) const;

private:
    bool prepare(const QString& password);
    bool fail(const QString& why);

    QTemporaryDir dir_;
    QString password_;
    QProcess process_;
    int port_ = 0;
    bool started_ = false;
    QString failure_;
};

// Sets the administrator password the programs connect with: DataTools.ini in their settings
// folder (KELVOR_SETTINGS_DIR) `settingsDir`.
void writeAdminPassword(const QString& settingsDir, const QString& password);

} // namespace testsupport
