#include "platform/db/Database.h"

#include "platform/Exception.h"
#include "platform/db/FirebirdDriver.h"
#include "platform/db/desktop/DesktopConnection.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

QString adminPassword()
{
    // The settings file of the data tools; KELVOR_SETTINGS_DIR points tests and the sample
    // run at a folder of their own.
    QString dir = qEnvironmentVariable("KELVOR_SETTINGS_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Kelvor");
    QSettings settings(QDir(dir).filePath(QStringLiteral("DataTools.ini")), QSettings::IniFormat);
    return settings.value(QStringLiteral("Database/AdminPassword"), QStringLiteral("tulipcrow")).toString();
}

void shutdownDatabaseEngines() noexcept
{
    fb::shutdownEngine();
}

void leaveTerminationSignalsToProgram() noexcept
{
    fb::leaveSignalsToProgram();
}

Session& Session::defaultSession()
{
    static Session session;
    return session;
}

Database* Session::findDatabase(const QString& name) const
{
    for (Database* db : databases_)
        if (db->databaseName().compare(name, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

Database& Session::database(const QString& name) const
{
    Database* db = findDatabase(name);
    if (!db)
        throw EDatabaseError(QStringLiteral("Databáze '%1' není definována").arg(name));
    return *db;
}

Database::Database(const QString& databaseName, Session* session)
    : session_(session ? session : &Session::defaultSession()), name_(databaseName)
{
    session_->databases_.append(this);
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
    }
    session_->databases_.removeAll(this);
}

void Database::setDatabaseName(const QString& name)
{
    if (connected())
        throw EDatabaseError(QStringLiteral("Nelze změnit jméno otevřené databáze '%1'").arg(name_));
    name_ = name;
}

void Database::setDriverName(const QString& driver)
{
    if (connected())
        throw EDatabaseError(QStringLiteral("Nelze změnit ovladač otevřené databáze '%1'").arg(name_));
    driver_ = driver;
}

QString Database::paramValue(const QString& name) const
{
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::setParamValue(const QString& name, const QString& value)
{
    for (QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + QLatin1Char('=') + value;
            return;
        }
    }
    params_.append(name + QLatin1Char('=') + value);
}

void Database::open()
{
    if (conn_)
        return;
    if (driver_.compare(QLatin1String("INTRBASE"), Qt::CaseInsensitive) == 0) {
        fb::ConnectParams p;
        p.database = paramValue(QStringLiteral("SERVER NAME"));
        if (p.database.isEmpty())
            throw EDatabaseError(QStringLiteral("Databáze '%1': není zadán parametr SERVER NAME").arg(name_));
        const QString user = paramValue(QStringLiteral("USER NAME"));
        if (!user.isEmpty())
            p.user = user;
        p.password = params_.filter(QRegularExpression(QStringLiteral("^\\s*PASSWORD\\s*="), QRegularExpression::CaseInsensitiveOption)).isEmpty()
                         ? adminPassword()
                         : paramValue(QStringLiteral("PASSWORD"));
        bool ok = false;
        const int dialect = paramValue(QStringLiteral("SQLDIALECT")).toInt(&ok);
        if (ok)
            p.dialect = dialect;
        conn_ = std::make_unique<FirebirdDriver>(p);
    } else if (driver_.compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) == 0) {
        const QString path = paramValue(QStringLiteral("PATH"));
        if (path.isEmpty())
            throw EDatabaseError(QStringLiteral("Databáze '%1': není zadán parametr PATH").arg(name_));
        conn_ = std::make_unique<DesktopConnection>(path);
    } else {
        throw EDatabaseError(QStringLiteral("Databáze '%1': neznámý ovladač '%2'").arg(name_, driver_));
    }
    pendingWrites_ = 0;
}

void Database::close()
{
    if (!conn_)
        return;
    if (beforeCommit_)
        beforeCommit_(*conn_);
    std::unique_ptr<DriverConnection> conn = std::move(conn_);
    pendingWrites_ = 0;
    conn->commit();
}

bool Database::isSQLBased() const
{
    return driver_.compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) != 0;
}

DriverConnection& Database::connection()
{
    open();
    return *conn_;
}

void Database::execute(const QString& sql)
{
    if (beforeCommit_)
        beforeCommit_(connection());
    connection().execute(sql);
    pendingWrites_ = 0;
}

void Database::commit()
{
    if (!conn_)
        return;
    if (beforeCommit_)
        beforeCommit_(*conn_);
    pendingWrites_ = 0;
    conn_->commit();
}

void Database::rollback()
{
    if (!conn_)
        return;
    pendingWrites_ = 0;
    conn_->rollback();
}

void Database::noteWrite()
{
    if (++pendingWrites_ >= batchSize_)
        commit();
}
