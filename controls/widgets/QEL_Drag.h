#pragma once
// Dragging one control onto another inside the program, with the mouse, as the library's
// controls offer it (DragMode, DragCursor, OnDragOver, OnDragDrop, OnEndDrag).
//
// A control that can be dragged holds a TQELDrag on the widget that gets its mouse presses.
// With dmAutomatic a left press that then moves more than the desktop's drag distance starts
// the drag; with dmManual only BeginDrag does (while the left button is held). While dragging,
// the control under the mouse that is a drop target (IQELDragTarget, found from the widget
// under the mouse up through its parents) is asked whether it accepts the control; the mouse
// shows DragCursor over one that does and the "no drop" cursor elsewhere. Releasing the button
// drops the control on a target that accepts it; Escape or the right button cancels. Either
// way the source's OnEndDrag is told the target (none when nothing took the control). A press
// that became a drag is no click.

#include "controls/widgets/QEL_Events.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>

enum TDragMode { dmManual, dmAutomatic };

class IQELDragTarget {
public:
    virtual ~IQELDragTarget() = default;
    // Whether Source may be dropped here; X and Y in the target.
    virtual bool DragOver(QObject* Source, int X, int Y, TDragState State) = 0;
    virtual void DragDrop(QObject* Source, int X, int Y) = 0;
};

class TQELDrag : public QObject {
public:
    // Source is the control that is dragged; Handle the widget that gets its mouse presses
    // (Source itself or a child covering it).
    TQELDrag(QWidget* Source, QWidget* Handle);
    ~TQELDrag() override;

    TDragMode DragMode = dmManual;
    Qt::CursorShape DragCursor = Qt::DragMoveCursor;
    TEndDragEvent OnEndDrag;

    // Starts the drag now (Immediate) or once the mouse has moved the drag distance; only
    // while the left button is held on the handle.
    void BeginDrag(bool Immediate);
    bool Dragging() const { return FDragging; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Start();
    void Move(const QPoint& Global);
    void End(bool Drop, const QPoint& Global);
    // The target under the point and the widget the point was found in.
    IQELDragTarget* TargetAt(const QPoint& Global, QWidget** Widget) const;

    QWidget* FSource;
    QWidget* FHandle;
    bool FHeld = false;       // the left button is down on the handle
    bool FArmed = false;      // the drag starts after the drag distance
    bool FDragging = false;
    QPoint FPressAt;          // global
    QPointer<QWidget> FOver;  // the target widget the mouse is over
    bool FAccepted = false;
    std::unique_ptr<QObject> FEscape;   // cancels on Escape while dragging
};
