// Entering and leaving the lookup edit: the exit check before the focus moves (see the
// header's note on leaving the edit).

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit_Lines.h"

#include "platform/ui/ErrorBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

// A focus change that is not the user entering or leaving the edit: its window was
// deactivated or activated (a dialog opened or closed), or a popup opened.
bool IsWindowChange(Qt::FocusReason Reason)
{
    return Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason;
}

} // namespace

TQELDBLookupEdit::TExit TQELDBLookupEdit::ExitCheck()
{
    if (!isModified())
        return TExit::Leave;
    if (DropTypingThatRestoredTheText())
        return TExit::Leave;
    if (!FLookupParams)
        return TExit::LeaveQuietly;
    QPointer<TQELDBLookupEdit> self(this);
    FInExitCheck = true;
    TExit result = TExit::Refused;
    try {
        result = CheckLookupValue({}, {}) ? TExit::Leave : TExit::LeaveQuietly;
    } catch (const EAbort&) {
        result = TExit::Refused;
    } catch (...) {
        // A failed check keeps the user in the edit, as a refused one does.
        ShowCurrentException(self);
        result = TExit::Refused;
    }
    if (self)
        FInExitCheck = false;
    return result;
}

bool TQELDBLookupEdit::focusNextPrevChild(bool Next)
{
    if (!FHasFocus || FInExitCheck || FExitChecked)
        return QLineEdit::focusNextPrevChild(Next);
    QPointer<TQELDBLookupEdit> self(this);
    const TExit how = ExitCheck();
    if (!self || how == TExit::Refused || !HoldsFocus())
        return true;
    FExitChecked = true;
    FCheckedExit = how;
    const bool moved = QLineEdit::focusNextPrevChild(Next);
    if (self && FExitChecked) {
        FExitChecked = false;
        // The focus moved while the window was not active (the lookup window just closed):
        // no focus-out came, so the edit is left here.
        if (!HoldsFocus())
            LeaveEdit(how);
    }
    return moved;
}

void TQELDBLookupEdit::focusInEvent(QFocusEvent* Event)
{
    QLineEdit::focusInEvent(Event);
    FocusEntered();
}

void TQELDBLookupEdit::FocusEntered()
{
    if (FHasFocus || FInExitCheck || FSwitchingLines)
        return;   // back from a window the edit opened, or from another application
    EnterEdit();
    if (ShowsIgnoredValue())
        ClearSelection();
}

bool TQELDBLookupEdit::HoldsFocus() const
{
    QWidget* w = window()->focusWidget();
    return w == this || (w && w == FLines);
}

void TQELDBLookupEdit::EnterEdit()
{
    if (FRecordEntryText)
        FEntryText = GetEditValue();
    else
        FRecordEntryText = true;
    FExitChecked = false;
    SetHasFocus(true);
    if (OnEnter)
        OnEnter(this);
    if (FLookupParams)
        FLookupParams->SetCurrentEdit(this);
    WatchApplication(true);
}

void TQELDBLookupEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    FocusLeft(Event->reason());
}

void TQELDBLookupEdit::FocusLeft(Qt::FocusReason Reason)
{
    if (FInExitCheck || !FHasFocus || FSwitchingLines || IsWindowChange(Reason))
        return;
    TExit how = FCheckedExit;
    if (FExitChecked) {
        FExitChecked = false;
    } else {
        // The focus moved without asking (a program set it): check now, and give the focus
        // back once when the check refuses.
        QPointer<TQELDBLookupEdit> self(this);
        how = ExitCheck();
        if (!self || HoldsFocus())
            return;
        if (how == TExit::Refused) {
            QTimer::singleShot(0, this, [this] {
                if (FHasFocus && !hasFocus() && isVisible())
                    setFocus(Qt::OtherFocusReason);
            });
            return;
        }
    }
    LeaveEdit(how);
}

void TQELDBLookupEdit::LeaveEdit(TExit How)
{
    WatchApplication(false);
    if (How == TExit::LeaveQuietly) {
        // The typed text stays as it is: no record update and no OnExit.
        FHasFocus = false;
        return;
    }
    if (FDataLink.active() && FDataLink.field()) {
        try {
            UpdateRecord();
        } catch (...) {
            SelectAllText();
            QPointer<TQELDBLookupEdit> self(this);
            QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
            ShowCurrentException(self);
            if (self)
                WatchApplication(true);
            return;
        }
    }
    SetHasFocus(false);
    CursorToStart();
    if (OnExit)
        OnExit(this);
    setModified(false);
    if (FLookupParams && FLookupParams->CurrentEdit() == this)
        FLookupParams->SetCurrentEdit(nullptr);
}

void TQELDBLookupEdit::SetHasFocus(bool Value)
{
    if (FHasFocus == Value)
        return;
    FHasFocus = Value;
    ApplyAlignment();
    update();
    if (FDataLink.active())
        DataChange();
}

void TQELDBLookupEdit::WatchApplication(bool On)
{
    if (On == FWatching || !qApp)
        return;
    FWatching = On;
    if (On)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

QWidget* TQELDBLookupEdit::ClickFocusTarget(QObject* Receiver, const QPointF& Pos) const
{
    QWidget* top = window();
    if (Receiver != top->windowHandle())
        return nullptr;
    QWidget* w = top->childAt(Pos.toPoint());
    if (!w)
        w = top;
    // As Qt gives the focus on a press: the first enabled widget up the parents that takes it
    // by click.
    for (; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            return w->focusProxy() ? w->focusProxy() : w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool TQELDBLookupEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    if (!FHasFocus || FInExitCheck)
        return QLineEdit::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        QWidget* target = ClickFocusTarget(Watched, static_cast<QMouseEvent*>(Event)->position());
        if (!target || target == this || isAncestorOf(target) || FExitChecked)
            break;
        QPointer<TQELDBLookupEdit> self(this);
        const TExit how = ExitCheck();
        if (!self)
            return true;
        if (how == TExit::Refused || !HoldsFocus()) {
            FSwallowRelease = true;
            return true;
        }
        FExitChecked = true;
        FCheckedExit = how;
        // The press goes on and gives the focus. After a lookup window the press may no
        // longer reach its widget, or the focus move may come without a focus-out (the window
        // was not active): then the focus is given here, or the edit is left here.
        QTimer::singleShot(0, this, [this, how, to = QPointer<QWidget>(target)] {
            if (!FExitChecked)
                return;
            if (HoldsFocus() && to && to->isEnabled() && to->isVisible()) {
                to->setFocus(Qt::MouseFocusReason);
                if (!FExitChecked)
                    return;
            }
            FExitChecked = false;
            if (!HoldsFocus())
                LeaveEdit(how);
        });
        break;
    }
    case QEvent::MouseButtonRelease:
        if (FSwallowRelease && qobject_cast<QWindow*>(Watched)) {
            FSwallowRelease = false;
            return true;
        }
        break;
    case QEvent::Close:
        if (Watched == window() && !FExitChecked) {
            QPointer<TQELDBLookupEdit> self(this);
            const TExit how = ExitCheck();
            if (!self)
                return false;
            if (how == TExit::Refused) {
                Event->ignore();
                return true;
            }
            LeaveEdit(how);
        }
        break;
    default:
        break;
    }
    return QLineEdit::eventFilter(Watched, Event);
}
