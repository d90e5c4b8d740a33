// Input parameters: a QVariant converted into the parameter's own buffer.

#include "platform/Exception.h"
#include "platform/db/ValueText.h"
#include "platform/db/firebird/FbDecimal.h"
#include "platform/db/firebird/FbImpl.h"
#include "platform/db/firebird/FbTypes.h"

#include <QDateTime>
#include <QLocale>
#include <cstring>
#include <limits>

namespace fb {

namespace {

constexpr int maxVarcharBytes = 32765;

bool isInteger(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

bool isFloating(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isText(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray;
}

QString textOf(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray()) : v.toString();
}

template <class T>
void store(XSQLVAR& var, T value)
{
    std::memcpy(var.sqldata, &value, sizeof value);
}

QDate parseDate(const QString& text)
{
    for (const char* format : {"yyyy-MM-dd", "d.M.yyyy"}) {
        const QDate date = QDate::fromString(text, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

QTime parseTime(const QString& text)
{
    for (const char* format : {"H:mm:ss.zzz", "H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}

QDateTime parseDateTime(const QString& text)
{
    const QString t = text.simplified();
    const qsizetype split = t.indexOf(QLatin1Char(t.contains(QLatin1Char('T')) ? 'T' : ' '));
    if (split < 0) {
        const QDate date = parseDate(t);
        return date.isValid() ? plainDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const QDate date = parseDate(t.left(split));
    const QTime time = parseTime(t.mid(split + 1));
    return date.isValid() && time.isValid() ? plainDateTime(date, time) : QDateTime();
}

// Converts one value for one parameter; `index` is 0-based, messages count from 1.
class ParamWriter {
public:
    ParamWriter(XSQLVAR& var, Statement::Impl::ParamSlot& slot, const Charset& charset, int index)
        : var_(var), slot_(slot), charset_(charset), index_(index)
    {
    }

    // False when the value means Null (a blank text for a number, an empty date, ...).
    bool write(const QVariant& value)
    {
        switch (sqlBaseType(var_)) {
        case SQL_VARYING: writeText(value); return true;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: return writeInteger(value);
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return writeFloating(value);
        case SQL_TYPE_DATE: return writeDate(value);
        case SQL_TYPE_TIME: return writeTime(value);
        case SQL_TIMESTAMP: return writeTimestamp(value);
        case SQL_BOOLEAN: return writeBoolean(value);
        case SQL_BLOB: writeBlob(value); return true;
        case SQL_NULL: return true;
        default:
            throw EDatabaseError(QStringLiteral("Parameter %1: the type %2 is not supported")
                                     .arg(index_ + 1)
                                     .arg(sqlTypeName(var_)));
        }
    }

private:
    [[noreturn]] void invalid(const QVariant& value) const
    {
        QString shown = textOf(value);
        if (shown.size() > 60)
            shown = shown.left(60) + QStringLiteral("...");
        throw EDatabaseError(QStringLiteral("Parameter %1: \"%2\" is not a valid %3 value")
                                 .arg(index_ + 1)
                                 .arg(shown, sqlTypeName(var_)));
    }

    [[noreturn]] void outOfRange(const QVariant& value) const
    {
        throw EDatabaseError(QStringLiteral("Parameter %1: %2 is out of range for %3")
                                 .arg(index_ + 1)
                                 .arg(textOf(value), sqlTypeName(var_)));
    }

    [[noreturn]] void wrongType(const QVariant& value) const
    {
        throw EDatabaseError(QStringLiteral("Parameter %1: a %2 value cannot be assigned to %3")
                                 .arg(index_ + 1)
                                 .arg(QLatin1String(value.metaType().name()), sqlTypeName(var_)));
    }

    void writeText(const QVariant& value)
    {
        const bool octets = (var_.sqlsubtype & 0xFF) == charsetOctets;
        const int id = value.metaType().id();
        if (id == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            char* out = textBuffer(bytes.size());
            std::memcpy(out, bytes.constData(), bytes.size());
            return;
        }
        QString text;
        if (isFloating(value))
            text = numberText(value.toDouble());
        else if (id == QMetaType::QString)
            text = value.toString();
        else if (value.canConvert<QString>())
            text = value.toString();
        else
            wrongType(value);
        char* out = textBuffer(text.size());
        if (octets) {
            for (qsizetype i = 0; i < text.size(); ++i)
                out[i] = static_cast<char>(text.at(i).unicode());
        } else {
            // A character the set lacks would go as '?': the value is refused instead.
            if (!charset_.encodeInto(text, out))
                checkEncodable(text, CodePage(charset_.codePage()), QString());
        }
    }

    // The VARCHAR buffer for `length` bytes, with the length stored. A text longer than the
    // parameter gets a buffer of its own so that the engine sees all of it and refuses it
    // with its own message rather than storing a cut value.
    char* textBuffer(qsizetype length)
    {
        if (length > maxVarcharBytes)
            throw EDatabaseError(QStringLiteral("Parameter %1: a text of %2 bytes is longer than %3 allows")
                                     .arg(index_ + 1)
                                     .arg(length)
                                     .arg(sqlTypeName(var_)));
        if (length > slot_.length) {
            slot_.overflow.resize(length + 2);
            var_.sqldata = slot_.overflow.data();
            var_.sqllen = static_cast<ISC_SHORT>(length);
        }
        const auto stored = static_cast<ISC_USHORT>(length);
        std::memcpy(var_.sqldata, &stored, sizeof stored);
        return var_.sqldata + sizeof stored;
    }

    bool writeInteger(const QVariant& value)
    {
        const int scale = -var_.sqlscale;
        qint64 scaled = 0;
        DecimalResult result = DecimalResult::Ok;
        if (isInteger(value)) {
            if (value.metaType().id() == QMetaType::ULongLong &&
                value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                outOfRange(value);
            scaled = value.toLongLong();
            for (int k = 0; k < scale && result == DecimalResult::Ok; ++k) {
                if (scaled > std::numeric_limits<qint64>::max() / 10 || scaled < std::numeric_limits<qint64>::min() / 10)
                    result = DecimalResult::OutOfRange;
                else
                    scaled *= 10;
            }
        } else if (isFloating(value)) {
            result = scaleDouble(value.toDouble(), scale, scaled);
        } else if (isText(value)) {
            const QString text = textOf(value);
            if (text.trimmed().isEmpty())
                return false;
            result = parseScaled(text, scale, scaled);
        } else {
            wrongType(value);
        }
        if (result == DecimalResult::Invalid)
            invalid(value);
        if (result == DecimalResult::OutOfRange)
            outOfRange(value);
        switch (sqlBaseType(var_)) {
        case SQL_SHORT:
            if (scaled < std::numeric_limits<ISC_SHORT>::min() || scaled > std::numeric_limits<ISC_SHORT>::max())
                outOfRange(value);
            store(var_, static_cast<ISC_SHORT>(scaled));
            break;
        case SQL_LONG:
            if (scaled < std::numeric_limits<ISC_LONG>::min() || scaled > std::numeric_limits<ISC_LONG>::max())
                outOfRange(value);
            store(var_, static_cast<ISC_LONG>(scaled));
            break;
        default: store(var_, static_cast<ISC_INT64>(scaled)); break;
        }
        return true;
    }

    bool writeFloating(const QVariant& value)
    {
        double number = 0;
        if (isInteger(value) || isFloating(value)) {
            number = value.toDouble();
        } else if (isText(value)) {
            const QString text = textOf(value).trimmed();
            if (text.isEmpty())
                return false;
            bool ok = false;
            number = QLocale::c().toDouble(text, &ok);
            if (!ok)
                invalid(value);
        } else {
            wrongType(value);
        }
        if (sqlBaseType(var_) == SQL_FLOAT)
            store(var_, static_cast<float>(number));
        else
            store(var_, number);
        return true;
    }

    bool writeDate(const QVariant& value)
    {
        QDate date;
        switch (value.metaType().id()) {
        case QMetaType::QDate: date = value.toDate(); break;
        case QMetaType::QDateTime: date = value.toDateTime().date(); break;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString text = textOf(value).trimmed();
            if (text.isEmpty())
                return false;
            date = parseDate(text);
            if (!date.isValid())
                invalid(value);
            break;
        }
        default: wrongType(value);
        }
        if (!date.isValid())
            return false;
        store(var_, iscFromDate(date));
        return true;
    }

    bool writeTime(const QVariant& value)
    {
        QTime time;
        switch (value.metaType().id()) {
        case QMetaType::QTime: time = value.toTime(); break;
        case QMetaType::QDateTime: time = value.toDateTime().time(); break;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString text = textOf(value).trimmed();
            if (text.isEmpty())
                return false;
            time = parseTime(text);
            if (!time.isValid())
                invalid(value);
            break;
        }
        default: wrongType(value);
        }
        if (!time.isValid())
            return false;
        store(var_, iscFromTime(time));
        return true;
    }

    bool writeTimestamp(const QVariant& value)
    {
        QDateTime stamp;
        switch (value.metaType().id()) {
        case QMetaType::QDateTime: stamp = value.toDateTime(); break;
        case QMetaType::QDate: {
            const QDate date = value.toDate();
            if (date.isValid())
                stamp = plainDateTime(date, QTime(0, 0));
            break;
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString text = textOf(value).trimmed();
            if (text.isEmpty())
                return false;
            stamp = parseDateTime(text);
            if (!stamp.isValid())
                invalid(value);
            break;
        }
        default: wrongType(value);
        }
        if (!stamp.isValid())
            return false;
        // The wall-clock date and time as the value holds them; no zone conversion.
        ISC_TIMESTAMP out;
        out.timestamp_date = iscFromDate(stamp.date());
        out.timestamp_time = iscFromTime(stamp.time());
        store(var_, out);
        return true;
    }

    bool writeBoolean(const QVariant& value)
    {
        bool flag = false;
        if (value.metaType().id() == QMetaType::Bool) {
            flag = value.toBool();
        } else if (isInteger(value) || isFloating(value)) {
            flag = value.toDouble() != 0;
        } else if (isText(value)) {
            const QString text = textOf(value).trimmed().toLower();
            if (text.isEmpty())
                return false;
            if (text == QLatin1String("true") || text == QLatin1String("1"))
                flag = true;
            else if (text == QLatin1String("false") || text == QLatin1String("0"))
                flag = false;
            else
                invalid(value);
        } else {
            wrongType(value);
        }
        store(var_, static_cast<FB_BOOLEAN>(flag ? 1 : 0));
        return true;
    }

    void writeBlob(const QVariant& value)
    {
        const int id = value.metaType().id();
        if (id == QMetaType::QByteArray)
            slot_.blob = value.toByteArray();
        else if (!value.canConvert<QString>())
            wrongType(value);
        else if (var_.sqlsubtype == 1) {
            const QString text = isFloating(value) ? numberText(value.toDouble()) : value.toString();
            checkEncodable(text, CodePage(charset_.codePage()), QString());
            slot_.blob = charset_.encode(text);
        }
        else
            slot_.blob = value.toString().toLatin1();   // as bytes read back as text: Latin-1
        slot_.blobSet = true;
    }

    XSQLVAR& var_;
    Statement::Impl::ParamSlot& slot_;
    const Charset& charset_;
    int index_;
};

} // namespace

void Statement::Impl::setParam(int index, const QVariant& value)
{
    connection();
    if (index < 0 || index >= in.count())
        throw EDatabaseError(QStringLiteral("Parameter index %1 is out of range (the statement has %2 parameters)")
                                 .arg(index)
                                 .arg(in.count()));
    XSQLVAR& var = in[index];
    ParamSlot& slot = paramSlots[index];
    var.sqldata = slot.data;
    var.sqllen = slot.length;
    slot.blob = QByteArray();
    slot.blobSet = false;
    *var.sqlind = -1;
    if (!value.isValid())
        return;
    ParamWriter writer(var, slot, conn->charset, index);
    if (writer.write(value))
        *var.sqlind = 0;
}

} // namespace fb
