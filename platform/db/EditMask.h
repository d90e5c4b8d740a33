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
    // Whether the position holds a literal (which nothing typed changes).
    bool isLiteral(int position) const;
    // Typing into an edit text: the characters from `from` to `from + removed` are taken out
    // (a key, a cut, a selection typed over) and `inserted` is typed at `from` (keys, a paste,
    // a drop), so that the result is again an edit text of this mask:
    //  - a position that loses its character becomes blank; no other character moves, except
    //    that with "!" a group's characters move up to its end again;
    //  - a typed character takes the position at the cursor as a character put into the mask
    //    takes it: literals are passed, the literal that ends the group takes the typing on
    //    past it, a position takes what it accepts (in the case it asks for) and overwrites
    //    what it held, a character no position takes there is dropped. With "!" a character
    //    typed into a group that is not full is put in at the cursor and the group's
    //    characters before it move towards the group's start;
    //  - `cursor` is set to where typing goes on.
    // Null when `inserted` is not empty and none of its characters was taken: the key is
    // refused and the text stays as it was.
    QString edited(const QString& editText, int from, int removed, const QString& inserted, int* cursor) const;

private:
    enum Kind { Literal, Letter, LetterOrDigit, AnyChar, Digit, DigitOrSign };
    enum Case { AsTyped, Upper, Lower };
    struct Position {
        Kind kind = Literal;
        bool required = false;
        Case letterCase = AsTyped;
        QChar literal;
    };

    struct Group {
        int start = 0;
        int end = 0;   // the literal after the group, or the length
        int size() const { return end - start; }
    };

    bool isBlankAt(int i, QChar c) const;
    // Whether position i takes the character (a blank only where nothing is required).
    bool takes(int i, QChar c) const;
    Group groupAt(int i) const;
    // The characters of a group, without its blanks, in their order.
    QString groupChars(const QString& editText, const Group& g) const;
    // The characters put into a group, at its end ("!").
    void fillGroup(QString& editText, const Group& g, const QString& chars) const;
    QChar shaped(int i, QChar c) const;
    bool literalsInPlace(const QString& text) const;

    QString maskText_;
    bool saveLiterals_ = true;
    QChar blank_ = u'_';
    bool leadingBlanks_ = false;
    QVector<Position> positions_;
};
