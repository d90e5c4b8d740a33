#include "controls/grid/QEL_DB_Grid_Model.h"

#include "platform/db/DataSet.h"

#include <QBrush>
#include <limits>

TQELDBGridModel::TQELDBGridModel(QObject* Parent) : QAbstractTableModel(Parent)
{
}

int TQELDBGridModel::rowCount(const QModelIndex& Parent) const
{
    const qint64 rows = FCount + FPosted.size() + (FNewRow ? 1 : 0);
    return Parent.isValid() ? 0 : int(std::min<qint64>(rows, std::numeric_limits<int>::max()));
}

Qt::ItemFlags TQELDBGridModel::flags(const QModelIndex& Index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(Index);
    if (Field* f = ColumnField(Index.column()); f && !f->readOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

int TQELDBGridModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FColumns;
}

Field* TQELDBGridModel::ColumnField(int Column) const
{
    DataSet* ds = dataSet();
    if (!active() || Column < 0 || Column >= ds->fieldCount())
        return nullptr;
    return ds->field(Column);
}

int TQELDBGridModel::FieldColumn(const QString& FieldName) const
{
    for (int i = 0; i < FColumns; ++i)
        if (Field* f = ColumnField(i); f && f->fieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TQELDBGridModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::TextAlignmentRole))
        return QVariant();
    Field* f = ColumnField(Index.column());
    if (!f)
        return QVariant();
    if (Role == Qt::TextAlignmentRole)
        return int(f->alignment() | Qt::AlignVCenter);
    return f->displayText(RowValue(Index.row(), f));
}

QVariant TQELDBGridModel::RowValue(int Row, Field* F) const
{
    DataSet* ds = dataSet();
    if (!active() || !F)
        return QVariant();
    if (Row == CurrentRow())
        return F->value();
    if (const QVector<QVariant>* posted = PostedRowValues(Row))
        return F->rowValue(*posted);
    const qint64 n = Row + 1;
    try {
        const DataSet::RowData* row = ds->rowAt(n);
        if (!row)
            return QVariant();
        return F->rowValue(row->values);
    } catch (const std::exception&) {
        // A row the database cannot give any more (the connection broke) shows empty; the
        // next move of the record reports the error.
        return QVariant();
    }
}

QVariant TQELDBGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role != Qt::DisplayRole)
        return QVariant();
    if (Orientation == Qt::Vertical) {
        if (Section != CurrentRow())
            return QString();
        switch (dataSet()->state()) {
        case dsInsert: return QStringLiteral("*");
        case dsEdit: return QStringLiteral("I");
        default: return QStringLiteral("\u25B6");
        }
    }
    Field* f = ColumnField(Section);
    return f ? f->displayLabel() : QVariant();
}

const QVector<QVariant>* TQELDBGridModel::PostedRowValues(int Row) const
{
    const qint64 at = Row - FCount;
    return at >= 0 && at < FPosted.size() ? &FPosted[at].Values : nullptr;
}

QByteArray TQELDBGridModel::RowBookmark(int Row) const
{
    if (!active() || Row < 0)
        return {};
    if (Row == CurrentRow())
        return dataSet()->bookmark();
    if (const qint64 at = Row - FCount; at >= 0 && at < FPosted.size())
        return FPosted[at].Bookmark;
    return dataSet()->bookmarkAt(Row + 1);
}

int TQELDBGridModel::CurrentRow() const
{
    DataSet* ds = dataSet();
    if (!active())
        return -1;
    if (FNewRow)
        return int(FCount + FPosted.size());
    if (ds->recNo() <= 0)
        return -1;
    return int(ds->recNo() - 1);
}

void TQELDBGridModel::MoveToRow(int Row)
{
    DataSet* ds = dataSet();
    if (!active() || Row < 0 || Row == CurrentRow())
        return;
    const qint64 target = Row + 1;
    const qint64 distance = target - ds->recNo();
    // A posted row still shown after the rows read: the record goes to it by its identity.
    if (const qint64 at = Row - FCount; at >= 0 && at < FPosted.size() && !FPosted[at].Bookmark.isEmpty()) {
        const QByteArray bookmark = FPosted[at].Bookmark;   // leaving the record may change the rows shown
        ds->gotoBookmark(bookmark);
        return;
    }
    // Small steps scroll (a Down key is one row forward); a jump goes to the row, and so does
    // every move from a new record (whose row is not the one the dataset counts from).
    if (FNewRow) {
        if (!ds->setRecNo(target))
            ds->last();
    } else if (std::abs(distance) <= 1)
        ds->moveBy(int(distance));
    else if (!ds->setRecNo(target))
        ds->last();
}

bool TQELDBGridModel::SameRequest(const SelectRequest& R) const
{
    return R.table == FRequest.table && R.sql == FRequest.sql && R.sqlParams == FRequest.sqlParams
           && R.where == FRequest.where && R.whereParams == FRequest.whereParams && R.orderBy == FRequest.orderBy;
}

void TQELDBGridModel::Reset()
{
    beginResetModel();
    FCount = 0;
    FColumns = 0;
    FRequest = SelectRequest();
    FWritten = false;
    FPosted.clear();
    FNewRow = false;
    FRecordPosted = false;
    FInsertAfterPosted = false;
    if (active()) {
        DataSet* ds = dataSet();
        FColumns = ds->fieldCount();
        FRequest = ds->request();
        FRowsVersion = ds->rowsVersion();
        try {
            FCount = ds->recordCount();
        } catch (const std::exception&) {
            // Without a count the grid shows the rows up to the record.
            FCount = ds->recNo();
        }
        FCount = std::max(FCount, ds->recNo());
        FNewRow = ds->state() == dsInsert;
    }
    endResetModel();
    emit currentRecordChanged(CurrentRow());
}

void TQELDBGridModel::activeChanged()
{
    Reset();
}

void TQELDBGridModel::dataSetChanged()
{
    DataSet* ds = dataSet();
    if (FNewRow && active() && ds->state() == dsBrowse && ds->showsPostedRow() && ds->fieldCount() == FColumns
        && ds->rowsVersion() == FRowsVersion && SameRequest(ds->request())) {
        // The new row was posted: it stays where it was typed, after the rows read, until the
        // record moves (which reads the rows again, the new one among them). A new row
        // appended after a posted one and cancelled goes, and the posted one is the record
        // again.
        if (FInsertAfterPosted && ds->rowsPosted() == FRowsPostedAtInsert && !FPosted.isEmpty()) {
            // As any cancelled new row goes: the view lets go of its editor and its current
            // cell, and follows the record once the rows are there.
            beginResetModel();
            FPosted.removeLast();
            endResetModel();
        }
        FInsertAfterPosted = false;
        FRecordPosted = true;
        FLastPosted = {ds->recordValues(), ds->bookmark()};
        recordChanged(nullptr);
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        emit currentRecordChanged(CurrentRow());
        return;
    }
    if (!active() || FWritten || ds->fieldCount() != FColumns || ds->rowsVersion() != FRowsVersion
        || !SameRequest(ds->request())) {
        Reset();
        return;
    }
    if (ds->recNo() > FCount) {
        beginInsertRows(QModelIndex(), int(FCount), int(ds->recNo() - 1));
        FCount = ds->recNo();
        endInsertRows();
    }
    if (FCount > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, FColumns - 1));
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    emit currentRecordChanged(CurrentRow());
}

void TQELDBGridModel::dataSetScrolled(int Distance)
{
    if (FNewRow) {
        // Left the new row: the rows are read again, with it among them.
        Reset();
        return;
    }
    const int row = CurrentRow();
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, std::max(0, row - Distance - 1), std::min(rowCount() - 1, row - Distance + 1));
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRecordChanged(row);
}

void TQELDBGridModel::recordChanged(Field*)
{
    const int row = CurrentRow();
    if (row >= 0 && row < rowCount() && FColumns > 0)
        emit dataChanged(index(row, 0), index(row, FColumns - 1));
}

void TQELDBGridModel::editingChanged()
{
    FWritten = true;
    if (active() && dataSet()->state() == dsInsert && (!FNewRow || FRecordPosted)) {
        // A posted record shown in its own row keeps that row: the new one comes after it.
        const int row = int(FCount + FPosted.size()) + (FNewRow ? 1 : 0);
        beginInsertRows(QModelIndex(), row, row);
        if (FNewRow) {
            FPosted.append(FLastPosted);
            FInsertAfterPosted = true;
            FRowsPostedAtInsert = dataSet()->rowsPosted();
        }
        FNewRow = true;
        FRecordPosted = false;
        endInsertRows();
        emit currentRecordChanged(CurrentRow());
    }
    recordChanged(nullptr);
    const int row = CurrentRow();
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
}

void TQELDBGridModel::updateData()
{
    if (OnUpdateData)
        OnUpdateData();
}
