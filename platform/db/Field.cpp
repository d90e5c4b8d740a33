#include "platform/db/Field.h"

#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/ValueText.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void notValid(const QVariant& value, const QString& what, const QString& field)
{
    throw EDatabaseError(QStringLiteral("'%1' není platná %2 pro položku '%3'").arg(variantToText(value), what, field));
}

// A decimal text with "." or "," as the separator.
bool parseNumber(const QString& text, double& out)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

// The number a text value holds; the error naming the field when it holds none.
double textNumber(const QVariant& value, const QString& what, const QString& field)
{
    double d = 0;
    if (!parseNumber(value.toString(), d))
        notValid(value, what, field);
    return d;
}

} // namespace

Field::Field(DataSet* dataSet, const FieldDef& def, int index, FieldKind kind, int slot)
    : dataSet_(dataSet), def_(def), index_(index), slot_(slot < 0 ? index : slot), kind_(kind)
{
}

void Field::setIndex(int index)
{
    dataSet_->moveField(this, index);
}

bool Field::isNull() const
{
    const QVariant& v = dataSet_->recordValue(slot_);
    return !v.isValid() || v.isNull();
}

QVariant Field::value() const
{
    return dataSet_->recordValue(slot_);
}

void Field::setValue(const QVariant& value)
{
    QVariant converted = convert(value);
    if (def_.codePage && converted.typeId() == QMetaType::QString) {
        // A character that the database connection's code page lacks would be stored as '?'.
        const CodePage page(*def_.codePage);
        const QString text = converted.toString();
        if (const qsizetype at = page.firstUnencodable(text); at >= 0) {
            const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
            notValid(value, QStringLiteral("hodnota ve znakové sadě %1 (znak '%2')").arg(page.name(), text.mid(at, length)),
                     def_.name);
        }
    }
    dataSet_->setRecordValue(slot_, std::move(converted));
}

QVariant Field::convertValue(const FieldDef& def, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int t = value.typeId();
    switch (def.type) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: {
        QString s = variantToText(value);
        if (s.isEmpty())
            return {};   // an empty text is a blank (Null) field
        if (isStringType(def.type) && def.size > 0 && s.size() > def.size)
            s.truncate(def.size);
        return s;
    }
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        qlonglong n = 0;
        if (t == QMetaType::Bool) {
            n = value.toBool() ? 1 : 0;
        } else if (isNumberValue(value)) {
            const double d = value.toDouble();
            if (t == QMetaType::Double || t == QMetaType::Float) {
                if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                    notValid(value, QStringLiteral("celočíselná hodnota"), def.name);
                n = qlonglong(std::llround(d));
            } else {
                n = value.toLongLong();
            }
        } else {
            double d = 0;
            const QString text = value.toString();
            bool ok = false;
            n = text.trimmed().toLongLong(&ok);
            if (!ok) {
                if (!parseNumber(text, d) || d != std::floor(d) || std::fabs(d) > 9.2e18)
                    notValid(value, QStringLiteral("celočíselná hodnota"), def.name);
                n = qlonglong(d);
            }
        }
        qlonglong lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        if (def.type == ftSmallint) {
            lo = -32768;
            hi = 32767;
        } else if (def.type == ftWord) {
            lo = 0;
            hi = 65535;
        } else if (def.type == ftLargeint) {
            lo = std::numeric_limits<qlonglong>::min();
            hi = std::numeric_limits<qlonglong>::max();
        }
        if (n < lo || n > hi)
            throw EDatabaseError(QStringLiteral("Hodnota %1 je mimo rozsah položky '%2'").arg(n).arg(def.name));
        return def.type == ftLargeint ? QVariant(n) : QVariant(int(n));
    }
    case ftFloat: case ftCurrency: case ftBCD: {
        if (t == QMetaType::Bool)
            return QVariant(value.toBool() ? 1.0 : 0.0);
        if (isNumberValue(value))
            return QVariant(value.toDouble());
        return QVariant(textNumber(value, QStringLiteral("číselná hodnota"), def.name));
    }
    case ftBoolean: {
        if (t == QMetaType::Bool)
            return value;
        if (isNumberValue(value))
            return QVariant(value.toDouble() != 0);
        const QString s = value.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("yes") || s == QLatin1String("y") || s == QLatin1String("1"))
            return QVariant(true);
        if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("no") || s == QLatin1String("n") || s == QLatin1String("0"))
            return QVariant(false);
        notValid(value, QStringLiteral("logická hodnota"), def.name);
    }
    case ftDate: {
        if (t == QMetaType::QDate)
            return value;
        if (t == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QDate d = textToDate(value.toString());
        if (!d.isValid())
            notValid(value, QStringLiteral("hodnota data"), def.name);
        return d;
    }
    case ftTime: {
        if (t == QMetaType::QTime)
            return value;
        if (t == QMetaType::QDateTime)
            return value.toDateTime().time();
        QTime tm = textToTime(value.toString());
        if (!tm.isValid()) {
            const QDateTime dt = textToDateTime(value.toString());
            if (!dt.isValid())
                notValid(value, QStringLiteral("hodnota času"), def.name);
            tm = dt.time();
        }
        return tm;
    }
    case ftDateTime: {
        if (t == QMetaType::QDateTime)
            return value;
        if (t == QMetaType::QDate)
            return plainDateTime(value.toDate(), QTime(0, 0));
        const QDateTime dt = textToDateTime(value.toString());
        if (!dt.isValid())
            notValid(value, QStringLiteral("hodnota data a času"), def.name);
        return dt;
    }
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary:
        if (t == QMetaType::QByteArray)
            return value;
        if (t == QMetaType::QString)
            return value.toString().toLatin1();
        return variantToText(value).toLatin1();
    default:
        return value;
    }
}

QString Field::asString() const
{
    return variantToText(value());
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return int(std::llround(textNumber(v, QStringLiteral("celočíselná hodnota"), def_.name)));
    if (v.typeId() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    return v.toInt();
}

qlonglong Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return textNumber(v, QStringLiteral("číselná hodnota"), def_.name);
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    return v.isValid() && !v.isNull() && v.toBool();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::QDate: return plainDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return plainDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QDateTime: return v.toDateTime();
    default: return {};
    }
}
