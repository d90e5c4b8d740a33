// Record templates of the command manager: the active template of a table, read from the
// form's template store, and the insertion of a record from template lines.
//
// The store is the settings key <Config's IniFileName>\<the dataset owner's name>\Templates\;
// its section is the table's alias; "@@ActiveTemplate" names the active template and each
// template is a value holding its lines, each ended by CR LF.

#include "controls/QEL_DB_ManagerPlus_Manager.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/SettingsStore.h"

namespace {

QString templateKey(const QString& IniFileName, DataSet* D)
{
    return IniFileName + u'\\' + DataSetOwnerName(D) + QStringLiteral("\\Templates\\");
}

} // namespace

void TQELDBManagerPlus::LoadActiveTemplate()
{
    DataSet* d = GetDataSet();
    if (!FDataLink.active() || !FConfig)
        return;
    FTemplateLines.clear();
    std::unique_ptr<SettingsStore> store = SettingsStore::openKey(templateKey(FConfig->GetIniFileName(), d));
    const QString section = DataSetAliasName(d);
    FActiveTemplate = store->readString(section, QStringLiteral("@@ActiveTemplate"), QString());
    if (FActiveTemplate.isEmpty())
        return;
    const QString text = store->readString(section, FActiveTemplate, QString());
    FTemplateLines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void TQELDBManagerPlus::InsertFromTemplate(const QStringList& Lines)
{
    DataSet* d = GetDataSet();
    if (Lines.isEmpty())
        return;
    PostAndInsert();
    for (const QString& line : Lines) {
        const int eq = line.indexOf(u'=');
        if (line.startsWith(u'@') || eq < 0)
            continue;
        // The value is all after the first "=", so that one holding "=" comes back whole.
        const QString label = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (value.isEmpty())
            continue;
        for (int i = 0; i < d->fieldCount(); ++i)
            if (d->field(i)->displayLabel() == label) {
                d->field(i)->setAsString(value);
                break;
            }
    }
}
