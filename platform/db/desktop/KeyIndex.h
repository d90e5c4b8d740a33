#pragma once
// An in-memory index of one column of a table file: the physical rows that hold each value.
// Local SQL builds one, by a single scan, the first time a query looks a column up by
// equality (joins, "where ID = ..." per row), so that such lookups no longer scan the whole
// file for every row. It keeps row numbers only, not the rows.

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class TableReader;

class KeyIndex {
public:
    struct Row {
        qint64 physical;   // for TableReader::seek
        qint64 ordinal;    // among the rows that are not deleted: the row's id in local SQL
    };

    // Scans the reader (from its first row) and indexes column `column`.
    KeyIndex(TableReader& reader, int column);

    // Rows whose value equals a number / a text exactly; nullptr when none.
    const QVector<Row>* rowsWithNumber(double value) const;
    const QVector<Row>* rowsWithText(const QString& value) const;

    // The text a date, time or timestamp value has inside local SQL.
    static QString sqlText(const QVariant& value);

private:
    QHash<double, QVector<Row>> numbers_;
    QHash<QString, QVector<Row>> texts_;
};
