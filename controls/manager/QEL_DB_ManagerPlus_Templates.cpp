// Record templates of the command manager: the active template of a table, read from the
// form's template store, the insertion of a record from template lines, and the templates
// dialog.
//
// The store is the settings key <Config's IniFileName>\<the dataset owner's name>\Templates\;
// its section is the table's alias; "@@ActiveTemplate" names the active template and each
// template is a value holding its text (TemplateText.h). The manager and the dialog both use
// the key's store, whichever store the Config keeps its other settings in.

#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"

#include "controls/manager/TemplateText.h"
#include "controls/manager/TemplatesDlg.h"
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
    try {
        for (const QString& line : Lines) {
            if (IsTemplateDescriptionLine(line) || !line.contains(u'='))
                continue;
            const QString label = TemplateLineLabel(line);
            const QString value = TemplateLineValue(line);
            if (value.isEmpty())
                continue;
            // Only a data field takes a value; a calculated or lookup field of that label (in a
            // template stored before) is passed over like a label the table lacks.
            for (int i = 0; i < d->fieldCount(); ++i)
                if (d->field(i)->fieldKind() == fkData && d->field(i)->displayLabel() == label) {
                    d->field(i)->setAsString(value);
                    break;
                }
        }
    } catch (...) {
        // A value the field refuses leaves no half-filled record behind.
        if (d->state() == dsInsert)
            d->cancel();
        throw;
    }
}

void TQELDBManagerPlus::RunTemplatesDialog(bool Choose)
{
    DataSet* d = GetDataSet();
    if (!FDataLink.active() || !FConfig)
        return;
    TDlgTemplates dialog(GetOwnerForm());
    // A template holds values of data fields only: calculated and lookup fields are no
    // columns a new record could take a value for.
    for (int i = 0; i < d->fieldCount(); ++i)
        if (d->field(i)->visible() && d->field(i)->fieldKind() == fkData)
            dialog.FieldList << d->field(i)->displayLabel();
    dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" - ") + DataSetAliasName(d));
    dialog.KeyPath = templateKey(FConfig->GetIniFileName(), d);
    dialog.Section = DataSetAliasName(d);
    dialog.UseRegistry = FConfig->GetUseRegistry();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog writes an activation or a deletion at once, whichever button closes it, so
    // the active template is read again every time.
    LoadActiveTemplate();
    BeginUpdate();
    RuleInsertFromTemplate();
    EndUpdate();
    if (Choose && accepted)
        InsertFromTemplate(dialog.SelectedTemplateLines());
}

void TQELDBManagerPlus::ChooseTemplate() { RunTemplatesDialog(true); }

void TQELDBManagerPlus::EditTemplates() { RunTemplatesDialog(false); }
