#pragma once
// TQELLookupList: the whole result of one SQL query in memory, keyed by the text of one of
// its columns, so that an import step can look codes up per source row without asking the
// database again. Keys are sorted and searched in the Czech order without regard to case;
// rows with equal keys are all kept.

#include "platform/db/DataSet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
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
    void AddRow(const QString& Key, const QVector<QVariant>& Values);

    int Count() const { return int(Order.size()); }
    const QStringList& GetColumnNames() const { return ColumnNames; }

private:
    // How a value is kept in a row's cell bytes: a kind byte, then what that kind needs
    // (numbers in their own bytes, the shorter form where it holds the same value; texts as
    // their length and UTF-16 code units; the key column's text as a mark only; values of
    // any other type as their place in Others).
    enum TCellKind : unsigned char {
        cNull, cInt, cLongLong, cLongLongAsInt, cDouble, cDoubleAsInt, cFalse, cTrue, cText, cNullText, cKeyText, cOther
    };
    void AppendCell(const QVariant& Value, QStringView Key);
    // The value of the cell at P (in Row's cell bytes), and where the next cell begins.
    QVariant CellValue(quint32 Row, const char* P) const;
    static const char* NextCell(const char* P);
    QStringView KeyText(quint32 Row) const;
    QByteArrayView SortKey(quint32 Row) const;
    void SortRows();

    // The rows in the order they were added, in shared buffers: the key of row r is Keys
    // from KeyStart[r] to KeyStart[r + 1]; its sort key (CzechSortKey) and its cell bytes end
    // at SortKeyEnd[r] and CellEnd[r] and begin where those of row r - 1 end. Order lists
    // the rows sorted by key. The byte buffers grow by reallocation (a large block is usually
    // remapped rather than copied) and are cut to size in place once the list is complete.
    QString Keys;
    QByteArray SortKeys;
    QByteArray Cells;
    std::vector<quint32> KeyStart{0};
    std::vector<quint32> SortKeyEnd;
    std::vector<quint32> CellEnd;
    std::vector<QVariant> Others;
    std::vector<quint32> Order;
    QByteArray SearchKey;                   // the key of the last search, its room kept

    QStringList ColumnNames;
    Query Query_;
    int Current = -1;                       // position in Order
};
