#pragma once
// Several rows inserted into one Firebird table by one statement: an EXECUTE BLOCK whose
// input parameters carry the rows' values (bound, never written into the text).
//
// In the careful form (insertBlockSql) each row's insert runs in a block of its own that
// undoes the row and passes its error on, and each row is followed by a SUSPEND. Fetching the
// block's rows therefore inserts them one after the other: the n-th fetch (after a first one
// that only says the parameters were taken) answers for the n-th row; a row that fails ends
// the fetch with its error, the rows before it stay, and nothing of it or after it is written.
// The plain form (plainInsertBlockSql) inserts them all with one execute.

#include "platform/db/FieldTypes.h"

#include <QString>
#include <QStringList>

// The statement for `rows` rows of the given columns (as the statement writes them) of
// `table` (likewise); its parameters are the rows' values, row after row.
QString insertBlockSql(const QString& table, const QStringList& columns, int rows);

// The same rows as one plain block: executed once, no row of its own answers. A row that
// fails undoes the whole block, as any statement that fails is undone, and the error does
// not say which row it was; the caller sends those rows again the careful way.
QString plainInsertBlockSql(const QString& table, const QStringList& columns, int rows);

// How many rows one such statement may carry: `wanted`, or fewer when the rows' values (of
// the columns `defs`) or the statement's text would grow past what the engine takes in one
// statement; 1 (no block) for rows of more than a few columns, which a block slows down.
int rowsPerInsertBlock(const QString& table, const QStringList& columns, const FieldDefs& defs, int wanted);

// A row's error as the engine gives it inside the block, without the lines that point into
// the block itself, so that it reads as the same insert's error on its own.
QString withoutBlockLines(const QString& message);
