#pragma once
// TQELLookupList: the whole result of one SQL query in memory, keyed by the text of one of
// its columns, so that an import step can look codes up per source row without asking the
// database again. Keys are sorted and searched in the Czech order without regard to case;
// rows with equal keys are all kept.

#include "platform/db/DataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

class TQELLookupList {
public:
    explicit TQELLookupList(const QString& DatabaseName);
    ~TQELLookupList();
    TQELLookupList(const TQELLookupList&) = delete;
    TQELLookupList& operator=(const TQELLookupList&) = delete;

    // Replaces the content by the rows of SQL, keyed by the column named KeyField (same case).
    // The key is the column's value as text (ValueText.h); Null gives the empty text.
    void Load(const QString& KeyField, const QString& SQL);
    // On success the current row is the first row with that key (see the .cpp).
    bool Find(const QString& Key);
    // Column (0-based, in the query's column order) of the current row. Raises
    // "Nebyl nalezen aktuální záznam..." when there is no current row.
    QVariant GetValue(int Column) const;
    void Clear();
    // Appends one row (Load sorts the rows once they are all in).
    void AddRow(const QString& Key, QVector<QVariant> Values);

    int Count() const { return int(Rows.size()); }
    const QStringList& GetColumnNames() const { return ColumnNames; }

private:
    struct TLookupRow {
        QString Key;
        QByteArray SortKey;   // CzechSortKey of Key
        QVector<QVariant> Values;
    };
    void SortRows();

    std::vector<TLookupRow> Rows;
    QStringList ColumnNames;
    Query Query_;
    int Current = -1;
};
