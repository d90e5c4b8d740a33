#pragma once
// The library's splitter: a QSplitter whose bar (its handles) paints optional border lines
// and a bevel frame.
//
// Align names the side of the control that the bar sits on: alTop and alBottom give a
// horizontal bar between controls laid out top to bottom, alLeft and alRight a vertical bar.
// The bar's thickness is the handle width (3 pixels by default); its mouse events reach
// OnMouseDown, OnMouseMove and OnMouseUp (Sender: the splitter) besides dragging the bar.
//
// Painting of a bar with client rectangle R: R is filled with Color; R is enlarged (by 1
// along a vertical bar's width and 3 along its length, the other way round for a horizontal
// bar) so that of the outlines below only the lines along the bar stay visible; BorderLine
// draws a one-pixel line in the button text colour at the start (blStart), at the end (blEnd)
// or at both sides (blBoth) of the bar; Beveled adds a frame, lowered (shadow above or left,
// light below or right) or raised (the other way round).

#include "controls/widgets/QEL_Events.h"

#include <QColor>
#include <QSplitter>
#include <QSplitterHandle>

class TQELSplitter : public QSplitter {
    Q_OBJECT
    Q_PROPERTY(TAlign Align READ GetAlign WRITE SetAlign)
    Q_PROPERTY(TBorderLine BorderLine READ GetBorderLine WRITE SetBorderLine)
    Q_PROPERTY(TBevelStyle Style READ GetStyle WRITE SetStyle)
    Q_PROPERTY(bool Beveled READ GetBeveled WRITE SetBeveled)
    Q_PROPERTY(QColor Color READ GetColor WRITE SetColor)

public:
    enum TAlign { alTop, alBottom, alLeft, alRight };
    Q_ENUM(TAlign)
    enum TBorderLine { blNone, blStart, blEnd, blBoth };
    Q_ENUM(TBorderLine)
    enum TBevelStyle { bsLowered, bsRaised };
    Q_ENUM(TBevelStyle)

    explicit TQELSplitter(QWidget* Parent = nullptr);

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign Value);
    TBorderLine GetBorderLine() const { return FBorderLine; }
    void SetBorderLine(TBorderLine Value);
    TBevelStyle GetStyle() const { return FStyle; }
    void SetStyle(TBevelStyle Value);
    bool GetBeveled() const { return FBeveled; }
    void SetBeveled(bool Value);
    // The bar's colour; invalid (the default) is the button face of the palette.
    QColor GetColor() const { return FColor; }
    void SetColor(const QColor& Value);

protected:
    QSplitterHandle* createHandle() override;

private:
    friend class TQELSplitterHandle;
    void UpdateHandles();

    TAlign FAlign = alTop;
    TBorderLine FBorderLine = blNone;
    TBevelStyle FStyle = bsLowered;
    bool FBeveled = false;
    QColor FColor;
};

class TQELSplitterHandle : public QSplitterHandle {
    Q_OBJECT

public:
    TQELSplitterHandle(Qt::Orientation Orientation, TQELSplitter* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TQELSplitter* Owner() const { return static_cast<TQELSplitter*>(splitter()); }
};
