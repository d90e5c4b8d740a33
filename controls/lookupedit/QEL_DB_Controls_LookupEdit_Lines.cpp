// The multi-line lookup edit: its text area and how the edit keeps it in step.

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit_Lines.h"

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/widgets/QEL_MaskValidator.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>

TLookupEditLines::TLookupEditLines(TQELDBLookupEdit* Edit) : QPlainTextEdit(Edit), FEdit(Edit)
{
    setObjectName(QStringLiteral("LookupEditLines"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
}

void TLookupEditLines::keyPressEvent(QKeyEvent* Event)
{
    if (!FEdit->KeyPress(Event))
        QPlainTextEdit::keyPressEvent(Event);
    // A key the area leaves goes on to the edit's parent once, past the edit (which sends the
    // keys it gets to the area).
    QWidget* parent = FEdit->parentWidget();
    if (Event->isAccepted() || !parent || FEdit->isWindow())
        return;
    Event->accept();
    QKeyEvent passed(Event->type(), Event->key(), Event->modifiers(), Event->nativeScanCode(),
                     Event->nativeVirtualKey(), Event->nativeModifiers(), Event->text(), Event->isAutoRepeat(),
                     Event->count());
    passed.ignore();
    QCoreApplication::sendEvent(parent, &passed);
}

void TLookupEditLines::focusInEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusInEvent(Event);
    // Entered by the keyboard, the text is selected, as in the one-line edit.
    const Qt::FocusReason reason = Event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        selectAll();
    FEdit->FocusEntered();
}

void TLookupEditLines::focusOutEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    FEdit->FocusLeft(Event->reason());
}

void TLookupEditLines::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu* menu = createStandardContextMenu(Event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's items run the text control's cut() and paste() (a child of the editor).
    QObjectList editors{this};
    for (QObject* child : children())
        if (child->metaObject()->indexOfSlot("cut()") >= 0 && child->metaObject()->indexOfSlot("paste()") >= 0)
            editors << child;
    FEdit->GuardCutAndPaste(menu, editors, [this](bool Paste) { Paste ? paste() : cut(); });
    menu->popup(Event->globalPos());
}

// ---------------------------------------------------------------------------------------
// The edit's side

void TQELDBLookupEdit::SetMultiLine(bool Value)
{
    if (Value)
        FEnterToTab = false;
    if (Value == (FLines != nullptr))
        return;
    // The focus moves between the edit and its text area without entering or leaving the edit.
    const QScopedValueRollback<bool> switching(FSwitchingLines, true);
    const bool focused = hasFocus();
    if (Value) {
        FLines = new TLookupEditLines(this);
        FLines->setFocusPolicy(focusPolicy());
        FLines->setReadOnly(isReadOnly());
        FTyping->Watch(FLines);
        ShowTextInLines();
        setFocusProxy(FLines);
        connect(FLines, &QPlainTextEdit::textChanged, this, [this] { LinesEdited(); });
        UpdateEditRect();
        FLines->show();
        if (focused)
            FLines->setFocus(Qt::OtherFocusReason);
    } else {
        setFocusProxy(nullptr);
        TLookupEditLines* lines = std::exchange(FLines, nullptr);
        if (focused)
            setFocus(Qt::OtherFocusReason);
        delete lines;
        UpdateEditRect();
    }
}

void TQELDBLookupEdit::ShowTextInLines()
{
    if (!FLines || FSyncingLines)
        return;
    const QScopedValueRollback<bool> syncing(FSyncingLines, true);
    const QString shown = ShowsIgnoredValue() ? QString() : text();
    if (FLines->toPlainText() != shown)
        FLines->setPlainText(shown);
}

void TQELDBLookupEdit::LinesEdited()
{
    if (FSyncingLines)
        return;
    const QScopedValueRollback<bool> syncing(FSyncingLines, true);
    const QString typed = FLines->toPlainText();
    // The area shows the edit's text again, its cursor at the place given.
    const auto showText = [this](qsizetype At) {
        FLines->setPlainText(text());
        QTextCursor cursor = FLines->textCursor();
        cursor.setPosition(int(qBound<qsizetype>(0, At, text().size())));
        FLines->setTextCursor(cursor);
    };
    // Where the cursor was before a refused change.
    const qsizetype before = FLines->textCursor().position() - (typed.size() - text().size());
    if (FTyping->Masked()) {
        // The change is typed into the field's mask as the edit's line takes it.
        int cursor = FLines->textCursor().position();
        const QString masked = FTyping->Edited(text(), typed, cursor);
        if (masked.isNull()) {
            showText(before);
            return;
        }
        if (masked != text()) {
            FTyping->SetText(masked);
            setModified(true);
            TextEdited();
        }
        showText(cursor);
        return;
    }
    if (typed.size() > maxLength()) {
        // Past the edit's maximum length (a field's size): refused, as the one-line edit
        // refuses it; the cursor stays where the text was typed.
        showText(before);
        return;
    }
    FTyping->SetText(typed);
    setModified(true);
    TextEdited();
    // A text the edit took in its character case (pasted, dropped) is shown so.
    if (text() != typed)
        showText(FLines->textCursor().position());
}

void TQELDBLookupEdit::PlaceLines(const QRect& Rect)
{
    if (FLines)
        FLines->setGeometry(Rect);
}

void TQELDBLookupEdit::SelectAllText()
{
    if (FLines)
        FLines->selectAll();
    else
        selectAll();
}

void TQELDBLookupEdit::ClearSelection()
{
    if (!FLines) {
        deselect();
        return;
    }
    QTextCursor c = FLines->textCursor();
    c.clearSelection();
    FLines->setTextCursor(c);
}

void TQELDBLookupEdit::CursorToStart()
{
    if (FLines)
        FLines->moveCursor(QTextCursor::Start);
    else
        setCursorPosition(0);
}

bool TQELDBLookupEdit::SelectionAtStart() const
{
    if (FLines) {
        const QTextCursor c = FLines->textCursor();
        return c.hasSelection() && c.selectionStart() == 0;
    }
    return hasSelectedText() && selectionStart() == 0;
}
