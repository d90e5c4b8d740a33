#pragma once
// Databases by alias name and the default session that holds them.
//
// A Database is a named component with a driver and driver parameters:
//  - "INTRBASE": the Kelvor database on Firebird; "SERVER NAME" (a file path opens with the
//    embedded engine, host:path reaches a server), "USER NAME", "PASSWORD" (the
//    administrator password setting when not given), "SQLDIALECT", "LANGDRIVER";
//  - "STANDARD": a directory of .DBF/.DB tables; "PATH", "DEFAULT DRIVER", "ENABLE BCD".
// Datasets name their database by its DatabaseName and find it in the session.
//
// Writes and durability: a dataset commits each post and delete at once (a user's record is
// seen by every other connection as soon as it is saved). The bulk writers' datasets (batched
// writes, DataSet::setBatchedWrites) are committed in batches of writeBatchSize() rows, when
// the dataset that wrote them closes, by commit(), and when the database closes. Direct
// statements (execute) are committed at once. So everything reported as stored is durable
// once the run that stored it has closed its table; a row whose post failed leaves no
// trace, and the run goes on. A commit makes everything the connection wrote durable.

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>

class DriverConnection;
class RowCursor;
class Session;

class Database {
public:
    explicit Database(const QString& databaseName = {}, Session* session = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& databaseName() const { return name_; }
    void setDatabaseName(const QString& name);   // only while closed
    const QString& driverName() const { return driver_; }
    void setDriverName(const QString& driver);   // only while closed

    // Driver parameters as "NAME=VALUE" lines; names compare without regard to case.
    QStringList& params() { return params_; }
    const QStringList& params() const { return params_; }
    QString paramValue(const QString& name) const;
    void setParamValue(const QString& name, const QString& value);

    // Opens the connection; throws EDatabaseError carrying the engine's message.
    void open();
    void close();
    bool connected() const { return conn_ != nullptr; }
    void setConnected(bool on) { on ? open() : close(); }
    bool isSQLBased() const;

    // The open connection (opened on demand).
    DriverConnection& connection();

    // Runs a statement directly and makes it durable; a select's rows are discarded.
    void execute(const QString& sql);

    // Makes the writes so far durable.
    void commit();
    void noteWrite();   // one row written by a dataset
    int writeBatchSize() const { return batchSize_; }
    // Rows datasets may still write before the next commit of the batch.
    int writesBeforeCommit() const { return std::max(1, batchSize_ - pendingWrites_); }
    void setWriteBatchSize(int rows) { batchSize_ = rows > 0 ? rows : 1; }
    // Runs on the open connection before each commit (a batch, a dataset closing, commit(),
    // close(), a direct statement): a job keeps there what must never fall behind the rows it
    // has committed, whenever the run ends. An empty function: nothing.
    void setBeforeCommit(std::function<void(DriverConnection&)> hook) { beforeCommit_ = std::move(hook); }

private:
    Session* session_;
    QString name_;
    QString driver_;
    QStringList params_;
    std::unique_ptr<DriverConnection> conn_;
    int pendingWrites_ = 0;
    int batchSize_ = 10000;
    std::function<void(DriverConnection&)> beforeCommit_;
};

class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session& defaultSession();

    // The database component of that name (without regard to case), or nullptr.
    Database* findDatabase(const QString& name) const;
    // As findDatabase, but throws EDatabaseError naming the alias when there is none.
    Database& database(const QString& name) const;
    QList<Database*> databases() const { return databases_; }

private:
    friend class Database;
    QList<Database*> databases_;
};

// Ends the in-process database engine's work; a program calls it once, as it ends.
void shutdownDatabaseEngines() noexcept;

// The administrator password of the Kelvor database: a setting whose default is the
// product's password, read when a database opens without a "PASSWORD" parameter.
QString adminPassword();
