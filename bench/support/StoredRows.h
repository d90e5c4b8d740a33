#pragma once
// The limit of the copying benchmarks: the rows a run stored, read back from its database
// after the run, and replayed into a fresh database table by table, one plain prepared
// INSERT reused per table, straight on the Firebird client library. So the limit writes the
// same rows into the same tables, in the same proportions, as the run it is compared with.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct StoredTable;

struct ReplayResult {
    long rows = 0;
    double seconds = 0;      // wall time
    double cpuSeconds = 0;   // CPU time of the process (the embedded engine runs in it)
};

class StoredRows {
public:
    StoredRows();
    ~StoredRows();
    StoredRows(StoredRows&&) noexcept;
    StoredRows& operator=(StoredRows&&) noexcept;

    // Reads the rows of the user tables of `runDatabase` that `freshDatabase` (a database as
    // the run found it) does not hold, compared by primary key (by the whole row in a table
    // without one). Only `tables` when given; otherwise every user table that gained rows,
    // in the order the tables were created, leaving out `excluded` (tables that triggers
    // fill, which the replay's inserts fire as well). Computed columns are left out; text
    // blobs and binary blobs are read whole.
    static StoredRows read(const QString& runDatabase, const QString& freshDatabase, const QStringList& tables = {},
                           const QStringList& excluded = {});

    long rowCount() const;
    // "TABLE rows, ..." for the report.
    QString summary() const;

    const std::vector<std::unique_ptr<StoredTable>>& tables() const { return tables_; }

private:
    std::vector<std::unique_ptr<StoredTable>> tables_;
};

struct ReplayOptions {
    long commitEvery = 10000;       // rows between commits (and a commit after every table)
    bool afterTriggersOff = false;  // switch the after-insert/update/delete triggers off first
};

// Inserts the rows into the same tables of `database` (which must not hold them yet), table
// by table with one prepared INSERT each, committing as the options say and at the end.
// Switching triggers off is not timed; the inserts and the commits are.
ReplayResult replay(const StoredRows& rows, const QString& database, const ReplayOptions& options = {});

} // namespace bench
