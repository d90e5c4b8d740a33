#pragma once
// The Kelvor database as the dataset layer sees it: the Firebird driver behind DriverConnection.

#include "platform/db/Driver.h"
#include "platform/db/firebird/FbConnection.h"

class FirebirdDriver : public DriverConnection {
public:
    explicit FirebirdDriver(const fb::ConnectParams& params);
    ~FirebirdDriver() override;

    fb::Connection& connection() { return *conn_; }

    bool isSqlBased() const override { return true; }
    std::unique_ptr<RowCursor> openQuery(const QString& sql) override;
    void execute(const QString& sql) override;
    qint64 countRows(const QString& selectSql) override;
    FieldDefs describeTable(const QString& tableName) override;
    std::unique_ptr<RowCursor> openTable(const QString& tableName) override;
    std::unique_ptr<RowWriter> openWriter(const QString& tableName, const FieldDefs& fields) override;
    void commit() override;
    void rollback() override;
    QString quoteTableName(const QString& tableName) const override;
    SqlDialect dialect() const override { return SqlDialect::Firebird; }
    std::unique_ptr<RowCursor> openSelect(const SelectRequest& request) override;
    qint64 countSelect(const SelectRequest& request) override;
    FieldDefs describeQuery(const QString& sql, const QVector<QVariant>& params) override;
    // From the system tables: active indexes in the order they were made; a primary key or
    // unique constraint's index is primary or unique, a descending one descending, a computed
    // one an expression index without fields.
    IndexDefs describeIndexes(const QString& tableName) override;
    QString quoteColumnName(const QString& name) const override;
    QString updatableTable(const QString& sql, QStringList& columns, QString& keyOf) override;

private:
    // Prepares a statement on a table. When the engine refuses it and the table does not
    // exist, the error says so by the table's name; otherwise it is the engine's own.
    std::unique_ptr<fb::Statement> prepareOnTable(const QString& tableName, const QString& sql);

    std::unique_ptr<fb::Connection> conn_;
};
