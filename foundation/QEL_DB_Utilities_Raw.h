#pragma once
// Work below the field objects: a field of a raw engine cursor's current record (the lookup
// edit reads cursors of direct SQL this way), a value converted between native field
// buffers, and a native buffer written into a field of a dataset's active record.
//
// Native forms are those of EngineCalls.h, by field type: text zero-terminated in
// Windows-1250; smallint and word 16 bits, integer and autoinc 32 bits, Boolean 16 bits
// (0 = false); float and currency a double; date the day count (1 January of year 1 is day
// 1), time the milliseconds since midnight, date-time a double of the two as milliseconds.
// BCD values are a TNativeBcd here; in the record buffers of this engine a BCD field is held
// as a double (its native type is fldFLOAT).

#include "platform/db/DataSet.h"
#include "platform/db/EngineCalls.h"

#include <QVariant>
#include <cstdint>

// A decimal number digit by digit.
struct TNativeBcd {
    std::uint8_t Precision = 0;   // digits used
    std::uint8_t Scale = 0;       // of which decimals
    std::uint8_t Negative = 0;
    std::uint8_t Digits[32] = {}; // most significant first, one digit (0..9) per byte
};

// A currency value (4 decimals) as BCD of `Precision` digits and `Decimals` decimals, and back.
TNativeBcd CurrToBcd(double Value, int Precision = 32, int Decimals = 4);
double BcdToCurr(const TNativeBcd& Bcd);

// Closes the cursor when there is one (and forgets it).
void CloseBDECursor(hDBICur& Cursor);

// Field FieldNo (from 1) of the cursor's current record read from RecordBuffer, or, without
// one, from the record the cursor is on (before the first record: the first record is read).
// Null for a blank field, an empty blob and at the end of the data. Text, date, time and
// date-time fields give QString, QDate, QTime, QDateTime; numbers int or double; a blob its
// text. Bytes fields leave Value as it was. "Field number is 1 based" (EDatabaseError) for
// 0; Boolean, BCD and unknown types raise EDBEngineError DBIERR_NOTSUPPORTED.
void GetBDEFieldValue(hDBICur Cursor, std::uint16_t FieldNo, char* RecordBuffer, QVariant& Value);

// The dataset's active record buffer: the current row while browsing a dataset that has one,
// the record being edited or inserted, and in the new-value state the record whose new values
// are given; nullptr otherwise, the set-key state included (a key is no record), except that
// Buffer is left as it was in the old-value state. True when Buffer is set.
bool GetActiveRecordBuffer(DataSet* DataSet, char*& Buffer);

// Converts a native value of SourceType into DestType. An empty text only clears the first
// byte of Dest. DestSize (when not -1) is the room for a text, terminator included. Types
// ftUnknown and those with no native form here raise EDatabaseError "Položka '<type>' je
// neznámého typu" / "... je nepodporovaného typu".
void SetBDEFieldValue(FieldType SourceType, FieldType DestType, const void* Source, void* Dest, int DestSize = -1);

// Writes a native value (nullptr: blank) into the field of its dataset's active record, with
// the checks of a field write (edit state, index field in the set-key state, read-only; the
// messages name the field by its display label), and without telling the data sources. A
// dataset without an active record buffer (GetActiveRecordBuffer: in the set-key state too)
// gets nothing written.
void SetFieldText(Field* Field, const void* Buffer);
