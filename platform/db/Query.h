#pragma once
// A dataset of an SQL statement.
//
// Parameters: ":NAME" in the statement (outside quotes and comments) is a parameter; its
// value is set with setParamValue, or, with a master data source, taken from the master's
// field of that name, and the query reads again when the master moves to a row with other
// values. The statement is read for parameters only when values were set or a master is
// given, so statements without them run exactly as written.
//
// Writing: a query over plain columns of one table of an SQL database (Driver.h
// updatableTable) can be modified like a table: its rows carry their identity, and posts
// and deletes go to that table's columns. Any other query is read-only.

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

#include <QMap>

class Query : public DataSet {
public:
    explicit Query(Session* session = nullptr);
    ~Query() override;

    // The statement as lines; change it only while closed.
    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QString& text);
    QString sqlText() const { return sql_.join(QLatin1Char('\n')); }
    // Runs a statement that returns no rows (delete, update, alter, ...) and commits it.
    void execSQL();

    // Parameter names in the order they occur (each name once).
    QStringList paramNames() const;
    void setParamValue(const QString& name, const QVariant& value);
    QVariant paramValue(const QString& name) const;
    void clearParams() { params_.clear(); }

    // The master whose fields give the parameters that have no value of their own.
    DataSource* dataSource() const { return master_.dataSource(); }
    void setDataSource(DataSource* source);

protected:
    FieldDefs describe(DriverConnection& conn) override;
    SelectRequest buildRequest(DriverConnection& conn, const FieldDefs& fields) override;
    QString describeForErrors() const override { return sqlText(); }
    bool modifiable(DriverConnection& conn) override;
    std::unique_ptr<RowWriter> openWriter(DriverConnection& conn, const FieldDefs& fields) override;

private:
    // The statement with "?" for its parameters, and their values.
    void statementWithParams(QString& sql, QVector<QVariant>& values) const;
    void masterChanged();

    QStringList sql_;
    // The table the statement's rows are written to, found for the statement analyzedSql_.
    QString analyzedSql_;
    QString writeTable_;
    QStringList writeColumns_;   // its column behind each field
    QString keyOf_;
    QMap<QString, QVariant> params_;   // by upper-cased name
    MasterDataLink master_;
    QVector<QVariant> masterValues_;
};
