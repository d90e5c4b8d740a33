#include "import/KV_InactiveTriggers.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"

#include <QDir>

namespace {

const QString kKey = QStringLiteral("Software\\Dromal\\Kelvor");
const QString kSection = QStringLiteral("InactiveTriggers");
const QString kDatabase = QStringLiteral("Database");
const QString kTriggers = QStringLiteral("Triggers");

} // namespace

void RecordInactiveTriggers(const QString& database, const QStringList& names)
{
    const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
    store->eraseSection(kSection);
    store->writeString(kSection, kDatabase, database);
    store->writeString(kSection, kTriggers, names.join(QLatin1Char(';')));
    store->updateFile();
}

void ForgetInactiveTriggers()
{
    const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
    if (store->sectionExists(kSection)) {
        store->eraseSection(kSection);
        store->updateFile();
    }
}

void RestoreRecordedTriggers(QWidget* parent)
{
    const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(kKey);
    if (!store->sectionExists(kSection))
        return;
    const QString database = store->readString(kSection, kDatabase, QString());
    const QStringList names = store->readString(kSection, kTriggers, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString shown = QDir::toNativeSeparators(database);
    if (database.isEmpty() || names.isEmpty()) {
        ForgetInactiveTriggers();
        return;
    }
    try {
        Database db(QStringLiteral("KV$Triggers"));
        db.setDriverName(QStringLiteral("INTRBASE"));
        db.params() << QStringLiteral("SERVER NAME=") + database << QStringLiteral("USER NAME=SYSDBA")
                    << QStringLiteral("SQLDIALECT=3");
        for (const QString& name : names)
            db.execute(QStringLiteral("alter trigger ") + db.connection().quoteColumnName(name) + QStringLiteral(" active"));
        db.close();
    } catch (const Exception& e) {
        MessageService::error(QStringLiteral("Převod dat do databáze %1 nebyl dokončen a ponechal v ní vypnuté triggery (%2). "
                                             "Znovu je zapnout se nepodařilo:\r%3")
                                  .arg(shown, names.join(QStringLiteral(", ")), e.message()),
                              parent);
        return;
    }
    ForgetInactiveTriggers();
    MessageService::warning(QStringLiteral("Převod dat do databáze %1 nebyl dokončen a ponechal v ní vypnuté triggery (%2). "
                                           "Triggery byly znovu zapnuty.")
                                .arg(shown, names.join(QStringLiteral(", "))),
                            parent);
}
