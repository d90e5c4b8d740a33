// The state engine of the dataset command manager: the rules that decide each command's
// state, the update nesting and batches, and the data-link notifications that feed them.

#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"

#include "foundation/QEL_Const.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/db/DataSet.h"

#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

namespace {

constexpr std::uint8_t Off = 0;
constexpr std::uint8_t Hidden = csHidden;
constexpr std::uint8_t On = csEnabled;
constexpr std::uint8_t OnDown = csEnabled | csDown;
constexpr std::uint8_t OnChecked = csEnabled | csChecked;

bool inEditStates(const DataSet* D)
{
    const DataSetState s = D->state();
    return s == dsEdit || s == dsInsert || s == dsSetKey;
}

// The user filter list of the library's datasets; the filter text of any other.
bool filterInForce(DataSet* D)
{
    if (auto* t = dynamic_cast<TQELTable*>(D))
        return !t->GetFilter()->GetUserList().isEmpty();
    if (auto* q = dynamic_cast<TQELQuery*>(D))
        return !q->GetFilter()->GetUserList().isEmpty();
    return !D->filterText().isEmpty();
}

} // namespace

QString DataSetAliasName(DataSet* D)
{
    if (auto* c = dynamic_cast<TQELDataSetCore*>(D))
        return c->GetAliasName();
    if (auto* o = dynamic_cast<QObject*>(D))
        return o->objectName();
    return QString();
}

void TQELNavDataLink::activeChanged()
{
    FWasActive = active();
    FManager->ActiveChanged();
}

void TQELNavDataLink::dataSetChanged()
{
    if (active() != FWasActive)
        activeChanged();
    else
        FManager->DataSetChanged();
}
void TQELNavDataLink::recordChanged(Field* Field) { FManager->RecordChanged(Field); }
void TQELNavDataLink::editingChanged() { FManager->EditingChanged(); }
void TQELNavDataLink::updateData() { FManager->UpdateData(); }

void TQELDBManagerPlus::SetCommandState(TCommandIndex Index, std::uint8_t State)
{
    const bool keepsHidden = Index != ciShowBrowser && Index != ciShowDetail && Index != ciFirstLevel
                             && Index != ciPrevLevel && Index != ciNextLevel;
    if (keepsHidden && (FCurrent[Index] & csHidden))
        return;
    FCurrent[Index] = State;
    FPending[Index] = State;
}

void TQELDBManagerPlus::BeginUpdate(bool Reset)
{
    if (++FUpdateCount == 1 && Reset)
        FPending.fill(csUnchanged);
}

void TQELDBManagerPlus::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount != 0 || FLoading || FDestroying)
        return;
    if (!FCommands && !OnUpdateCommandsState)
        return;
    if (!FSendPending && !OwnerFormActive())
        return;
    FSendPending = false;
    const TCommandsState states = FPending;
    if (FCommands)
        FCommands->UpdateCommandsState(states);
    else
        OnUpdateCommandsState(this, states);
}

bool TQELDBManagerPlus::OwnerFormActive() const
{
    QWidget* form = GetOwnerForm();
    return form && form->isActiveWindow();
}

bool TQELDBManagerPlus::E() const { return FEnabled && FDataLink.active(); }

bool TQELDBManagerPlus::CanModify() const { return FDataLink.active() && FDataLink.dataSet()->canModify(); }

bool TQELDBManagerPlus::CU() const { return FDataLink.active() && FDataLink.dataSet()->cachedUpdates(); }

UpdateStatus TQELDBManagerPlus::US() const { return FDataLink.dataSet()->updateStatus(); }

bool TQELDBManagerPlus::Editing() const
{
    const DataSet* d = FDataLink.dataSet();
    return FDataLink.active() && (d->state() == dsEdit || d->state() == dsInsert);
}

void TQELDBManagerPlus::RuleShowBrowser()
{
    SetCommandState(ciShowBrowser, FOwnerStatus == osDetail && A(ciShowBrowser) ? On : Hidden);
}

void TQELDBManagerPlus::RuleShowDetailVisible()
{
    SetCommandState(ciShowDetail, FOwnerStatus == osBrowser && A(ciShowDetail) ? On : Hidden);
}

void TQELDBManagerPlus::RuleShowDetailAvailable()
{
    SetCommandState(ciShowDetail, E() && A(ciShowDetail) ? On : Off);
}

void TQELDBManagerPlus::RuleBackward()
{
    const bool can = E() && !FDataLink.dataSet()->bof();
    for (TCommandIndex c : {ciFirst, ciPriorSet, ciPrior})
        SetCommandState(c, can && A(c) ? On : Off);
}

void TQELDBManagerPlus::RuleForward()
{
    const bool can = E() && !FDataLink.dataSet()->eof();
    for (TCommandIndex c : {ciNext, ciNextSet, ciLast})
        SetCommandState(c, can && A(c) ? On : Off);
}

void TQELDBManagerPlus::RuleBookmarks()
{
    SetCommandState(ciBookMarkSet, E() && A(ciBookMarkSet) ? On : Off);
    const bool ours = !FBookmark.isEmpty() && FBookmarkDataSet == FDataLink.dataSet();
    SetCommandState(ciBookMarkGoto, E() && ours && A(ciBookMarkGoto) ? On : Off);
}

void TQELDBManagerPlus::RuleInsertFromTemplate()
{
    if (E() && CanModify() && !FTemplateLines.isEmpty() && A(ciInsertFromTemplate)) {
        SetCommandState(ciInsertFromTemplate, On);
        SetPanelText(5, FActiveTemplate.section(u'|', 0, 0));
    } else {
        SetCommandState(ciInsertFromTemplate, Off);
        SetPanelText(5, QString());
    }
}

void TQELDBManagerPlus::RuleDuplicate()
{
    const DataSet* d = FDataLink.dataSet();
    const bool can = E() && CanModify() && !DuplicFields.isEmpty() && !(d->bof() && d->eof());
    SetCommandState(ciDuplicate, can && A(ciDuplicate) ? On : Off);
}

void TQELDBManagerPlus::RuleEditing()
{
    const bool can = E() && CanModify();
    const DataSetState s = can ? FDataLink.dataSet()->state() : dsInactive;
    SetCommandState(ciInsert, can && A(ciInsert) ? (s == dsInsert ? OnDown : On) : Off);
    std::uint8_t edit = Off;
    if (can && A(ciEdit))
        edit = s == dsEdit ? OnDown : (!Editing() ? On : Off);
    SetCommandState(ciEdit, edit);
    const bool finish = can && Editing() && (A(ciInsert) || A(ciEdit));
    SetCommandState(ciPost, finish && A(ciPost) ? On : Off);
    SetCommandState(ciCancel, finish && A(ciCancel) ? On : Off);
}

void TQELDBManagerPlus::RuleDelete()
{
    const DataSet* d = FDataLink.dataSet();
    const bool can = E() && CanModify() && !(d->bof() && d->eof());
    SetCommandState(ciDelete, can && A(ciDelete) ? On : Off);
}

void TQELDBManagerPlus::RuleRefresh() { SetCommandState(ciRefresh, E() && A(ciRefresh) ? On : Off); }

void TQELDBManagerPlus::RuleSort()
{
    const bool can = E() && (FSortDialog || OnSort) && A(ciSort);
    SetCommandState(ciSort, can ? On : Off);
    if (can && A(ciOrderFields))
        RuleOrderFields();
}

void TQELDBManagerPlus::RuleOrderFields()
{
    if (!(FCurrent[ciOrderFields] & csEnabled)) {
        SetCommandState(ciOrderFields, Off);
        return;
    }
    bool order = false;
    if (auto* t = dynamic_cast<TQELTable*>(FDataLink.dataSet()))
        order = t->GetOrderFields();
    else if (auto* q = dynamic_cast<TQELQuery*>(FDataLink.dataSet()))
        order = q->GetOrderFields();
    SetCommandState(ciOrderFields, order ? OnChecked : On);
}

// Enabled with a filter dialog or an OnFilter handler; pressed and checked while a filter is in force.
void TQELDBManagerPlus::RuleFilter()
{
    if (E() && (FFilterDialog || OnFilter) && A(ciFilter))
        SetCommandState(ciFilter, filterInForce(FDataLink.dataSet()) ? std::uint8_t(OnDown | csChecked) : On);
    else
        SetCommandState(ciFilter, Off);
}

void TQELDBManagerPlus::RuleLocate()
{
    SetCommandState(ciLocate, E() && FLocateDialog && A(ciLocate) ? On : Off);
}

void TQELDBManagerPlus::RuleShowDeleted()
{
    SetCommandState(ciShowDeletedRecords, E() && A(ciShowDeletedRecords) ? On : Off);
}

void TQELDBManagerPlus::RuleCachedUpdatesCommands()
{
    const bool pending = CU() && FDataLink.dataSet()->updatesPending();
    for (TCommandIndex c : {ciApplyUpdates, ciCancelUpdates})
        SetCommandState(c, pending && E() && A(c) ? On : Off);
}

void TQELDBManagerPlus::RuleCachedVisibility()
{
    for (TCommandIndex c : {ciShowDeletedRecords, ciApplyUpdates, ciCancelUpdates, ciRevert})
        SetCommandState(c, FCachedUpdates && A(c) ? Off : Hidden);
}

// The record's cached update status, plus one, is the marker; the revert command follows it
// when it changes (a record being inserted leaves the marker as it was).
void TQELDBManagerPlus::RuleRevertMarker()
{
    if (!CU()) {
        if (FRecordStatusMarker != 0) {
            FRecordStatusMarker = 0;
            if (FStatusBar)
                FStatusBar->update();
        }
        return;
    }
    const int marker = int(US()) + 1;
    if (marker == FRecordStatusMarker)
        return;
    RuleRevert();
    if (FDataLink.dataSet()->state() != dsInsert)
        FRecordStatusMarker = marker;
    if (FStatusBar)
        FStatusBar->update();
}

void TQELDBManagerPlus::RuleRevert()
{
    const DataSet* d = FDataLink.dataSet();
    const UpdateStatus us = CU() ? US() : usUnmodified;
    const bool changed = us == usModified || us == usInserted || us == usDeleted;
    SetCommandState(ciRevert, changed && E() && !inEditStates(d) && !d->bof() && !d->eof() && A(ciRevert) ? On : Off);
}

void TQELDBManagerPlus::RuleDeletedRecord()
{
    if (!E())
        return;
    if (CU() && US() == usDeleted) {
        for (TCommandIndex c : {ciDuplicate, ciDelete, ciEdit})
            SetCommandState(c, Off);
        return;
    }
    SetCommandState(ciEdit, CanModify() && !Editing() && A(ciEdit) ? On : Off);
}

void TQELDBManagerPlus::RuleDuplicFields()
{
    SetCommandState(ciSetDuplicFields, A(ciSetDuplicFields) ? On : Hidden);
}

void TQELDBManagerPlus::RuleLevels()
{
    for (TCommandIndex c : {ciFirstLevel, ciPrevLevel, ciNextLevel})
        SetCommandState(c, Hidden);
}

void TQELDBManagerPlus::RuleTemplates() { SetCommandState(ciSetTemplates, A(ciSetTemplates) ? On : Off); }

void TQELDBManagerPlus::RulePrint() { SetCommandState(ciPrint, A(ciPrint) ? On : Off); }

void TQELDBManagerPlus::UpdateAllStates()
{
    BeginUpdate(false);
    RuleShowDetailAvailable();
    if (GetDataSet()) {
        RuleBackward();
        RuleForward();
        RuleBookmarks();
        RuleInsertFromTemplate();
        RuleDuplicate();
        RuleEditing();
        RuleDelete();
    } else {
        for (TCommandIndex c : {ciFirst, ciPriorSet, ciPrior, ciNext, ciNextSet, ciLast, ciBookMarkSet,
                                ciBookMarkGoto, ciInsertFromTemplate, ciDuplicate, ciInsert, ciEdit, ciPost,
                                ciCancel, ciDelete})
            SetCommandState(c, Off);
    }
    RuleRefresh();
    RuleSort();
    RuleOrderFields();
    RuleFilter();
    RuleLocate();
    RuleShowDeleted();
    RuleCachedUpdatesCommands();
    RuleRevertMarker();
    RuleDeletedRecord();
    RuleDuplicFields();
    RuleLevels();
    RuleTemplates();
    RulePrint();
    EndUpdate();
}

void TQELDBManagerPlus::ActiveChanged(bool ReadStore)
{
    if (FChangingDataSource)
        return;
    DataSet* d = GetDataSet();
    if (E()) {
        if (FStatusBar) {
            ShowStateName();
            QString tableName = DataSetAliasName(d);
            if (OnGetTableName)
                OnGetTableName(this, d, tableName);
            SetPanelText(6, tableName);
        }
        SyncDeletedRecords();
        if (FCountRecords)
            TakeCountAnew();
        if (!FLoading) {
            try {
                if (ReadStore)
                    ReadSettings();
            } catch (const std::exception&) {
                // An unreadable store leaves the defaults; the dataset opens all the same.
            }
            BeginUpdate(false);
            DataSetChanged();
            // The detail command follows the dataset like the others; otherwise a browser
            // whose dataset opens after loading, or closes and opens again, could never show
            // its detail. A hidden detail command stays hidden.
            if (!(FCurrent[ciShowDetail] & csHidden))
                RuleShowDetailAvailable();
            RuleEditing();
            RuleFilter();
            RuleLocate();
            RuleOrderFields();
            RuleSort();
            RuleInsertFromTemplate();
            RuleDuplicate();
            RuleDuplicFields();
            RuleTemplates();
            RulePrint();
            EndUpdate();
        }
    } else if (!FLoading) {
        BeginUpdate(false);
        for (int c = 0; c < CommandCount; ++c)
            if (FCurrent[c] & csEnabled)
                FPending[c] = Off, FCurrent[c] = Off;
        EndUpdate();
    }
    if (!E()) {
        if (FStatusBar) {
            if (d) {
                SetPanelText(1, DataSetStateName(dsInactive));
            } else {
                SetPanelText(1, QString());
                SetPanelText(6, QString());
            }
            SetPanelText(4, QString());
            FStatusBar->update();
        }
        FRecordStatusMarker = 0;
        FRecordCount = 0;
        FDeletedCount = 0;
    }
    if (OnActiveChange)
        OnActiveChange(this, GetDataSource(), FDataLink.active());
}

void TQELDBManagerPlus::DataSetChanged()
{
    if (FDestroying)
        return;
    DataSet* d = GetDataSet();
    if (d && FDataLink.active()) {
        if (!FLoading && !FEditingChangePending)
            BeginUpdate(true);
        RuleBookmarks();
        RuleShowDeleted();
        RuleCachedUpdatesCommands();
        RuleRevertMarker();
        RuleDelete();
        RuleForward();
        RuleInsertFromTemplate();
        // Duplicating needs a record: it follows the dataset becoming empty or getting its
        // first record, as Delete does (the deleted-record rule may then take it back).
        RuleDuplicate();
        RuleDeletedRecord();
        RuleRefresh();
        RuleBackward();
        RuleLevels();
        FDataChangePending = true;
        if (!inEditStates(d) || FEditingChangePending) {
            FDataChangePending = false;
            FEditingChangePending = false;
            if (!FLoading)
                EndUpdate();
        }
    }
    if (OnDataChange)
        OnDataChange(this, GetDataSource(), nullptr);
    if (FStatusBar)
        FStatusBar->update();
}

void TQELDBManagerPlus::EditingChanged()
{
    if (!FDataLink.active() || FSuppressStateChange || FDestroying)
        return;
    DataSet* d = GetDataSet();
    FUpdateCount = 0;
    if (d->bof() && d->eof())
        FRecordStatusMarker = 1;
    ShowStateName();
    if (!FDataChangePending)
        BeginUpdate(true);
    RuleEditing();
    RuleRevertMarker();
    FEditingChangePending = true;
    if (FDataChangePending || d->state() == dsEdit) {
        FDataChangePending = false;
        FEditingChangePending = false;
        EndUpdate();
    } else {
        // Starting an insert tells no data-set change after the editing change (posting and
        // cancelling do, at once): a batch still open when control returns to the event loop
        // is sent then, so that it is never held back.
        QTimer::singleShot(0, this, [this] {
            if (!FEditingChangePending)
                return;
            FEditingChangePending = false;
            FDataChangePending = false;
            EndUpdate();
        });
    }
    if (OnEditingChange)
        OnEditingChange(this, GetDataSource(), int(d->state()));
}

void TQELDBManagerPlus::RecordChanged(Field* Field)
{
    if (OnDataChange)
        OnDataChange(this, GetDataSource(), Field);
}

void TQELDBManagerPlus::UpdateData()
{
    // A record being inserted is about to be posted.
    if (FDataLink.active() && GetDataSet()->state() != dsEdit)
        CountRecordAdded();
    if (OnUpdateData)
        OnUpdateData(this, GetDataSource());
}

void TQELDBManagerPlus::SyncDeletedRecords()
{
    if (!CU())
        return;
    DataSet* d = GetDataSet();
    const int types = d->updateRecordTypes();
    const bool show = FShowDeletedRecords && FCachedUpdates;
    if (bool(types & rtDeleted) == show)
        return;
    // The dataset leaves an edit or insert to change what it shows and takes it up again.
    const QScopedValueRollback<bool> suppressed(FSuppressStateChange, true);
    const DataSetState state = d->state();
    d->setUpdateRecordTypes(show ? types | rtDeleted : types & ~rtDeleted);
    if (state == dsEdit)
        d->edit();
    else if (state == dsInsert)
        d->insert();
}
