#include "foundation/QEL_DB_Utilities_Raw.h"

#include "platform/Exception.h"
#include "platform/text/CodePage.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const QString kNotEditing = QStringLiteral("Dataset není v editovacím nebo vkládacím módu");

[[noreturn]] void unknownType(FieldType type)
{
    throw EDatabaseError(QStringLiteral("Položka '%1' je neznámého typu").arg(fieldTypeName(type)));
}

[[noreturn]] void unsupportedType(FieldType type)
{
    throw EDatabaseError(QStringLiteral("Položka '%1' je nepodporovaného typu").arg(fieldTypeName(type)));
}

// The native form of a type handled by SetBDEFieldValue; throws for the others.
void checkConvertible(FieldType type)
{
    switch (type) {
    case ftUnknown:
        unknownType(type);
    case ftString: case ftMemo: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat:
    case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftCursor: case ftAutoInc:
        return;
    default:
        unsupportedType(type);
    }
}

QString zeroText(const void* p, int max = -1)
{
    const char* s = static_cast<const char*>(p);
    const qsizetype n = max < 0 ? qsizetype(std::strlen(s)) : qsizetype(::strnlen(s, size_t(max)));
    return CodePage::windows1250().decode(s, n);
}

template <class T>
T read(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void write(void* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace

TNativeBcd CurrToBcd(double Value, int Precision, int Decimals)
{
    TNativeBcd bcd;
    Precision = std::clamp(Precision, 1, 32);
    Decimals = std::clamp(Decimals, 0, Precision);
    bcd.Precision = std::uint8_t(Precision);
    bcd.Scale = std::uint8_t(Decimals);
    bcd.Negative = Value < 0;
    // Currency keeps four decimals: round there first, then to the decimals wanted.
    long double units = std::fabs(std::round(static_cast<long double>(Value) * 10000.0L)) / 10000.0L;
    units = std::round(units * std::pow(10.0L, Decimals));
    for (int i = Precision - 1; i >= 0; --i) {
        const long double digit = std::fmod(units, 10.0L);
        bcd.Digits[i] = std::uint8_t(digit);
        units = std::floor(units / 10.0L);
    }
    return bcd;
}

double BcdToCurr(const TNativeBcd& Bcd)
{
    long double units = 0;
    for (int i = 0; i < std::min<int>(Bcd.Precision, 32); ++i)
        units = units * 10 + std::min<int>(Bcd.Digits[i], 9);
    const long double value = std::round(units / std::pow(10.0L, Bcd.Scale) * 10000.0L) / 10000.0L;
    return double(Bcd.Negative ? -value : value);
}

void CloseBDECursor(hDBICur& Cursor)
{
    if (Cursor)
        DbiCloseCursor(&Cursor);
}

void GetBDEFieldValue(hDBICur Cursor, std::uint16_t FieldNo, char* RecordBuffer, QVariant& Value)
{
    if (FieldNo == 0)
        throw EDatabaseError(QStringLiteral("Field number is 1 based"));
    CURProps props;
    Check(DbiGetCursorProps(Cursor, props));
    std::vector<FLDDesc> descs(props.iFields);
    Check(DbiGetFieldDescs(Cursor, descs.data()));
    std::vector<char> own;
    char* record = RecordBuffer;
    if (!record) {
        own.assign(props.iRecBufSize, 0);
        record = own.data();
        const DBIResult probe = DbiGetRecord(Cursor, dbiNOLOCK, nullptr, nullptr);
        if (probe == DBIERR_BOF || probe == DBIERR_NOCURRREC) {
            const DBIResult r = DbiGetNextRecord(Cursor, dbiNOLOCK, record, nullptr);
            if (r == DBIERR_BOF || r == DBIERR_EOF || r == DBIERR_NOCURRREC) {
                Value = QVariant();
                return;
            }
            Check(r);
        } else if (probe == DBIERR_EOF) {
            Value = QVariant();
            return;
        } else {
            Check(DbiGetRecord(Cursor, dbiNOLOCK, record, nullptr));
        }
    }
    if (FieldNo > props.iFields)
        Check(DBIERR_OUTOFRANGE);
    const FLDDesc& d = descs[FieldNo - 1];
    bool blank = false;
    switch (d.iFldType) {
    case fldZSTRING: {
        std::vector<char> text(size_t(d.iUnits1) + 1, 0);
        Check(DbiGetField(Cursor, FieldNo, record, text.data(), &blank));
        Value = blank ? QVariant() : QVariant(zeroText(text.data(), int(text.size())));
        return;
    }
    case fldDATE: case fldTIME: case fldTIMESTAMP: {
        char bytes[8] = {};
        Check(DbiGetField(Cursor, FieldNo, record, bytes, &blank));
        if (blank) {
            Value = QVariant();
            return;
        }
        Value = nativeToVariant(d.iFldType, bytes, 8);
        // A time stamp outside the calendar is no value.
        if (d.iFldType == fldTIMESTAMP && !Value.toDateTime().isValid())
            Value = QVariant();
        return;
    }
    case fldBLOB: {
        Check(DbiOpenBlob(Cursor, record, FieldNo, dbiREADONLY));
        try {
            std::uint32_t size = 0;
            Check(DbiGetBlobSize(Cursor, record, FieldNo, &size));
            if (size == 0) {
                Value = QVariant();
            } else {
                QByteArray bytes(qsizetype(size), Qt::Uninitialized);
                std::uint32_t read = 0;
                Check(DbiGetBlob(Cursor, record, FieldNo, 0, size, bytes.data(), &read));
                bytes.truncate(qsizetype(read));
                Value = CodePage::windows1250().decode(bytes);
            }
        } catch (...) {
            DbiFreeBlob(Cursor, record, FieldNo);
            throw;
        }
        Check(DbiFreeBlob(Cursor, record, FieldNo));
        return;
    }
    case fldINT16: case fldUINT16: case fldINT32: case fldUINT32: case fldFLOAT: {
        char bytes[8] = {};
        Check(DbiGetField(Cursor, FieldNo, record, bytes, &blank));
        if (blank)
            Value = QVariant();
        else if (d.iFldType == fldINT16)
            Value = int(read<std::int16_t>(bytes));
        else if (d.iFldType == fldUINT16)
            Value = int(read<std::uint16_t>(bytes));
        else if (d.iFldType == fldFLOAT)
            Value = read<double>(bytes);
        else
            Value = int(read<std::int32_t>(bytes));
        return;
    }
    case fldUNKNOWN: case fldBOOL: case fldBCD:
        throw EDBEngineError(dbiErrorText(DBIERR_NOTSUPPORTED), DBIERR_NOTSUPPORTED);
    default:
        return;   // bytes and types beyond: Value stays
    }
}

bool GetActiveRecordBuffer(DataSet* DataSet, char*& Buffer)
{
    if (!DataSet)
        return false;
    switch (DataSet->state()) {
    case dsBrowse:
    case dsEdit:
    case dsInsert:
    case dsNewValue:
        Buffer = DataSet->activeBuffer();
        break;
    case dsOldValue:
        break;
    default:
        Buffer = nullptr;
        break;
    }
    return Buffer != nullptr;
}

void SetBDEFieldValue(FieldType SourceType, FieldType DestType, const void* Source, void* Dest, int DestSize)
{
    checkConvertible(SourceType);
    checkConvertible(DestType);
    const bool textSource = SourceType == ftString || SourceType == ftMemo;
    // An empty text: the destination only gets its first byte cleared.
    if (textSource && static_cast<const char*>(Source)[0] == 0) {
        static_cast<char*>(Dest)[0] = 0;
        return;
    }
    QVariant v;
    switch (SourceType) {
    case ftString: case ftMemo: v = zeroText(Source); break;
    case ftSmallint: v = int(read<std::int16_t>(Source)); break;
    case ftInteger: case ftAutoInc: v = int(read<std::int32_t>(Source)); break;
    case ftWord: v = int(read<std::uint16_t>(Source)); break;
    case ftBoolean: v = read<std::int16_t>(Source) != 0; break;
    case ftFloat: case ftCurrency: v = read<double>(Source); break;
    case ftBCD: v = BcdToCurr(read<TNativeBcd>(Source)); break;
    case ftDate: v = nativeToVariant(fldDATE, Source, 4); break;
    case ftTime: v = nativeToVariant(fldTIME, Source, 4); break;
    case ftDateTime: v = nativeToVariant(fldTIMESTAMP, Source, 8); break;
    case ftCursor: v = 0; break;
    default: unsupportedType(SourceType);
    }
    if (DestType == ftCursor)
        return;
    FieldDef def;
    def.name = fieldTypeName(DestType);
    def.type = DestType == ftAutoInc ? ftInteger : DestType;
    const QVariant value = Field::convertValue(def, v);
    switch (DestType) {
    case ftString: case ftMemo: {
        const QByteArray b = CodePage::windows1250().encode(value.toString());
        const qsizetype n = DestSize < 0 ? b.size() : std::min<qsizetype>(b.size(), std::max(DestSize - 1, 0));
        std::memcpy(Dest, b.constData(), size_t(n));
        if (DestSize != 0)
            static_cast<char*>(Dest)[n] = 0;
        break;
    }
    case ftSmallint: case ftWord: write(Dest, std::int16_t(value.toInt())); break;
    case ftInteger: case ftAutoInc: write(Dest, std::int32_t(value.toInt())); break;
    case ftBoolean: write(Dest, std::int16_t(value.toBool() ? 1 : 0)); break;
    case ftFloat: case ftCurrency: write(Dest, value.toDouble()); break;
    case ftBCD: write(Dest, CurrToBcd(value.toDouble(), 32, 4)); break;
    case ftDate: variantToNative(fldDATE, value, Dest, 4); break;
    case ftTime: variantToNative(fldTIME, value, Dest, 4); break;
    case ftDateTime: variantToNative(fldTIMESTAMP, value, Dest, 8); break;
    default: unsupportedType(DestType);
    }
}

void SetFieldText(Field* Field, const void* Buffer)
{
    DataSet* ds = Field->dataSet();
    const DataSetState state = ds->state();
    switch (state) {
    case dsEdit: case dsInsert: case dsSetKey: case dsCalcFields: case dsFilter: case dsNewValue: case dsInternalCalc:
        break;
    default:
        throw EDatabaseError(kNotEditing);
    }
    if (state == dsSetKey) {
        bool indexed = Field->fieldNo() > 0;
        if (auto* table = dynamic_cast<Table*>(ds); table && indexed) {
            const QStringList index = table->indexFieldList();
            indexed = index.isEmpty() || index.contains(Field->fieldName(), Qt::CaseInsensitive);
        }
        if (!indexed)
            throw EDatabaseError(QStringLiteral("Pole '%1' není indexováno a nelze jej modifikovat").arg(Field->displayLabel()));
    }
    char* record = nullptr;
    if (!GetActiveRecordBuffer(ds, record) || Field->fieldNo() <= 0)
        return;
    if (state == dsCalcFields)
        throw EDatabaseError(kNotEditing);
    if (Field->readOnly() && state != dsSetKey && state != dsFilter)
        throw EDatabaseError(QStringLiteral("Pole '%1' nelze modifikovat").arg(Field->displayLabel()));
    if (isBlobType(Field->dataType())) {
        QVariant value;
        if (Buffer) {
            const char* text = static_cast<const char*>(Buffer);
            if (Field->dataType() == ftMemo || Field->dataType() == ftFmtMemo)
                value = zeroText(text);
            else
                value = QByteArray(text);
        }
        ds->writeBuffer(record, Field->fieldNo() - 1, value);
        return;
    }
    hDBICur cursor = ds->handle();
    bool blank = Buffer == nullptr;
    if (Buffer)
        Check(DbiVerifyField(cursor, std::uint16_t(Field->fieldNo()), Buffer, &blank));
    Check(DbiPutField(cursor, std::uint16_t(Field->fieldNo()), record, blank ? nullptr : Buffer));
}
