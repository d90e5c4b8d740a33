#include "controls/grid/QEL_DB_Grid_ImageDelegate.h"

#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_InplaceEdit.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "foundation/QEL_System.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <optional>

namespace {

QPalette::ColorGroup GroupOf(const QStyleOptionViewItem& Option)
{
    if (!(Option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return (Option.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
}

// The colour the cell's text has unless a handler changes it.
QColor UsualTextColour(const QStyleOptionViewItem& Option)
{
    return Option.palette.color(GroupOf(Option), (Option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                        : QPalette::Text);
}

QBrush BackgroundOf(const QStyleOptionViewItem& Option)
{
    if (Option.state & QStyle::State_Selected)
        return Option.palette.brush(GroupOf(Option), QPalette::Highlight);
    return Option.palette.brush(GroupOf(Option), QPalette::Base);
}

} // namespace

QRect GridCellTextBox(const QRect& Rect, const QString& Text, int Alignment, const QFontMetrics& Metrics)
{
    const int width = Metrics.horizontalAdvance(Text);
    int x = Rect.left() + 2;
    if (Alignment & Qt::AlignRight)
        x = Rect.right() + 1 - width - 3;
    else if (Alignment & Qt::AlignHCenter)
        x = Rect.left() + (Rect.width() - width) / 2;
    return QRect(x, Rect.top() + 2, width, Metrics.height());
}

TQELDBGridImageDelegate::TQELDBGridImageDelegate(TQELDBGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid)
{
}

QRect TQELDBGridImageDelegate::CellRect(const QRect& Rect) const
{
    QRect cell = Rect;
    const int width = FGrid->GetGridLineWidth();
    if (FGrid->GetOptions() & vgColLines)
        cell.setRight(cell.right() - width);
    if (FGrid->GetOptions() & vgRowLines)
        cell.setBottom(cell.bottom() - width);
    return cell;
}

void TQELDBGridImageDelegate::PaintLines(QPainter* Painter, const QRect& Rect) const
{
    const int width = FGrid->GetGridLineWidth();
    if (width <= 0)
        return;
    QStyleOptionViewItem option;
    option.initFrom(FGrid);
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(FGrid->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, FGrid)));
    if (FGrid->GetOptions() & vgColLines)
        Painter->fillRect(QRect(Rect.right() - width + 1, Rect.top(), width, Rect.height()), colour);
    if (FGrid->GetOptions() & vgRowLines)
        Painter->fillRect(QRect(Rect.left(), Rect.bottom() - width + 1, Rect.width(), width), colour);
}

void TQELDBGridImageDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                    const QModelIndex& Index) const
{
    // The view's own row panel may have drawn a selection the grid does not show.
    Painter->fillRect(Option.rect, Option.palette.brush(GroupOf(Option), QPalette::Base));
    PaintLines(Painter, Option.rect);
    QStyleOptionViewItem cell(Option);
    cell.rect = CellRect(Option.rect);
    if (cell.rect.isEmpty())
        return;

    TQELDBGrid* grid = FGrid;
    const bool focused = grid->hasFocus() || (grid->InplaceEditor() && grid->InplaceEditor()->hasFocus());
    if (!focused && !(grid->GetOptions() & vgAlwaysShowSelection))
        cell.state &= ~QStyle::State_Selected;
    if (grid->RowSelected(Index.row()))
        cell.state |= QStyle::State_Selected;
    DataSet* ds = grid->Model()->active() ? grid->GetDataSet() : nullptr;
    const bool handlers = grid->OnDrawDataCell || grid->OnDrawColumnCell;
    // The form's handlers read the row being drawn through the dataset's fields.
    std::optional<DataSet::DisplayRow> row;
    if (ds && (handlers || grid->OnGetTextColor) && Index.row() != grid->Model()->CurrentRow()) {
        if (const QVector<QVariant>* posted = grid->Model()->PostedRowValues(Index.row()))
            row.emplace(*ds, *posted);
        else
            row.emplace(*ds, Index.row() + 1);
    }
    grid->FDrawing = Index;
    const auto drawn = qScopeGuard([grid] { grid->FDrawing = QModelIndex(); });

    TGridDrawState state;
    if (cell.state & QStyle::State_Selected)
        state |= gdSelected;
    if (cell.state & QStyle::State_HasFocus)
        state |= gdFocused;
    const QColor usual = UsualTextColour(cell);
    QColor colour = usual;
    if (grid->OnGetTextColor && ds)
        grid->OnGetTextColor(grid, ds, colour);
    const bool coloured = colour != usual;

    QPixmap image;
    if (grid->IsImageCell(Index, &image)) {
        PaintImageCell(Painter, cell, Index, image, coloured ? &colour : nullptr);
    } else if (coloured) {
        PaintBackground(Painter, cell);
        PaintColouredText(Painter, cell, Index, cell.rect, colour);
    } else if (grid->GetDefaultDrawing()) {
        QStyledItemDelegate::paint(Painter, cell, Index);
    }

    if (!handlers)
        return;
    Field* field = grid->Model()->ColumnField(Index.column());
    Painter->save();
    Painter->setClipRect(cell.rect, Qt::IntersectClip);
    Painter->setBrush(BackgroundOf(cell));
    Painter->setPen(usual);
    Painter->setFont(cell.font);
    if (grid->OnDrawDataCell)
        grid->OnDrawDataCell(grid, Painter, cell.rect, field, state);
    if (grid->OnDrawColumnCell)
        grid->OnDrawColumnCell(grid, Painter, cell.rect, Index.column(), field, state);
    Painter->restore();
}

void TQELDBGridImageDelegate::PaintBackground(QPainter* Painter, const QStyleOptionViewItem& Option) const
{
    Painter->fillRect(Option.rect, BackgroundOf(Option));
}

void TQELDBGridImageDelegate::PaintColouredText(QPainter* Painter, const QStyleOptionViewItem& Option,
                                                const QModelIndex& Index, const QRect& Rect,
                                                const QColor& Colour) const
{
    const QString text = Index.data().toString();
    const QRect box =
        GridCellTextBox(Rect, text, Index.data(Qt::TextAlignmentRole).toInt(), QFontMetrics(Option.font));
    Painter->save();
    Painter->setClipRect(Rect, Qt::IntersectClip);
    Painter->setFont(Option.font);
    if (Option.state & QStyle::State_HasFocus) {
        Painter->fillRect(box, Colour);
        Painter->setPen(FGrid->palette().color(QPalette::Base));
    } else {
        Painter->setPen(Colour);
    }
    Painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    Painter->restore();
}

void TQELDBGridImageDelegate::PaintImageCell(QPainter* Painter, const QStyleOptionViewItem& Option,
                                             const QModelIndex& Index, const QPixmap& Image,
                                             const QColor* Colour) const
{
    // The whole cell: background, selection and focus, without text.
    QStyleOptionViewItem cell(Option);
    initStyleOption(&cell, Index);
    cell.text.clear();
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, Painter, cell.widget);
    if (!Image.isNull()) {
        Painter->save();
        Painter->setClipRect(Option.rect);
        Painter->drawPixmap(Option.rect.left() + 1, Option.rect.top() + 1, Image);
        Painter->restore();
    }
    // The text right of the image.
    if (Colour) {
        PaintColouredText(Painter, Option, Index, Option.rect.adjusted(18, 0, -1, 0), *Colour);
        return;
    }
    QStyleOptionViewItem text(Option);
    text.rect.adjust(18, 0, -1, 0);
    initStyleOption(&text, Index);
    text.backgroundBrush = Qt::NoBrush;
    text.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &text, Painter, text.widget);
}

QWidget* TQELDBGridImageDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const
{
    TQELDBGridInplaceEdit* editor = FGrid->CreateEditor(Parent);
    editor->FollowField(FGrid->Model()->ColumnField(Index.column()));
    return editor;
}

void TQELDBGridImageDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const
{
    auto* edit = static_cast<TQELDBGridInplaceEdit*>(Editor);
    // What the user typed stays until it is written or taken back.
    if (edit->isModified())
        return;
    edit->ShowField(FGrid->Model()->ColumnField(Index.column()));
    edit->setModified(false);
}

void TQELDBGridImageDelegate::setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex&) const
{
    FGrid->WriteEditor(static_cast<TQELDBGridInplaceEdit*>(Editor));
}

void TQELDBGridImageDelegate::updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                                                   const QModelIndex&) const
{
    Editor->setGeometry(CellRect(Option.rect));
}

bool TQELDBGridImageDelegate::eventFilter(QObject* Object, QEvent* Event)
{
    auto* editor = qobject_cast<TQELDBGridInplaceEdit*>(Object);
    if (!editor || Event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(Object, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool always = FGrid->GetOptions() & vgAlwaysShowEditor;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::ControlModifier && editor->Button()) {
            if (editor->OnButtonClick)
                editor->OnButtonClick();
            return true;
        }
        if (!FGrid->WriteEditor(editor))
            return true;
        // Enter as Tab: on to the next cell, whose editor opens.
        emit closeEditor(editor, (FGrid->GetOptions() & vgEnterToTab) ? EditNextItem : NoHint);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!FGrid->WriteEditor(editor))
            return true;
        if (FGrid->tabKeyNavigation()) {
            const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            emit closeEditor(editor, back ? EditPreviousItem : EditNextItem);
        } else {
            // Tab leaves the grid.
            const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            emit closeEditor(editor, NoHint);
            QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, mods);
            QCoreApplication::sendEvent(FGrid, &tab);
        }
        return true;
    case Qt::Key_Escape: {
        // First what the editor holds is taken back, then the record's edit or insert.
        const bool modified = editor->isModified();
        editor->setModified(false);
        setEditorData(editor, FGrid->currentIndex());
        if (!modified) {
            DataSet* ds = FGrid->GetDataSet();
            if (ds && (ds->state() == dsEdit || ds->state() == dsInsert)) {
                try {
                    ds->cancel();
                } catch (const std::exception& e) {
                    HandleApplicationException(e);
                }
            }
        }
        if (!always)
            emit closeEditor(editor, RevertModelCache);
        return true;
    }
    case Qt::Key_Delete:
        if (mods != Qt::ControlModifier)
            break;
        QCoreApplication::sendEvent(FGrid, key);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Moves of the record belong to the grid, once the field has taken the text.
        if (FGrid->WriteEditor(editor))
            QCoreApplication::sendEvent(FGrid, key);
        return true;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(Object, Event);
}
