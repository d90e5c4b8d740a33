#include "controls/widgets/QEL_Ext_Controls.h"

#include <QMouseEvent>
#include <QPainter>

// ---------------------------------------------------------------------------------------
// TQELSplitter

TQELSplitter::TQELSplitter(QWidget* Parent) : QSplitter(Qt::Vertical, Parent)
{
    setHandleWidth(3);
    setChildrenCollapsible(false);
}

void TQELSplitter::SetAlign(TAlign Value)
{
    FAlign = Value;
    setOrientation(Value == alLeft || Value == alRight ? Qt::Horizontal : Qt::Vertical);
    UpdateHandles();
}

void TQELSplitter::SetBorderLine(TBorderLine Value)
{
    if (Value == FBorderLine)
        return;
    FBorderLine = Value;
    UpdateHandles();
}

void TQELSplitter::SetStyle(TBevelStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    UpdateHandles();
}

void TQELSplitter::SetBeveled(bool Value)
{
    FBeveled = Value;
    UpdateHandles();
}

void TQELSplitter::SetColor(const QColor& Value)
{
    FColor = Value;
    UpdateHandles();
}

void TQELSplitter::UpdateHandles()
{
    for (int i = 0; i < count(); ++i)
        if (QSplitterHandle* h = handle(i))
            h->update();
}

QSplitterHandle* TQELSplitter::createHandle()
{
    return new TQELSplitterHandle(orientation(), this);
}

// ---------------------------------------------------------------------------------------
// TQELSplitterHandle

TQELSplitterHandle::TQELSplitterHandle(Qt::Orientation Orientation, TQELSplitter* Parent)
    : QSplitterHandle(Orientation, Parent)
{
}

namespace {

// The one-pixel outline of R as a rectangle whose right and bottom edges lie outside it.
void frameRect(QPainter& Painter, const QRect& R, const QColor& Colour)
{
    Painter.setPen(Colour);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(R.adjusted(0, 0, -1, -1));
}

} // namespace

void TQELSplitterHandle::paintEvent(QPaintEvent*)
{
    const TQELSplitter* s = Owner();
    QPainter painter(this);
    // A vertical bar lies between controls side by side.
    const bool vertical = orientation() == Qt::Horizontal;
    // The handle's contents are the bar; Qt widens a thin handle by margins to grab it easily.
    QRect r = contentsRect();
    painter.setClipRect(r);
    painter.fillRect(r, s->FColor.isValid() ? s->FColor : palette().color(QPalette::Button));
    r = vertical ? r.adjusted(-1, -3, 1, 3) : r.adjusted(-3, -1, 3, 1);

    if (s->FBorderLine != TQELSplitter::blNone) {
        QRect b = r;
        switch (s->FBorderLine) {
        case TQELSplitter::blBoth:
            b = vertical ? b.adjusted(1, 0, -1, 0) : b.adjusted(0, 1, 0, -1);
            break;
        case TQELSplitter::blEnd:
            b.translate(-1, -1);
            break;
        case TQELSplitter::blStart:
            b.translate(1, 1);
            break;
        case TQELSplitter::blNone:
            break;
        }
        frameRect(painter, b, palette().color(QPalette::ButtonText));
    }
    if (s->FBeveled) {
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        const bool lowered = s->FStyle == TQELSplitter::bsLowered;
        const int first = s->FBorderLine == TQELSplitter::blStart || s->FBorderLine == TQELSplitter::blBoth ? 2 : 1;
        r.translate(first, first);
        frameRect(painter, r, lowered ? shadow : light);
        int back = 2;
        if (s->FBorderLine == TQELSplitter::blStart || s->FBorderLine == TQELSplitter::blEnd)
            back = 3;
        else if (s->FBorderLine == TQELSplitter::blBoth)
            back = 4;
        r.translate(-back, -back);
        frameRect(painter, r, lowered ? light : shadow);
    }
}

void TQELSplitterHandle::mousePressEvent(QMouseEvent* Event)
{
    QSplitterHandle::mousePressEvent(Event);
    if (Owner()->OnMouseDown)
        Owner()->OnMouseDown(Owner(), Event->button(), Event->modifiers(), Event->position().toPoint().x(),
                             Event->position().toPoint().y());
}

void TQELSplitterHandle::mouseMoveEvent(QMouseEvent* Event)
{
    QSplitterHandle::mouseMoveEvent(Event);
    if (Owner()->OnMouseMove)
        Owner()->OnMouseMove(Owner(), Event->modifiers(), Event->position().toPoint().x(),
                             Event->position().toPoint().y());
}

void TQELSplitterHandle::mouseReleaseEvent(QMouseEvent* Event)
{
    QSplitterHandle::mouseReleaseEvent(Event);
    if (Owner()->OnMouseUp)
        Owner()->OnMouseUp(Owner(), Event->button(), Event->modifiers(), Event->position().toPoint().x(),
                           Event->position().toPoint().y());
}
