#pragma once
// Reading generated tables back with independent readers: .DBF files through Debian's
// dbfread (data/dump_dbf.py), Paradox files through pxlib. Values are compared in one text
// form, which expectedText() builds from the values that were written.

#include "support/GTestPrinters.h"
#include "tools/sampledata/DbfWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <ostream>

namespace readback {

// {file: {version, encoding, fields: [{name, type, length, decimals}], rows: [[text...]]}};
// an empty object after a failure (the failure is already reported to the test).
QJsonObject dumpDbf(const QStringList& files, bool withoutMemo = false);

// The text dbfread's dump gives for `value` written into `field`.
QJsonValue expectedText(const sampledata::DbfField& field, const QVariant& value);

// The rows of a table, in expectedText form.
QJsonArray expectedRows(const QVector<sampledata::DbfField>& fields, const QVector<QVector<QVariant>>& rows);

// A Paradox table as pxlib reads it.
struct ParadoxTable {
    bool opened = false;
    int codePage = 0;
    QStringList names;
    QVector<int> types;                      // pxlib's field types
    QVector<int> lengths;
    QVector<QVector<QVariant>> rows;         // QString, int, double, or Null
};
ParadoxTable readParadox(const QString& path);

} // namespace readback

// Readable failure messages for Qt values.
void PrintTo(const QVariant& value, std::ostream* out);
