#pragma once
// Tables for the reader tests: written by python3-dbf (an independent implementation), or by
// hand with python's struct where no library writes the format.

#include "platform/db/desktop/TableReader.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

namespace dbftest {

// Folder of the tables python3-dbf writes, made once per test run. Tests that change a file
// copy it first (copyInto).
const QString& writtenTables();

// Copies files of writtenTables() into `dir`.
void copyInto(const QString& dir, const QStringList& names);

// Runs a python script with `dir` as its argument; the script writes fixture files there.
bool writeWithPython(const char* script, const QString& dir);

// Renames a file (within the test folder); nothing to do when the names are equal.
bool moveFile(const QString& from, const QString& to);

// Overwrites bytes of a file at `offset`; cuts the file to `size` bytes.
void patchFile(const QString& path, qint64 offset, const QByteArray& bytes);
void cutFile(const QString& path, qint64 size);

// The rows the reader yields, each a list of its values.
QList<QVariantList> readRows(TableReader& reader);

// Checks a value against the expected one: same Null-ness, type and value (dates and times by
// their date and time of day).
void expectValue(const QVariant& actual, const QVariant& expected);

// Index of a field by name; -1 when there is none.
int fieldIndex(const TableReader& reader, const QString& name);

// The message of the EDatabaseError a call throws; empty (and a test failure) when it throws
// none.
template <typename Call>
QString errorOf(Call&& call)
{
    try {
        call();
    } catch (const EDatabaseError& e) {
        return e.message();
    }
    ADD_FAILURE() << "no EDatabaseError thrown";
    return {};
}

} // namespace dbftest
