#include "controls/grid/QEL_DB_Grid.h"

#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid_ImageDelegate.h"
#include "controls/grid/QEL_DB_Grid_Images.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "controls/grid/QEL_DB_Grid_Title.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Utilities.h"
#include "foundation/QEL_System.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QWheelEvent>

QColor TFieldTypeColor::ColorOf(int DataType) const
{
    switch (DataType % 128) {
    case ftString:
        return Strings;
    case ftSmallint: case ftInteger: case ftWord: case ftBCD: case ftBytes: case ftVarBytes: case ftAutoInc:
        return Numeric;
    case ftBoolean:
        return Boolean;
    case ftFloat: case ftCurrency:
        return Float;
    case ftDate: case ftTime: case ftDateTime:
        return DateTime;
    default:
        return Other;
    }
}

TQELDBGrid::TQELDBGrid(QWidget* Owner)
    : QTableView(Owner), FModel(new TQELDBGridModel(this)), FTitle(new TQELDBGridTitle(this)),
      FGridImages(new TQELGridImages(this))
{
    FGridImages->OnChange = [this](TQELGridImages*) { viewport()->update(); };
    setItemDelegate(new TQELDBGridImageDelegate(this));
    setHorizontalHeader(FTitle);
    setModel(FModel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(12);
    connect(FModel, &TQELDBGridModel::currentRecordChanged, this, &TQELDBGrid::FollowRecord);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TQELDBGrid::LayoutColumns);
    ApplyViewOptions();
}

int TQELDBGrid::DisplayWidthPixels(int Characters) const
{
    return fontMetrics().horizontalAdvance(QString(std::max(Characters, 0), u'0')) + 4;
}

void TQELDBGrid::LayoutColumns()
{
    for (int column = 0; column < FModel->columnCount(); ++column) {
        Field* field = FModel->ColumnField(column);
        if (!field)
            continue;
        setColumnHidden(column, !field->visible());
        if (field->displayWidth() > 0)
            setColumnWidth(column, DisplayWidthPixels(field->displayWidth()));
    }
    if (FModel->columnCount() > 0)
        emit FModel->headerDataChanged(Qt::Horizontal, 0, FModel->columnCount() - 1);
}

TQELDBGrid::~TQELDBGrid()
{
    FreeQuickFilter();
    FModel->setDataSource(nullptr);
}

void TQELDBGrid::SetGridImages(const TQELGridImages* Value)
{
    if (Value && Value != FGridImages)
        FGridImages->Assign(*Value);
    viewport()->update();
}

bool TQELDBGrid::IsImageCell(const QModelIndex& Index, QPixmap* Image) const
{
    if (!FModel->active() || !FGridImages->Complete())
        return false;
    Field* indexField = GetDataSet()->findField(FGridImages->GetImageIndexField());
    Field* field = FModel->ColumnField(Index.column());
    if (!indexField || !field
        || field->fieldName().compare(FGridImages->GetImageDrawField(), Qt::CaseInsensitive) != 0)
        return false;
    if (Image) {
        const QVariant value = FModel->RowValue(Index.row(), indexField);
        bool ok = false;
        const int number = value.isNull() ? 0 : value.toInt(&ok);
        *Image = ok ? FGridImages->GetImageList()->Image(number) : QPixmap();
    }
    return true;
}

DataSource* TQELDBGrid::GetDataSource() const
{
    return FModel->dataSource();
}

void TQELDBGrid::SetDataSource(DataSource* Value)
{
    if (FQuickFilter)
        FQuickFilter->SetDataSource(Value);
    FModel->setDataSource(Value);
}

DataSet* TQELDBGrid::GetDataSet() const
{
    return FModel->dataSet();
}

void TQELDBGrid::SetOptions(TQELDBGridOptions Value)
{
    if (!(Value & vgTitleButton))
        Value &= ~TQELDBGridOptions(vgClickSort);
    if (!(Value & vgQuickFilter))
        Value &= ~TQELDBGridOptions(vgQuickFilterPartial);
    if (Value == FOptions)
        return;
    FOptions = Value;
    ApplyViewOptions();
    if (Value & vgQuickFilter) {
        CreateQuickFilter();
        FQuickFilter->SetPartial(Value & vgQuickFilterPartial);
    } else {
        FreeQuickFilter();
    }
    FTitle->viewport()->update();
}

void TQELDBGrid::Loaded()
{
    if ((FOptions & vgQuickFilter) && !FQuickFilter)
        CreateQuickFilter();
}

void TQELDBGrid::CreateQuickFilter()
{
    if (FQuickFilter)
        return;
    FQuickFilter = new TQELQuickFilter(this);
    FQuickFilter->SetGrid(this);
}

void TQELDBGrid::FreeQuickFilter()
{
    if (!FQuickFilter)
        return;
    TQELQuickFilter* filter = FQuickFilter;
    FQuickFilter = nullptr;
    if (FModel->active()) {
        try {
            filter->ClearCondition();
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    }
    filter->SetGrid(nullptr);
    delete filter;
}

void TQELDBGrid::ApplyViewOptions()
{
    FTitle->setVisible(FOptions & vgTitles);
    verticalHeader()->setVisible(FOptions & vgIndicator);
    FTitle->setSectionResizeMode((FOptions & vgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    setShowGrid((FOptions & vgColLines) || (FOptions & vgRowLines));
    setTabKeyNavigation(FOptions & vgTabs);
    setSelectionBehavior((FOptions & vgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode((FOptions & vgMultiSelect) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

Field* TQELDBGrid::SelectedField() const
{
    return FModel->ColumnField(currentIndex().isValid() ? currentIndex().column() : -1);
}

void TQELDBGrid::SetSelectedField(const QString& FieldName)
{
    const int column = FModel->FieldColumn(FieldName);
    if (column < 0)
        return;
    const int row = std::max(0, FModel->CurrentRow());
    if (row < FModel->rowCount())
        setCurrentIndex(FModel->index(row, column));
}

QRect TQELDBGrid::SelectedCellRect() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QRect();
    return visualRect(current).translated(viewport()->pos());
}

void TQELDBGrid::SetFilterFrame(const QString& FieldName, const QColor& Color)
{
    if (FieldName == FFrameField && Color == FFrameColor)
        return;
    FFrameField = FieldName;
    FFrameColor = Color;
    FTitle->viewport()->update();
}

int TQELDBGrid::SortPosition(int Column) const
{
    Field* field = FModel->ColumnField(Column);
    auto* params = dynamic_cast<TQELDataSetCore*>(GetDataSet());
    if (!field || !params || !params->GetSort()->GetActive())
        return -1;
    const QStringList& user = params->GetSort()->GetUserList();
    for (int i = 0; i < user.size(); ++i)
        if (user[i].compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TQELDBGrid::SortByColumn(int Column)
{
    Field* field = FModel->ColumnField(Column);
    DataSet* ds = GetDataSet();
    // A calculated or lookup field is no column the dataset could be ordered by.
    if (!field || !ds || field->fieldKind() != fkData)
        return;
    const QString name = field->fieldName();
    ds->disableControls();
    const auto enable = qScopeGuard([ds] { ds->enableControls(); });
    if (auto* table = dynamic_cast<TQELTable*>(ds); table && table->GetSort()->GetActive()) {
        QStringList& user = table->GetSort()->UserList();
        if (user.size() == 1 && user.front() == name) {
            user.clear();
        } else if (table->database().isSQLBased()) {
            user = QStringList{name};
        } else {
            for (const IndexDef& index : table->indexDefs())
                if (!index.fields.contains(u';') && index.fields == name) {
                    user = QStringList{name};
                    break;
                }
        }
        table->GetSort()->Changed = true;
        table->ApplyParams();
    } else if (auto* query = dynamic_cast<TQELQuery*>(ds); query && query->GetSort()->GetActive()) {
        const int count = query->OpenCount();
        QStringList& user = query->GetSort()->UserList();
        if (user.size() == 1 && user.front() == name)
            user.clear();
        else
            user = QStringList{name};
        query->GetSort()->Changed = true;
        query->ApplyParams();
        CountedOpenClose(query, true, count);
    }
    FTitle->viewport()->update();
}

void TQELDBGrid::FollowRecord(int Row)
{
    if (Row < 0 || Row >= FModel->rowCount())
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : FColumn;
    FFollowing = true;
    const auto done = qScopeGuard([this] { FFollowing = false; });
    const QModelIndex target = FModel->index(Row, std::min(column, FModel->columnCount() - 1));
    if (currentIndex() != target)
        setCurrentIndex(target);
    scrollTo(target);
}

void TQELDBGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    QTableView::currentChanged(Current, Previous);
    if (Current.isValid())
        FColumn = Current.column();
    if (FFollowing || !Current.isValid() || Current.row() == FModel->CurrentRow())
        return;
    try {
        FModel->MoveToRow(Current.row());
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
    // The record may have stopped elsewhere (rows gone meanwhile): the view shows where.
    if (FModel->CurrentRow() != Current.row())
        FollowRecord(FModel->CurrentRow());
}

void TQELDBGrid::keyPressEvent(QKeyEvent* Event)
{
    if ((FOptions & vgEnterToTab) && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)) {
        const bool back = Event->modifiers() & Qt::ShiftModifier;
        if (tabKeyNavigation()) {
            QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, Event->modifiers() & ~Qt::KeypadModifier);
            QTableView::keyPressEvent(&tab);
        } else {
            focusNextPrevChild(!back);
        }
        Event->accept();
        return;
    }
    QTableView::keyPressEvent(Event);
}

void TQELDBGrid::wheelEvent(QWheelEvent* Event)
{
    const int steps = Event->angleDelta().y() / 120;
    if (steps == 0) {
        QTableView::wheelEvent(Event);
        return;
    }
    bool handled = false;
    if (steps < 0 && OnMouseWheelDown)
        OnMouseWheelDown(this, Event->modifiers(), handled);
    if (steps > 0 && OnMouseWheelUp)
        OnMouseWheelUp(this, Event->modifiers(), handled);
    if (!handled && FModel->active()) {
        DataSet* ds = GetDataSet();
        try {
            handled = ds->moveBy(-steps * MoveByRows) != 0;
        } catch (const std::exception& e) {
            HandleApplicationException(e);
            handled = true;
        }
    }
    Event->setAccepted(handled);
}
