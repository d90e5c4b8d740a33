#pragma once
// A directory of desktop tables (.DBF, .DB) as a database. Its SQL runs on SQLite over the
// tables of the directory, read through virtual tables that stream the files, so memory
// stays flat whatever the table size. A table is named by its base name ("varianta") or by
// its file name ("VARIANTA.DBF", "\"ceník 2024.dbf\""), case-insensitively. The tables are
// read-only here.
//
// Datasets: a table read in its file's order streams straight from its reader; a condition
// or an order runs through SQLite over the table (its rows numbered in file order, which is
// what a row's identity is). A table's index definitions are what its files declare (a
// Paradox table's primary key, the tags of a .DBF table's production index file); the index
// files themselves are never read for rows: an order is always a sort.

#include "platform/db/Driver.h"

#include <QString>
#include <memory>

class DesktopConnection : public DriverConnection {
public:
    // Throws EDatabaseError naming the directory when it does not exist.
    explicit DesktopConnection(const QString& directory);
    ~DesktopConnection() override;

    const QString& directory() const;

    bool isSqlBased() const override { return false; }
    std::unique_ptr<RowCursor> openQuery(const QString& sql) override;
    void execute(const QString& sql) override;
    qint64 countRows(const QString& selectSql) override;
    FieldDefs describeTable(const QString& tableName) override;
    std::unique_ptr<RowCursor> openTable(const QString& tableName) override;
    std::unique_ptr<RowWriter> openWriter(const QString& tableName, const FieldDefs& fields) override;
    void commit() override {}
    void rollback() override {}
    QString quoteTableName(const QString& tableName) const override;
    SqlDialect dialect() const override { return SqlDialect::LocalSql; }
    std::unique_ptr<RowCursor> openSelect(const SelectRequest& request) override;
    qint64 countSelect(const SelectRequest& request) override;
    FieldDefs describeQuery(const QString& sql, const QVector<QVariant>& params) override;
    IndexDefs describeIndexes(const QString& tableName) override;
    QString quoteColumnName(const QString& name) const override { return quoteIdentifier(name); }

    // Full path of the table file a name refers to; empty when there is none.
    QString tablePath(const QString& tableName) const;

    struct Impl;

private:
    // The path of the table file a name refers to; throws EDatabaseError naming the table
    // and the directory when there is none.
    QString tablePathOf(const QString& tableName) const;

    std::unique_ptr<Impl> d;
};
