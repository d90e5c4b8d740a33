#pragma once
// What a database driver offers the dataset layer. Two drivers exist: Firebird (the Kelvor
// database) and desktop (a directory of .DBF/.DB tables with SQL through SQLite).

#include "platform/db/FieldTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class Exception;

// A forward-only result: the rows of a query or a table.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    virtual const FieldDefs& fields() const = 0;
    // Moves to the next row; false at the end.
    virtual bool next() = 0;
    // Value of column `index` of the current row (invalid QVariant for Null), converted to
    // the form FieldTypes.h gives for the column's type.
    virtual QVariant value(int index) const = 0;
    // Identity of the current row for updates and deletes; empty when rows cannot be changed.
    virtual QByteArray rowKey() const { return {}; }
    // Identity of the current row among the rows of its table, for bookmarks: the update key,
    // or (read-only tables) the row's position in its file; empty for rows of a statement.
    virtual QByteArray rowId() const { return rowKey(); }
};

// The SQL a driver understands in the conditions and orders that datasets build.
enum class SqlDialect { Firebird, LocalSql };

// What a dataset reads: a table or a statement, narrowed by a condition, ordered, from a
// given row on. Values reach the statement only through its "?" marks, never as SQL text.
struct SelectRequest {
    QString table;                  // a table of the database; or
    QString sql;                    // a select statement, its "?" marks bound to sqlParams
    QVector<QVariant> sqlParams;
    FieldDefs columns;              // the statement's columns, named in `where` and `orderBy`
    QString where;                  // a condition in the driver's dialect, with "?" marks
    QVector<QVariant> whereParams;
    QString orderBy;                // "A, B desc" with column names as quoteColumnName gives
    qint64 skip = 0;                // rows passed over before the first one returned
    // A statement over one table whose rows can be written (updatableTable): the name the
    // statement knows the table by; each row then has an identity (RowCursor::rowKey).
    QString keyOf;
    // Rows passed over wherever they come, by their identity (RowCursor::rowKey): rows a
    // dataset posted and shows apart from the rows it reads. Only rows that can be written
    // have one; counts take no notice of it.
    QVector<QByteArray> leaveOut;

    bool narrowed() const { return !where.isEmpty() || !orderBy.isEmpty(); }
    // " where ... order by ..." as the request narrows its rows; empty when it does not.
    QString narrowingSql() const;
};

// Writes rows of one table. A failed write leaves no trace of its own.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual void insert(const QVector<QVariant>& values) = 0;   // one value per table field
    // Inserts rows[first] .. rows[first + count - 1] in their order, as that many insert()
    // calls would: a row that fails leaves no trace, `failed` hears of it (its place counted
    // from `first`, and the error insert() would have raised), and the rows after it go on.
    // The default sends them one by one.
    using RowFailed = std::function<void(int row, const Exception& error)>;
    virtual void insertRows(const QVector<QVector<QVariant>>& rows, int first, int count, const RowFailed& failed);
    // The identity of the row the last insert wrote (as a cursor's rowKey gives it), empty
    // when the driver does not know it.
    virtual QByteArray insertedRowKey() const { return {}; }
    // The row of that identity as the table now holds it (after its triggers), one value per
    // table field; false when the driver cannot read it back or the row is gone.
    virtual bool readRow(const QByteArray& rowKey, QVector<QVariant>& values)
    {
        (void)rowKey;
        (void)values;
        return false;
    }
    virtual void update(const QByteArray& rowKey, const QVector<QVariant>& values) = 0;
    virtual void remove(const QByteArray& rowKey) = 0;
};

class DriverConnection {
public:
    virtual ~DriverConnection() = default;

    virtual bool isSqlBased() const = 0;
    // Runs a select and returns its rows.
    virtual std::unique_ptr<RowCursor> openQuery(const QString& sql) = 0;
    // Runs a statement whose result (if any) is not wanted, and makes it durable.
    virtual void execute(const QString& sql) = 0;
    // Rows a select would return.
    virtual qint64 countRows(const QString& selectSql) = 0;

    virtual FieldDefs describeTable(const QString& tableName) = 0;
    virtual std::unique_ptr<RowCursor> openTable(const QString& tableName) = 0;
    qint64 countTableRows(const QString& tableName);
    virtual std::unique_ptr<RowWriter> openWriter(const QString& tableName, const FieldDefs& fields) = 0;

    // Makes the writes so far durable (open cursors stay usable).
    virtual void commit() = 0;
    // Undoes the writes since the last commit (open cursors stay usable).
    virtual void rollback() = 0;

    // A table name as the driver's SQL needs it: plain when it is a plain identifier,
    // otherwise quoted, so that outside input never changes a statement's shape.
    virtual QString quoteTableName(const QString& tableName) const = 0;

    // Datasets' reads: the rows, their number, the columns of a statement, the indexes of a
    // table (none where the driver knows of no index), a column name as the dialect needs it.
    virtual SqlDialect dialect() const = 0;
    virtual std::unique_ptr<RowCursor> openSelect(const SelectRequest& request) = 0;
    virtual qint64 countSelect(const SelectRequest& request) = 0;
    virtual FieldDefs describeQuery(const QString& sql, const QVector<QVariant>& params) = 0;
    virtual IndexDefs describeIndexes(const QString& tableName) = 0;
    virtual QString quoteColumnName(const QString& name) const = 0;

    // Whether the rows of a select can be written back to a table: it reads plain columns of
    // one table (with or without an alias), each at most once, without DISTINCT, FIRST, SKIP,
    // a join, GROUP BY, HAVING or UNION. Then the table's name, its column behind each result
    // column (`columns`) and the name the statement knows the table by (`keyOf`); otherwise an
    // empty name. The default: no statement can.
    virtual QString updatableTable(const QString& sql, QStringList& columns, QString& keyOf)
    {
        (void)sql;
        (void)columns;
        (void)keyOf;
        return {};
    }
};

// A statement as it nests in another: without surrounding blanks and trailing ";".
QString statementText(QString sql);

// Where the SQL comment ("--" to the line's end, "/* */") that starts at `at` ends (the text's
// end for one that is not closed); `at` itself when no comment starts there.
qsizetype sqlCommentEnd(const QString& sql, qsizetype at);

// Passes over `rows` rows of a cursor; false when it ended first.
bool skipRows(RowCursor& cursor, qint64 rows);

// Quotes an SQL identifier with double quotes, doubling the quotes inside.
QString quoteIdentifier(const QString& name);
// True for a name of letters, digits, "_" and "$" that does not start with a digit.
bool isPlainIdentifier(const QString& name);
