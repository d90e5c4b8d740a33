#include "import/KV_InactiveTriggers.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/ui/FileLock.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kKey = QStringLiteral("Software\\Dromal\\Kelvor");
const QString kSection = QStringLiteral("InactiveTriggers");
// The one record an earlier version kept: the database and its triggers in two values.
const QString kOldDatabase = QStringLiteral("Database");
const QString kOldTriggers = QStringLiteral("Triggers");

struct TriggerRecord {
    QString database;
    QStringList names;
};

QStringList SplitNames(const QString& text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QList<TriggerRecord> ReadRecords(IniStore& store)
{
    QList<TriggerRecord> records;
    if (!store.sectionExists(kSection))
        return records;
    const bool old = store.valueExists(kSection, kOldDatabase);
    if (old)
        records.append({store.readString(kSection, kOldDatabase, QString()),
                        SplitNames(store.readString(kSection, kOldTriggers, QString()))});
    for (const QString& database : store.readSection(kSection))
        if (!old || (database != kOldDatabase && database != kOldTriggers))
            records.append({database, SplitNames(store.readString(kSection, database, QString()))});
    return records;
}

void Forget(IniStore& store, const QString& database)
{
    if (store.valueExists(kSection, kOldDatabase) && store.readString(kSection, kOldDatabase, QString()) == database) {
        store.deleteKey(kSection, kOldDatabase);
        store.deleteKey(kSection, kOldTriggers);
    }
    if (!database.isEmpty() && store.valueExists(kSection, database))
        store.deleteKey(kSection, database);
    if (store.sectionExists(kSection) && store.readSection(kSection).isEmpty())
        store.eraseSection(kSection);
    store.updateFile();
}

// The lock file of a database's conversion, beside the record: the same user's programs see
// both alike.
QString ConversionLockFile(const QString& database)
{
    const QString folder = QFileInfo(SettingsStore::openKey(kKey)->fileName()).absolutePath();
    const QByteArray key = QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder).filePath(QStringLiteral("Kelvor.conversion-") + QString::fromLatin1(key) + QStringLiteral(".lock"));
}

// Switches the triggers of a record on; raises the engine's error.
void SwitchOn(const TriggerRecord& record)
{
    Database db(QStringLiteral("KV$Triggers"));
    db.setDriverName(QStringLiteral("INTRBASE"));
    db.params() << QStringLiteral("SERVER NAME=") + record.database << QStringLiteral("USER NAME=SYSDBA")
                << QStringLiteral("SQLDIALECT=3");
    for (const QString& name : record.names)
        db.execute(QStringLiteral("alter trigger ") + db.connection().quoteColumnName(name) + QStringLiteral(" active"));
    db.close();
}

// The record of `database` as the store holds it now, with the names of the earlier version's
// record of it; no names when there is none.
TriggerRecord CurrentRecord(const QString& database)
{
    TriggerRecord current{database, {}};
    const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
    for (const TriggerRecord& record : ReadRecords(*store))
        if (record.database == database)
            for (const QString& name : record.names)
                if (!current.names.contains(name))
                    current.names << name;
    return current;
}

void Restore(const QString& database, QWidget* parent)
{
    // The conversion that recorded them may still be running, in another window or program:
    // then its lock is held and the triggers must stay off.
    std::unique_ptr<FileLock> lock = FileLock::tryLock(ConversionLockFile(database));
    if (!lock)
        return;
    // The record as it stands now counts, not as it was read at start: meanwhile (while the user
    // read the box about another database) its conversion may have ended and taken the record
    // away, or gone on to switch more triggers off before it was killed.
    const TriggerRecord record = CurrentRecord(database);
    if (record.names.isEmpty())
        return;
    const QString what = QStringLiteral("Převod dat do databáze %1 nebyl dokončen a ponechal v ní vypnuté triggery (%2). ")
                             .arg(QDir::toNativeSeparators(record.database), record.names.join(QStringLiteral(", ")));
    try {
        SwitchOn(record);
    } catch (const Exception& e) {
        lock.reset();
        const QString text = what + QStringLiteral("Znovu je zapnout se nepodařilo:\r%1\r\r"
                                                   "Zapnete je v databázi sami?\r"
                                                   "(Ano: program už je zapínat nebude. Ne: zkusí to znovu při příštím spuštění.)")
                                        .arg(e.message());
        if (MessageService::show({QMessageBox::Critical, {}, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No}, parent)
            != QMessageBox::Yes)
            return;
        // A conversion of that database started meanwhile owns the record now.
        lock = FileLock::tryLock(ConversionLockFile(record.database));
        if (lock)
            ForgetInactiveTriggers(record.database);
        return;
    }
    ForgetInactiveTriggers(record.database);
    lock.reset();
    MessageService::warning(what + QStringLiteral("Triggery byly znovu zapnuty."), parent);
}

} // namespace

QString ResolvedDatabaseName(const QString& name)
{
    // The client library's reading: a protocol prefix, or a colon after the first character,
    // names a server.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (name.isEmpty() || colon > 0)
        return name;
    const QFileInfo file(name);
    if (file.isRelative() && !file.exists())
        return name;
    return QDir::cleanPath(file.absoluteFilePath());
}

TConversionLock::TConversionLock(const QString& database)
    : database_(database), lock_(FileLock::tryLock(ConversionLockFile(database)))
{
    if (!lock_)
        throw Exception(QStringLiteral("Do databáze %1 právě probíhá převod dat spuštěný v jiném okně programu. "
                                       "Nový převod lze spustit, až tento skončí.")
                            .arg(QDir::toNativeSeparators(database)));
}

TConversionLock::~TConversionLock() = default;

void RecordInactiveTriggers(const QString& database, const QStringList& names)
{
    const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
    store->writeString(kSection, database, names.join(QLatin1Char(';')));
    store->updateFile();
}

void AddInactiveTriggers(const QString& database, const QStringList& names)
{
    const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
    QStringList recorded = SplitNames(store->readString(kSection, database, QString()));
    for (const QString& name : names)
        if (!recorded.contains(name))
            recorded << name;
    store->writeString(kSection, database, recorded.join(QLatin1Char(';')));
    store->updateFile();
}

void ForgetInactiveTriggers(const QString& database)
{
    const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
    Forget(*store, database);
}

void ForgetInactiveTriggers(const QString& database, const QStringList& names)
{
    const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
    if (!store->valueExists(kSection, database))
        return;
    QStringList recorded = SplitNames(store->readString(kSection, database, QString()));
    for (const QString& name : names)
        recorded.removeAll(name);
    if (recorded.isEmpty()) {
        Forget(*store, database);
        return;
    }
    store->writeString(kSection, database, recorded.join(QLatin1Char(';')));
    store->updateFile();
}

void RestoreRecordedTriggers(QWidget* parent)
{
    QList<TriggerRecord> records;
    {
        const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
        records = ReadRecords(*store);
        // A record with nothing to switch on is no record.
        for (const TriggerRecord& record : std::as_const(records))
            if (record.database.isEmpty() || record.names.isEmpty())
                Forget(*store, record.database);
    }
    for (const TriggerRecord& record : std::as_const(records)) {
        if (record.database.isEmpty() || record.names.isEmpty())
            continue;
        // One database's trouble (its lock file cannot be opened, say after a run as another
        // user) is told and leaves its record; the others are acted on all the same.
        try {
            Restore(record.database, parent);
        } catch (const Exception& e) {
            MessageService::error(QStringLiteral("Nelze zjistit, zda převod dat do databáze %1 ještě běží. Triggery, které v ní "
                                                 "ponechal vypnuté (%2), zůstávají vypnuté a program to zkusí znovu při "
                                                 "příštím spuštění:\r%3")
                                      .arg(QDir::toNativeSeparators(record.database), record.names.join(QStringLiteral(", ")),
                                           e.message()),
                                  parent);
        }
    }
}
