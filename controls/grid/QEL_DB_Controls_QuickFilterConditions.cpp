#include "controls/grid/QEL_DB_Controls_QuickFilterConditions.h"

#include "foundation/QEL_String_Utilities.h"
#include "platform/db/ValueText.h"

#include <QDate>
#include <QRegularExpression>
#include <optional>

namespace {

const QString kCollate = QStringLiteral(" collate PXW_CSY");

QString enclose(const QString& condition)
{
    return condition.isEmpty() ? condition : QLatin1Char('(') + condition + QLatin1Char(')');
}

// A text literal: in quotes, every quote inside doubled.
QString literal(const QString& text)
{
    return QLatin1Char('\'') + ReplaceChar(text, u'\'', QStringLiteral("''")) + QLatin1Char('\'');
}

// A text as every text search compares it: in upper case, letter by letter (Czech letters by
// the code page's own pairs), so that the search finds the same rows whatever the letter case.
QString upperText(const QString& text)
{
    QString up = text;
    for (QChar& c : up)
        c = UpCaseChar(c);
    return up;
}

// The field side of a text comparison.
QString upperField(const QString& F)
{
    return QStringLiteral("upper(") + F + QLatin1Char(')');
}

// The "ch" rule of the Czech order: in collate mode a text that ends in "ch" (in any case)
// gets a blank, and its range ends at "]" (ch sorts behind h). True when the rule applied.
bool applyChRule(QString& t, bool Collate)
{
    if (!Collate || t.size() < 2 || t.right(2).compare(QLatin1String("ch"), Qt::CaseInsensitive) != 0)
        return false;
    t += u' ';
    return true;
}

// The character that follows Ch in the order the engine compares texts in: in collate mode
// the Czech successor; on desktop tables (whose SQL orders texts by their characters' codes)
// the next character code; on an SQL server without a collation the next code of code page
// 1250, the server's own.
QChar successor(QChar Ch, bool Collate, bool LocalTable, bool ChRule)
{
    if (Collate)
        return NextCollationLetter(Ch, ChRule, true);
    if (LocalTable)
        return QChar(char16_t(Ch.unicode() + 1));
    return NextCollationLetter(Ch, false, false);
}

// The texts that begin with t, whatever their letter case: upper(F) from the upper-cased t up
// to (not including) the same text with its last letter followed by its successor.
QString prefixCondition(const QString& F, const QString& t, bool Collate, bool LocalTable, bool Ch)
{
    const QString coll = Collate ? kCollate : QString();
    const QString f = upperField(F);
    const QString T = upperText(t);
    const QChar s = successor(T.back(), Collate, LocalTable, Ch);
    return f + QStringLiteral(">=") + literal(T) + coll + QStringLiteral(" and ") + f + u'<' + literal(T.chopped(1) + s)
           + coll;
}

QString containsCondition(const QString& F, const QString& t)
{
    return upperField(F) + QStringLiteral(" like upper(") + literal(u'%' + t + u'%') + u')';
}

// The first value, the second operator and the second value of a number or date text after
// its operator.
struct Bounds {
    QString first, op2, second;
};

Bounds splitBounds(const QString& op, const QString& t)
{
    Bounds b;
    b.first = t;
    QChar split;
    if (op.startsWith(u'>'))
        split = u'<';
    else if (op.startsWith(u'<') && op != QLatin1String("<>"))
        split = u'>';
    const qsizetype at = split.isNull() ? -1 : t.indexOf(split);
    if (at < 0)
        return b;
    b.first = t.left(at);
    b.op2 = split;
    QString rest = t.mid(at + 1);
    if (rest.startsWith(u'=')) {
        b.op2 += u'=';
        rest.remove(0, 1);
    }
    b.second = rest;
    return b;
}

bool boundsComplete(const Bounds& b)
{
    return !b.first.isEmpty() && b.first != QLatin1String("-") && (b.op2.isEmpty() || !b.second.isEmpty())
           && b.second != QLatin1String("-");
}

// F<>x as every builder writes it.
QString differs(const QString& F, const QString& x)
{
    return F + u'<' + x + QStringLiteral(" or ") + F + u'>' + x;
}

// What every builder does first: an empty text gives no condition (false); otherwise the
// operator at the front of Text goes into r.Operator and Text keeps the rest.
bool openCondition(QString& Text, TQuickCondition& r)
{
    if (Text.isEmpty())
        return false;
    r.Operator = TakeOperator(Text);
    return true;
}

// Numbers and dates: the operator and the bounds of Text, when they are complete and Valid
// accepts each value. Otherwise nothing, with r marked incomplete (and, for a range begun, its
// condition the marker of an incomplete one); an empty Text leaves r as it is.
template <typename Valid>
std::optional<Bounds> completeBounds(const QString& Text, TQuickCondition& r, Valid valid)
{
    QString t = Text;
    if (!openCondition(t, r))
        return std::nullopt;
    const Bounds b = splitBounds(r.Operator, t);
    if (boundsComplete(b) && valid(b.first) && (b.op2.isEmpty() || valid(b.second)))
        return b;
    r.Incomplete = true;
    if (!b.op2.isEmpty())
        r.Condition = IncompleteCondition();
    return std::nullopt;
}

// The condition of the forms that numbers and dates share; Value writes one value.
template <typename Write>
QString boundsCondition(const QString& F, const QString& op, const Bounds& b, QString noOperator, Write value)
{
    const QString x = value(b.first);
    if (op.isEmpty())
        return F + noOperator + x;
    if (op == QLatin1String("<>"))
        return differs(F, x);
    if (b.op2.isEmpty())
        return F + op + x;
    const QString y = value(b.second);
    const QString join = op.startsWith(u'>') ? QStringLiteral(" and ") : QStringLiteral(" or ");
    return F + op + x + join + F + b.op2 + y;
}

// A typed number as a number literal: thousand separators dropped, the decimal separator a
// point; empty when the text is not a number.
QString numberLiteral(const QString& text)
{
    QString n;
    for (QChar c : text) {
        if (IsThousandSeparator(c))
            continue;
        n += c == kFilterDecimalSeparator ? u'.' : c;
    }
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(n).hasMatch() ? n : QString();
}

// The digits of a number without its sign, the last digit one more and carried over: "19" ->
// "20", "2.99" -> "3.00", "9" -> "10".
QString nextInLastDigit(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'.')
            continue;
        if (digits[i] != u'9') {
            digits[i] = QChar(char16_t(digits[i].unicode() + 1));
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

QString dateLiteral(const QDate& date)
{
    return literal(date.toString(QStringLiteral("d.M.yyyy")));
}

// F from Start to End, both included.
QString between(const QString& F, const QString& Start, const QString& End)
{
    return enclose(F + QStringLiteral(">=") + Start + QStringLiteral(" and ") + F + QStringLiteral("<=") + End);
}

// The value a Boolean text stands for: its first character, "A" (ano) true, "N" (ne) false;
// nothing for another character (a "?" or ":" typed with Ctrl) or none.
std::optional<bool> booleanValue(const QString& t)
{
    if (t.startsWith(u'A'))
        return true;
    if (t.startsWith(u'N'))
        return false;
    return std::nullopt;
}

// A Boolean value as both kinds of condition write it: every engine reads TRUE and FALSE (a
// Boolean column refuses a text such as 'A'), and FALSE comes before TRUE.
QString booleanLiteral(bool Value)
{
    return Value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

const QString& IncompleteCondition()
{
    static const QString marker(QChar(27));
    return marker;
}

bool IsThousandSeparator(QChar Ch)
{
    return Ch == u' ' || Ch == QChar(0x00A0);
}

bool HasConditionBuilder(FieldType Type)
{
    switch (Type) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBCD:
    case ftFloat:
    case ftCurrency:
    case ftBoolean:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return true;
    default:
        return false;
    }
}

bool IsFilterChar(QChar Ch, FieldType Type)
{
    static const QString operators = QStringLiteral(":<=>?");
    const bool common = operators.contains(Ch);
    const bool digit = Ch >= u'0' && Ch <= u'9';
    switch (Type) {
    case ftString:
        return Ch.unicode() >= 32;
    case ftSmallint:
    case ftInteger:
        return Ch == u'-' || digit || common || IsThousandSeparator(Ch);
    case ftWord:
    case ftBCD:
        return digit || common || IsThousandSeparator(Ch);
    case ftFloat:
    case ftCurrency:
        return Ch == u'-' || digit || common || IsThousandSeparator(Ch) || Ch == kFilterDecimalSeparator;
    case ftBoolean:
        return common || Ch == u'A' || Ch == u'N';
    case ftDate:
    case ftTime:
    case ftDateTime:
        return digit || common || Ch == kFilterDateSeparator || Ch == kFilterTimeSeparator;
    default:
        return false;
    }
}

QChar MapFilterChar(QChar Ch, bool CtrlDown)
{
    if (CtrlDown)
        return Ch;
    if (Ch == u'?')
        return u'<';
    if (Ch == u':')
        return u'>';
    return Ch;
}

QString TakeOperator(QString& Text)
{
    if (Text.isEmpty() || !QStringLiteral("<=>").contains(Text.front()))
        return QString();
    QString op = Text.left(1);
    Text.remove(0, 1);
    if (!Text.isEmpty()
        && (((op == QLatin1String("<") || op == QLatin1String(">")) && Text.front() == u'=')
            || (op == QLatin1String("<") && Text.front() == u'>'))) {
        op += Text.front();
        Text.remove(0, 1);
    }
    return op;
}

TQuickCondition StringCondition(const QString& F, QString& Text, bool Collate, bool Contains, bool LocalTable)
{
    TQuickCondition r;
    if (!openCondition(Text, r))
        return r;
    QString& t = Text;
    if (t.isEmpty() || (Contains && t.size() < 3)) {
        r.Incomplete = true;
        return r;
    }
    if (!Contains || !r.Operator.isEmpty())
        r.Ch = applyChRule(t, Collate);
    const QString coll = Collate ? kCollate : QString();
    const QString q = literal(upperText(t)) + coll;
    if (r.Operator == QLatin1String("<>"))
        r.Condition = differs(upperField(F), q);
    else if (!r.Operator.isEmpty())
        r.Condition = upperField(F) + r.Operator + q;
    else if (Contains)
        r.Condition = containsCondition(F, t);
    else
        r.Condition = prefixCondition(F, t, Collate, LocalTable, r.Ch);
    r.Condition = enclose(r.Condition);
    return r;
}

TQuickCondition NumberCondition(const QString& F, const QString& Text)
{
    TQuickCondition r;
    // Only numbers go into the condition unquoted.
    const auto isNumber = [](const QString& v) { return !numberLiteral(v).isEmpty(); };
    if (const auto b = completeBounds(Text, r, isNumber))
        r.Condition = enclose(boundsCondition(F, r.Operator, *b, QStringLiteral(">="), numberLiteral));
    return r;
}

QDate FilterTextToDate(const QString& Text, bool LocalTable)
{
    const QStringList parts = Text.split(kFilterDateSeparator);
    if (parts.size() != 3 && (LocalTable || parts.size() != 2))
        return QDate();
    int values[3] = {0, 0, QDate::currentDate().year()};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2))
            return QDate();
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return QDate();
        values[i] = p.toInt();
        if (i == 2 && p.size() <= 2)
            values[i] += values[i] < 50 ? 2000 : 1900;
    }
    return QDate(values[2], values[1], values[0]);
}

bool IsValidDateText(const QString& Text, bool LocalTable)
{
    return FilterTextToDate(Text, LocalTable).isValid();
}

TQuickCondition DateCondition(const QString& F, const QString& Text, bool LocalTable)
{
    TQuickCondition r;
    const auto isDate = [LocalTable](const QString& v) { return IsValidDateText(v, LocalTable); };
    const auto value = [LocalTable](const QString& v) {
        return dateLiteral(FilterTextToDate(v, LocalTable));
    };
    if (const auto b = completeBounds(Text, r, isDate))
        r.Condition = enclose(boundsCondition(F, r.Operator, *b, QStringLiteral("="), value));
    return r;
}

TQuickCondition BooleanCondition(const QString& F, const QString& Text)
{
    TQuickCondition r;
    QString t = Text;
    if (!openCondition(t, r))
        return r;
    const std::optional<bool> value = booleanValue(t);
    if (!value) {
        r.Incomplete = true;
        return r;
    }
    const QString c = booleanLiteral(*value);
    if (r.Operator.isEmpty())
        r.Condition = F + u'=' + c;
    else if (r.Operator == QLatin1String("<>"))
        r.Condition = differs(F, c);
    else
        r.Condition = F + r.Operator + c;
    r.Condition = enclose(r.Condition);
    return r;
}

TQuickCondition GenericCondition(const QString& F, const QString& Text, bool Collate, bool Contains, bool LocalTable)
{
    TQuickCondition r;
    if (Text.isEmpty())
        return r;
    if (Contains) {
        if (Text.size() >= 3)
            r.Condition = enclose(containsCondition(F, Text));
        return r;
    }
    QString t = Text;
    const bool ch = applyChRule(t, Collate);
    r.Condition = enclose(prefixCondition(F, t, Collate, LocalTable, ch));
    return r;
}

TQuickRange IndexRange(FieldType Type, const QString& F, const QString& Text, bool LocalTable)
{
    TQuickRange r;
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBCD:
    case ftFloat:
    case ftCurrency: {
        const QString n = numberLiteral(Text);
        const bool negative = n.startsWith(u'-');
        const QString next = nextInLastDigit(negative ? n.mid(1) : n);
        const QString start = negative ? u'-' + next : n;
        const QString end = negative ? n : next;
        r.Start = start;
        r.End = end;
        r.Condition = between(F, start, end);
        return r;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // The last part typed goes one further: the year, or the month of a day and month.
        const QDate start = FilterTextToDate(Text, LocalTable);
        const QDate end = Text.count(kFilterDateSeparator) == 1 ? start.addMonths(1) : start.addYears(1);
        r.Start = plainDateTime(start, QTime(0, 0));
        r.End = plainDateTime(end, QTime(0, 0));
        r.Condition = between(F, dateLiteral(start), dateLiteral(end));
        return r;
    }
    case ftBoolean: {
        // The one value typed, from itself to itself.
        const bool value = booleanValue(Text).value_or(false);
        r.Start = value;
        r.End = value;
        r.Condition = enclose(F + u'=' + booleanLiteral(value));
        return r;
    }
    default: {
        r.Start = Text;
        r.End = Text.chopped(1) + NextCollationLetter(Text.back(), false, true);
        QString t = Text;
        TQuickCondition c;
        FieldCondition(Type, F, t, false, false, LocalTable, c);
        r.Condition = c.Condition;
        return r;
    }
    }
}

bool FieldCondition(FieldType Type, const QString& F, QString& Text, bool Collate, bool Contains, bool LocalTable,
                    TQuickCondition& Result)
{
    switch (Type) {
    case ftString:
        Result = StringCondition(F, Text, Collate, Contains, LocalTable);
        return true;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBCD:
    case ftFloat:
    case ftCurrency:
        Result = NumberCondition(F, Text);
        return true;
    case ftBoolean:
        Result = BooleanCondition(F, Text);
        return true;
    case ftDate:
    case ftTime:
    case ftDateTime:
        Result = DateCondition(F, Text, LocalTable);
        return true;
    default:
        return false;
    }
}
