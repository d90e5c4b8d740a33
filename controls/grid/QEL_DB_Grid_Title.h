#pragma once
// The title row of TQELDBGrid: pressing a title with Shift held (vgTitleButton), sorting when
// it is released on the same title (vgClickSort), and the marks drawn in the titles: the sort
// marks (vgSortMark), the field-type marks (vgDrawFiedType) and the quick filter's frame.

#include <QHeaderView>

class TQELDBGrid;

class TQELDBGridTitle : public QHeaderView {
    Q_OBJECT

public:
    explicit TQELDBGridTitle(TQELDBGrid* Grid);

    // The title pressed with Shift; -1 when none is.
    int PressedSection() const { return FPressed; }

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    // A quick second click presses the title again.
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;

private:
    TQELDBGrid* FGrid;
    int FPressed = -1;
};
