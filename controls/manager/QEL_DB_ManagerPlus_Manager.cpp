// The dataset command manager: properties, joining, and the default action of each command.

#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"

#include "controls/dialogs/QEL_DB_Dialogs.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_System.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

bool inEditStates(const DataSet* D)
{
    const DataSetState s = D->state();
    return s == dsEdit || s == dsInsert || s == dsSetKey;
}

// Disables the dataset's controls for its lifetime.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSet* D) : d_(D) { d_->disableControls(); }
    ~ControlsDisabled() { d_->enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    DataSet* d_;
};

} // namespace

TQELDBManagerPlus::TQELDBManagerPlus(QObject* Owner) : QObject(Owner) {}

TQELDBManagerPlus::~TQELDBManagerPlus()
{
    FDestroying = true;
    if (FHookedForm)
        FHookedForm->removeEventFilter(this);
    if (FStatusBar)
        FStatusBar->OnDrawPanel = nullptr;
    if (FCommands && FCommands->GetManager() == this)
        FCommands->SetManager(nullptr);
    FDataLink.setDataSource(nullptr);
}

QWidget* TQELDBManagerPlus::GetOwnerForm() const
{
    auto* w = qobject_cast<QWidget*>(parent());
    return w ? w->window() : nullptr;
}

void TQELDBManagerPlus::Loaded()
{
    FLoading = false;
    if (QWidget* form = GetOwnerForm(); form && form != FHookedForm) {
        FHookedForm = form;
        form->installEventFilter(this);
    }
    BeginUpdate(false);
    RuleShowBrowser();
    RuleShowDetailVisible();
    EndUpdate();
    if (FDataLink.active()) {
        ReadSettings();
        UpdateAllStates();
    }
}

void TQELDBManagerPlus::SetAvailableCommands(TCommandsIndex Value)
{
    FAvailableCommands = Value;
    if (FLoading)
        return;
    try {
        UpdateAllStates();
    } catch (const std::exception&) {
        // A dataset that cannot answer leaves the states as they were.
        FUpdateCount = 0;
    }
}

void TQELDBManagerPlus::SetCommands(TQELDBCommands* Value)
{
    if (FCommands == Value)
        return;
    if (FCommands && FCommands->GetManager() == this)
        FCommands->SetManager(nullptr);
    FCommands = Value;
    if (FCommands)
        FCommands->SetManager(this);
    if (!FLoading) {
        UpdateAllStates();
        if (FCommands)
            FCommands->TakeManagerStates();
    }
}

void TQELDBManagerPlus::SetCachedUpdates(bool Value)
{
    if (FCachedUpdates == Value)
        return;
    FShowDeletedRecords = FShowDeletedRecords && Value;
    if (!FLoading) {
        BeginUpdate();
        FCachedUpdates = Value;
        RuleCachedVisibility();
        EndUpdate();
    }
    FCachedUpdates = Value;
}

void TQELDBManagerPlus::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (!FLoading)
        ActiveChanged();
}

void TQELDBManagerPlus::SetLocateDialog(TQELDBLocateDialog* Value)
{
    FLocateDialog = Value;
    if (FLocateDialog)
        FLocateDialog->SetDataSource(GetDataSource());
}

void TQELDBManagerPlus::SetSetMove(int Value)
{
    if (Value < 1 || Value > 100)
        throw Exception(QStringLiteral("SetMove must be between 1 and 100"));
    FSetMove = Value;
}

void TQELDBManagerPlus::SetOwnerStatus(TOwnerStatus Value)
{
    FOwnerStatus = Value;
    if (FLoading)
        return;
    BeginUpdate();
    RuleShowBrowser();
    RuleShowDetailVisible();
    EndUpdate();
}

void TQELDBManagerPlus::SetSortDialog(TQELDBSortDialog* Value) { FSortDialog = Value; }

void TQELDBManagerPlus::SetFilterDialog(TQELDBFilterDialog* Value) { FFilterDialog = Value; }

void TQELDBManagerPlus::SetDataSource(DataSource* Value)
{
    if (Value == GetDataSource())
        return;
    if (OnChangingDataSource)
        OnChangingDataSource(this, GetDataSource(), Value, FAllowChange);
    if (!FAllowChange)
        return;
    if (FLoading) {
        FDataLink.setDataSource(Value);
        return;
    }
    // A store that cannot be written or read does not keep the data source from changing; its
    // error is reported once the states follow the new dataset (an update left open would
    // keep every later state from the buttons).
    std::exception_ptr storeError;
    try {
        SaveSettings();
    } catch (...) {
        storeError = std::current_exception();
    }
    PostForDetail(Value);
    BeginUpdate();
    {
        // The link's report of the change waits: the manager tells it once, below, when it
        // has read the new dataset's settings.
        const QScopedValueRollback<bool> quiet(FChangingDataSource, true);
        FDataLink.setDataSource(Value);
    }
    // The dataset's cached updates are the manager's (taken before the settings are read, so
    // that a stored choice to show deleted records can hold).
    if (DataSet* d = GetDataSet())
        SetCachedUpdates(d->cachedUpdates());
    try {
        ReadSettings();
    } catch (...) {
        if (!storeError)
            storeError = std::current_exception();
    }
    SyncLocate(false);
    if (GetDataSet()) {
        SyncDeletedRecords();
        RuleCachedVisibility();
    }
    RuleDuplicate();
    RuleOrderFields();
    RuleInsertFromTemplate();
    RuleShowBrowser();
    RuleShowDetailVisible();
    RuleTemplates();
    RulePrint();
    // Whether the new dataset is open or not, told once with the settings read above.
    ActiveChanged(false);
    EndUpdate();
    if (storeError)
        std::rethrow_exception(storeError);
}

void TQELDBManagerPlus::PostForDetail(DataSource* NewSource)
{
    DataSet* old = GetDataSet();
    if (!FDataLink.active() || !NewSource || !inEditStates(old))
        return;
    auto* detail = dynamic_cast<Table*>(NewSource->dataSet());
    if (!detail || detail->masterSource() != GetDataSource())
        return;
    // The record takes its controls' pending values and is posted when it then holds a change
    // (one without stays as it is). A failed post passes on, and the manager stays with it.
    if (old->state() != dsSetKey)
        old->updateRecord();
    if (old->modified())
        old->post();
}

void TQELDBManagerPlus::ExecuteCommand(TCommandIndex CommandIndex, bool RightButton)
{
    if (!FDataLink.active())
        return;
    bool defaultProcess = true;
    if (OnCommand)
        OnCommand(this, CommandIndex, RightButton, defaultProcess);
    if (defaultProcess) {
        FSendPending = true;
        try {
            DefaultAction(CommandIndex, RightButton);
        } catch (...) {
            // The states follow the dataset as it now is, and the caller reports the error. What
            // the dataset's notifications decided before the failure is sent with them (a record
            // inserted before a value failed shows its post and cancel).
            FDataChangePending = false;
            FEditingChangePending = false;
            FUpdateCount = 0;
            FSendPending = true;
            BeginUpdate(false);
            if (FDataLink.active()) {
                if (CommandIndex == ciInsertFromTemplate)
                    RuleInsertFromTemplate();
                else if (CommandIndex == ciDuplicate)
                    RuleDuplicate();
                else if (CommandIndex == ciInsert || CommandIndex == ciEdit)
                    RuleEditing();
            }
            EndUpdate();
            throw;
        }
    }
    if (AfterCommand)
        AfterCommand(this, CommandIndex);
}

bool TQELDBManagerPlus::Confirm(const QString& Text) { return MessageService::confirm(Text, GetOwnerForm()); }

void TQELDBManagerPlus::MoveSet(int Direction)
{
    QWidget* form = GetOwnerForm();
    // The form's focused control, also while another window is active.
    QWidget* focused = form ? form->focusWidget() : nullptr;
    auto* grid = qobject_cast<TQELDBGrid*>(focused);
    if (grid && grid->window() == form && grid->GetDataSource() == GetDataSource()) {
        QKeyEvent key(QEvent::KeyPress, Direction < 0 ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &key);
        return;
    }
    GetDataSet()->moveBy(Direction * FSetMove);
}

void TQELDBManagerPlus::DoSort()
{
    DataSet* d = GetDataSet();
    ControlsDisabled guard(d);
    if (!d->cachedUpdates()) {
        Sort();
        ReopenDetailTable(d);
        return;
    }
    if (d->updatesPending())
        throw Exception(QStringLiteral("Při této funkci nesmí tabulka obsahovat změněné záznamy.") + QChar(u'\r')
                        + QStringLiteral("Uložte je, a příkaz opakujte"));
    // The sort runs without cached updates; they are on again afterwards, also after an error.
    // The library's datasets keep their filter in their parameters, so it needs no new turn.
    try {
        d->setCachedUpdates(false);
    } catch (const std::exception&) {
    }
    struct CachedAgain {
        DataSet* D;
        ~CachedAgain()
        {
            try {
                D->setCachedUpdates(true);
            } catch (const std::exception& e) {
                HandleApplicationException(e);
            }
        }
    } again{d};
    Sort();
}

void TQELDBManagerPlus::ReopenDetailTable(DataSet* D)
{
    // A detail table reads its rows afresh in the new order: closed and opened again, a
    // library table through the counted open with the opens it had outstanding.
    auto* table = dynamic_cast<Table*>(D);
    if (!table || !table->masterSource() || table->masterFields().isEmpty())
        return;
    const int count = GetOpenCount(D);
    CountedOpenClose(D, false, count);
    CountedOpenClose(D, true, count);
}

void TQELDBManagerPlus::Sort()
{
    DataSet* d = GetDataSet();
    if (OnSort) {
        OnSort(this);
        return;
    }
    if (!FSortDialog)
        return;
    auto* table = dynamic_cast<TQELTable*>(d);
    auto* query = dynamic_cast<TQELQuery*>(d);
    QStringList list;
    if (table)
        list = table->GetSort()->GetUserList();
    else if (query)
        list = query->GetSort()->GetUserList();
    if (!FSortDialog->Execute(d, list))
        return;
    if (BeforeDefaultSort)
        BeforeDefaultSort(d, list);
    if (table) {
        table->GetSort()->SetUserList(list);
    } else if (query) {
        // The new order reopens the query plainly; the controls that share it had it open as
        // many times as before, so it is opened again through the counted open that often.
        const int count = query->active() ? GetOpenCount(query) : 0;
        query->GetSort()->SetUserList(list);
        if (count > 0) {
            query->close();
            CountedOpenClose(query, true, count);
        }
    }
    if (AfterDefaultSort)
        AfterDefaultSort(d);
}

void TQELDBManagerPlus::DoFilter()
{
    if (OnFilter)
        OnFilter(this);
    else if (FFilterDialog)
        FFilterDialog->Execute(GetDataSet(), FConfig ? FConfig->GetIniFileName() : QString());
    // The filter's mark reaches the buttons whether or not the form is active.
    FSendPending = true;
    BeginUpdate();
    RuleFilter();
    EndUpdate();
}

void TQELDBManagerPlus::CallProcessUpdates()
{
    auto* object = dynamic_cast<QObject*>(GetDataSet());
    if (!object)
        return;
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfMethod("ProcessUpdates(int)");
    if (index >= 0)
        meta->method(index).invoke(object, Qt::DirectConnection, Q_ARG(int, 0));
}

void TQELDBManagerPlus::ApplyUpdates()
{
    DataSet* d = GetDataSet();
    if (!d->cachedUpdates())
        return;
    d->applyUpdates();
    d->commitUpdates();
    if (FCountRecords && FShowDeletedRecords)
        TakeCountAnew();
    CallProcessUpdates();
}

void TQELDBManagerPlus::CancelUpdates()
{
    DataSet* d = GetDataSet();
    if (!d->cachedUpdates() || !d->updatesPending())
        return;
    if (ConfirmCancelUpdates && !Confirm(QStringLiteral("Stornovat změny?")))
        return;
    d->cancelUpdates();
    if (FCountRecords)
        TakeCountAnew();
    CallProcessUpdates();
}

void TQELDBManagerPlus::DeleteRecord()
{
    DataSet* d = GetDataSet();
    if (ConfirmDelete && !Confirm(QStringLiteral("Smazat záznam?") + QChar('\r') + DataSetAliasName(d)))
        return;
    const bool cached = d->cachedUpdates();
    const UpdateStatus status = d->updateStatus();
    if (!d->isEmpty())
        d->deleteRecord();
    // A deleted record that stays in sight is counted as deleted only.
    if (cached && FShowDeletedRecords && status != usInserted)
        ++FDeletedCount;
    else
        CountRecordRemoved();
}

void TQELDBManagerPlus::RevertRecord()
{
    DataSet* d = GetDataSet();
    if (!d->cachedUpdates())
        return;
    if (ConfirmRevertRecord) {
        MessageRequest question;
        question.icon = QMessageBox::Question;
        question.text = QStringLiteral("Vrátit záznam?");
        question.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        if (MessageService::show(question, GetOwnerForm()) != QMessageBox::Ok)
            return;
    }
    const UpdateStatus status = d->updateStatus();
    d->revertRecord();
    if (status == usInserted)
        CountRecordRemoved();
    else if (status == usDeleted && !FShowDeletedRecords)
        CountRecordAdded();
}

void TQELDBManagerPlus::CallOwnerShowDetail()
{
    DataSet* d = GetDataSet();
    auto* object = dynamic_cast<QObject*>(d);
    QObject* owner = object ? object->parent() : nullptr;
    if (!owner)
        return;
    const QMetaObject* meta = owner->metaObject();
    const int index = meta->indexOfMethod("ShowDetail(DataSet*)");
    if (index < 0)
        return;
    meta->method(index).invoke(owner, Qt::DirectConnection, Q_ARG(DataSet*, d));
}

void TQELDBManagerPlus::DoBookmarkGoto()
{
    DataSet* d = GetDataSet();
    if (FBookmark.isEmpty() || !FBookmarkDataSet || !d)
        return;
    if (d != FBookmarkDataSet) {
        if (ShowBookmarkMessage) {
            // A question's icon with OK alone: the user learns what happens to the bookmark.
            MessageRequest message;
            message.icon = QMessageBox::Question;
            message.text = BookmarkMessage.isEmpty()
                               ? QStringLiteral("Definovaná záložka nenáleží této tabulce a bude smazána.")
                               : BookmarkMessage;
            message.buttons = QMessageBox::Ok;
            MessageService::show(message, GetOwnerForm());
        }
        FBookmark.clear();
        FBookmarkDataSet = nullptr;
        BeginUpdate();
        RuleBookmarks();
        EndUpdate();
        return;
    }
    d->gotoBookmark(FBookmark);
}

void TQELDBManagerPlus::DefaultAction(TCommandIndex Index, bool RightButton)
{
    DataSet* d = GetDataSet();
    switch (Index) {
    case ciShowDetail: CallOwnerShowDetail(); break;
    case ciFilter: DoFilter(); break;
    case ciSort: DoSort(); break;
    case ciBookMarkSet:
        FBookmark = d->bookmark();
        FBookmarkDataSet = d;
        BeginUpdate();
        SetCommandState(ciBookMarkGoto, A(ciBookMarkGoto) && !FBookmark.isEmpty() ? csEnabled : 0);
        EndUpdate();
        break;
    case ciBookMarkGoto: DoBookmarkGoto(); break;
    case ciSetDuplicFields: SetDuplicFieldsByDialog(); break;
    case ciDuplicate: Duplicate(); break;
    case ciInsertFromTemplate:
        if (RightButton)
            ChooseTemplate();
        else
            InsertFromTemplate(FTemplateLines);
        break;
    case ciSetTemplates: EditTemplates(); break;
    case ciOrderFields:
        if (auto* core = dynamic_cast<TQELDataSetCore*>(d)) {
            core->SetOrderFields(!core->GetOrderFields());
            BeginUpdate();
            RuleOrderFields();
            EndUpdate();
        }
        break;
    case ciRefresh:
        // A failed refresh is the user's to know: it goes to the caller, not away.
        Refresh();
        break;
    case ciLocate: SyncLocate(true); break;
    case ciShowDeletedRecords: SetShowDeletedRecords(!FShowDeletedRecords); break;
    case ciFirst: d->first(); break;
    case ciPriorSet: MoveSet(-1); break;
    case ciPrior: d->prior(); break;
    case ciNext: d->next(); break;
    case ciNextSet: MoveSet(1); break;
    case ciLast: d->last(); break;
    case ciInsert: d->insert(); break;
    case ciDelete: DeleteRecord(); break;
    case ciEdit: d->edit(); break;
    case ciRevert: RevertRecord(); break;
    case ciApplyUpdates: ApplyUpdates(); break;
    case ciCancelUpdates: CancelUpdates(); break;
    case ciPost:
        // The record counts as added when the dataset asks for the controls' values (UpdateData).
        if (inEditStates(d))
            d->post();
        break;
    case ciCancel:
        if (ConfirmCancel && !Confirm(QStringLiteral("Stornovat záznam?")))
            break;
        d->cancel();
        break;
    default: break;   // the other commands act through OnCommand
    }
}
