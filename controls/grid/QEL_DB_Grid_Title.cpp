#include "controls/grid/QEL_DB_Grid_Title.h"

#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "foundation/QEL_System.h"
#include "platform/db/Field.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

TQELDBGridTitle::TQELDBGridTitle(TQELDBGrid* Grid) : QHeaderView(Qt::Horizontal, Grid), FGrid(Grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

void TQELDBGridTitle::mousePressEvent(QMouseEvent* Event)
{
    const int section = logicalIndexAt(Event->position().toPoint());
    const bool onSizingLine = section >= 0
                              && (std::abs(Event->position().toPoint().x() - sectionViewportPosition(section)) <= 3
                                  || std::abs(Event->position().toPoint().x() - sectionViewportPosition(section)
                                              - sectionSize(section)) <= 3);
    if ((FGrid->GetOptions() & vgTitleButton) && Event->button() == Qt::LeftButton
        && Event->modifiers() == Qt::ShiftModifier && section >= 0 && !onSizingLine && FGrid->Model()->active()) {
        FPressed = section;
        viewport()->update();
    } else {
        QHeaderView::mousePressEvent(Event);
    }
    FGrid->MouseDownDone(viewport(), Event);
}

void TQELDBGridTitle::mouseDoubleClickEvent(QMouseEvent* Event)
{
    mousePressEvent(Event);
}

void TQELDBGridTitle::mouseReleaseEvent(QMouseEvent* Event)
{
    if (FPressed < 0) {
        QHeaderView::mouseReleaseEvent(Event);
        FGrid->MouseUpDone(viewport(), Event);
        return;
    }
    const int pressed = FPressed;
    FPressed = -1;
    viewport()->update();
    const QPoint at = Event->position().toPoint();
    if (viewport()->rect().contains(at) && logicalIndexAt(at) == pressed && (FGrid->GetOptions() & vgClickSort)) {
        try {
            FGrid->SortByColumn(pressed);
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    }
    FGrid->MouseUpDone(viewport(), Event);
}

void TQELDBGridTitle::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    if (LogicalIndex == FPressed) {
        Painter->save();
        Painter->fillRect(Rect, QColor(0x80, 0x80, 0x80));
        Painter->drawText(Rect.adjusted(3, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          model()->headerData(LogicalIndex, Qt::Horizontal).toString());
        Painter->restore();
        return;
    }
    QHeaderView::paintSection(Painter, Rect, LogicalIndex);
    Painter->save();
    // The style may leave a clip of its own behind: the marks belong to the whole title.
    Painter->setClipRect(Rect);
    const TQELDBGridOptions options = FGrid->GetOptions();
    Field* field = FGrid->Model()->ColumnField(LogicalIndex);
    if (options & vgSortMark) {
        const int position = FGrid->SortPosition(LogicalIndex);
        if (position >= 0) {
            const int x = Rect.right() - 11;
            const int top = Rect.top() + 2;
            if (position == 0) {
                Painter->setPen(Qt::red);
                Painter->drawLine(x + 2, top + 1, x + 6, top + 1);
                Painter->drawLine(x + 3, top + 2, x + 5, top + 2);
                Painter->drawPoint(x + 4, top + 3);
            }
            Painter->setPen(Qt::black);
            Painter->setBrush(Qt::NoBrush);
            Painter->drawPolygon(QPolygon({QPoint(x, top), QPoint(Rect.right() - 3, top), QPoint(Rect.right() - 7, top + 4)}));
        }
    }
    if (options & vgDrawFiedType) {
        const QColor colour = FGrid->ColorFieldType.ColorOf(field ? field->dataType() : ftUnknown);
        for (int i = 0; i <= 6; ++i)
            for (int row = 0; row <= 6 - i; ++row) {
                Painter->setPen(row == 6 - i ? QColor(Qt::white) : colour);
                Painter->drawPoint(Rect.left() + i, Rect.top() + row);
            }
    }
    if (field && !FGrid->FilterFrameField().isEmpty()
        && field->fieldName().compare(FGrid->FilterFrameField(), Qt::CaseInsensitive) == 0) {
        Painter->setBrush(Qt::NoBrush);
        Painter->setPen(QPen(FGrid->FilterFrameColor(), 2));
        Painter->drawRect(Rect.adjusted(1, 1, -1, -1));
    }
    Painter->restore();
}
