#pragma once
// Edit masks: what a field accepts as typed text, in the mask language of the framework the
// system was written for. A mask has up to three parts separated by ";": the mask itself;
// whether its literal characters are saved with the value ("0": no; anything else, or no
// second part: yes); the character that stands for a position nothing was typed into ("_"
// when there is no third part).
//
//   L  a letter            l  a letter or nothing
//   A  a letter or digit   a  a letter, a digit or nothing
//   C  any character       c  any character or nothing
//   0  a digit             9  a digit or nothing         #  a digit, "+", "-" or nothing
//   >  letters from here on in upper case    <  in lower case    <>  as typed
//   !  positions left empty lie at the start of their group (without it: at its end)
//   \x the character x itself    :  the time separator ":"    /  the date separator "."
//   _  a blank                   any other character stands for itself (a literal)
//
// The positions between two literals form a group. A text is put into the mask group by
// group: its characters fill a group until the group is full or the text has the literal
// that follows the group, which is then passed over; so a value stored with or without the
// literals, or a text typed with them, lands in the same places. A text that already has the
// mask's length with every literal in place is taken position by position.

#include <QString>
#include <QVector>

class EditMask {
public:
    explicit EditMask(const QString& mask);

    bool isEmpty() const { return positions_.isEmpty(); }
    // The first part: the mask as written.
    const QString& maskText() const { return maskText_; }
    bool savesLiterals() const { return saveLiterals_; }
    QChar blank() const { return blank_; }
    // Positions of an edit text.
    int length() const { return int(positions_.size()); }

    // The edit text of `text`: literals in place, the text's characters in the positions of
    // their groups (in the case the mask asks for), the blank character where nothing is.
    // `overflow` is set when the text has characters no position takes.
    QString editText(const QString& text, bool* overflow = nullptr) const;
    // Whether nothing was typed into the edit text (every position but the literals blank).
    bool isBlank(const QString& editText) const;
    // The first position of the edit text whose character does not fit, -1 when all do. A
    // blank position fits where nothing is required; a blank is a character only where any
    // character may stand.
    int firstMismatch(const QString& editText) const;
    // What a position takes, for messages: "číslice", "písmeno", ...
    QString expected(int position) const;
    // The value an edit text stands for: blanks as spaces, the literals when they are saved,
    // without trailing blanks.
    QString value(const QString& editText) const;
    // A stored value as the mask shows it: its edit text with blanks as spaces, without
    // trailing blanks.
    QString displayText(const QString& value) const;
    // The mask in the input-mask language of Qt's line edit (QLineEdit::setInputMask), so that
    // typing follows it: each position takes what it takes here, in the case asked for, the
    // cursor passes the literals, and the blank character is the same. Positions left empty
    // lie where they were typed (the "!" of this language has no counterpart). Empty for an
    // empty mask and for one with the literal ";", which Qt's language cannot hold.
    QString inputMask() const;

private:
    enum Kind { Literal, Letter, LetterOrDigit, AnyChar, Digit, DigitOrSign };
    enum Case { AsTyped, Upper, Lower };
    struct Position {
        Kind kind = Literal;
        bool required = false;
        Case letterCase = AsTyped;
        QChar literal;
    };

    bool isBlankAt(int i, QChar c) const;
    QChar shaped(int i, QChar c) const;
    bool literalsInPlace(const QString& text) const;

    QString maskText_;
    bool saveLiterals_ = true;
    QChar blank_ = u'_';
    bool leadingBlanks_ = false;
    QVector<Position> positions_;
};
