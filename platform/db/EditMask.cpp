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

bool EditMask::isLiteral(int position) const
{
    return position >= 0 && position < positions_.size() && positions_[position].kind == Literal;
}

bool EditMask::takes(int i, QChar c) const
{
    const Position& p = positions_[i];
    if (isBlankAt(i, c))
        return !p.required;
    switch (p.kind) {
    case Literal: return c == p.literal;
    case Letter: return c.isLetter();
    case LetterOrDigit: return c.isLetter() || isAsciiDigit(c);
    case Digit: return isAsciiDigit(c);
    case DigitOrSign: return isAsciiDigit(c) || c == u'+' || c == u'-';
    default: return true;
    }
}

EditMask::Group EditMask::groupAt(int i) const
{
    Group g{i, i};
    while (g.start > 0 && positions_[g.start - 1].kind != Literal)
        --g.start;
    while (g.end < positions_.size() && positions_[g.end].kind != Literal)
        ++g.end;
    return g;
}

QString EditMask::groupChars(const QString& editText, const Group& g) const
{
    QString chars;
    for (int i = g.start; i < g.end; ++i)
        if (!isBlankAt(i, editText[i]))
            chars += editText[i];
    return chars;
}

void EditMask::fillGroup(QString& editText, const Group& g, const QString& chars) const
{
    const int first = g.end - int(chars.size());
    for (int i = g.start; i < g.end; ++i)
        editText[i] = i < first ? blank_ : shaped(i, chars[i - first]);
}

QString EditMask::edited(const QString& current, int from, int removed, const QString& inserted, int* cursor) const
{
    const int n = length();
    QString out = literalsInPlace(current) ? current : editText(current);
    from = qBound(0, from, n);
    const int to = qBound(from, from + removed, n);
    int p = from;

    // Taken out: the positions become blank; with "!" the groups close up towards their ends
    // and the cursor stays among the same characters of its group.
    if (to > from) {
        if (!leadingBlanks_) {
            for (int i = from; i < to; ++i)
                if (positions_[i].kind != Literal)
                    out[i] = blank_;
        } else {
            for (int i = from; i < to; ++i) {
                if (positions_[i].kind == Literal)
                    continue;
                const Group g = groupAt(i);
                QString kept;
                int before = 0;   // characters left before the cursor
                for (int k = g.start; k < g.end; ++k) {
                    if (isBlankAt(k, out[k]) || (k >= from && k < to))
                        continue;
                    kept += out[k];
                    if (k < from)
                        ++before;
                }
                fillGroup(out, g, kept);
                if (from >= g.start && from < g.end)
                    p = g.end - int(kept.size()) + before;
                i = g.end - 1;
            }
        }
    }

    bool taken = false;
    bool full = true;   // the group typed into last is full (typing then passes its end)
    for (const QChar c : inserted) {
        int in = -1;   // a position of the group that takes the character
        // With "!", a group that is not full goes on taking characters at its end.
        if (leadingBlanks_ && p > 0 && positions_[p - 1].kind != Literal
            && (p == n || positions_[p].kind == Literal)) {
            const Group g = groupAt(p - 1);
            if (groupChars(out, g).size() < g.size())
                in = p - 1;
        }
        if (in < 0) {
            // Literals are passed; the one typed passes its own place.
            bool passed = false;
            while (p < n && positions_[p].kind == Literal) {
                passed = c == positions_[p].literal;
                ++p;
                if (passed)
                    break;
            }
            if (passed) {
                taken = true;
                continue;
            }
            if (p >= n)
                break;   // nothing takes the rest
            in = p;
        }
        const Group g = groupAt(in);
        // The literal that ends the group, typed, takes the typing past it.
        if (g.end < n && c == positions_[g.end].literal) {
            p = g.end + 1;
            taken = true;
            continue;
        }
        if (!leadingBlanks_) {
            if (!takes(p, c))
                continue;
            out[p] = isBlankAt(p, c) ? blank_ : shaped(p, c);
            ++p;
            taken = true;
            full = true;
            continue;
        }
        QString chars = groupChars(out, g);
        const int k = qBound(0, p - (g.end - int(chars.size())), int(chars.size()));
        int at;   // where the character lands
        if (chars.size() < g.size()) {
            chars.insert(k, c);
            at = g.end - int(chars.size()) + k;
        } else {
            chars[k] = c;
            at = g.start + k;
        }
        if (isBlankAt(at, c) || !takes(at, c))
            continue;
        fillGroup(out, g, chars);
        p = at + 1;
        taken = true;
        full = chars.size() == g.size();
    }
    if (!inserted.isEmpty() && !taken)
        return {};
    // Past the literals that follow what was typed, unless a group goes on taking characters.
    if (!inserted.isEmpty() && full)
        while (p < n && positions_[p].kind == Literal)
            ++p;
    if (cursor)
        *cursor = p;
    return out;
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
        if (!takes(i, c))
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
