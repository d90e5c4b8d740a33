#include "foundation/QEL_System_Utilities.h"

#include "platform/Exception.h"

#include <QMetaProperty>
#include <QSet>
#include <cfenv>
#include <cmath>
#include <optional>

// ---------------------------------------------------------------------------------------
// Money rounding

namespace {

long double frac(long double x)
{
    return x - std::trunc(x);
}

// Whole cents; an exact half cent goes to the even cent.
long double roundToCents(long double value)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double cents = std::nearbyint(value * 100.0L);
    std::fesetround(mode);
    return cents / 100.0L;
}

// The rounding of a positive amount; v receives the value the difference is taken from (with
// step 1 the value rounded to cents).
long double roundPositive(unsigned char Style, unsigned char Step, long double& v)
{
    double up = 0, down = 0, near = 0;
    switch (Step) {
    case 0: {   // 0.50
        const double f = static_cast<double>(frac(v));
        up = 0.5 - f;
        if (up <= 0)
            up = 1 - f;
        down = f;
        if (down > 0.5)
            down -= 0.5;
        if (up == 0.5 || up == 1)
            up = 0;
        if (down == 0.5 || down == 1)
            down = 0;
        if (f == 0 || f == 0.5)
            near = 0;
        else if (f < 0.25)
            near = -down;
        else if (f <= 0.5)
            near = up;
        else if (f < 0.75)
            near = -down;
        else
            near = up;
        break;
    }
    case 2: {   // 5
        const double g = static_cast<double>(frac(v / 10));
        up = 0.5 - g;
        down = g;
        if (up < 0) {
            down = g - 0.5;
            up = 1 - g;
        }
        up *= 10;
        down *= 10;
        if (up == 5)
            up = 0;
        if (down == 5)
            down = 0;
        if (g < 0.25)
            near = -down;
        else if (g <= 0.5)
            near = up;
        else if (g < 0.75)
            near = -down;
        else
            near = up;
        break;
    }
    case 3: {   // 10
        const double g = static_cast<double>(frac(v / 10));
        up = (1 - g) * 10;
        if (up == 10)
            up = 0;
        down = g * 10;
        near = g < 0.5 ? -down : up;
        break;
    }
    case 1: {   // 1
        v = roundToCents(v);
        const double g = static_cast<double>(frac(v));
        up = 1 - g;
        if (up == 1)
            up = 0;
        down = g;
        near = g < 0.5 ? -down : up;
        break;
    }
    case 4:     // 0.10
    case 5: {   // 0.01
        const long double scale = Step == 4 ? 10 : 100;
        const double g = static_cast<double>(frac(v * scale));
        up = 1 - g;
        up = up == 1 ? 0 : static_cast<double>(up / scale);
        down = static_cast<double>(g / scale);
        near = g < 0.5 ? -down : up;
        break;
    }
    default:
        break;
    }
    long double r = 0;
    switch (Style) {
    case 1:
        r = v + near;
        break;
    case 2:
        r = v + up;
        break;
    case 3:
        r = v - down;
        break;
    default:
        throw Exception(QStringLiteral("Neznámý styl zaokrouhlování"));
    }
    return roundToCents(r);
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
    // A negative amount is rounded as its absolute value, mirrored: "up" goes to the next
    // multiple above (towards zero), "down" to the one below.
    const bool negative = Value < 0;
    const unsigned char style = negative && Style != 1 ? static_cast<unsigned char>(5 - Style) : Style;
    long double v = negative ? -Value : Value;
    long double result = roundPositive(style, Step, v);
    if (negative) {
        result = -result;
        v = -v;
    }
    Difference = static_cast<double>(result - v);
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
