#include "controls/widgets/QEL_MaskValidator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>

TQELMaskValidator::TQELMaskValidator(QLineEdit* Edit) : QValidator(Edit), FEdit(Edit), FText(Edit->text())
{
    Edit->setValidator(this);
    Watch(Edit);
    connect(Edit, &QLineEdit::textEdited, this, [this] {
        if (std::exchange(FRewritten, false))
            FEdit->setModified(true);
    });
}

void TQELMaskValidator::SetMask(const QString& Mask)
{
    if (Mask == FMaskText)
        return;
    // The value the line holds goes into the new mask.
    const QString shown = FEdit->text();
    const QString value = !Masked() ? shown : (FMask.isBlank(shown) ? QString() : FMask.value(shown));
    FMaskText = Mask;
    FMask = EditMask(Mask);
    const bool modified = FEdit->isModified();
    SetText(value);
    FEdit->setModified(modified);
}

void TQELMaskValidator::SetCase(std::function<QString(const QString&)> Case)
{
    FCase = std::move(Case);
    const QString shaped = Shaped(FEdit->text());
    if (shaped == FEdit->text())
        return;
    // A change the user made stays a change, and the cursor where it was.
    const bool modified = FEdit->isModified();
    const int at = FEdit->cursorPosition();
    SetText(shaped);
    FEdit->setModified(modified);
    FEdit->setCursorPosition(at);
}

QString TQELMaskValidator::Shaped(const QString& Text) const
{
    const QString cased = FCase ? FCase(Text) : Text;
    return Masked() ? FMask.editText(cased) : cased;
}

void TQELMaskValidator::SetText(const QString& Text)
{
    const QScopedValueRollback<bool> program(FProgram, true);
    FEdit->setText(Shaped(Text));
    FText = FEdit->text();
    FRewritten = false;
}

QString TQELMaskValidator::Edited(const QString& Before, const QString& After, int& Cursor) const
{
    if (!Masked())
        return Shaped(After);
    // What changed: Before[a, b) became After[a, e). Typing, pasting and deleting leave the
    // cursor at the end of what they put in, which tells repeated characters apart.
    const qsizetype c = qBound(qsizetype(0), qsizetype(Cursor), After.size());
    const qsizetype tail = After.size() - c;
    qsizetype a = 0;
    qsizetype b = 0;
    qsizetype e = 0;
    if (tail <= Before.size() && QStringView(After).mid(c) == QStringView(Before).right(tail)) {
        b = Before.size() - tail;
        e = c;
        const qsizetype limit = qMin(b, e);
        while (a < limit && Before[a] == After[a])
            ++a;
    } else {
        const qsizetype limit = qMin(Before.size(), After.size());
        while (a < limit && Before[a] == After[a])
            ++a;
        qsizetype same = 0;
        while (same < limit - a && Before[Before.size() - 1 - same] == After[After.size() - 1 - same])
            ++same;
        b = Before.size() - same;
        e = After.size() - same;
    }
    QString inserted = After.mid(a, e - a);
    if (FCase)
        inserted = FCase(inserted);
    int cursor = int(a);
    const QString out = FMask.edited(Before, int(a), int(b - a), inserted, &cursor);
    if (!out.isNull())
        Cursor = cursor;
    return out;
}

QValidator::State TQELMaskValidator::validate(QString& Input, int& Pos) const
{
    if (FProgram || !Masked()) {
        const QString shaped = Shaped(Input);
        if (shaped != Input) {
            FRewritten = !FProgram;
            Input = shaped;
        }
        FText = Input;
        return Acceptable;
    }
    if (Input == FText)
        return Acceptable;
    int cursor = Pos;
    const QString out = Edited(FText, Input, cursor);
    if (out.isNull())
        return Invalid;
    if (out != Input) {
        Input = out;
        FRewritten = true;
    }
    Pos = cursor;
    FText = out;
    return Acceptable;
}

void TQELMaskValidator::Watch(QWidget* Editor)
{
    Editor->installEventFilter(this);
}

bool TQELMaskValidator::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress || !Masked())
        return false;
    const auto* key = static_cast<QKeyEvent*>(Event);
    const bool back = key->key() == Qt::Key_Backspace;
    if ((!back && key->key() != Qt::Key_Delete) || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    int at = 0;
    std::function<void(int)> moveTo;
    if (auto* line = qobject_cast<QLineEdit*>(Watched)) {
        // A line that gives its focus to a text area types there.
        if (line->focusProxy() || line->isReadOnly() || line->hasSelectedText())
            return false;
        at = line->cursorPosition();
        moveTo = [line](int To) { line->setCursorPosition(To); };
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(Watched)) {
        if (area->isReadOnly() || area->textCursor().hasSelection())
            return false;
        at = area->textCursor().position();
        moveTo = [area](int To) {
            QTextCursor cursor = area->textCursor();
            cursor.setPosition(To);
            area->setTextCursor(cursor);
        };
    } else {
        return false;
    }
    const int n = FMask.length();
    int to = at;
    if (back)
        while (to > 0 && FMask.isLiteral(to - 1))
            --to;
    else
        while (to < n && FMask.isLiteral(to))
            ++to;
    if (to == at)
        return false;
    moveTo(to);
    // With no position beyond the literals the key has nothing to take.
    return back ? to == 0 : to == n;
}
