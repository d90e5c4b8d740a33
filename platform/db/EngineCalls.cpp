#include "platform/db/EngineCalls.h"
#include "platform/db/ValueText.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Driver.h"
#include "platform/text/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QVector>
#include <cmath>
#include <cstring>

namespace {
constexpr qint64 kMsPerDay = 86400000;
} // namespace

std::uint16_t nativeFieldType(int fieldType)
{
    switch (FieldType(fieldType)) {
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

namespace {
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

int stringUnits(const FieldDef& def)
{
    return def.size > 0 ? def.size : 255;
}
} // namespace

std::uint16_t nativeFieldLength(int fieldType, int size)
{
    const std::uint16_t logical = nativeFieldType(fieldType);
    return nativeLength(logical, logical == fldZSTRING ? (size > 0 ? size : 255) : size);
}

std::int32_t nativeDayCount(const QDate& d)
{
    return std::int32_t(d.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);
}

QDate nativeDate(std::int32_t days)
{
    return QDate::fromJulianDay(QDate(1, 1, 1).toJulianDay() + days - 1);
}

QVariant nativeToVariant(std::uint16_t logical, const void* value, int length)
{
    const char* p = static_cast<const char*>(value);
    switch (logical) {
    case fldZSTRING: {
        const qsizetype n = qsizetype(::strnlen(p, size_t(std::max(length, 0))));
        return CodePage::windows1250().decode(p, n);
    }
    case fldINT16: { std::int16_t v; std::memcpy(&v, p, 2); return int(v); }
    case fldUINT16: { std::uint16_t v; std::memcpy(&v, p, 2); return int(v); }
    case fldBOOL: { std::int16_t v; std::memcpy(&v, p, 2); return v != 0; }
    case fldINT32: { std::int32_t v; std::memcpy(&v, p, 4); return int(v); }
    case fldUINT32: { std::uint32_t v; std::memcpy(&v, p, 4); return qlonglong(v); }
    case fldFLOAT: { double v; std::memcpy(&v, p, 8); return v; }
    case fldDATE: { std::int32_t v; std::memcpy(&v, p, 4); return nativeDate(v); }
    case fldTIME: { std::int32_t v; std::memcpy(&v, p, 4); return QTime::fromMSecsSinceStartOfDay(v); }
    case fldTIMESTAMP: {
        double v;
        std::memcpy(&v, p, 8);
        const qint64 ms = qint64(std::llround(v));
        return plainDateTime(nativeDate(std::int32_t(ms / kMsPerDay)), QTime::fromMSecsSinceStartOfDay(int(ms % kMsPerDay)));
    }
    case fldBYTES: return QByteArray(p, length);
    default: return {};
    }
}

void variantToNative(std::uint16_t logical, const QVariant& v, void* dest, int length)
{
    char* p = static_cast<char*>(dest);
    switch (logical) {
    case fldZSTRING: {
        const QByteArray b = CodePage::windows1250().encode(v.toString());
        const qsizetype n = std::min<qsizetype>(b.size(), std::max(length - 1, 0));
        std::memcpy(p, b.constData(), size_t(n));
        if (length > 0)
            p[n] = 0;
        break;
    }
    case fldINT16: case fldUINT16: case fldBOOL: {
        const std::int16_t n = std::int16_t(v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toInt());
        std::memcpy(p, &n, 2);
        break;
    }
    case fldINT32: case fldUINT32: {
        const std::int32_t n = std::int32_t(v.toLongLong());
        std::memcpy(p, &n, 4);
        break;
    }
    case fldFLOAT: {
        const double n = v.toDouble();
        std::memcpy(p, &n, 8);
        break;
    }
    case fldDATE: {
        const std::int32_t n = nativeDayCount(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
        std::memcpy(p, &n, 4);
        break;
    }
    case fldTIME: {
        const std::int32_t n = (v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime()).msecsSinceStartOfDay();
        std::memcpy(p, &n, 4);
        break;
    }
    case fldTIMESTAMP: {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? plainDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        const double n = double(nativeDayCount(dt.date())) * kMsPerDay + dt.time().msecsSinceStartOfDay();
        std::memcpy(p, &n, 8);
        break;
    }
    case fldBYTES: {
        const QByteArray b = v.toByteArray();
        std::memset(p, 0, size_t(length));
        std::memcpy(p, b.constData(), size_t(std::min<qsizetype>(b.size(), length)));
        break;
    }
    default:
        break;
    }
}

class RawCursor {
public:
    virtual ~RawCursor() = default;

    void describe(const FieldDefs& defs)
    {
        descs_.clear();
        defs_ = defs;
        std::uint16_t offset = 0;
        for (int i = 0; i < defs.size(); ++i) {
            FLDDesc d;
            d.iFldNum = std::uint16_t(i + 1);
            d.szName = defs[i].name;
            d.iFldType = nativeFieldType(defs[i].type);
            d.iUnits1 = std::int16_t(d.iFldType == fldZSTRING ? stringUnits(defs[i]) : (d.iFldType == fldBYTES ? defs[i].size : 0));
            d.iUnits2 = std::int16_t(defs[i].scale);
            d.iNullOffset = offset++;
            d.iOffset = offset;
            d.iLen = nativeLength(d.iFldType, d.iUnits1);
            offset = std::uint16_t(offset + d.iLen);
            descs_.append(d);
        }
        recordSize_ = offset;
    }

    virtual DBIResult next(char* buffer) = 0;
    virtual DBIResult get(char* buffer) = 0;
    virtual qint64 count() = 0;
    virtual Database& database() = 0;
    virtual SelectRequest request() const = 0;
    virtual DataSet* dataSet() { return nullptr; }

    void fill(char* buffer, const QVector<QVariant>& values)
    {
        std::memset(buffer, 0, recordSize_);
        blobs_.clear();
        const CodePage& cp = CodePage::windows1250();
        for (int i = 0; i < descs_.size(); ++i) {
            const FLDDesc& d = descs_[i];
            const QVariant& v = values.value(i);
            char* p = buffer + d.iOffset;
            if (!v.isValid() || v.isNull()) {
                buffer[d.iNullOffset] = 1;
                continue;
            }
            if (d.iFldType == fldBLOB) {
                const std::int32_t index = std::int32_t(blobs_.size());
                blobs_.append(v.typeId() == QMetaType::QString ? cp.encode(v.toString()) : v.toByteArray());
                std::memcpy(p, &index, 4);
            } else if (d.iFldType == fldZSTRING) {
                const QByteArray b = cp.encode(v.toString());
                std::memcpy(p, b.constData(), size_t(std::min<qsizetype>(b.size(), d.iUnits1)));
            } else {
                variantToNative(d.iFldType, v, p, d.iLen);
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

    QVector<FLDDesc> descs_;
    FieldDefs defs_;
    QVector<QByteArray> blobs_;
    std::uint16_t recordSize_ = 0;
};

namespace {

// The rows of a request, read forward: a statement's answer or a clone.
class RequestCursor : public RawCursor {
public:
    RequestCursor(Database& db, SelectRequest request) : db_(db), request_(std::move(request))
    {
        request_.skip = 0;
        rows_ = db_.connection().openSelect(request_);
        describe(rows_->fields());
    }

    DBIResult next(char* buffer) override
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
            fill(buffer, current_);
        return DBIERR_NONE;
    }

    DBIResult get(char* buffer) override
    {
        if (position_ == BeforeFirst)
            return DBIERR_BOF;
        if (position_ == AfterLast)
            return DBIERR_EOF;
        if (buffer)
            fill(buffer, current_);
        return DBIERR_NONE;
    }

    qint64 count() override { return db_.connection().countSelect(request_); }
    Database& database() override { return db_; }
    SelectRequest request() const override { return request_; }

private:
    enum Position { BeforeFirst, OnRecord, AfterLast };
    Database& db_;
    SelectRequest request_;
    std::unique_ptr<RowCursor> rows_;
    QVector<QVariant> current_;
    Position position_ = BeforeFirst;
};

// A dataset's own cursor: its rows by number; 0 is before the first row.
class DataSetCursor : public RawCursor {
public:
    explicit DataSetCursor(DataSet& ds) : ds_(ds) { describe(ds.fieldDefList()); }

    DBIResult next(char* buffer) override
    {
        if (atEnd_)
            return DBIERR_EOF;
        const DataSet::RowData* row = ds_.rowAt(position_ + 1);
        if (!row) {
            atEnd_ = true;
            return DBIERR_EOF;
        }
        ++position_;
        if (buffer)
            fill(buffer, row->values);
        return DBIERR_NONE;
    }

    DBIResult get(char* buffer) override
    {
        if (position_ == 0)
            return DBIERR_BOF;
        if (atEnd_)
            return DBIERR_EOF;
        const DataSet::RowData* row = ds_.rowAt(position_);
        if (!row)
            return DBIERR_NOCURRREC;
        if (buffer)
            fill(buffer, row->values);
        return DBIERR_NONE;
    }

    qint64 count() override { return ds_.recordCount(); }
    Database& database() override { return ds_.database(); }
    SelectRequest request() const override { return ds_.request(); }
    DataSet* dataSet() override { return &ds_; }

    void setPosition(qint64 n)
    {
        position_ = std::max<qint64>(n, 0);
        atEnd_ = false;
    }
    qint64 position() const { return atEnd_ ? 0 : position_; }

private:
    DataSet& ds_;
    qint64 position_ = 0;
    bool atEnd_ = false;
};

} // namespace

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
            SelectRequest request;
            request.sql = sql;
            *cursor = new RequestCursor(db, request);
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
        *count = std::int32_t(cursor->count());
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
        // A dataset's own cursor belongs to the dataset.
        if (*cursor && !(*cursor)->dataSet())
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
    case DBIERR_INVALIDPARAM: return QStringLiteral("Neplatný parametr");
    default: return QStringLiteral("Chyba databázového stroje 0x%1").arg(result, 4, 16, QLatin1Char('0'));
    }
}

void Check(DBIResult result)
{
    if (result != DBIERR_NONE)
        throw EDBEngineError(dbiErrorText(result), result);
}

DBIResult DbiCloneCursor(hDBICur source, bool, bool, hDBICur* clone)
{
    if (!source || !clone)
        return DBIERR_INVALIDHNDL;
    return guarded([&] {
        *clone = new RequestCursor(source->database(), source->request());
        return DBIERR_NONE;
    });
}

namespace {
// The dataset of a cursor and the column of field `fieldNo`; nullptr when it has neither.
DataSet* fieldOfDataSet(hDBICur cursor, std::uint16_t fieldNo, const FLDDesc*& desc)
{
    desc = cursor ? cursor->desc(fieldNo) : nullptr;
    return desc ? cursor->dataSet() : nullptr;
}
} // namespace

DBIResult DbiVerifyField(hDBICur cursor, std::uint16_t fieldNo, const void* value, bool* blank)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    const FLDDesc* d = nullptr;
    if (!fieldOfDataSet(cursor, fieldNo, d))
        return d ? DBIERR_NOTSUPPORTED : DBIERR_OUTOFRANGE;
    if (d->iFldType == fldBLOB || d->iFldType == fldUNKNOWN)
        return DBIERR_NOTSUPPORTED;
    return guarded([&] {
        const QVariant v = value ? nativeToVariant(d->iFldType, value, d->iLen) : QVariant();
        const bool isBlank = !value || (d->iFldType == fldZSTRING && static_cast<const char*>(value)[0] == 0);
        if (!isBlank)
            Field::convertValue(cursor->defs_[fieldNo - 1], v);
        if (blank)
            *blank = isBlank;
        return DBIERR_NONE;
    });
}

DBIResult DbiPutField(hDBICur cursor, std::uint16_t fieldNo, char* recordBuffer, const void* value)
{
    if (!cursor)
        return DBIERR_INVALIDHNDL;
    const FLDDesc* d = nullptr;
    DataSet* ds = fieldOfDataSet(cursor, fieldNo, d);
    if (!ds)
        return d ? DBIERR_NOTSUPPORTED : DBIERR_OUTOFRANGE;
    if (d->iFldType == fldBLOB || d->iFldType == fldUNKNOWN)
        return DBIERR_NOTSUPPORTED;
    if (!recordBuffer || recordBuffer != ds->activeBuffer())
        return DBIERR_INVALIDPARAM;
    return guarded([&] {
        QVariant v;
        if (value)
            v = Field::convertValue(cursor->defs_[fieldNo - 1], nativeToVariant(d->iFldType, value, d->iLen));
        ds->writeBuffer(recordBuffer, fieldNo - 1, v);
        return DBIERR_NONE;
    });
}

hDBICur createDataSetCursor(DataSet& dataSet)
{
    return new DataSetCursor(dataSet);
}

void destroyDataSetCursor(hDBICur cursor)
{
    delete cursor;
}

void setDataSetCursorPosition(hDBICur cursor, qint64 recNo)
{
    if (auto* c = dynamic_cast<DataSetCursor*>(cursor))
        c->setPosition(recNo);
}

qint64 dataSetCursorPosition(hDBICur cursor)
{
    const auto* c = dynamic_cast<const DataSetCursor*>(cursor);
    return c ? c->position() : 0;
}

SelectRequest rawCursorRequest(hDBICur cursor, QString& databaseName)
{
    if (!cursor)
        throw EDBEngineError(dbiErrorText(DBIERR_INVALIDHNDL), DBIERR_INVALIDHNDL);
    databaseName = cursor->database().databaseName();
    return cursor->request();
}
