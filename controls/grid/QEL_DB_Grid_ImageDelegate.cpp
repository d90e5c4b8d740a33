#include "controls/grid/QEL_DB_Grid_ImageDelegate.h"

#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"

#include <QApplication>
#include <QPainter>

TQELDBGridImageDelegate::TQELDBGridImageDelegate(TQELDBGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid)
{
}

void TQELDBGridImageDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                    const QModelIndex& Index) const
{
    QPixmap image;
    if (!FGrid->IsImageCell(Index, &image)) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    // The whole cell: background, selection and focus, without text.
    QStyleOptionViewItem cell(Option);
    initStyleOption(&cell, Index);
    cell.text.clear();
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, Painter, cell.widget);
    if (!image.isNull()) {
        Painter->save();
        Painter->setClipRect(Option.rect);
        Painter->drawPixmap(Option.rect.left() + 1, Option.rect.top() + 1, image);
        Painter->restore();
    }
    // The text right of the image.
    QStyleOptionViewItem text(Option);
    text.rect.adjust(18, 0, -1, 0);
    initStyleOption(&text, Index);
    text.backgroundBrush = Qt::NoBrush;
    text.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &text, Painter, text.widget);
}
