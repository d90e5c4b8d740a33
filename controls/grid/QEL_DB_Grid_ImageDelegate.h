#pragma once
// The data grid's cell painter: cells of the image column (TQELGridImages) get the row's
// image at Left + 1, Top + 1 and their text 18 pixels further right; other cells paint as
// usual.

#include <QStyledItemDelegate>

class TQELDBGrid;

class TQELDBGridImageDelegate : public QStyledItemDelegate {
public:
    explicit TQELDBGridImageDelegate(TQELDBGrid* Grid);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    TQELDBGrid* FGrid;
};
