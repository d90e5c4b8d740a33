#pragma once
// Datasets: the rows of a query or a table on a database of the session, with fields in the
// column order the database reports and the states the programs rely on.
//
// Rows are read forward from the driver as the dataset moves (first() runs the query again),
// so memory does not grow with the number of rows.

#include "platform/db/Field.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class Database;
class DriverConnection;
class RowCursor;
class RowWriter;
class Session;

enum DataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening,
};

class DataSet {
public:
    explicit DataSet(Session* session = nullptr);
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);   // only while closed
    Database& database() const;                  // throws when the session has none of that name

    void open();
    void close();
    bool active() const { return state_ != dsInactive; }
    void setActive(bool on) { on ? open() : close(); }
    DataSetState state() const { return state_; }

    void first();
    void next();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return eof_ && bof_; }

    void append();
    void insert() { append(); }
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    int fieldCount() const { return int(fields_.size()); }
    Field* field(int index) const { return fields_.at(index).get(); }
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const;   // throws EDatabaseError naming the field
    QStringList fieldNames() const;

    // Rows the dataset's query or table holds, counted by the database.
    qint64 recordCount();

    // The current record's values, one per field (used by the fields).
    const QVariant& recordValue(int index) const { return record_[index]; }
    void setRecordValue(int index, const QVariant& value);

protected:
    virtual std::unique_ptr<RowCursor> openCursor(DriverConnection& conn) = 0;
    virtual qint64 countRecords(DriverConnection& conn) = 0;
    virtual std::unique_ptr<RowWriter> openWriter(DriverConnection& conn, const FieldDefs& fields);
    // The fields of an opened cursor; a table takes its database's description, which knows
    // read-only and auto-increment columns.
    virtual FieldDefs fieldDefs(DriverConnection& conn, const RowCursor& cursor);
    virtual QString describeForErrors() const = 0;
    void checkInactive(const char* what) const;

private:
    void fetch();
    void checkActive() const;
    void checkBrowse();

    Session* session_;
    QString databaseName_;
    DataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<Field>> fields_;
    std::unique_ptr<RowCursor> cursor_;
    std::unique_ptr<RowWriter> writer_;
    QVector<QVariant> record_;
    QVector<QVariant> saved_;
    QByteArray rowKey_;
    bool eof_ = true;
    bool bof_ = true;
    bool wrote_ = false;
};

// A dataset of an SQL statement.
class Query : public DataSet {
public:
    using DataSet::DataSet;
    // The statement as lines; change it only while closed.
    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QString& text);
    QString sqlText() const { return sql_.join(QLatin1Char('\n')); }
    // Runs a statement that returns no rows (delete, update, alter, ...) and commits it.
    void execSQL();

protected:
    std::unique_ptr<RowCursor> openCursor(DriverConnection& conn) override;
    qint64 countRecords(DriverConnection& conn) override;
    QString describeForErrors() const override { return sqlText(); }

private:
    QStringList sql_;
};

// A dataset of one table; rows appended, edited or deleted are written to the table.
class Table : public DataSet {
public:
    using DataSet::DataSet;
    const QString& tableName() const { return tableName_; }
    void setTableName(const QString& name);   // only while closed

protected:
    std::unique_ptr<RowCursor> openCursor(DriverConnection& conn) override;
    qint64 countRecords(DriverConnection& conn) override;
    std::unique_ptr<RowWriter> openWriter(DriverConnection& conn, const FieldDefs& fields) override;
    FieldDefs fieldDefs(DriverConnection& conn, const RowCursor& cursor) override;
    QString describeForErrors() const override { return tableName_; }

private:
    QString tableName_;
};
