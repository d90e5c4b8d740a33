#pragma once
// The errors both table writers raise, naming the file, the row and the field.
#include "platform/Exception.h"

#include <QString>

namespace sampledata {

// `row` counts from 1.
[[noreturn]] inline void throwValueError(const QString& path, qint64 row, const QString& field, const QString& what)
{
    throw EInOutError(QStringLiteral("%1: row %2, field %3: %4").arg(path).arg(row).arg(field, what));
}

inline void checkValueCount(const QString& path, qint64 row, qsizetype values, qsizetype fields)
{
    if (values != fields)
        throw EInOutError(
            QStringLiteral("%1: row %2 has %3 values for %4 fields").arg(path).arg(row).arg(values).arg(fields));
}

} // namespace sampledata
