#include "platform/db/EngineCalls.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/text/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QVector>
#include <cstring>

namespace {
constexpr qint64 kMsPerDay = 86400000;

std::uint16_t logicalType(FieldType t)
{
    switch (t) {
    case ftString: case ftFixedChar: case ftWideString: return fldZSTRING;
    case ftSmallint: return fldINT16;
    case ftWord: return fldUINT16;
    case ftInteger: case ftAutoInc: return fldINT32;
    case ftBoolean: return fldBOOL;
    case ftFloat: case ftCurrency: case ftBCD: case ftLargeint: return fldFLOAT;
    case ftDate: return fldDATE;
    case ftTime: return fldTIME;
    case ftDateTime: return fldTIMESTAMP;
    case ftBytes: case ftVarBytes: return fldBYTES;
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: return fldBLOB;
    default: return fldUNKNOWN;
    }
}

std::uint16_t nativeLength(std::uint16_t logical, int units)
{
    switch (logical) {
    case fldZSTRING: return std::uint16_t(units + 1);
    case fldINT16: case fldUINT16: case fldBOOL: return 2;
    case fldINT32: case fldUINT32: case fldDATE: case fldTIME: return 4;
    case fldFLOAT: case fldTIMESTAMP: return 8;
    case fldBLOB: return 4;   // index of the value held by the cursor
    case fldBYTES: return std::uint16_t(units);
    default: return 0;
    }
}

std::int32_t dayCount(const QDate& d)
{
    return std::int32_t(d.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);
}
} // namespace

class RawCursor {
public:
    RawCursor(Database& db, QString sql, std::unique_ptr<RowCursor> rows)
        : db_(db), sql_(std::move(sql)), rows_(std::move(rows))
    {
        const FieldDefs& defs = rows_->fields();
        std::uint16_t offset = 0;
        for (int i = 0; i < defs.size(); ++i) {
            FLDDesc d;
            d.iFldNum = std::uint16_t(i + 1);
            d.szName = defs[i].name;
            d.iFldType = logicalType(defs[i].type);
            d.iUnits1 = std::int16_t(d.iFldType == fldZSTRING ? (defs[i].size > 0 ? defs[i].size : 255)
                                                              : (d.iFldType == fldBYTES ? defs[i].size : 0));
            d.iUnits2 = std::int16_t(defs[i].scale);
            d.iNullOffset = offset++;
            d.iOffset = offset;
            d.iLen = nativeLength(d.iFldType, d.iUnits1);
            offset = std::uint16_t(offset + d.iLen);
            descs_.append(d);
        }
        recordSize_ = offset;
    }

    enum Position { BeforeFirst, OnRecord, AfterLast };

    DBIResult next(char* buffer)
    {
        if (position_ == AfterLast)
            return DBIERR_EOF;
        if (!rows_->next()) {
            position_ = AfterLast;
            return DBIERR_EOF;
        }
        position_ = OnRecord;
        current_.resize(descs_.size());
        for (int i = 0; i < descs_.size(); ++i)
            current_[i] = rows_->value(i);
        if (buffer)
            fill(buffer);
        return DBIERR_NONE;
    }

    DBIResult get(char* buffer)
    {
        if (position_ == BeforeFirst)
            return DBIERR_BOF;
        if (position_ == AfterLast)
            return DBIERR_EOF;
        if (buffer)
            fill(buffer);
        return DBIERR_NONE;
    }

    void fill(char* buffer)
    {
        std::memset(buffer, 0, recordSize_);
        blobs_.clear();
        const CodePage& cp = CodePage::windows1250();
        for (int i = 0; i < descs_.size(); ++i) {
            const FLDDesc& d = descs_[i];
            const QVariant& v = current_[i];
            char* p = buffer + d.iOffset;
            if (!v.isValid() || v.isNull()) {
                buffer[d.iNullOffset] = 1;
                continue;
            }
            switch (d.iFldType) {
            case fldZSTRING: {
                const QByteArray b = cp.encode(v.toString());
                std::memcpy(p, b.constData(), std::min<qsizetype>(b.size(), d.iUnits1));
                break;
            }
            case fldINT16: case fldUINT16: case fldBOOL: {
                const std::int16_t n = std::int16_t(v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toInt());
                std::memcpy(p, &n, 2);
                break;
            }
            case fldINT32: case fldUINT32: {
                const std::int32_t n = v.toInt();
                std::memcpy(p, &n, 4);
                break;
            }
            case fldFLOAT: {
                const double n = v.toDouble();
                std::memcpy(p, &n, 8);
                break;
            }
            case fldDATE: {
                const std::int32_t n = dayCount(v.toDate());
                std::memcpy(p, &n, 4);
                break;
            }
            case fldTIME: {
                const std::int32_t n = v.toTime().msecsSinceStartOfDay();
                std::memcpy(p, &n, 4);
                break;
            }
            case fldTIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                const double n = double(dayCount(dt.date())) * kMsPerDay + dt.time().msecsSinceStartOfDay();
                std::memcpy(p, &n, 8);
                break;
            }
            case fldBLOB: {
                const std::int32_t index = std::int32_t(blobs_.size());
                blobs_.append(v.typeId() == QMetaType::QString ? cp.encode(v.toString()) : v.toByteArray());
                std::memcpy(p, &index, 4);
                break;
            }
            case fldBYTES: {
                const QByteArray b = v.toByteArray();
                std::memcpy(p, b.constData(), std::min<qsizetype>(b.size(), d.iLen));
                break;
            }
            default:
                break;
            }
        }
    }

    const FLDDesc* desc(std::uint16_t fieldNo) const
    {
        if (fieldNo < 1 || fieldNo > descs_.size())
            return nullptr;
        return &descs_[fieldNo - 1];
    }

    const QByteArray* blob(const char* buffer, std::uint16_t fieldNo) const
    {
        const FLDDesc* d = desc(fieldNo);
        if (!d || d->iFldType != fldBLOB || buffer[d->iNullOffset])
            return nullptr;
        std::int32_t index = 0;
        std::memcpy(&index, buffer + d->iOffset, 4);
        return (index >= 0 && index < blobs_.size()) ? &blobs_[index] : nullptr;
    }

    Database& db_;
    QString sql_;
    std::unique_ptr<RowCursor> rows_;
    QVector<FLDDesc> descs_;
    QVector<QVariant> current_;
    QVector<QByteArray> blobs_;
    std::uint16_t recordSize_ = 0;
    Position position_ = BeforeFirst;
};

namespace {
template <class F>
DBIResult guarded(F&& f)
{
    try {
        return f();
    } catch (const EDBEngineError&) {
        throw;
    } catch (const Exception& e) {
        throw EDBEngineError(e.message(), 0);
    }
}

bool isSelect(const QString& sql)
{
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("with"), Qt::CaseInsensitive);
}
} // namespace

DBIResult DbiQExecDirect(Database& db, int queryLanguage, const QString& sql, hDBICur* cursor)
{
    if (queryLanguage != qrylangSQL)
        return DBIERR_NOTSUPPORTED;
    return guarded([&] {
        if (cursor)
            *cursor = nullptr;
        if (isSelect(sql) && cursor) {
            auto rows = db.connection().openQuery(sql);
            *cursor = new RawCursor(db, sql, std::move(rows));
        } else {
            db.execute(sql);
        }
        return DBIERR_NONE;
    });
}

DBIResult DbiGetRecordCount(hDBICur cursor, std::int32_t* count)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    return guarded([&] {
        *count = std::int32_t(cursor->db_.connection().countRows(cursor->sql_));
        return DBIERR_NONE;
    });
}

DBIResult DbiGetExactRecordCount(hDBICur cursor, std::int32_t* count)
{
    return DbiGetRecordCount(cursor, count);
}

DBIResult DbiCloseCursor(hDBICur* cursor)
{
    if (cursor) {
        delete *cursor;
        *cursor = nullptr;
    }
    return DBIERR_NONE;
}

DBIResult DbiGetCursorProps(hDBICur cursor, CURProps& props)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    props.iFields = std::uint16_t(cursor->descs_.size());
    props.iRecBufSize = cursor->recordSize_;
    return DBIERR_NONE;
}

DBIResult DbiGetFieldDescs(hDBICur cursor, FLDDesc* descs)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    for (int i = 0; i < cursor->descs_.size(); ++i)
        descs[i] = cursor->descs_[i];
    return DBIERR_NONE;
}

DBIResult DbiGetRecord(hDBICur cursor, DbiLockType, char* recordBuffer, void*)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    return cursor->get(recordBuffer);
}

DBIResult DbiGetNextRecord(hDBICur cursor, DbiLockType, char* recordBuffer, void*)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    return guarded([&] { return cursor->next(recordBuffer); });
}

DBIResult DbiGetField(hDBICur cursor, std::uint16_t fieldNo, const char* recordBuffer, void* value, bool* blank)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    const FLDDesc* d = cursor->desc(fieldNo);
    if (!d)
        return DBIERR_OUTOFRANGE;
    const bool isBlank = recordBuffer[d->iNullOffset] != 0;
    if (blank)
        *blank = isBlank;
    if (value)
        std::memcpy(value, recordBuffer + d->iOffset, d->iLen);
    return DBIERR_NONE;
}

DBIResult DbiOpenBlob(hDBICur cursor, char*, std::uint16_t fieldNo, DbiOpenMode)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    const FLDDesc* d = cursor->desc(fieldNo);
    if (!d)
        return DBIERR_OUTOFRANGE;
    return d->iFldType == fldBLOB ? DBIERR_NONE : DBIERR_NOTSUPPORTED;
}

DBIResult DbiGetBlobSize(hDBICur cursor, char* recordBuffer, std::uint16_t fieldNo, std::uint32_t* size)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    if (!cursor->desc(fieldNo))
        return DBIERR_OUTOFRANGE;
    const QByteArray* b = cursor->blob(recordBuffer, fieldNo);
    *size = b ? std::uint32_t(b->size()) : 0;
    return DBIERR_NONE;
}

DBIResult DbiGetBlob(hDBICur cursor, char* recordBuffer, std::uint16_t fieldNo, std::uint32_t offset,
                     std::uint32_t length, void* dest, std::uint32_t* read)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    if (!cursor->desc(fieldNo))
        return DBIERR_OUTOFRANGE;
    const QByteArray* b = cursor->blob(recordBuffer, fieldNo);
    std::uint32_t n = 0;
    if (b && offset < std::uint32_t(b->size())) {
        n = std::min<std::uint32_t>(length, std::uint32_t(b->size()) - offset);
        std::memcpy(dest, b->constData() + offset, n);
    }
    if (read)
        *read = n;
    return DBIERR_NONE;
}

DBIResult DbiFreeBlob(hDBICur cursor, char*, std::uint16_t)
{
    return cursor ? DBIERR_NONE : DBIERR_INVALIDHNDL;
}

QString dbiErrorText(DBIResult result)
{
    switch (result) {
    case DBIERR_NONE: return {};
    case DBIERR_BOF: return QStringLiteral("Začátek tabulky");
    case DBIERR_EOF: return QStringLiteral("Konec tabulky");
    case DBIERR_KEYORRECDELETED: return QStringLiteral("Záznam nebo klíč byl smazán");
    case DBIERR_NOCURRREC: return QStringLiteral("Žádný aktuální záznam");
    case DBIERR_INVALIDHNDL: return QStringLiteral("Neplatný kurzor");
    case DBIERR_OUTOFRANGE: return QStringLiteral("Číslo položky je mimo rozsah");
    case DBIERR_NOTSUPPORTED: return QStringLiteral("Operace není podporována");
    default: return QStringLiteral("Chyba databázového stroje 0x%1").arg(result, 4, 16, QLatin1Char('0'));
    }
}

void Check(DBIResult result)
{
    if (result != DBIERR_NONE)
        throw EDBEngineError(dbiErrorText(result), result);
}
