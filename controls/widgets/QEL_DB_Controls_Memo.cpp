#include "controls/widgets/QEL_DB_Controls_Memo.h"

#include "foundation/QEL_System.h"
#include "platform/db/Field.h"

#include <QApplication>
#include <QScopedValueRollback>

TQELDBMemo::TQELDBMemo(QWidget* Parent) : QPlainTextEdit(Parent)
{
    FDataLink.onDataChange = [this] { DataChange(); };
    connect(this, &QPlainTextEdit::textChanged, this, &TQELDBMemo::UserChange);
}

void TQELDBMemo::SetEditEnabled(bool Value)
{
    if (Value == FEditEnabled)
        return;
    FEditEnabled = Value;
    setReadOnly(!Value);
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
    ApplyColor();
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
    if (FWriting)
        return;
    const QScopedValueRollback<bool> showing(FShowing, true);
    setPlainText(FDataLink.field() ? FDataLink.field()->asString() : QString());
}

void TQELDBMemo::UserChange()
{
    if (FShowing)
        return;
    try {
        if (FDataLink.field() && FDataLink.edit()) {
            const QScopedValueRollback<bool> writing(FWriting, true);
            FDataLink.field()->setAsString(toPlainText());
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
