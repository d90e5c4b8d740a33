#pragma once
// Direct engine calls below the datasets: direct SQL execution and raw cursors whose
// records are read into native record buffers. Navigation results are result codes that
// callers test; a failure of the engine itself throws EDBEngineError carrying its message,
// and Check() turns any other non-zero result into one.
//
// Cursors are of two kinds: the answer of a statement (DbiQExecDirect) or of a clone
// (DbiCloneCursor), read forward; and a dataset's own cursor (DataSet::handle()), which
// reads the dataset's rows by number without moving the dataset and belongs to the dataset
// (DbiCloseCursor only lets go of the handle). DbiPutField writes into a dataset's active
// record buffer (DataSet::activeBuffer()) through the dataset's cursor.
//
// Native value forms in a record buffer, per logical field type:
//   fldZSTRING  zero-terminated Windows-1250 characters (field length + 1 bytes)
//   fldINT16 / fldUINT16 / fldBOOL  16-bit integer (boolean: 0 = false)
//   fldINT32 / fldUINT32            32-bit integer
//   fldFLOAT                        64-bit IEEE double (floats, currency, numerics)
//   fldDATE                         32-bit day count, 1 January of year 1 is day 1
//   fldTIME                         32-bit milliseconds since midnight
//   fldTIMESTAMP                    64-bit double: day count × 86 400 000 + milliseconds
//   fldBLOB                         held by the cursor; read with the blob calls
//   fldBYTES                        the bytes, field length

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

class Database;
class DataSet;
class RawCursor;
struct SelectRequest;
using hDBICur = RawCursor*;
using DBIResult = std::uint16_t;

constexpr DBIResult DBIERR_NONE = 0;
constexpr DBIResult DBIERR_BOF = 0x2201;
constexpr DBIResult DBIERR_EOF = 0x2202;
constexpr DBIResult DBIERR_KEYORRECDELETED = 0x2204;
constexpr DBIResult DBIERR_NOCURRREC = 0x2205;
constexpr DBIResult DBIERR_INVALIDHNDL = 0x2706;
constexpr DBIResult DBIERR_OUTOFRANGE = 0x2711;   // field number out of range
constexpr DBIResult DBIERR_NOTSUPPORTED = 0x3001;
constexpr DBIResult DBIERR_INVALIDPARAM = 0x2702;

constexpr int qrylangSQL = 2;

enum DbiLockType { dbiNOLOCK = 0, dbiREADLOCK = 1, dbiWRITELOCK = 2 };
enum DbiOpenMode { dbiREADWRITE = 0, dbiREADONLY = 1 };

// Logical field types of raw records.
enum : std::uint16_t {
    fldUNKNOWN = 0,
    fldZSTRING = 1,
    fldDATE = 2,
    fldBLOB = 3,
    fldBOOL = 4,
    fldINT16 = 5,
    fldINT32 = 6,
    fldFLOAT = 7,
    fldBCD = 8,
    fldBYTES = 9,
    fldTIME = 10,
    fldTIMESTAMP = 11,
    fldUINT16 = 12,
    fldUINT32 = 13,
};

struct CURProps {
    std::uint16_t iFields = 0;     // number of fields
    std::uint16_t iRecBufSize = 0; // bytes of one record buffer
};

struct FLDDesc {
    std::uint16_t iFldNum = 0;   // 1-based
    QString szName;
    std::uint16_t iFldType = fldUNKNOWN;
    std::uint16_t iSubType = 0;
    std::int16_t iUnits1 = 0;    // characters of a string, bytes of a bytes field
    std::int16_t iUnits2 = 0;    // decimals
    std::uint16_t iOffset = 0;   // of the value in the record buffer
    std::uint16_t iLen = 0;      // bytes of the value in the record buffer
    std::uint16_t iNullOffset = 0;
};

// Runs `sql` on the open database. A select gives a cursor positioned before its first
// record (to be closed by DbiCloseCursor); any other statement runs, is committed, and
// gives no cursor (nullptr).
DBIResult DbiQExecDirect(Database& db, int queryLanguage, const QString& sql, hDBICur* cursor);
// Rows of the cursor's statement (counted by the database).
DBIResult DbiGetRecordCount(hDBICur cursor, std::int32_t* count);
DBIResult DbiGetExactRecordCount(hDBICur cursor, std::int32_t* count);
// Releases the cursor and sets the handle to nullptr.
DBIResult DbiCloseCursor(hDBICur* cursor);
DBIResult DbiGetCursorProps(hDBICur cursor, CURProps& props);
// Fills one descriptor per field (the array holds at least CURProps::iFields entries).
DBIResult DbiGetFieldDescs(hDBICur cursor, FLDDesc* descs);
// Without a buffer: tells the position (BOF, EOF, no current record, or 0 on a record);
// with one: reads the current record into it.
DBIResult DbiGetRecord(hDBICur cursor, DbiLockType lock, char* recordBuffer, void* recordProps);
// Moves to the next record and reads it into the buffer when one is given; EOF at the end.
DBIResult DbiGetNextRecord(hDBICur cursor, DbiLockType lock, char* recordBuffer, void* recordProps);
// The native value of field `fieldNo` (1-based) of a record buffer, and its blank flag.
// `value` may be null to ask for the blank flag only.
DBIResult DbiGetField(hDBICur cursor, std::uint16_t fieldNo, const char* recordBuffer, void* value, bool* blank);
DBIResult DbiOpenBlob(hDBICur cursor, char* recordBuffer, std::uint16_t fieldNo, DbiOpenMode mode);
DBIResult DbiGetBlobSize(hDBICur cursor, char* recordBuffer, std::uint16_t fieldNo, std::uint32_t* size);
DBIResult DbiGetBlob(hDBICur cursor, char* recordBuffer, std::uint16_t fieldNo, std::uint32_t offset,
                     std::uint32_t length, void* dest, std::uint32_t* read);
DBIResult DbiFreeBlob(hDBICur cursor, char* recordBuffer, std::uint16_t fieldNo);
// A new cursor on the same rows (a dataset's rows as its request reads them), before the
// first row; closed by DbiCloseCursor.
DBIResult DbiCloneCursor(hDBICur source, bool readOnly, bool uniDirectional, hDBICur* clone);
// Checks a native value for field `fieldNo` of a dataset's cursor and tells whether it is
// blank (an empty text); a value the field cannot take throws EDBEngineError naming it.
DBIResult DbiVerifyField(hDBICur cursor, std::uint16_t fieldNo, const void* value, bool* blank);
// Stores a native value (nullptr: blank) in field `fieldNo` of a dataset's active record
// buffer; any other buffer gives DBIERR_INVALIDPARAM.
DBIResult DbiPutField(hDBICur cursor, std::uint16_t fieldNo, char* recordBuffer, const void* value);

// Native forms: the logical type and length of a field type, and values to and from them.
std::uint16_t nativeFieldType(int fieldType);
std::uint16_t nativeFieldLength(int fieldType, int size);
QVariant nativeToVariant(std::uint16_t logicalType, const void* value, int length);
// Writes `length` bytes (a text is cut to length - 1 characters and terminated).
void variantToNative(std::uint16_t logicalType, const QVariant& value, void* dest, int length);
// Day count of the native date form (1 January of year 1 is day 1) and back.
std::int32_t nativeDayCount(const QDate& date);
QDate nativeDate(std::int32_t days);

// For the dataset layer.
hDBICur createDataSetCursor(DataSet& dataSet);
void destroyDataSetCursor(hDBICur cursor);
void setDataSetCursorPosition(hDBICur cursor, qint64 recNo);
qint64 dataSetCursorPosition(hDBICur cursor);
// The request a cursor reads and the name of its database.
SelectRequest rawCursorRequest(hDBICur cursor, QString& databaseName);

// Raises EDBEngineError for a non-zero result.
void Check(DBIResult result);
QString dbiErrorText(DBIResult result);
