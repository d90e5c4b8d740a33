#include "foundation/QEL_String_Utilities.h"

#include "platform/Exception.h"

#include <limits>

void SplitToList(const QString& Text, QChar Sep, QStringList& List)
{
    List.clear();
    if (Text.isEmpty())
        return;
    qsizetype start = 0;
    for (;;) {
        const qsizetype p = Text.indexOf(Sep, start);
        if (p < 0) {
            List.append(Text.mid(start));
            return;
        }
        List.append(Text.mid(start, p - start));
        start = p + 1;
    }
}

QString NextToken(const QString& Text, const QString& Sep, int& Pos)
{
    if (Pos <= 0 || Pos > Text.size())
        return {};
    const qsizetype from = Pos - 1;
    const qsizetype p = Sep.isEmpty() ? -1 : Text.indexOf(Sep, from);
    if (p < 0) {
        Pos = -1;
        return Text.mid(from);
    }
    Pos = static_cast<int>(p + Sep.size()) + 1;
    return Text.mid(from, p - from);
}

QString ExtractToken(const QString& Text, const QString& Sep, int N)
{
    if (N <= 0)
        return {};
    int pos = 1;
    QString token;
    for (int i = 1; i <= N; ++i) {
        if (pos == -1)
            return {};
        token = NextToken(Text, Sep, pos);
    }
    return token;
}

QString CutHead(QString& Text, const QString& Sep)
{
    const qsizetype p = Sep.isEmpty() ? -1 : Text.indexOf(Sep);
    if (p < 0) {
        QString head;
        head.swap(Text);
        return head;
    }
    const QString head = Text.left(p);
    Text.remove(0, p + Sep.size());
    return head;
}

QString JoinList(const QStringList& List, const QString& Sep)
{
    return List.join(Sep);
}

int CharCount(const QString& Text, QChar Ch)
{
    return static_cast<int>(Text.count(Ch));
}

QString ReplaceChar(const QString& Text, QChar Ch, const QString& Repl)
{
    QString result = Text;
    result.replace(Ch, Repl);
    return result;
}

QString CharToSpace(const QString& Text, QChar Ch)
{
    return ReplaceChar(Text, Ch, QStringLiteral(" "));
}

QString ReplaceChars(const QString& Text, const QString& CharSet, const QString& Repl)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (CharSet.contains(c))
            result += Repl;
        else
            result += c;
    }
    return result;
}

QString ReplaceAllText(const QString& Text, const QString& Old, const QString& New)
{
    if (Old.isEmpty())
        return Text;
    QString result = Text;
    result.replace(Old, New, Qt::CaseSensitive);
    return result;
}

QString StripBlanks(const QString& Text)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text)
        if (c.unicode() > 32)
            result += c;
    return result;
}

bool IsDigitsText(const QString& Text)
{
    for (const QChar c : Text)
        if (!((c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    return true;
}

int StrToInt(const QString& Text)
{
    qsizetype i = 0;
    while (i < Text.size() && Text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == u'+' || Text[i] == u'-'))
        negative = Text[i++] == u'-';
    const qsizetype firstDigit = i;
    qlonglong value = 0;
    for (; i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9'; ++i) {
        value = value * 10 + (Text[i].unicode() - u'0');
        if (value > qlonglong(std::numeric_limits<int>::max()) + 1)
            break;
    }
    const qlonglong signedValue = negative ? -value : value;
    if (i == firstDigit || i < Text.size() || signedValue > std::numeric_limits<int>::max()
        || signedValue < std::numeric_limits<int>::min())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return int(signedValue);
}

QString TrimLeftBlanks(const QString& Text)
{
    qsizetype i = 0;
    while (i < Text.size() && Text.at(i).unicode() <= 32)
        ++i;
    return Text.mid(i);
}

QString TrimRightBlanks(const QString& Text)
{
    qsizetype n = Text.size();
    while (n > 0 && Text.at(n - 1).unicode() <= 32)
        --n;
    return Text.left(n);
}

QString TrimBlanks(const QString& Text)
{
    return TrimLeftBlanks(TrimRightBlanks(Text));
}
