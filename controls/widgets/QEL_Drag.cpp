#include "controls/widgets/QEL_Drag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// While a drag runs: Escape, wherever it is pressed, cancels it.
class TEscapeWatch : public QObject {
public:
    explicit TEscapeWatch(std::function<void()> Cancel) : FCancel(std::move(Cancel)) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(Event)->key() != Qt::Key_Escape)
            return false;
        FCancel();
        return true;
    }

private:
    std::function<void()> FCancel;
};

} // namespace

TQELDrag::TQELDrag(QWidget* Source, QWidget* Handle) : QObject(Source), FSource(Source), FHandle(Handle)
{
    FHandle->installEventFilter(this);
}

TQELDrag::~TQELDrag()
{
    if (FDragging)
        QApplication::restoreOverrideCursor();
}

void TQELDrag::BeginDrag(bool Immediate)
{
    if (!FHeld || FDragging)
        return;
    if (Immediate)
        Start();
    else
        FArmed = true;
}

void TQELDrag::Start()
{
    FArmed = false;
    FDragging = true;
    FOver = nullptr;
    FAccepted = false;
    // The press became a drag: the button it began on lets go without a click.
    if (auto* button = qobject_cast<QAbstractButton*>(FHandle))
        button->setDown(false);
    QApplication::setOverrideCursor(Qt::ForbiddenCursor);
    FEscape.reset(new TEscapeWatch([this] { End(false, QCursor::pos()); }));
}

IQELDragTarget* TQELDrag::TargetAt(const QPoint& Global, QWidget** Widget) const
{
    for (QWidget* w = QApplication::widgetAt(Global); w; w = w->parentWidget())
        if (auto* target = dynamic_cast<IQELDragTarget*>(w)) {
            *Widget = w;
            return target;
        }
    *Widget = nullptr;
    return nullptr;
}

void TQELDrag::Move(const QPoint& Global)
{
    QWidget* widget = nullptr;
    IQELDragTarget* target = TargetAt(Global, &widget);
    if (FOver && FOver != widget) {
        const QPoint at = FOver->mapFromGlobal(Global);
        dynamic_cast<IQELDragTarget*>(FOver.data())->DragOver(FSource, at.x(), at.y(), dsDragLeave);
    }
    const TDragState state = FOver == widget ? dsDragMove : dsDragEnter;
    FOver = widget;
    FAccepted = false;
    if (target) {
        const QPoint at = widget->mapFromGlobal(Global);
        FAccepted = target->DragOver(FSource, at.x(), at.y(), state);
    }
    QApplication::changeOverrideCursor(FAccepted ? DragCursor : Qt::ForbiddenCursor);
}

void TQELDrag::End(bool Drop, const QPoint& Global)
{
    // The source and target may go away in their handlers.
    QPointer<QWidget> source(FSource);
    QPointer<QWidget> over = FOver;
    const bool accepted = FAccepted;
    FDragging = false;
    FHeld = false;
    FOver = nullptr;
    FEscape.release()->deleteLater();
    QApplication::restoreOverrideCursor();
    QWidget* target = nullptr;
    QPoint at;
    if (over) {
        at = over->mapFromGlobal(Global);
        if (Drop && accepted) {
            target = over;
            dynamic_cast<IQELDragTarget*>(over.data())->DragDrop(source, at.x(), at.y());
        } else {
            dynamic_cast<IQELDragTarget*>(over.data())->DragOver(source, at.x(), at.y(), dsDragLeave);
        }
    }
    if (!source)
        return;
    if (!target)
        at = source->mapFromGlobal(Global);
    if (OnEndDrag)
        OnEndDrag(source, target, at.x(), at.y());
}

bool TQELDrag::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != FHandle)
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(Event);
        if (FDragging) {
            // Another button while dragging cancels.
            End(false, e->globalPosition().toPoint());
            return true;
        }
        if (e->button() == Qt::LeftButton) {
            FHeld = true;
            FPressAt = e->globalPosition().toPoint();
            FArmed = DragMode == dmAutomatic;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(Event);
        const QPoint global = e->globalPosition().toPoint();
        if (FArmed && (global - FPressAt).manhattanLength() >= QApplication::startDragDistance())
            Start();
        if (!FDragging)
            return false;
        Move(global);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(Event);
        if (e->button() != Qt::LeftButton)
            return FDragging;
        FArmed = false;
        if (FDragging) {
            End(true, e->globalPosition().toPoint());
            // The handle still sees the release (not down any more: no click).
        }
        FHeld = false;
        return false;
    }
    default:
        return false;
    }
}
