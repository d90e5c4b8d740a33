#pragma once
// The engine's own limit: rows inserted into a table with one prepared INSERT reused, straight
// on the Firebird client library, no dataset layer in between.

#include <QString>
#include <QStringList>

namespace bench {

struct RawInsertResult {
    long rows = 0;
    double seconds = 0;
};

// Inserts `rows` generated rows into `columns` of `table` (every column when empty) of the
// database file, committing every `commitEvery` rows and at the end. The values follow
// each column's type (numbers from the row number, texts of about 20 characters, dates).
// `firstKey` numbers the integer columns so that keys do not collide with existing rows.
RawInsertResult rawInsertLoop(const QString& databasePath, const QString& table, long rows,
                              const QStringList& columns = {}, long firstKey = 1, long commitEvery = 10000);

} // namespace bench
