#include "controls/widgets/QEL_DB_Controls_Memo.h"

#include "foundation/QEL_System.h"
#include "platform/db/Field.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QTextCursor>

TQELDBMemo::TQELDBMemo(QWidget* Parent) : QPlainTextEdit(Parent)
{
    FDataLink.onDataChange = [this] { DataChange(); };
    FDataLink.onUpdateData = [this] { UpdateData(); };
    connect(this, &QPlainTextEdit::textChanged, this, &TQELDBMemo::UserChange);
    ApplyReadOnly();
}

void TQELDBMemo::SetEditEnabled(bool Value)
{
    if (Value == FEditEnabled)
        return;
    FEditEnabled = Value;
    ApplyReadOnly();
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
    ApplyColor();
}

void TQELDBMemo::ApplyReadOnly()
{
    // Keys typed where the field cannot be changed are ignored, as in any read-only text.
    setReadOnly(!FEditEnabled || !FDataLink.canModify());
}

void TQELDBMemo::ApplyColor()
{
    QPalette p = palette();
    const QColor colour = FEditEnabled || !parentWidget()
                              ? QApplication::palette(this).color(QPalette::Base)
                              : parentWidget()->palette().color(QPalette::Window);
    if (p.color(QPalette::Base) == colour)
        return;
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void TQELDBMemo::changeEvent(QEvent* Event)
{
    QPlainTextEdit::changeEvent(Event);
    if (Event->type() == QEvent::ParentChange && !FEditEnabled)
        ApplyColor();
}

void TQELDBMemo::DataChange()
{
    const QScopedValueRollback<bool> showing(FShowing, true);
    setPlainText(FDataLink.field() ? FDataLink.field()->asString() : QString());
    ApplyReadOnly();
}

void TQELDBMemo::UserChange()
{
    if (FShowing)
        return;
    // The first change starts the edit; on an empty dataset that is a new record, which the
    // memo shows empty at once: what the user typed stays.
    const bool starting = !FDataLink.editing();
    const QString typed = starting ? toPlainText() : QString();
    const int cursor = textCursor().position();
    try {
        if (FDataLink.field() && FDataLink.edit()) {
            if (starting && toPlainText() != typed) {
                const QScopedValueRollback<bool> showing(FShowing, true);
                setPlainText(typed);
                QTextCursor at = textCursor();
                at.setPosition(cursor);
                setTextCursor(at);
            }
            FDataLink.modified();
            return;
        }
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
    // The field cannot take the change: the memo shows its value again.
    QApplication::beep();
    DataChange();
}

void TQELDBMemo::UpdateData()
{
    FDataLink.field()->setAsString(toPlainText());
}

void TQELDBMemo::focusOutEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    try {
        FDataLink.updateRecord();
    } catch (const std::exception& e) {
        // The text stays, and so does the change: the post that follows says it again.
        HandleApplicationException(e);
    }
}
