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
    QString quoteTableName(const QString& tableName) const override;

private:
    std::unique_ptr<fb::Connection> conn_;
};
