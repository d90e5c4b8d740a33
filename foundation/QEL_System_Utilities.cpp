#include "foundation/QEL_System_Utilities.h"

#include "platform/Exception.h"

#include <QMetaProperty>
#include <QSet>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

// ---------------------------------------------------------------------------------------
// Money rounding
//
// Amounts arrive as binary floating-point numbers, in which 12.30 or 14.85 are not exact: a
// rounding done in that arithmetic moves an amount that lies on the step by a whole step or
// breaks its ties the wrong way. The amount is therefore taken as a decimal number of 15
// significant digits (every decimal of up to 15 digits comes back exactly from its double;
// the price computation's noise, as in 12 x 1.1 = 13.200000000000001, lies below them) and
// rounded in whole cents with exact integer arithmetic.

namespace {

// The part of an amount below a whole cent, as far as rounding needs it.
enum class CentRest { None, BelowHalf, Half, AboveHalf };

// A positive amount as whole cents and the rest below a cent, exactly.
struct Cents {
    qint64 whole = 0;
    CentRest rest = CentRest::None;
};

// Amounts from here on are beyond any money column; they are left as they are.
constexpr double TooLargeToRound = 1e16;
// The decimal digits an amount is taken with.
constexpr int SignificantDigits = 15;

Cents exactCents(double value)
{
    // Scientific form with 15 significant digits, for example "1.48500000000000e+01": digits
    // D and exponent E, so that value = D x 10^(E - (number of digits - 1)).
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::scientific, SignificantDigits - 1);
    Q_ASSERT(ec == std::errc());
    const std::string_view text(buffer.data(), size_t(end - buffer.data()));
    const size_t e = text.find('e');
    qint64 digits = 0;
    int count = 0;
    for (const char c : text.substr(0, e))
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            ++count;
        }
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // Position of the last digit, counted in cents.
    int shift = exponent - (count - 1) + 2;
    Cents c;
    if (shift >= 0) {
        c.whole = digits;
        while (shift-- > 0)
            c.whole *= 10;
        return c;
    }
    if (-shift > 17) {   // 15 digits, all far below half a cent
        c.rest = CentRest::BelowHalf;
        return c;
    }
    qint64 unit = 1;
    for (int i = 0; i < -shift; ++i)
        unit *= 10;
    c.whole = digits / unit;
    const qint64 rest = digits % unit;
    c.rest = rest == 0 ? CentRest::None
        : 2 * rest < unit ? CentRest::BelowHalf
        : 2 * rest == unit ? CentRest::Half
                           : CentRest::AboveHalf;
    return c;
}

// Whole cents; an exact half cent goes to the even cent.
qint64 nearestCent(const Cents& c)
{
    const bool up = c.rest == CentRest::AboveHalf || (c.rest == CentRest::Half && c.whole % 2 != 0);
    return c.whole + (up ? 1 : 0);
}

// Cents in one step of the step code; 0 for a code that names no step.
qint64 stepCents(unsigned char Step)
{
    switch (Step) {
    case 0: return 50;
    case 1: return 100;
    case 2: return 500;
    case 3: return 1000;
    case 4: return 10;
    case 5: return 1;
    default: return 0;
    }
}

// The rounding of a positive amount in cents. `c` receives the amount the difference is taken
// from (with the step 1 the amount rounded to cents). Ties go up: the quarter points with the
// steps 0.50 and 5, the half point with the others.
qint64 roundPositive(unsigned char Style, unsigned char Step, Cents& c)
{
    const qint64 step = stepCents(Step);
    if (step == 0)
        return nearestCent(c);
    if (Step == 1)
        c = Cents{nearestCent(c), CentRest::None};
    const qint64 offset = c.whole % step;
    const qint64 down = c.whole - offset;
    const bool onStep = offset == 0 && c.rest == CentRest::None;
    const qint64 up = onStep ? down : down + step;
    switch (Style) {
    case 1: {
        // Half the step: 25 cents of 50, ...; with the cent step the rest decides alone.
        const bool upper = step == 1 ? c.rest == CentRest::Half || c.rest == CentRest::AboveHalf
                                     : offset >= step / 2;
        return upper ? up : down;
    }
    case 2:
        return up;
    default:
        return down;
    }
}

} // namespace

long double RoundMoney(unsigned char Style, unsigned char Step, double& Difference, long double Value)
{
    if (Style == 0 || Value == 0) {
        Difference = 0;
        return Value;
    }
    if (Style > 3)
        throw Exception(QStringLiteral("Neznámý styl zaokrouhlování"));
    const double value = static_cast<double>(Value);
    if (!std::isfinite(value) || std::fabs(value) >= TooLargeToRound) {
        Difference = 0;
        return Value;
    }
    // A negative amount is rounded as its absolute value, mirrored: "up" goes to the next
    // multiple above (towards zero), "down" to the one below.
    const bool negative = value < 0;
    const unsigned char style = negative && Style != 1 ? static_cast<unsigned char>(5 - Style) : Style;
    Cents amount = exactCents(std::fabs(value));
    const qint64 cents = roundPositive(style, Step, amount);
    const double sign = negative ? -1 : 1;
    const double result = sign * static_cast<double>(cents) / 100;
    const double from = Step == 1 ? sign * static_cast<double>(amount.whole) / 100 : value;
    Difference = result - from;
    return result;
}

// ---------------------------------------------------------------------------------------
// Properties by name

std::optional<QMetaProperty> FindPropByName(const QObject* Instance, const QString& PropName)
{
    if (!Instance || PropName.isEmpty())
        return std::nullopt;
    const QMetaObject* meta = Instance->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::compare(QLatin1String(p.name()), PropName, Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

namespace {

bool isOrdinal(const QMetaProperty& p)
{
    if (p.isEnumType() || p.isFlagType())
        return true;
    switch (p.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

qint64 ordinalValue(const QMetaProperty& p, const QVariant& v)
{
    if (p.isEnumType() || p.isFlagType()) {
        QVariant copy = v;
        if (copy.convert(QMetaType::fromType<qlonglong>()))
            return copy.toLongLong();
        return *static_cast<const int*>(v.constData());
    }
    return v.toLongLong();
}

} // namespace

TNotifyEvent GetMethodPropByName(QObject* Instance, const QString& PropName)
{
    const auto p = FindPropByName(Instance, PropName);
    if (!p || p->metaType() != QMetaType::fromType<TNotifyEvent>())
        return {};
    return p->read(Instance).value<TNotifyEvent>();
}

void SetMethodPropByName(QObject* Instance, const QString& PropName, const TNotifyEvent& Method)
{
    const auto p = FindPropByName(Instance, PropName);
    if (!p || !p->isWritable() || p->metaType() != QMetaType::fromType<TNotifyEvent>())
        return;
    p->write(Instance, QVariant::fromValue(Method));
}

QObject* GetObjectPropByName(QObject* Instance, const QString& PropName)
{
    const auto p = FindPropByName(Instance, PropName);
    if (!p || !(p->metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return p->read(Instance).value<QObject*>();
}

QString GetStrPropByName(QObject* Instance, const QString& PropName)
{
    const auto p = FindPropByName(Instance, PropName);
    if (!p || p->metaType().id() != QMetaType::QString)
        return {};
    return p->read(Instance).toString();
}

void SetOrdPropByName(QObject* Instance, const QString& PropName, qint64 Value)
{
    const auto p = FindPropByName(Instance, PropName);
    if (!p || !p->isWritable() || !isOrdinal(*p))
        return;
    if (ordinalValue(*p, p->read(Instance)) == Value)
        return;
    if (p->metaType().id() == QMetaType::Bool)
        p->write(Instance, QVariant(Value != 0));
    else if (p->isEnumType() || p->isFlagType())
        p->write(Instance, QVariant(static_cast<int>(Value)));
    else
        p->write(Instance, QVariant(Value));
}

void RemoveDuplicateStrings(QStringList& List)
{
    QSet<QString> seen;
    QStringList kept;
    kept.reserve(List.size());
    for (const QString& s : std::as_const(List))
        if (!seen.contains(s)) {
            seen.insert(s);
            kept.append(s);
        }
    List = kept;
}
