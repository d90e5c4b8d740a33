#pragma once
// The rows selected in a data grid with vgMultiSelect: the bookmarks of the dataset's rows, in
// the order they were selected. The grid paints these rows as selected.

#include <QByteArray>
#include <QList>

class TQELDBGrid;

class TQELDBGridBookmarks {
public:
    explicit TQELDBGridBookmarks(const TQELDBGrid* Grid) : FGrid(Grid) {}

    int Count() const { return int(FList.size()); }
    const QList<QByteArray>& Items() const { return FList; }
    // Whether the bookmark's row is selected: the same row (DataSet::sameRow), also when rows
    // read again before it gave it another number.
    bool Contains(const QByteArray& Bookmark) const;
    void Clear();
    // The bookmark of the dataset's current row (empty without one).
    QByteArray CurrentRow() const;
    bool CurrentRowSelected() const { return Contains(CurrentRow()); }
    void SetCurrentRowSelected(bool Value);

private:
    const TQELDBGrid* FGrid;
    QList<QByteArray> FList;
};
