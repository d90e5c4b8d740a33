// Values of the current row, from the fetch buffers to QVariant.

#include "platform/Exception.h"
#include "platform/db/ValueText.h"
#include "platform/db/firebird/FbDecimal.h"
#include "platform/db/firebird/FbImpl.h"
#include "platform/db/firebird/FbTypes.h"

#include <QDateTime>
#include <charconv>
#include <cstring>

namespace fb {

namespace {

template <class T>
T load(const XSQLVAR& var)
{
    T value;
    std::memcpy(&value, var.sqldata, sizeof value);
    return value;
}

QVariant integerValue(qint64 raw, const XSQLVAR& var, QMetaType::Type plainType)
{
    if (var.sqlscale < 0)
        return unscale(raw, -var.sqlscale);
    if (plainType == QMetaType::LongLong)
        return QVariant(raw);
    return QVariant(static_cast<int>(raw));
}

// A FLOAT column holds a single-precision number: it reads as the decimal it was written
// as (0.1, not 0.100000001490116).
double floatValue(float value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = value;
    if (written.ec == std::errc())
        std::from_chars(buffer, written.ptr, result);
    return result;
}

} // namespace

QVariant Statement::Impl::value(int index) const
{
    checkColumn(index);
    const XSQLVAR& var = out[index];
    if (*var.sqlind < 0)
        return {};
    const Charset& charset = conn->charset;
    const bool octets = (var.sqlsubtype & 0xFF) == charsetOctets;
    switch (sqlBaseType(var)) {
    case SQL_TEXT:
        return octets ? QVariant(QByteArray(var.sqldata, var.sqllen))
                      : QVariant(charset.decode(var.sqldata, var.sqllen));
    case SQL_VARYING: {
        const auto length = load<ISC_USHORT>(var);
        const char* bytes = var.sqldata + sizeof(ISC_USHORT);
        return octets ? QVariant(QByteArray(bytes, length)) : QVariant(charset.decode(bytes, length));
    }
    case SQL_SHORT: return integerValue(load<ISC_SHORT>(var), var, QMetaType::Int);
    case SQL_LONG: return integerValue(load<ISC_LONG>(var), var, QMetaType::Int);
    case SQL_INT64: return integerValue(load<ISC_INT64>(var), var, QMetaType::LongLong);
    case SQL_FLOAT: return floatValue(load<float>(var));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return load<double>(var);
    case SQL_TYPE_DATE: return dateFromIsc(load<ISC_DATE>(var));
    case SQL_TYPE_TIME: return timeFromIsc(load<ISC_TIME>(var));
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(var);
        return plainDateTime(dateFromIsc(stamp.timestamp_date), timeFromIsc(stamp.timestamp_time));
    }
    case SQL_BOOLEAN: return load<FB_BOOLEAN>(var) != 0;
    case SQL_BLOB: return blobValues[index];
    default:
        throw EDatabaseError(QStringLiteral("Column %1 has a type this driver does not read (%2)")
                                 .arg(columns[index].name, sqlTypeName(var)));
    }
}

} // namespace fb
