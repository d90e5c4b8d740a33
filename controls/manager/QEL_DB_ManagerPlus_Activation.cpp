// The command manager and its owner form: the form's activation synchronises the locate
// dialog (unless a command button activated it) and brings the joined commands' controls to
// the current states; the locate command, and the refresh timer that runs while the form is
// active.

#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/lookup/QEL_RichText.h"
#include "foundation/QEL_DB_Utilities.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// The field of a data control bound to one field of Source: a memo, a lookup edit or a rich
// text view; false when Control is none of them or shows another data source.
template <typename... Controls>
bool boundField(QWidget* Control, DataSource* Source, QString& FieldName)
{
    return ([&] {
        auto* c = qobject_cast<Controls*>(Control);
        if (!c || c->GetDataSource() != Source)
            return false;
        FieldName = c->GetDataField();
        return true;
    }() || ...);
}

} // namespace

bool TQELDBManagerPlus::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FHookedForm && Event->type() == QEvent::WindowActivate) {
        if (!FActivatedByCommandButton && FLocateDialog)
            SyncLocate(false);
        FActivatedByCommandButton = false;
        // The batches decided while the form was inactive were held back.
        if (FCommands && !FLoading && !FDestroying)
            FCommands->TakeManagerStates();
    }
    return QObject::eventFilter(Watched, Event);
}

void TQELDBManagerPlus::SyncLocate(bool Show)
{
    if (!FLocateDialog)
        return;
    FLocateDialog->SetDataSource(GetDataSource());
    QWidget* form = GetOwnerForm();
    QWidget* control = form ? form->focusWidget() : nullptr;
    bool dataControl = false;
    if (FLocateDialog->GetDataSource()) {
        if (auto* grid = qobject_cast<TQELDBGrid*>(control); grid && grid->GetDataSource() == GetDataSource()) {
            dataControl = true;
            Field* f = nullptr;
            try {
                f = grid->SelectedField();
            } catch (const std::exception&) {
                f = nullptr;
            }
            if (f)
                FLocateDialog->SetActiveField(f->fieldName());
        } else if (QString field;
                   boundField<TQELDBMemo, TQELDBLookupEdit, TQELRichTextView>(control, GetDataSource(), field)) {
            dataControl = true;
            FLocateDialog->SetActiveField(field);
        }
    }
    if (!Show)
        return;
    if (dataControl)
        FLocateDialog->Execute();
    else
        MessageService::information(QStringLiteral("Žádný datový objekt není aktivní."), form);
}

void TQELDBManagerPlus::SetUseRefreshTimer(bool Value)
{
    if (Value == GetUseRefreshTimer())
        return;
    if (Value) {
        FRefreshTimer = new QTimer(this);
        FRefreshTimer->setInterval(FRefreshTimerInterval);
        connect(FRefreshTimer, &QTimer::timeout, this, &TQELDBManagerPlus::RefreshTimerTick);
        FRefreshTimer->start();
    } else {
        delete FRefreshTimer;
        FRefreshTimer = nullptr;
    }
}

void TQELDBManagerPlus::SetRefreshTimerInterval(int Value)
{
    FRefreshTimerInterval = Value;
    if (FRefreshTimer)
        FRefreshTimer->setInterval(Value);
}

void TQELDBManagerPlus::RefreshTimerTick()
{
    QWidget* form = GetOwnerForm();
    if (!form || !form->isActiveWindow() || !FDataLink.active())
        return;
    DataSet* d = GetDataSet();
    bool internalRefresh = false;
    if (OnTimerRefresh)
        OnTimerRefresh(this, d, RefreshDataSetList, internalRefresh);
    const DataSetState s = d->state();
    if (!internalRefresh || s == dsEdit || s == dsInsert || s == dsSetKey)
        return;
    if (!RefreshDataSetList.isEmpty()
        && !RefreshDataSetList.contains(GetDataSetTableName(d), Qt::CaseInsensitive))
        return;
    try {
        Refresh();
    } catch (const std::exception&) {
        // The next tick tries again; a refresh the user asks for reports its error.
    }
}

void TQELDBManagerPlus::Refresh()
{
    GetDataSet()->refresh();
    if (FCountRecords)
        TakeCountAnew();
}

void TQELDBManagerPlus::SetShowDeletedRecords(bool Value)
{
    if (Value == FShowDeletedRecords)
        return;
    if (Value && !FCachedUpdates) {
        MessageService::information(QStringLiteral("CachedUpdates not enabled"), GetOwnerForm());
        return;
    }
    FShowDeletedRecords = Value;
    if (FLoading)
        return;
    BeginUpdate();
    if (FCurrent[ciShowDeletedRecords] & csEnabled)
        SetCommandState(ciShowDeletedRecords, FShowDeletedRecords ? (csEnabled | csChecked) : csEnabled);
    EndUpdate();
    SyncDeletedRecords();
    // The deleted records counted come into sight or go out of it.
    FRecordCount += Value ? FDeletedCount : -FDeletedCount;
    if (FCountRecords)
        ShowCount();
}
