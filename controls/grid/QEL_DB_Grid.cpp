#include "controls/grid/QEL_DB_Grid.h"

#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid_Bookmarks.h"
#include "controls/grid/QEL_DB_Grid_InplaceEdit.h"
#include "controls/grid/QEL_DB_Grid_ImageDelegate.h"
#include "controls/grid/QEL_DB_Grid_Images.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "controls/grid/QEL_DB_Grid_Title.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Utilities.h"
#include "foundation/QEL_System.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The indicator column: a press or a release on it is one of the grid's mouse events.
class TQELDBGridIndicator : public QHeaderView {
public:
    explicit TQELDBGridIndicator(TQELDBGrid* Grid) : QHeaderView(Qt::Vertical, Grid), FGrid(Grid)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        QHeaderView::mousePressEvent(Event);
        FGrid->MouseDownDone(viewport(), Event);
    }
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        QHeaderView::mouseReleaseEvent(Event);
        FGrid->MouseUpDone(viewport(), Event);
    }

private:
    TQELDBGrid* FGrid;
};

} // namespace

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
      FGridImages(new TQELGridImages(this)), FSelectedRows(std::make_unique<TQELDBGridBookmarks>(this))
{
    // Before the dataset posts, what the editor holds goes into the record.
    FModel->OnUpdateData = [this] { UpdateData(); };
    FModel->OnHoldsChange = [this] { return EditorModified(); };
    connect(qApp, &QApplication::focusChanged, this, &TQELDBGrid::FocusChanged);
    installEventFilter(this);   // the keys typed for a quick filter (see eventFilter)
    FGridImages->OnChange = [this](TQELGridImages*) { viewport()->update(); };
    setItemDelegate(new TQELDBGridImageDelegate(this));
    setHorizontalHeader(FTitle);
    setVerticalHeader(new TQELDBGridIndicator(this));
    setModel(FModel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(12);
    connect(FModel, &TQELDBGridModel::currentRecordChanged, this, &TQELDBGrid::FollowRecord);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TQELDBGrid::LayoutColumns);
    // The view lets go of its editors when the rows are read again. Meanwhile it may put its
    // current cell anywhere (the first cell, as the focus comes back from the editor): the
    // record stays, and the grid follows it once the rows are there.
    connect(FModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        FEditor = nullptr;
        FResetting = true;
    });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { FResetting = false; });
    ApplyViewOptions();
    SetScrollBars(ssBoth);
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
    disconnect(qApp, &QApplication::focusChanged, this, &TQELDBGrid::FocusChanged);
    FreeQuickFilter();
    if ((FOptions & vgMultiSelect) && OnBookmark)
        OnBookmark(this, false, true);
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
    FSelectedRows->Clear();
    FSelecting = FAnchorSet = false;
    if (OnBookmark)
        OnBookmark(this, false, true);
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
    if (!(Value & vgMultiSelect)) {
        FSelectedRows->Clear();
        FSelecting = FAnchorSet = false;
    } else if (OnBookmark) {
        OnBookmark(this, false, true);
    }
    if (!EditingAllowed())
        SetEditorMode(false);
    ShowEditorIfAlways();
    if (Value & vgQuickFilter) {
        CreateQuickFilter();
        FQuickFilter->SetPartial(Value & vgQuickFilterPartial);
    } else {
        FreeQuickFilter();
    }
    FTitle->viewport()->update();
}

TQELQuickFilter* TQELDBGrid::QuickFilter() const
{
    return FQuickFilter;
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
    // The grid sees a typed character before its quick filter takes it.
    removeEventFilter(this);
    installEventFilter(this);
}

bool TQELDBGrid::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == this && Event->type() == QEvent::KeyPress && (FOptions & vgQuickFilter)) {
        const QString text = static_cast<QKeyEvent*>(Event)->text();
        if (text.size() == 1 && text.front().unicode() >= 32) {
            // Typing filters the rows: the selection goes.
            FSelectedRows->Clear();
            FSelecting = FAnchorSet = false;
            if ((FOptions & vgMultiSelect) && OnBookmark)
                OnBookmark(this, false, true);
        }
    }
    return QTableView::eventFilter(Watched, Event);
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
    // The cell painter draws the lines, each kind on its own and GridLineWidth wide.
    setShowGrid(false);
    viewport()->update();
    setTabKeyNavigation(FOptions & vgTabs);
    setSelectionBehavior((FOptions & vgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The rows of a multi-selection are the grid's own (SelectedRows).
    setSelectionMode(QAbstractItemView::SingleSelection);
    const bool editing = (FOptions & vgEditing) && !(FOptions & vgRowSelect);
    setEditTriggers(editing ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

void TQELDBGrid::SetDefaultDrawing(bool Value)
{
    if (FDefaultDrawing == Value)
        return;
    FDefaultDrawing = Value;
    viewport()->update();
}

void TQELDBGrid::SetGridLineWidth(int Value)
{
    Value = std::max(Value, 0);
    if (FGridLineWidth == Value)
        return;
    FGridLineWidth = Value;
    updateGeometries();
    viewport()->update();
}

void TQELDBGrid::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    const bool horizontal = Value == ssHorizontal || Value == ssBoth;
    const bool vertical = Value == ssVertical || Value == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The record stays in sight whatever the bars now leave of the grid.
    const QModelIndex current = currentIndex();
    if (current.isValid())
        scrollTo(current);
}

void TQELDBGrid::DefaultDrawColumnCell(QPainter* Canvas, const QRect& Rect, int DataCol, Field*, TGridDrawState)
{
    const int row = FDrawing.isValid() ? FDrawing.row() : FModel->CurrentRow();
    const QModelIndex cell = FModel->index(row, DataCol);
    if (!cell.isValid())
        return;
    const QString text = cell.data().toString();
    const QRect box =
        GridCellTextBox(Rect, text, cell.data(Qt::TextAlignmentRole).toInt(), QFontMetrics(Canvas->font()));
    Canvas->save();
    Canvas->setClipRect(Rect, Qt::IntersectClip);
    Canvas->drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    Canvas->restore();
}

int TQELDBGrid::SelectedColumn() const
{
    if (currentIndex().isValid())
        return currentIndex().column();
    return KeptColumn();
}

int TQELDBGrid::KeptColumn() const
{
    const int count = FModel->columnCount();
    if (count <= 0)
        return -1;
    const int kept = std::min(FColumn, count - 1);
    for (int column = kept; column < count; ++column)
        if (!isColumnHidden(column))
            return column;
    for (int column = kept - 1; column >= 0; --column)
        if (!isColumnHidden(column))
            return column;
    return kept;
}

Field* TQELDBGrid::SelectedField() const
{
    return FModel->ColumnField(SelectedColumn());
}

void TQELDBGrid::SetSelectedField(const QString& FieldName)
{
    const int column = FModel->FieldColumn(FieldName);
    if (column < 0)
        return;
    // Without rows the column is kept for the rows to come.
    FColumn = column;
    const int row = std::max(0, FModel->CurrentRow());
    if (row < FModel->rowCount())
        setCurrentIndex(FModel->index(row, column));
}

QRect TQELDBGrid::SelectedCellRect() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        return visualRect(current).translated(viewport()->pos());
    // Without rows: where the first row's cell of the selected column would be.
    const int column = SelectedColumn();
    if (column < 0)
        return QRect();
    return QRect(columnViewportPosition(column), 0, columnWidth(column), verticalHeader()->defaultSectionSize())
        .translated(viewport()->pos());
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
    // The column kept across a reading of the rows (which puts Qt's current cell on the first).
    const int column = KeptColumn();
    const bool following = FFollowing;
    {
        FFollowing = true;
        const auto done = qScopeGuard([this, following] { FFollowing = following; });
        const QModelIndex target = FModel->index(Row, column);
        if (currentIndex() != target)
            setCurrentIndex(target);
        scrollTo(target);
    }
    if (!following)
        ShowEditorIfAlways();
}

void TQELDBGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    // What the editor holds goes into the record first; a value the field refuses keeps the
    // user in the cell.
    if (!FFollowing && !FResetting && FEditor && FEditor->isModified() && Previous.isValid() && !WriteEditor(FEditor)) {
        FFollowing = true;
        const auto done = qScopeGuard([this] { FFollowing = false; });
        selectionModel()->setCurrentIndex(Previous, QItemSelectionModel::ClearAndSelect);
        if (FEditor)
            FEditor->setFocus();
        return;
    }
    QTableView::currentChanged(Current, Previous);
    if (FResetting)
        return;
    if (Current.isValid())
        FColumn = Current.column();
    if (!FFollowing && Current.isValid() && Current.row() != FModel->CurrentRow()) {
        try {
            FModel->MoveToRow(Current.row());
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
        // The record may have stopped elsewhere (rows gone meanwhile): the view shows where.
        if (FModel->CurrentRow() != Current.row())
            FollowRecord(FModel->CurrentRow());
    }
    if (!FFollowing)
        ShowEditorIfAlways();
}

void TQELDBGrid::mousePressEvent(QMouseEvent* Event)
{
    const bool notify = (FOptions & vgMultiSelect) && OnBookmark;
    if (notify) {
        NoteBookmark();
        FAnchorSet = false;
        FAnchor.clear();
    }
    QTableView::mousePressEvent(Event);
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    if ((FOptions & vgMultiSelect) && Event->button() == Qt::LeftButton && indexAt(Event->position().toPoint()).isValid()) {
        // A click selects its row alone; Ctrl+click adds or removes it.
        FSelecting = false;
        if (ctrl) {
            FSelectedRows->SetCurrentRowSelected(!FSelectedRows->CurrentRowSelected());
        } else {
            FSelectedRows->Clear();
            FSelectedRows->SetCurrentRowSelected(true);
        }
    }
    if (notify)
        NotifyBookmark(ctrl);
    MouseDownDone(viewport(), Event);
}

void TQELDBGrid::mouseReleaseEvent(QMouseEvent* Event)
{
    QTableView::mouseReleaseEvent(Event);
    MouseUpDone(viewport(), Event);
}

void TQELDBGrid::MouseDownDone(QWidget* Part, QMouseEvent* Event)
{
    if (!OnMouseDown)
        return;
    const QPoint at = Part->mapTo(this, Event->position().toPoint());
    OnMouseDown(this, Event->button(), Event->modifiers(), at.x(), at.y());
}

void TQELDBGrid::MouseUpDone(QWidget* Part, QMouseEvent* Event)
{
    if (!OnMouseUp)
        return;
    const QPoint at = Part->mapTo(this, Event->position().toPoint());
    OnMouseUp(this, Event->button(), Event->modifiers(), at.x(), at.y());
}

void TQELDBGrid::keyPressEvent(QKeyEvent* Event)
{
    const bool notify = (FOptions & vgMultiSelect) && OnBookmark && FModel->active();
    if (notify) {
        NoteBookmark();
        AnchorRules(Event);
    }
    try {
        KeyDown(Event);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
    switch (Event->key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Insert:
        if (notify)
            NotifyBookmark(true);
        break;
    default:
        break;
    }
}

void TQELDBGrid::KeyDown(QKeyEvent* Event)
{
    const bool enterAsTab = (FOptions & vgEnterToTab) && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter);
    if (enterAsTab && !tabKeyNavigation()) {
        focusNextPrevChild(!(Event->modifiers() & Qt::ShiftModifier));
        Event->accept();
        return;
    }
    if (EditingKeyDown(Event) || SelectionKeyDown(Event)) {
        Event->accept();
        return;
    }
    const bool tab = (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab)
                     && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool back = Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier);
    if ((enterAsTab || tab) && tabKeyNavigation() && currentIndex().isValid()) {
        TabMove(!back);
        Event->accept();
        return;
    }
    if (enterAsTab) {
        QKeyEvent tabKey(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, Event->modifiers() & ~Qt::KeypadModifier);
        QTableView::keyPressEvent(&tabKey);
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
