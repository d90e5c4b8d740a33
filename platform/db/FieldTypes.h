#pragma once
// Field types, column and index descriptions shared by every driver and dataset.

#include "platform/text/CodePage.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// Numbered as the dataset framework the programs were written against numbers them; callers
// store and compare these numbers.
enum FieldType {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
};

QString fieldTypeName(FieldType type);   // "ftString", "ftBlob", ...
bool isBlobType(FieldType type);         // blob, memo, graphic, fmtmemo, ole, typed binary
bool isStringType(FieldType type);       // string, fixed char, wide string

// One column as its database describes it.
//
// Values travel as QVariant: an invalid QVariant is Null; strings and memos are QString;
// smallint, integer, word and autoinc are int; largeint is qlonglong; boolean is bool;
// float, currency and BCD are double; dates, times and timestamps are QDate, QTime and
// QDateTime; blobs and bytes are QByteArray.
struct FieldDef {
    QString name;
    FieldType type = ftUnknown;
    int size = 0;        // characters of a string, bytes of a bytes field, 0 elsewhere
    int precision = 0;   // total digits of a numeric column (N(10,2): 10)
    int scale = 0;       // decimals of a numeric column (N(10,2): 2)
    bool required = false;
    bool autoInc = false;  // the database fills the column itself
    bool readOnly = false; // computed; never written
    // A text column of a database spoken to in a single-byte code page: a text it stores may
    // hold only the characters of that page (no other one can arrive unchanged).
    std::optional<CodePage::Id> codePage;
};

using FieldDefs = QVector<FieldDef>;

// One index of a table as its database describes it.
enum IndexOption {
    ixPrimary = 0x01,
    ixUnique = 0x02,
    ixDescending = 0x04,
    ixCaseInsensitive = 0x08,
    ixExpression = 0x10,   // an index on an expression: no field list
};

struct IndexDef {
    QString name;
    QString fields;    // the indexed fields separated by ";" ("PARTNER;ID_PARTNER")
    int options = 0;   // IndexOption flags
    QString expression;

    QStringList fieldList() const;
    bool has(IndexOption option) const { return (options & option) != 0; }
};

using IndexDefs = QVector<IndexDef>;

// "A;B" -> A, B (blanks around the names dropped, empty names skipped).
QStringList splitFieldNames(const QString& names);

// A text must reach the database as it is: a character the connection's code page has no byte
// for would arrive as '?'. Raises EDatabaseError when `text` holds one, the same error for a
// field's value, a filter constant, a locate value, a bound parameter and a text inside a
// statement: "'text' není platná hodnota ve znakové sadě <page> (znak 'c')" and, when
// `name` is given, " pro položku 'name'". `shown` is the value as the user gave it (the
// text when empty).
void checkEncodable(const QString& text, const CodePage& page, const QString& name, const QString& shown = QString());
