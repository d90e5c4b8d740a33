#include "platform/db/ValueText.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

QDateTime plainDateTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

QString numberToText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");   // also -0
    char buf[64];
    // Shortest round-trip form, plain decimal notation.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString dateToText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("d.M.yyyy")) : QString();
}

QString timeToText(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("H:mm:ss")) : QString();
}

QString dateTimeToText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    const QTime t = dateTime.time();
    if (t == QTime(0, 0))
        return dateToText(dateTime.date());
    return dateToText(dateTime.date()) + QLatin1Char(' ') + timeToText(t);
}

QString variantToText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return numberToText(value.toDouble());
    case QMetaType::QDate: return dateToText(value.toDate());
    case QMetaType::QTime: return timeToText(value.toTime());
    case QMetaType::QDateTime: return dateTimeToText(value.toDateTime());
    case QMetaType::QByteArray: return QString::fromLatin1(value.toByteArray());
    default: return value.toString();
    }
}

bool isNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QDate textToDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"d.M.yyyy", "d.M.yy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QTime textToTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
        const QTime v = QTime::fromString(t, QString::fromLatin1(f));
        if (v.isValid())
            return v;
    }
    return {};
}

QDateTime textToDateTime(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        const QDate d = textToDate(t);
        return d.isValid() ? plainDateTime(d, QTime(0, 0)) : QDateTime();
    }
    const QDate d = textToDate(t.left(blank));
    const QTime tm = textToTime(t.mid(blank + 1));
    if (!d.isValid() || !tm.isValid())
        return {};
    return plainDateTime(d, tm);
}
