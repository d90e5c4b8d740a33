#pragma once
// Firebird data types as the dataset layer sees them, and the engine's date and time
// encodings.

#include "platform/db/FieldTypes.h"

#include <ibase.h>

#include <QDate>
#include <QTime>

namespace fb {

constexpr int charsetNone = 0;
constexpr int charsetOctets = 1;

class Charset;

// A described result column or input parameter (before its buffers are set up); names
// arrive in the connection character set.
FieldDef fieldDefFromVar(const XSQLVAR& var, const Charset& charset);

// A column as the system tables describe it (RDB$FIELDS.RDB$FIELD_TYPE codes).
struct ColumnMetadata {
    QString name;
    int fieldType = 0;
    int subType = 0;
    int length = 0;      // bytes
    int scale = 0;       // <= 0
    int precision = 0;
    int charLength = 0;  // characters; 0 when the system tables leave it empty
    int charsetId = 0;
    bool notNull = false;
    bool computed = false;
    bool identity = false;
};
FieldDef fieldDefFromMetadata(const ColumnMetadata& column, const Charset& charset);

// The SQL name of a variable's type, for messages ("INTEGER", "NUMERIC", "VARCHAR", ...).
QString sqlTypeName(const XSQLVAR& var);

// ISC_DATE counts days from 17 November 1858; ISC_TIME counts 1/10000 s from midnight.
inline QDate dateFromIsc(ISC_DATE days) { return QDate::fromJulianDay(qint64(days) + 2400001); }
inline ISC_DATE iscFromDate(const QDate& date) { return static_cast<ISC_DATE>(date.toJulianDay() - 2400001); }
inline QTime timeFromIsc(ISC_TIME units) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(units / 10)); }
inline ISC_TIME iscFromTime(const QTime& time) { return static_cast<ISC_TIME>(time.msecsSinceStartOfDay()) * 10; }

} // namespace fb
