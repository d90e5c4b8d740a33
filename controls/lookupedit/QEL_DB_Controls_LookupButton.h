#pragma once
// The three-dots button inside every lookup edit: a small widget wholly covered by one speed
// button, whose glyph is "TRI_TECKY" unless another is set.
//
// A left press on the button first gives the focus to FocusControl (when that takes the focus
// by Tab, can take it and has not got it), else to the lookup button itself when it has
// TabStop. The click of the user then runs OnButtonClick.
//
// The button can be dragged onto other controls and is a drop target itself (QEL_Drag.h):
// with DragMode dmAutomatic a press that moves drags it; OnDragOver decides whether a control
// dragged over it may be dropped, OnDragDrop takes the drop, OnEndDrag says where its own
// drag ended. The right button shows PopupMenu.

#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_Drag.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

class TLookupButton : public QWidget, public IQELDragTarget {
    Q_OBJECT
    Q_PROPERTY(QWidget* FocusControl READ GetFocusControl WRITE SetFocusControl)
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(bool TabStop READ GetTabStop WRITE SetTabStop)
    Q_PROPERTY(TNotifyEvent OnButtonClick READ GetOnButtonClick WRITE SetOnButtonClick)
    Q_PROPERTY(TNotifyEvent OnEnter READ GetOnEnter WRITE SetOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ GetOnExit WRITE SetOnExit)
    Q_PROPERTY(int DragMode READ GetDragModeInt WRITE SetDragModeInt)
    Q_PROPERTY(Qt::CursorShape DragCursor READ GetDragCursor WRITE SetDragCursor)
    Q_PROPERTY(QMenu* PopupMenu READ GetPopupMenu WRITE SetPopupMenu)

public:
    explicit TLookupButton(QWidget* Parent = nullptr);

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // The inner speed button.
    TQELSpeedButton* Button() const { return FButton; }

    QWidget* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Value) { FFocusControl = Value; }
    QPixmap GetGlyph() const { return FButton->GetGlyph(); }
    // A null picture is ignored; a picture twice as wide as high is two glyphs, else one.
    void SetGlyph(const QPixmap& Value);
    bool GetEnabled() const { return isEnabled(); }
    void SetEnabled(bool Value);
    bool GetTabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus); }
    TNotifyEvent GetOnButtonClick() const { return OnButtonClick; }
    void SetOnButtonClick(const TNotifyEvent& Value) { OnButtonClick = Value; }
    TNotifyEvent GetOnEnter() const { return OnEnter; }
    void SetOnEnter(const TNotifyEvent& Value) { OnEnter = Value; }
    TNotifyEvent GetOnExit() const { return OnExit; }
    void SetOnExit(const TNotifyEvent& Value) { OnExit = Value; }
    TDragMode GetDragMode() const { return FDrag->DragMode; }
    void SetDragMode(TDragMode Value) { FDrag->DragMode = Value; }
    Qt::CursorShape GetDragCursor() const { return FDrag->DragCursor; }
    void SetDragCursor(Qt::CursorShape Value) { FDrag->DragCursor = Value; }
    QMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
    // Starts dragging the button (while the left button is held on it): now, or once the
    // mouse has moved the drag distance.
    void BeginDrag(bool Immediate) { FDrag->BeginDrag(Immediate); }
    bool Dragging() const { return FDrag->Dragging(); }

    // IQELDragTarget
    bool DragOver(QObject* Source, int X, int Y, TDragState State) override;
    void DragDrop(QObject* Source, int X, int Y) override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    int GetDragModeInt() const { return GetDragMode(); }
    void SetDragModeInt(int Value) { SetDragMode(TDragMode(Value)); }
    void ButtonClick(QObject* Sender);
    void ButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    TQELSpeedButton* FButton;
    QPointer<QWidget> FFocusControl;
    TQELDrag* FDrag;
    QPointer<QMenu> FPopupMenu;
};
