#pragma once
// Typing that follows a field's edit mask (platform/db/EditMask.h), for the controls that
// take one: the lookup edit (its line and the text area of a multi-line edit) and the grid's
// in-place editor.
//
// The validator of a line edit. With a mask the line's text is always an edit text of the
// mask (every position, the blank character where nothing is): what the user does to the
// line (typing, Backspace and Delete, cutting, pasting, dropping) is taken as the change it
// made to that text, and typed into the mask as EditMask::edited types it; a change the mask
// takes nothing of is refused and the text stays. A text the program gives is put into the
// mask as the field puts a value there (EditMask::editText). So the line shows, while the
// user types, what the field will hold: "!" keeps a group's blanks at its start, and a literal
// ";" is a literal like any other. Backspace and Delete pass the literals next to the cursor
// and take the character beyond them.
//
// A letter case (the lookup edit's CharCase) holds for the whole text, however it comes;
// with a mask, the mask's own case holds where it asks for one.
//
// The line edit forgets that the user changed its text when a validator rewrites it; the
// validator marks the line modified again.

#include "platform/db/EditMask.h"

#include <QValidator>
#include <functional>

class QLineEdit;

class TQELMaskValidator : public QValidator {
    Q_OBJECT

public:
    // Becomes the line's validator (its child).
    explicit TQELMaskValidator(QLineEdit* Edit);

    // The field's edit mask; empty: none. The line's text is put into the new mask.
    void SetMask(const QString& Mask);
    bool Masked() const { return !FMask.isEmpty(); }
    const EditMask& Mask() const { return FMask; }
    // A letter case for the whole text; none keeps it as typed. The line's text takes it.
    void SetCase(std::function<QString(const QString&)> Case);

    // Shows a text the program gives (a value, the text Esc restores): in the letter case,
    // put into the mask. Like QLineEdit::setText, the line is then not modified.
    void SetText(const QString& Text);
    // The text as the line would show it (SetText without setting it).
    QString Shaped(const QString& Text) const;
    // The line's text after another editor of it (a text area showing it) changed Before
    // into After, its cursor at Cursor after the change: the change as the line takes it,
    // Cursor set to where typing goes on. Null when refused.
    QString Edited(const QString& Before, const QString& After, int& Cursor) const;
    // Backspace and Delete in an editor of the line's text (the line itself, or a text area
    // showing it) pass the literals next to the cursor.
    void Watch(QWidget* Editor);

    State validate(QString& Input, int& Pos) const override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLineEdit* FEdit;
    QString FMaskText;
    EditMask FMask{QString()};
    std::function<QString(const QString&)> FCase;
    bool FProgram = false;          // the program sets the text
    mutable QString FText;          // the text last taken, which the next change changes
    mutable bool FRewritten = false;
};
