#pragma once
// The triggers that a conversion switches off (its after-triggers for the copy, then the
// journal triggers for the post-conversion script), recorded in the user's settings store
// (key "Software\Dromal\Kelvor", section "InactiveTriggers": one value per database, named by
// the database, holding the trigger names separated by ";") from before their switch-off is
// committed until their switch-on is. A run that never got to switch them on (the program
// killed, the machine down) leaves its record behind, and the next start of either program
// switches them on.
//
// A running conversion holds a lock (TConversionLock) on a file beside the record, one per
// database; the kernel releases it when the program ends, however it ends. A start leaves the
// record of a conversion that still runs alone. The lock and the record are the user's own:
// they cover the conversions the same user runs on this machine (and on machines sharing the
// user's settings folder over a file system that passes locks on), not those of other users,
// whose programs never see this record either.

#include <QString>
#include <QStringList>
#include <memory>

class FileLock;
class QWidget;

// A database name as the record keeps it: a file path made absolute (the record is acted on
// from wherever the next program starts), a server's database ("host:path", "host/port:path",
// "inet://...") and a name that is no file here (an alias of the engine's configuration) as
// given.
QString ResolvedDatabaseName(const QString& name);

// The conversion of one database (its resolved name) runs while this is held: from before its
// job makes the log to the end of the post-conversion script.
class TConversionLock {
public:
    // Raises Exception when another conversion of that database holds it.
    explicit TConversionLock(const QString& database);
    ~TConversionLock();
    TConversionLock(const TConversionLock&) = delete;
    TConversionLock& operator=(const TConversionLock&) = delete;

    // The database as the record names it.
    const QString& DatabaseName() const { return database_; }

private:
    QString database_;
    std::unique_ptr<FileLock> lock_;
};

// Records `names`, the triggers about to be switched off in the database `database` (its
// resolved name), in place of what was recorded for it.
void RecordInactiveTriggers(const QString& database, const QStringList& names);
// Adds `names` to the record of `database`, after what it holds (each name once).
void AddInactiveTriggers(const QString& database, const QStringList& names);
// The triggers of `database` are on again: its record goes.
void ForgetInactiveTriggers(const QString& database);
// The triggers `names` of `database` are on again: they leave its record, and the record goes
// once it names none.
void ForgetInactiveTriggers(const QString& database, const QStringList& names);

// At start-up, for each record whose conversion no longer runs: switches the recorded
// triggers of that database on, forgets the record and tells the user. When they cannot be
// switched on, says why and asks whether the user switches them on alone (the record goes)
// or the next start tries again (it stays). The record of a conversion that still runs is
// left alone without a word; one whose lock file cannot be tried is told and stays.
void RestoreRecordedTriggers(QWidget* parent = nullptr);
