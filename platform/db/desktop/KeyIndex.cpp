#include "platform/db/desktop/KeyIndex.h"

#include "platform/db/desktop/TableReader.h"

#include <QDate>
#include <QDateTime>

QString KeyIndex::sqlText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    default: return value.toString();
    }
}

KeyIndex::KeyIndex(TableReader& reader, int column)
{
    reader.rewind();
    qint64 ordinal = -1;
    while (reader.next()) {
        ++ordinal;
        const QVariant v = reader.value(column);
        if (!v.isValid() || v.isNull())
            continue;   // Null equals nothing
        const Row row{reader.currentRow(), ordinal};
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float: {
            const double d = v.toDouble();
            numbers_[d == 0 ? 0.0 : d].append(row);
            break;
        }
        case QMetaType::Bool:
            numbers_[v.toBool() ? 1.0 : 0.0].append(row);
            break;
        case QMetaType::QByteArray:
            break;   // blobs are never looked up
        default:
            texts_[sqlText(v)].append(row);
            break;
        }
    }
}

const QVector<KeyIndex::Row>* KeyIndex::rowsWithNumber(double value) const
{
    const auto it = numbers_.constFind(value == 0 ? 0.0 : value);
    return it == numbers_.constEnd() ? nullptr : &*it;
}

const QVector<KeyIndex::Row>* KeyIndex::rowsWithText(const QString& value) const
{
    const auto it = texts_.constFind(value);
    return it == texts_.constEnd() ? nullptr : &*it;
}
