#pragma once
// The data grid's cell painter. Each data cell, in this order:
//  - the lines between the cells: GridLineWidth pixels at its right (vgColLines) and at its
//    bottom (vgRowLines); the rest is the cell;
//  - the text colour: the cell's usual one, which the grid's OnGetTextColor may change;
//  - cells of the image column (TQELGridImages) get the row's image at Left + 1, Top + 1 and
//    their text 18 pixels further right; other cells with a changed colour get that colour's
//    text (see TQELDBGrid); the rest paint as usual when the grid's DefaultDrawing is set;
//  - the grid's OnDrawDataCell and OnDrawColumnCell, with the fields showing the row.
// The current cell is drawn selected only while the grid (or its editor) has the focus, or
// with vgAlwaysShowSelection; the rows of a multi-selection always are.

#include <QStyledItemDelegate>

class TQELDBGrid;

// Where the grid writes a cell's text of its own: 2 pixels from the top and the left, 3 from
// the right for a right-aligned field, in the middle for a centred one.
QRect GridCellTextBox(const QRect& Rect, const QString& Text, int Alignment, const QFontMetrics& Metrics);

class TQELDBGridImageDelegate : public QStyledItemDelegate {
public:
    explicit TQELDBGridImageDelegate(TQELDBGrid* Grid);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // The grid's in-place editor (TQELDBGridInplaceEdit) on the cell's field.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // The part of a cell's rectangle that is not its lines.
    QRect CellRect(const QRect& Rect) const;

protected:
    // The editor's keys: Enter, Tab, Escape and Ctrl+Delete as the grid has them.
    bool eventFilter(QObject* Object, QEvent* Event) override;

private:
    void PaintImageCell(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                        const QPixmap& Image, const QColor* Colour) const;
    void PaintBackground(QPainter* Painter, const QStyleOptionViewItem& Option) const;
    // The text in a colour of its own: in the focused cell its box takes the colour and the
    // text the grid's.
    void PaintColouredText(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                           const QRect& Rect, const QColor& Colour) const;
    void PaintLines(QPainter* Painter, const QRect& Rect) const;

    TQELDBGrid* FGrid;
};
