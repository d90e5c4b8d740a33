#pragma once
// The index tags a .DBF table's production index file declares (FoxPro's structural .CDX,
// dBASE's .MDX), and what they are to the dataset layer.

#include "platform/db/FieldTypes.h"

#include <QString>
#include <QVector>

// One tag as its index file names it: the key expression as written, and its options.
struct IndexTag {
    QString name;
    QString key;
    bool unique = false;
    bool descending = false;
};

using IndexTags = QVector<IndexTag>;

// The index definitions of `tags` over a table of `fields`. A tag whose key is one plain field
// name (in any letter case, blanks around it) is an index on that field, under the field's own
// name; any other key (a function of a field, several fields joined, a name no field has) is an
// expression index: no fields, the key as its expression.
IndexDefs indexDefsOf(const IndexTags& tags, const FieldDefs& fields);

class CodePage;
class QIODevice;

// What the index file readers share. `length` bytes of `file` from `at`; empty when the file
// is shorter or cannot be read there.
QByteArray readIndexBytes(QIODevice& file, qint64 at, qint64 length);
// The text of `bytes` up to its first zero byte, in the table's code page, blanks around it
// dropped; `terminated` tells whether a zero byte ended it.
QString indexText(const QByteArray& bytes, const CodePage& page, bool* terminated = nullptr);
