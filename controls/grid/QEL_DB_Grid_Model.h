#pragma once
// The table model of the data grid: the rows of a dataset, read as the view shows them.
//
// The dataset is the one owner of the current record. The model is a data link on the
// grid's data source:
//  - rowCount() is the dataset's record count, asked of the database when the dataset opens
//    and whenever what it reads changes (filter, range, order, SQL text), a row was written,
//    or rows came or went by another way than the grid (DataSet::rowsVersion: a delete by
//    another control, a change of the cache of updates, a refresh); moving the record never
//    counts again;
//  - data() reads a row by its number through the dataset's window of rows (DataSet::rowAt),
//    which does not move the record; the current row shows the record itself (an edit in
//    progress included). So a large table opens at once and memory stays at one window.
//    A cell shows its field's display text (the display format, Field::displayText) with
//    the field's alignment; calculated and lookup fields show the values the dataset
//    calculated as it read the row;
//  - every move of the dataset's record is passed on as currentRecordChanged(row), which the
//    grid turns into its current index; the grid moves the record with MoveToRow when the
//    user moves its current index;
//  - a new record (append) is shown as one more row after the rows read, and stays there once
//    posted until the dataset moves and the rows are read again; a cancelled one goes. The
//    rows read stay the rows they were meanwhile (the dataset shows a posted row apart from
//    them, DataSet::showsPostedRow), so a posted row sorting among them is not shown twice. A new
//    record appended while a posted one is shown so comes in a row after it: the posted one
//    keeps its row with the values it was posted with (and its bookmark, so that a move to
//    that row goes to it), until the rows are read again. Cancelling the new record makes the
//    posted one before it the record again;
//  - the indicator shows the record's state: a triangle, "I" while it is edited, "*" for a
//    new one;
//  - before the dataset posts, OnUpdateData writes what the grid's editor holds (update-data);
//    the link tells the dataset that its editor holds such a text (OnHoldsChange), so that
//    any move of the record stores it first.

#include "platform/db/DataSource.h"
#include "platform/db/Driver.h"

#include <QAbstractTableModel>
#include <QVector>
#include <functional>

class DataSet;
class Field;

class TQELDBGridModel : public QAbstractTableModel, public DataLink {
    Q_OBJECT

public:
    explicit TQELDBGridModel(QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    // Cells of fields that are not read-only can be edited.
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    std::function<void()> OnUpdateData;
    // Whether the grid's editor holds text it has not written into the record yet.
    std::function<bool()> OnHoldsChange;
    bool holdsChange() const override { return OnHoldsChange && OnHoldsChange(); }

    // The field of a column (the dataset's fields in their order); nullptr without one.
    Field* ColumnField(int Column) const;
    int FieldColumn(const QString& FieldName) const;
    // The value of a field in a row as the grid shows it (the current row: the record itself,
    // an edit in progress included); invalid when the row cannot be read.
    QVariant RowValue(int Row, Field* F) const;
    // The row of the dataset's record (0-based; a new record's row follows the rows read and
    // the posted ones still shown); -1 without one.
    int CurrentRow() const;
    // The values of a posted row still shown that is no longer the record; nullptr for any
    // other row.
    const QVector<QVariant>* PostedRowValues(int Row) const;
    // The bookmark of a row as the grid shows it (empty when it has none).
    QByteArray RowBookmark(int Row) const;
    // Moves the dataset's record to the row; errors of the dataset pass on.
    void MoveToRow(int Row);

signals:
    void currentRecordChanged(int Row);

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int Distance) override;
    void recordChanged(Field* Field) override;
    void editingChanged() override;
    void updateData() override;

private:
    void Reset();
    bool SameRequest(const SelectRequest& Request) const;

    qint64 FCount = 0;
    int FColumns = 0;
    SelectRequest FRequest;   // what the count was taken for
    bool FWritten = false;    // a row was edited or inserted since the count
    quint64 FRowsVersion = 0; // the dataset's rows version the count was taken at
    // A posted new row the record has left for another new one.
    struct TPostedRow {
        QVector<QVariant> Values;
        QByteArray Bookmark;
    };
    QVector<TPostedRow> FPosted; // shown after the FCount rows read, in the order posted
    bool FNewRow = false;     // the record has a row of its own after those
    bool FRecordPosted = false;   // that record is a posted one (FLastPosted holds it)
    TPostedRow FLastPosted;
    bool FInsertAfterPosted = false;   // the record is new, appended while a posted one was shown
    quint64 FRowsPostedAtInsert = 0;   // the dataset's count of posted rows then
};
