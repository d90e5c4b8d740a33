#include "controls/lookupedit/QEL_DB_Controls_LookupButton.h"

#include "controls/widgets/QEL_Glyphs.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QResizeEvent>

TLookupButton::TLookupButton(QWidget* Parent)
    : QWidget(Parent), FButton(new TQELSpeedButton(this)), FDrag(new TQELDrag(this, FButton))
{
    FDrag->OnEndDrag = [this](QObject*, QObject* Target, int X, int Y) {
        if (OnEndDrag)
            OnEndDrag(this, Target, X, Y);
    };
    setFocusPolicy(Qt::NoFocus);
    FButton->SetGlyph(QELGlyph(QStringLiteral("TRI_TECKY")));
    FButton->SetNumGlyphs(1);
    FButton->OnClick = [this](QObject* Sender) { ButtonClick(Sender); };
    FButton->OnMouseDown = [this](QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                  int Y) { ButtonMouseDown(Sender, Button, Shift, X, Y); };
    resize(20, 20);
    FButton->setGeometry(0, 0, 20, 20);
}

void TLookupButton::SetGlyph(const QPixmap& Value)
{
    if (Value.isNull())
        return;
    FButton->SetGlyph(Value);
    FButton->SetNumGlyphs(Value.width() == 2 * Value.height() ? 2 : 1);
}

void TLookupButton::SetEnabled(bool Value)
{
    setEnabled(Value);
    FButton->setEnabled(Value);
}

void TLookupButton::ButtonClick(QObject*)
{
    if (OnButtonClick)
        OnButtonClick(this);
}

void TLookupButton::ButtonMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    if (Button != Qt::LeftButton)
        return;
    auto canFocus = [](const QWidget* w) { return w->isEnabled() && w->isVisible(); };
    if (FFocusControl && (FFocusControl->focusPolicy() & Qt::TabFocus) && canFocus(FFocusControl)
        && !FFocusControl->hasFocus())
        FFocusControl->setFocus(Qt::MouseFocusReason);
    else if (GetTabStop() && !hasFocus() && canFocus(this))
        setFocus(Qt::MouseFocusReason);
}

void TLookupButton::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FButton->setGeometry(0, 0, width(), height());
}

void TLookupButton::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    if (OnEnter)
        OnEnter(this);
}

void TLookupButton::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    if (OnExit)
        OnExit(this);
}

bool TLookupButton::DragOver(QObject* Source, int X, int Y, TDragState State)
{
    bool accept = false;
    if (OnDragOver) {
        accept = true;
        OnDragOver(this, Source, X, Y, State, accept);
    }
    return accept;
}

void TLookupButton::DragDrop(QObject* Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TLookupButton::contextMenuEvent(QContextMenuEvent* Event)
{
    if (!FPopupMenu) {
        QWidget::contextMenuEvent(Event);
        return;
    }
    FPopupMenu->popup(Event->globalPos());
    Event->accept();
}
