#include "platform/db/EditMask.h"

namespace {

// The mask's three parts, split at the ";" that no "\" escapes.
void splitMask(const QString& mask, QString& first, QString& second, QString& third)
{
    QString* parts[] = {&first, &second, &third};
    int part = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (part == 0 && c == u'\\' && i + 1 < mask.size()) {
            first += c;
            first += mask[++i];
            continue;
        }
        if (c == u';' && part < 2) {
            ++part;
            continue;
        }
        *parts[part] += c;
    }
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

EditMask::EditMask(const QString& mask)
{
    QString second, third;
    splitMask(mask, maskText_, second, third);
    saveLiterals_ = !second.startsWith(u'0');
    if (!third.isEmpty())
        blank_ = third.front();

    Case letterCase = AsTyped;
    auto add = [&](Kind kind, bool required) {
        Position p;
        p.kind = kind;
        p.required = required;
        p.letterCase = letterCase;
        positions_.append(p);
    };
    auto literal = [&](QChar c) {
        Position p;
        p.literal = c;
        positions_.append(p);
    };
    for (qsizetype i = 0; i < maskText_.size(); ++i) {
        const QChar c = maskText_[i];
        switch (c.unicode()) {
        case u'!': leadingBlanks_ = true; break;
        case u'>':
            letterCase = Upper;
            break;
        case u'<':
            if (i + 1 < maskText_.size() && maskText_[i + 1] == u'>') {
                letterCase = AsTyped;
                ++i;
            } else {
                letterCase = Lower;
            }
            break;
        case u'\\':
            if (i + 1 < maskText_.size())
                literal(maskText_[++i]);
            break;
        case u'L': add(Letter, true); break;
        case u'l': add(Letter, false); break;
        case u'A': add(LetterOrDigit, true); break;
        case u'a': add(LetterOrDigit, false); break;
        case u'C': add(AnyChar, true); break;
        case u'c': add(AnyChar, false); break;
        case u'0': add(Digit, true); break;
        case u'9': add(Digit, false); break;
        case u'#': add(DigitOrSign, false); break;
        case u':': literal(u':'); break;
        case u'/': literal(u'.'); break;
        case u'_': literal(u' '); break;
        default: literal(c); break;
        }
    }
}

bool EditMask::isBlankAt(int i, QChar c) const
{
    return c == blank_ || (c == u' ' && positions_[i].kind != AnyChar);
}

QChar EditMask::shaped(int i, QChar c) const
{
    switch (positions_[i].letterCase) {
    case Upper: return c.toUpper();
    case Lower: return c.toLower();
    default: return c;
    }
}

bool EditMask::literalsInPlace(const QString& text) const
{
    if (text.size() != positions_.size())
        return false;
    for (int i = 0; i < positions_.size(); ++i)
        if (positions_[i].kind == Literal && text[i] != positions_[i].literal)
            return false;
    return true;
}

QString EditMask::editText(const QString& input, bool* overflow) const
{
    if (overflow)
        *overflow = false;
    const int n = length();
    QString out(n, blank_);
    if (literalsInPlace(input)) {
        for (int i = 0; i < n; ++i)
            out[i] = positions_[i].kind == Literal ? positions_[i].literal : (isBlankAt(i, input[i]) ? blank_ : shaped(i, input[i]));
        return out;
    }
    QString text = input;
    while (text.endsWith(u' '))
        text.chop(1);
    qsizetype t = 0;
    int i = 0;
    while (i < n) {
        if (positions_[i].kind == Literal) {
            out[i] = positions_[i].literal;
            if (t < text.size() && text[t] == positions_[i].literal)
                ++t;
            ++i;
            continue;
        }
        // A group: the positions up to the next literal.
        int end = i;
        while (end < n && positions_[end].kind != Literal)
            ++end;
        const QChar stop = end < n ? positions_[end].literal : QChar();
        QString chars;
        while (t < text.size() && chars.size() < end - i && !(end < n && text[t] == stop))
            chars += text[t++];
        const int start = leadingBlanks_ ? end - int(chars.size()) : i;
        for (int k = 0; k < chars.size(); ++k)
            out[start + k] = isBlankAt(start + k, chars[k]) ? blank_ : shaped(start + k, chars[k]);
        i = end;
    }
    if (overflow)
        *overflow = t < text.size();
    return out;
}

bool EditMask::isBlank(const QString& editText) const
{
    for (int i = 0; i < positions_.size() && i < editText.size(); ++i)
        if (positions_[i].kind != Literal && !isBlankAt(i, editText[i]))
            return false;
    return true;
}

int EditMask::firstMismatch(const QString& editText) const
{
    for (int i = 0; i < positions_.size(); ++i) {
        if (i >= editText.size())
            return i;
        const Position& p = positions_[i];
        const QChar c = editText[i];
        if (p.kind == Literal) {
            if (c != p.literal)
                return i;
            continue;
        }
        if (isBlankAt(i, c)) {
            if (p.required)
                return i;
            continue;
        }
        bool fits = true;
        switch (p.kind) {
        case Letter: fits = c.isLetter(); break;
        case LetterOrDigit: fits = c.isLetter() || isAsciiDigit(c); break;
        case Digit: fits = isAsciiDigit(c); break;
        case DigitOrSign: fits = isAsciiDigit(c) || c == u'+' || c == u'-'; break;
        default: break;
        }
        if (!fits)
            return i;
    }
    return editText.size() > positions_.size() ? int(positions_.size()) : -1;
}

QString EditMask::expected(int position) const
{
    if (position < 0 || position >= positions_.size())
        return QStringLiteral("nic");
    const Position& p = positions_[position];
    switch (p.kind) {
    case Literal: return QStringLiteral("'%1'").arg(p.literal);
    case Letter: return QStringLiteral("písmeno");
    case LetterOrDigit: return QStringLiteral("písmeno nebo číslice");
    case Digit: return QStringLiteral("číslice");
    case DigitOrSign: return QStringLiteral("číslice nebo znaménko");
    default: return QStringLiteral("znak");
    }
}

QString EditMask::value(const QString& editText) const
{
    QString out;
    out.reserve(editText.size());
    for (int i = 0; i < positions_.size() && i < editText.size(); ++i) {
        if (positions_[i].kind == Literal) {
            if (saveLiterals_)
                out += positions_[i].literal;
        } else {
            out += isBlankAt(i, editText[i]) ? QChar(u' ') : editText[i];
        }
    }
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

QString EditMask::inputMask() const
{
    if (isEmpty())
        return {};
    QString out;
    Case letterCase = AsTyped;
    for (const Position& p : positions_) {
        if (p.kind == Literal) {
            // Qt ends its mask at the first ";", escaped or not: such a mask cannot be given
            // to the line edit (its positions would shift), and typing is left free.
            if (p.literal == u';')
                return {};
            // Escaped, whatever it is: a literal never stands for a position.
            out += u'\\' + QString(p.literal);
            continue;
        }
        if (p.letterCase != letterCase) {
            letterCase = p.letterCase;
            out += letterCase == Upper ? u'>' : letterCase == Lower ? u'<' : u'!';
        }
        switch (p.kind) {
        case Letter: out += p.required ? u'A' : u'a'; break;
        case LetterOrDigit: out += p.required ? u'N' : u'n'; break;
        case AnyChar: out += p.required ? u'X' : u'x'; break;
        case Digit: out += p.required ? u'9' : u'0'; break;
        case DigitOrSign: out += u'#'; break;
        default: break;
        }
    }
    out += u';';
    out += blank_;
    return out;
}

QString EditMask::displayText(const QString& value) const
{
    if (value.isEmpty())
        return {};
    QString out = editText(value);
    for (int i = 0; i < out.size(); ++i)
        if (positions_[i].kind != Literal && out[i] == blank_)
            out[i] = u' ';
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}
