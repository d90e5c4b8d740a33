// The command manager's settings per form and table: deleted records shown, the order of fields and
// the fields a duplicate copies, kept in the program options store when one is installed (options
// file "Forms"), else in the store of the form's configuration manager (registry-style key or ini
// file); and the duplicate command that uses them.

#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"

#include "foundation/QEL_DB_Options.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Utilities.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/SettingsStore.h"

namespace {

TQELDataSetCore* libraryDataSet(DataSet* D) { return dynamic_cast<TQELDataSetCore*>(D); }

} // namespace

QString DataSetOwnerName(DataSet* D)
{
    auto* o = dynamic_cast<QObject*>(D);
    return o && o->parent() ? o->parent()->objectName() : QString();
}

void TQELDBManagerPlus::PostEdited()
{
    DataSet* d = GetDataSet();
    const DataSetState s = d->state();
    if (s == dsEdit || s == dsInsert || s == dsSetKey)
        d->post();
}

void TQELDBManagerPlus::PostAndInsert()
{
    PostEdited();
    GetDataSet()->insert();
}

void TQELDBManagerPlus::SetConfig(TQELFormManager* Value)
{
    FConfig = Value;
    if (FLoading)
        return;
    ReadSettings();
    if (FDataLink.active()) {
        BeginUpdate();
        RuleDuplicate();
        RuleInsertFromTemplate();
        EndUpdate();
    }
}

std::unique_ptr<IniStore> TQELDBManagerPlus::OpenSettings() const
{
    // With the program options store installed the settings follow the user: its options
    // file "Forms" of the default group, and the Config keeps no registry store of its own.
    if (TOptionStore* options = GetOptionStore()) {
        FConfig->SetUseRegistry(false);
        return CreateOptionIniFile(options, QString(), QStringLiteral("Forms"));
    }
    if (FConfig->GetUseRegistry())
        return SettingsStore::openKey(FConfig->GetIniFileName());
    return SettingsStore::openIniFile(FConfig->GetIniFileName());
}

QString TQELDBManagerPlus::SettingsSection(const char* Kind) const
{
    return FConfig->GetIniSection() + u'\\' + FConfig->objectName() + u'\\' + QString::fromLatin1(Kind);
}

void TQELDBManagerPlus::ReadSettings()
{
    DataSet* d = GetDataSet();
    if (!FDataLink.active() || !FConfig)
        return;
    std::unique_ptr<IniStore> store = OpenSettings();
    // Deleted records can be shown only with cached updates; without them the stored choice
    // waits (and no message says so each time the table opens).
    if (FCachedUpdates)
        SetShowDeletedRecords(store->readBool(SettingsSection("ShowDeletedRecords"), GetDataSetTableName(d), false));
    if (TQELDataSetCore* core = libraryDataSet(d)) {
        const bool order = store->readBool(SettingsSection("OrderFields"), GetDataSetTableName(d), false);
        if (core->GetOrderFields() != order)
            core->SetOrderFields(order);
    }
    const QString fields =
        store->readString(DataSetOwnerName(d) + QStringLiteral("\\DuplicFields"), DataSetAliasName(d), QString());
    DuplicFields = fields.isEmpty() ? QStringList() : fields.split(u'|');
    LoadActiveTemplate();
}

void TQELDBManagerPlus::SaveSettings()
{
    DataSet* d = GetDataSet();
    if (!FDataLink.active() || !FConfig)
        return;
    std::unique_ptr<IniStore> store = OpenSettings();
    store->writeBool(SettingsSection("ShowDeletedRecords"), GetDataSetTableName(d), FShowDeletedRecords);
    if (TQELDataSetCore* core = libraryDataSet(d))
        store->writeBool(SettingsSection("OrderFields"), GetDataSetTableName(d), core->GetOrderFields());
}

void TQELDBManagerPlus::SaveDuplicFields()
{
    DataSet* d = GetDataSet();
    if (!FDataLink.active() || !FConfig)
        return;
    OpenSettings()->writeString(DataSetOwnerName(d) + QStringLiteral("\\DuplicFields"), DataSetAliasName(d),
                                DuplicFields.join(u'|'));
}

void TQELDBManagerPlus::SetDuplicFieldsByDialog()
{
    DataSet* d = GetDataSet();
    TQELDBDuplicFiedsDialog dialog;
    dialog.Caption += QStringLiteral(" - ") + DataSetAliasName(d);
    QStringList list = DuplicFields;
    if (!dialog.Execute(d, list))
        return;
    DuplicFields = list;
    SaveDuplicFields();
    BeginUpdate();
    RuleDuplicate();
    EndUpdate();
}

void TQELDBManagerPlus::Duplicate()
{
    DataSet* d = GetDataSet();
    if (DuplicFields.isEmpty())
        return;
    // The record being edited is saved first (with what its controls still hold), and the
    // values are read from what was saved.
    PostEdited();
    std::vector<std::pair<Field*, QString>> values;
    // A field whose Tag is 1 is never copied.
    for (const QString& name : std::as_const(DuplicFields))
        for (int i = 0; i < d->fieldCount(); ++i)
            if (d->field(i)->fieldName() == name && d->field(i)->tag() != 1)
                values.emplace_back(d->field(i), d->field(i)->asString());
    d->insert();
    for (const auto& [field, text] : values)
        if (!text.isEmpty())
            field->setAsString(text);
}
