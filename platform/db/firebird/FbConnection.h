#pragma once
// The Firebird driver: one attachment to a Kelvor database and its statements, on the
// client library. Nothing above platform/db includes a Firebird header.
//
// A database name that is a plain file path opens in-process (embedded engine, no server);
// "host:path" reaches a server. The connection speaks WIN1250 and SQL dialect 3, so that
// "collate PXW_CSY" compares as the server defines it.
//
// Transactions: the attachment owns one read-write, read-committed transaction that starts
// when a statement first needs it. commitRetaining() makes everything done so far durable
// and keeps open cursors open; commit() ends the transaction. The destructor commits.
// A statement that fails leaves no trace of its own and the transaction goes on.
// A DDL statement (create, alter, drop, set generator, ...) takes effect at once, as with
// isql's autoddl: what the transaction did before it is committed first, and the statement
// is committed right after it; when that commit fails, the statement alone is undone.
//
// Engine failures are EDBEngineError: the engine's message lines joined by "\n", and its
// status code (335544xxx) as errorCode().

#include "platform/db/FieldTypes.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace fb {

struct ConnectParams {
    QString database;                        // file path, or host:path
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    int dialect = 3;
    QString charset = QStringLiteral("WIN1250");
};

class Statement;

class Connection {
public:
    // Attaches; throws EDatabaseError carrying the engine's message (and the database name).
    explicit Connection(const ConnectParams& params);
    ~Connection();   // commits and detaches; never throws
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Creates a new database file (default character set WIN1250, dialect 3) and returns
    // the attachment to it.
    static std::unique_ptr<Connection> createDatabase(const ConnectParams& params, int pageSize = 8192);

    const ConnectParams& params() const;

    void executeImmediate(const QString& sql);
    std::unique_ptr<Statement> prepare(const QString& sql);

    void commitRetaining();
    void commit();
    void rollback();
    // Undoes everything done since the last commit and keeps open cursors open.
    void rollbackRetaining();
    bool inTransaction() const;

    // Columns of a table in the server's order, with computed columns read-only and identity
    // columns auto-increment. Throws EDatabaseError when the table does not exist. The name
    // is read as storedTableName reads it.
    FieldDefs describeTable(const QString& tableName);
    // Active indexes of a table in the order they were made (the table's name as for
    // describeTable); a primary key or unique constraint's index is primary or unique, a
    // descending one descending, a computed one an expression index without fields.
    IndexDefs describeIndexes(const QString& tableName);

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    Connection();
    std::unique_ptr<Impl> d;
};

class Statement {
public:
    enum Kind { Select, Insert, Update, Delete, Ddl, ExecProcedure, Other };

    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Kind kind() const;
    const FieldDefs& columns() const;   // result columns; names are the column aliases
    // Where a result column comes from: the table and its column as the server names them;
    // both empty for an expression.
    struct Origin {
        QString table;
        QString column;
    };
    const Origin& columnOrigin(int index) const;
    const FieldDefs& params() const;    // input parameters ("?")

    // Sets input parameter `index` (0-based). An invalid QVariant is Null. The value is
    // converted to the parameter's type; a value that does not convert throws EDatabaseError
    // naming the parameter by its position counted from 1 ("Parameter 2: ..."). A blank text
    // given to a number, date, time or Boolean parameter is Null. A text longer than its
    // parameter goes to the engine whole, which refuses it ("string right truncation").
    void setParam(int index, const QVariant& value);
    // Executes with the parameters set; a select opens its cursor (closing an open one).
    void execute();
    // Fetches the next row of an open cursor; false at the end (the cursor is then closed).
    bool fetch();
    bool isNull(int index) const;
    QVariant value(int index) const;     // the current row's value; invalid QVariant for Null
    void closeCursor();
    bool cursorOpen() const;
    // Rows changed by the last insert, update or delete.
    qint64 affectedRows() const;

    struct Impl;

private:
    friend class Connection;
    explicit Statement(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// Stops the in-process engine's threads and closes what is still attached. Called once when
// the program ends, so that the engine does not stop under a process that is already exiting.
void shutdownEngine() noexcept;

// The client library ends every connection of the process on SIGINT and SIGTERM (and then
// lets the process go on, its connections gone). A program that ends on those signals in its
// own way calls this once: the library then passes them on to the program's handlers only.
void leaveSignalsToProgram() noexcept;

// A table name as the system tables hold it. A plain identifier is upper-cased as SQL does
// ("cenik" finds CENIK); a name in double quotes is taken exactly as written, with "" standing
// for " ("\"cenik\"" finds cenik); any other name (blanks, accented letters) is taken exactly
// as it is ("Ceník 2" finds Ceník 2).
QString storedTableName(const QString& tableName);

} // namespace fb
