// The lookup window's work on its rows: favourites, the data buttons (delete here; insert,
// edit and duplicate by the component's handler or by message 46636 to the owner of the
// lookup parameters) and a scanned code (message 46659).

#include "controls/lookup/QELDBLookupDialog.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/lookup/QEL_EAN.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Utilities.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ErrorBox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <algorithm>

namespace {

const QString SFavouriteLine = QStringLiteral("(OBLIBENE='A')");

} // namespace

void TQELLookupDialog32::SB_FavouriteClick()
{
    DataSet* ds = LookupDataSet();
    if (!ds || !ds->findField(QStringLiteral("OBLIBENE")))
        return;
    ApplyFavouriteFilter(SB_Favourite->GetDown());
}

void TQELLookupDialog32::ApplyFavouriteFilter(bool Add)
{
    DataSet* ds = LookupDataSet();
    auto* core = dynamic_cast<TQELDataSetCore*>(ds);
    if (!core)
        return;
    QStringList& params = core->GetFilter()->Params();
    if (Add) {
        params << SFavouriteLine;
    } else {
        const auto line = std::find_if(params.begin(), params.end(),
                                       [](const QString& l) { return l.contains(SFavouriteLine); });
        if (line == params.end())
            return;
        params.erase(line);
    }
    core->GetFilter()->Changed = true;
    ds->disableControls();
    const auto enable = qScopeGuard([ds] { ds->enableControls(); });
    if (auto* query = dynamic_cast<TQELQuery*>(ds)) {
        const bool wasOpen = query->active();
        const int count = query->OpenCount();
        query->ApplyParams();
        if (wasOpen)
            CountedOpenClose(query, true, count);
    } else {
        core->ApplyParams();
    }
}

void TQELLookupDialog32::SB_DataActionClick(QObject* Sender)
{
    DataSet* ds = LookupDataSet();
    if (!ds)
        return;
    if (Sender == SB_Delete) {
        ds->deleteRecord();
        return;
    }
    const bool insert = Sender == SB_Insert || Sender == SB_Duplic;
    TQELLookupParams* params = LookupEdit ? LookupEdit->GetLookupParams() : nullptr;
    const QString lookupTable = params ? params->LookupTable : QString();
    const QString keyField = LookupEdit ? LookupEdit->KeyFieldName() : QString();
    if (OnEditButtonClick) {
        OnEditButtonClick(this, ds, lookupTable, keyField, EdLookup->text(), insert);
        return;
    }
    TEditLookupParams record;
    record.Clear();
    record.Insert = insert;
    if (Sender == SB_Duplic && !ds->isEmpty()) {
        QStringList names, values;
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (Field* f = ds->field(i); f->visible()) {
                names << f->fieldName();
                values << f->asString();
            }
        record.FieldNames = names.join(u'|');
        record.FieldValues = values.join(u'|');
    } else if (ds->isEmpty()) {
        record.FieldNames = keyField;
        record.FieldValues = EdLookup->text();
    }
    Field* selected = GrdLookup->SelectedField();
    record.FieldName = selected ? selected->fieldName() : keyField;
    record.DataField = LookupEdit ? LookupEdit->GetDataField() : QString();
    record.LookupDataSet = ds;
    record.DataSet = LookupEdit && LookupEdit->GetDataSource() ? LookupEdit->GetDataSource()->dataSet() : nullptr;
    bool handled = false;
    if (QObject* owner = params ? params->parent() : nullptr) {
        // A form that handles the request accepts the event.
        TEditLookupRequestEvent request(&lookupTable, &record);
        request.setAccepted(false);
        QCoreApplication::sendEvent(owner, &request);
        handled = request.isAccepted();
    }
    ds->refresh();
    if (handled && !record.FieldName.isEmpty())
        EdLookup->setText(record.FieldName);
}

void TQELLookupDialog32::CMBarcode(const QString& Code)
{
    DataSet* ds = LookupDataSet();
    if (!ds || !ds->findField(QStringLiteral("CAROVY_KOD")))
        return;
    GrdLookup->SetSelectedField(QStringLiteral("CAROVY_KOD"));
    // A damaged in-store code stops here with the conversion error.
    TestInStoreEAN(Code);
    EdLookup->setText(Code);
}

bool TQELLookupDialog32::event(QEvent* Event)
{
    if (Event->type() == QEvent::Type(TBarcodeEvent::Number)) {
        RunGuarded([&] { CMBarcode(static_cast<TBarcodeEvent*>(Event)->Code()); }, this);
        return true;
    }
    return QDialog::event(Event);
}
