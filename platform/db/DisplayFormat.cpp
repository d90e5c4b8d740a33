#include "platform/db/DisplayFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr QChar kDecimal = u',';
constexpr QChar kThousands = u' ';
constexpr QChar kDateSeparator = u'.';
constexpr QChar kTimeSeparator = u':';

// ---------------------------------------------------------------------------------------
// Decimal digits of a number

// A non-negative number as its significant digits: 0.d[0]d[1]... × 10^point, so `point`
// digits stand before the decimal point. Zero has no digits.
struct Digits {
    char d[48];
    int len = 0;
    int point = 0;

    // The shortest digits that read back as the same double.
    explicit Digits(double v)
    {
        if (v == 0)
            return;
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        int exponent = 0;
        for (const char* p = buf; p < res.ptr; ++p) {
            if (*p == 'e') {
                std::from_chars(p[1] == '+' ? p + 2 : p + 1, res.ptr, exponent);
                break;
            }
            if (*p != '.' && len < int(sizeof d))
                d[len++] = *p;
        }
        point = exponent + 1;
        trim();
    }

    bool isZero() const { return len == 0; }
    // The i-th digit from the first significant one; "0" outside the digits.
    char at(int i) const { return i >= 0 && i < len ? d[i] : '0'; }
    // Digits after the decimal point, trailing zeros not counted.
    int decimals() const { return std::max(0, len - point); }

    void trim()
    {
        while (len > 0 && d[len - 1] == '0')
            --len;
        if (len == 0)
            point = 0;
    }

    // Keeps `keep` digits, rounding half away from zero on the next one.
    void keepDigits(int keep)
    {
        if (keep >= len)
            return;
        if (keep < 0) {
            len = 0;
            point = 0;
            return;
        }
        const bool up = d[keep] >= '5';
        len = keep;
        if (up) {
            int i = len - 1;
            while (i >= 0 && d[i] == '9')
                --i;
            if (i < 0) {
                d[0] = '1';
                len = 1;
                ++point;
            } else {
                ++d[i];
                len = i + 1;
            }
        }
        trim();
    }

    void roundTo(int decimals) { keepDigits(point + decimals); }
    void roundSignificant(int count) { keepDigits(count); }
};

void appendNumber(QString& out, long long n, int width)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, n < 0 ? -n : n);
    const int digits = int(res.ptr - buf);
    if (n < 0)
        out += u'-';
    for (int i = digits; i < width; ++i)
        out += u'0';
    for (const char* p = buf; p < res.ptr; ++p)
        out += QLatin1Char(*p);
}

// ---------------------------------------------------------------------------------------
// Number format sections

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// Index of the quote that closes the one at `open` (the end when none does).
qsizetype closingQuote(QStringView s, qsizetype open)
{
    const qsizetype close = s.indexOf(s[open], open + 1);
    return close < 0 ? s.size() : close;
}

// Splits at ";" outside quotes; returns the number of sections (at most three are kept).
int splitSections(QStringView format, QStringView (&sections)[3])
{
    int n = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= format.size(); ++i) {
        if (i < format.size() && isQuote(format[i])) {
            i = closingQuote(format, i);
            continue;
        }
        if (i == format.size() || format[i] == u';') {
            if (n < 3)
                sections[n] = format.mid(start, i - start);
            ++n;
            start = i + 1;
        }
    }
    return std::min(n, 3);
}

bool isScientificMark(QStringView s, qsizetype i)
{
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

struct Section {
    QStringView text;
    int intPlaces = 0;    // placeholders before the decimal point
    int minInt = 0;       // digits always shown before it (from the leftmost "0")
    int decPlaces = 0;    // placeholders after it
    int minDec = 0;       // digits always shown after it (up to the rightmost "0")
    bool thousands = false;
    bool scientific = false;
    int expDigits = 0;

    explicit Section(QStringView s) : text(s)
    {
        bool afterPoint = false;
        int firstZero = -1;
        for (qsizetype i = 0; i < s.size() && !scientific; ++i) {
            const QChar c = s[i];
            if (isQuote(c)) {
                i = closingQuote(s, i);
            } else if (c == u'0' || c == u'#') {
                if (!afterPoint) {
                    if (c == u'0' && firstZero < 0)
                        firstZero = intPlaces;
                    ++intPlaces;
                } else {
                    ++decPlaces;
                    if (c == u'0')
                        minDec = decPlaces;
                }
            } else if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                thousands = true;
            } else if (isScientificMark(s, i)) {
                scientific = true;
                for (qsizetype j = i + 2; j < s.size() && s[j] == u'0' && expDigits < 4; ++j)
                    ++expDigits;
            }
        }
        minInt = firstZero >= 0 ? intPlaces - firstZero : 0;
    }
};

// Writes `num` (non-negative, already rounded) by the section; exponent for the scientific form.
QString render(const Section& sec, const Digits& num, bool minus, int exponent)
{
    const QStringView s = sec.text;
    const int intLen = std::max(num.point, 0);
    const int shownInt = std::max(intLen, sec.scientific && num.isZero() ? std::max(sec.minInt, 1) : sec.minInt);
    const int shownDec = std::min(sec.decPlaces, std::max(sec.minDec, num.decimals()));
    const bool group = sec.thousands && !sec.scientific;

    QString out;
    out.reserve(s.size() + shownInt + shownDec + 8);
    if (minus)
        out += u'-';
    // The digit `q` places left of the decimal point.
    auto intDigit = [&](int q) {
        out += QLatin1Char(q >= intLen ? '0' : num.at(intLen - 1 - q));
        if (group && q > 0 && q % 3 == 0)
            out += kThousands;
    };
    auto allIntDigits = [&] {
        for (int q = shownInt - 1; q >= 0; --q)
            intDigit(q);
    };

    int k = 0;   // integer placeholders passed
    int j = 0;   // decimal placeholders passed
    bool afterPoint = false;
    bool exponentDone = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isQuote(c)) {
            const qsizetype close = closingQuote(s, i);
            out += s.mid(i + 1, close - i - 1);
            i = close;
        } else if (exponentDone) {
            out += c;
        } else if (c == u'0' || c == u'#') {
            if (!afterPoint) {
                const int q = sec.intPlaces - 1 - k;
                if (k == 0) {
                    for (int r = shownInt - 1; r >= q; --r)   // digits beyond the placeholders come first
                        intDigit(r);
                } else if (q < shownInt) {
                    intDigit(q);
                }
                ++k;
            } else {
                if (j < shownDec)
                    out += QLatin1Char(num.at(num.point + j));
                ++j;
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                afterPoint = true;
                if (sec.intPlaces == 0)
                    allIntDigits();
                if (shownDec > 0)
                    out += kDecimal;
            }
        } else if (c == u',') {
            // Only switches the grouping on.
        } else if (sec.scientific && isScientificMark(s, i)) {
            out += c;
            if (exponent < 0)
                out += u'-';
            else if (s[i + 1] == u'+')
                out += u'+';
            appendNumber(out, std::abs(exponent), sec.expDigits);
            i += 1 + sec.expDigits;
            exponentDone = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString formatSection(const Section& sec, double magnitude, bool minus)
{
    Digits num(magnitude);
    if (!sec.scientific) {
        num.roundTo(sec.decPlaces);
        return render(sec, num, minus, 0);
    }
    const int mantissa = std::max(sec.intPlaces, 1);
    int exponent = 0;
    if (!num.isZero()) {
        num.roundSignificant(mantissa + sec.decPlaces);
        exponent = num.point - mantissa;
        num.point = mantissa;
    }
    return render(sec, num, minus, exponent);
}

bool roundsToZero(const Section& sec, double magnitude)
{
    if (sec.scientific)
        return magnitude == 0;
    Digits num(magnitude);
    num.roundTo(sec.decPlaces);
    return num.isZero();
}

// ---------------------------------------------------------------------------------------
// Dates and times

const char16_t* const kShortDays[] = {u"po", u"út", u"st", u"čt", u"pá", u"so", u"ne"};
const char16_t* const kLongDays[] = {u"pondělí", u"úterý", u"středa", u"čtvrtek", u"pátek", u"sobota", u"neděle"};
const char16_t* const kShortMonths[] = {u"led", u"úno", u"bře", u"dub", u"kvě", u"čvn",
                                        u"čvc", u"srp", u"zář", u"říj", u"lis", u"pro"};
const char16_t* const kLongMonths[] = {u"leden", u"únor", u"březen", u"duben", u"květen", u"červen",
                                       u"červenec", u"srpen", u"září", u"říjen", u"listopad", u"prosinec"};
// After a day number: "1. února".
const char16_t* const kLongMonthsOf[] = {u"ledna", u"února", u"března", u"dubna", u"května", u"června",
                                         u"července", u"srpna", u"září", u"října", u"listopadu", u"prosince"};
const char16_t kShortDate[] = u"d/m/yyyy";
const char16_t kLongDate[] = u"d/ mmmm yyyy";
const char16_t kShortTime[] = u"h:nn";
const char16_t kLongTime[] = u"h:nn:ss";
const char16_t kAm[] = u"dop.";
const char16_t kPm[] = u"odp.";

QChar lower(QChar c)
{
    return c.unicode() < 128 ? QChar(QLatin1Char(char(std::tolower(c.unicode())))) : c;
}

// Letters of the same specifier from `i` on.
int runLength(QStringView f, qsizetype i)
{
    const QChar c = lower(f[i]);
    int n = 1;
    while (i + n < f.size() && lower(f[i + n]) == c)
        ++n;
    return n;
}

bool startsWithNoCase(QStringView f, qsizetype i, QStringView what)
{
    return f.mid(i).startsWith(what, Qt::CaseInsensitive);
}

// The hour-half marks after `from`: the hours before them use the 12-hour clock.
bool twelveHourAfter(QStringView f, qsizetype from)
{
    for (qsizetype i = from; i < f.size(); ++i) {
        if (isQuote(f[i])) {
            i = closingQuote(f, i);
            continue;
        }
        if (lower(f[i]) == u'a'
            && (startsWithNoCase(f, i, u"am/pm") || startsWithNoCase(f, i, u"a/p") || startsWithNoCase(f, i, u"ampm")))
            return true;
    }
    return false;
}

void appendDateTime(QString& out, QStringView f, const QDate& date, const QTime& time)
{
    bool afterHour = false;   // the last specifier was an hour: "m" means minutes
    bool dayBefore = false;   // a day number came before: a long month name is inflected
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        const QChar lc = lower(c);
        if (isQuote(c)) {
            const qsizetype close = closingQuote(f, i);
            out += f.mid(i + 1, close - i - 1);
            i = close;
            continue;
        }
        const int n = runLength(f, i);
        switch (lc.unicode()) {
        case u'c':
            appendDateTime(out, kShortDate, date, time);
            if (time.isValid() && time != QTime(0, 0)) {
                out += u' ';
                appendDateTime(out, kLongTime, date, time);
            }
            afterHour = false;
            i += n - 1;
            continue;
        case u'd':
            if (n <= 2) {
                appendNumber(out, date.day(), n);
                dayBefore = true;
            } else if (n == 3) {
                out += QStringView(kShortDays[date.dayOfWeek() - 1]);
            } else if (n == 4) {
                out += QStringView(kLongDays[date.dayOfWeek() - 1]);
            } else {
                appendDateTime(out, n == 5 ? kShortDate : kLongDate, date, time);
            }
            break;
        case u'm':
            if (n <= 2 && afterHour) {
                appendNumber(out, time.minute(), n);
            } else if (n <= 2) {
                appendNumber(out, date.month(), n);
            } else if (n == 3) {
                out += QStringView(kShortMonths[date.month() - 1]);
            } else {
                out += QStringView((dayBefore ? kLongMonthsOf : kLongMonths)[date.month() - 1]);
            }
            break;
        case u'y':
            if (n <= 2)
                appendNumber(out, date.year() % 100, 2);
            else
                appendNumber(out, date.year(), 4);
            break;
        case u'h': {
            int hour = time.hour();
            if (twelveHourAfter(f, i + n)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            appendNumber(out, hour, std::min(n, 2));
            i += n - 1;
            afterHour = true;
            continue;
        }
        case u'n':
            appendNumber(out, time.minute(), std::min(n, 2));
            break;
        case u's':
            appendNumber(out, time.second(), std::min(n, 2));
            break;
        case u'z':
            appendNumber(out, time.msec(), n == 1 ? 1 : 3);
            break;
        case u't':
            appendDateTime(out, n == 1 ? kShortTime : kLongTime, date, time);
            break;
        case u'a': {
            const bool pm = time.hour() >= 12;
            if (startsWithNoCase(f, i, u"am/pm")) {
                out += pm ? f.mid(i + 3, 2) : f.mid(i, 2);
                i += 4;
            } else if (startsWithNoCase(f, i, u"a/p")) {
                out += pm ? f[i + 2] : f[i];
                i += 2;
            } else if (startsWithNoCase(f, i, u"ampm")) {
                out += QStringView(pm ? kPm : kAm);
                i += 3;
            } else {
                out += c;
                continue;
            }
            break;
        }
        case u'/':
            out += kDateSeparator;
            continue;
        case u':':
            out += kTimeSeparator;
            continue;
        default:
            out += c;
            continue;
        }
        // A specifier other than an hour.
        if (lc != u'a')
            i += n - 1;
        afterHour = false;
    }
}

} // namespace

QString formatGeneral(double value, int precision)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    precision = std::clamp(precision, 1, 17);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
    char digits[24];
    int len = 0, exponent = 0;
    for (const char* p = buf; p < res.ptr; ++p) {
        if (*p == 'e') {
            std::from_chars(p[1] == '+' ? p + 2 : p + 1, res.ptr, exponent);
            break;
        }
        if (*p != '.')
            digits[len++] = *p;
    }
    while (len > 1 && digits[len - 1] == '0')
        --len;

    QString out;
    out.reserve(len + 24);
    if (value < 0)
        out += u'-';
    if (exponent >= precision || exponent < -5) {
        out += QLatin1Char(digits[0]);
        if (len > 1) {
            out += kDecimal;
            for (int i = 1; i < len; ++i)
                out += QLatin1Char(digits[i]);
        }
        out += u'E';
        appendNumber(out, exponent, 0);
        return out;
    }
    if (exponent < 0) {
        out += u'0';
        out += kDecimal;
        for (int i = -1; i > exponent; --i)
            out += u'0';
        for (int i = 0; i < len; ++i)
            out += QLatin1Char(digits[i]);
        return out;
    }
    for (int i = 0; i <= exponent; ++i)
        out += QLatin1Char(i < len ? digits[i] : '0');
    if (len > exponent + 1) {
        out += kDecimal;
        for (int i = exponent + 1; i < len; ++i)
            out += QLatin1Char(digits[i]);
    }
    return out;
}

QString formatFloat(QStringView format, double value)
{
    if (std::isnan(value) || std::isinf(value))
        return formatGeneral(value);
    QStringView sections[3];
    const int n = splitSections(format, sections);
    const double magnitude = std::fabs(value);
    int pick = 0;
    bool minus = false;
    if (value < 0) {
        if (n >= 2 && !sections[1].isEmpty())
            pick = 1;
        else
            minus = true;
    } else if (value == 0 && n >= 3 && !sections[2].isEmpty()) {
        pick = 2;
    }
    if (sections[pick].isEmpty())
        return formatGeneral(value);
    Section sec(sections[pick]);
    if (!sec.scientific && magnitude >= 1e18)
        return formatGeneral(value);
    if (value != 0 && roundsToZero(sec, magnitude)) {
        pick = n >= 3 && !sections[2].isEmpty() ? 2 : 0;
        if (sections[pick].isEmpty())
            return formatGeneral(0);
        return formatSection(Section(sections[pick]), 0, false);
    }
    return formatSection(sec, magnitude, minus);
}

QString formatCurrency(double value)
{
    return formatFloat(u"#,##0.00 'Kč'", value);
}

QString formatDateTime(QStringView format, const QDateTime& value)
{
    QString out;
    out.reserve(format.size() + 16);
    const QDate date = value.date().isValid() ? value.date() : QDate(1899, 12, 30);
    const QTime time = value.time().isValid() ? value.time() : QTime(0, 0);
    appendDateTime(out, format.isEmpty() ? QStringView(u"c") : format, date, time);
    return out;
}
