#pragma once
// Sequential reader of one desktop table file (.DBF, .DB). Local SQL reads tables through it.

#include "platform/db/FieldTypes.h"

#include <QString>
#include <QVariant>
#include <memory>

class DirectoryCache;

class TableReader {
public:
    virtual ~TableReader() = default;

    virtual QString fileName() const = 0;          // full path of the table file
    virtual const FieldDefs& fields() const = 0;   // in the file's column order
    // Upper bound of the rows (deleted rows included); for cost estimates.
    virtual qint64 physicalRowCount() const = 0;

    // Positions before the first row.
    virtual void rewind() = 0;
    // Moves to the next row that is not deleted; false at the end. Throws EDatabaseError
    // naming the file when the file is damaged.
    virtual bool next() = 0;
    // Value of column `index` (0-based) of the current row, decoded per the field's type and
    // the file's code page. Character fields arrive without their trailing blanks (leading
    // blanks stay). Throws EDatabaseError naming the file and the field when the value
    // cannot be read (a memo pointer past the end of the memo file, ...).
    virtual QVariant value(int index) = 0;

    // Random access by physical row number (0-based, deleted rows counted), for readers that
    // can do it cheaply. seek() makes that row current; false when it is deleted, out of
    // range, or the reader cannot seek.
    virtual bool canSeek() const { return false; }
    virtual bool seek(qint64 row) { Q_UNUSED(row); return false; }
    // Physical number of the current row; -1 when there is none.
    virtual qint64 currentRow() const { return -1; }

    // The indexes the table's own files declare: a Paradox table's primary key, the tags of a
    // .DBF table's production index file. None when the table has none, or when its index file
    // is missing or cannot be read (the table itself is read all the same).
    virtual IndexDefs indexDefs() { return {}; }
};

// Opens a table file by its extension (.dbf or .db, any case). Throws EDatabaseError that
// names the file when it does not exist or cannot be read.
// With `files` (a connection's) the readers look for their companion files in its listings
// and take long field names from its containers read once.
std::unique_ptr<TableReader> openTableReader(const QString& path, DirectoryCache* files = nullptr);
std::unique_ptr<TableReader> openDbfReader(const QString& path, DirectoryCache* files = nullptr);
std::unique_ptr<TableReader> openParadoxReader(const QString& path);
