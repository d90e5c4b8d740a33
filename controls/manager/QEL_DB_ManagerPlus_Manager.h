#pragma once
// The dataset command manager: bound to one data source, it runs the 32 dataset commands on
// its dataset (navigation with paging, editing with confirmations, sort and locate dialogs,
// bookmarks, refresh, the cached updates' apply, cancel, revert and deleted records) and
// decides for every command whether it is hidden, disabled, enabled, pressed or checked, from
// its properties and what the dataset answers (it can be modified, it keeps cached updates,
// the current record's update status). The states go in batches to the joined commands component
// (TQELDBCommands::UpdateCommandsState) or to OnUpdateCommandsState.
//
// State engine. Two arrays of 32 bytes: the current states and the pending ones (what the
// next send carries). An update opened at nesting 0 marks every pending byte unchanged; the
// rules write the bytes they decide; closing the outermost update sends the pending array when
// a send is pending (a command ran) or the owner form is the active window. A command that
// was once hidden keeps its state (the show and level commands aside). The dataset's
// notifications feed the engine: entering insert state, posting and cancelling send one
// combined update (editing change and data-set change in either order); entering edit state
// sends at once. The joined commands component's controls take the current states when it is
// joined and when the owner form becomes active, so that none shows a state the batches held
// back from an inactive form; a control that joins the component later takes them itself.

#include "controls/dialogs/QEL_DB_Dialogs.h"
#include "controls/filter/QEL_DB_Dialogs_Filter.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "controls/manager/QEL_StatusBar.h"
#include "foundation/QEL_System.h"
#include "platform/db/DataSource.h"
#include "platform/db/UpdateStatus.h"

#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class DataSet;
class Field;
class QTimer;
class TQELDBManagerPlus;

// The dataset's AliasName (its object name when it has none).
QString DataSetAliasName(DataSet* D);
// The name of the component that owns the dataset (its form); empty without one.
QString DataSetOwnerName(DataSet* D);

// Forwards the data-link notifications to its manager.
class TQELNavDataLink : public DataLink {
public:
    explicit TQELNavDataLink(TQELDBManagerPlus* Manager) : FManager(Manager) {}

protected:
    void activeChanged() override;
    // A dataset opened or closed while its controls were disabled tells only a data-set
    // change when they are enabled again: the link tells it as the active change it was.
    void dataSetChanged() override;
    void recordChanged(Field* Field) override;
    void editingChanged() override;
    void updateData() override;

private:
    TQELDBManagerPlus* FManager;
    bool FWasActive = false;   // active() as last told
};

class TQELDBManagerPlus : public QObject, public IQELCommandManager {
    Q_OBJECT

public:
    // Owner: the form the manager serves (its window is the owner form).
    explicit TQELDBManagerPlus(QObject* Owner = nullptr);
    ~TQELDBManagerPlus() override;

    // Events.
    std::function<void(QObject* Sender, const TCommandsState& States)> OnUpdateCommandsState;
    // DefaultProcess starts True; False skips the command's default action.
    std::function<void(QObject* Sender, TCommandIndex Index, bool RightButton, bool& DefaultProcess)> OnCommand;
    std::function<void(QObject* Sender, TCommandIndex Index)> AfterCommand;
    std::function<void(QObject* Sender, DataSource* Source, bool Active)> OnActiveChange;
    std::function<void(QObject* Sender, DataSource* Source, Field* Field)> OnDataChange;
    std::function<void(QObject* Sender, DataSource* Source, int State)> OnEditingChange;
    // Before the dataset posts a record (its controls write their values then).
    std::function<void(QObject* Sender, DataSource* Source)> OnUpdateData;
    // AllowChange is the manager's own flag (True after creation): a refusal holds until a
    // handler allows again.
    std::function<void(QObject* Sender, DataSource* OldSource, DataSource* NewSource, bool& AllowChange)>
        OnChangingDataSource;
    TNotifyEvent OnSort;
    // The default sort: before the list chosen in the sort dialog is given to the dataset (the
    // handler may change it), and after the dataset has it.
    std::function<void(DataSet* DataSet, QStringList& List)> BeforeDefaultSort;
    std::function<void(DataSet* DataSet)> AfterDefaultSort;
    TNotifyEvent OnFilter;
    // Kept for the forms that set them; the filter command does not call them (the filter
    // dialog applies what the user chose itself).
    std::function<void(DataSet* DataSet, QStringList& List)> BeforeDefaultFilter;
    std::function<void(DataSet* DataSet)> AfterDefaultFilter;
    // Whether the refresh timer's tick refreshes (InternalRefresh starts False).
    std::function<void(QObject* Sender, DataSet* DataSet, const QStringList& TableList, bool& InternalRefresh)>
        OnTimerRefresh;
    // May change the table name panel 6 shows.
    std::function<void(QObject* Sender, DataSet* DataSet, QString& TableName)> OnGetTableName;

    // Published properties with their defaults.
    TCommandsIndex GetAvailableCommands() const { return FAvailableCommands; }
    void SetAvailableCommands(TCommandsIndex Value);
    QString BookmarkMessage;
    bool GetCachedUpdates() const { return FCachedUpdates; }
    void SetCachedUpdates(bool Value);
    TQELDBCommands* GetCommands() const { return FCommands; }
    // Joins this manager to the component (and parts it from the previous one).
    void SetCommands(TQELDBCommands* Value);
    bool ConfirmCancel = false;
    bool ConfirmCancelUpdates = true;
    bool ConfirmDelete = true;
    bool ConfirmRevertRecord = false;
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TQELDBLocateDialog* GetLocateDialog() const { return FLocateDialog; }
    void SetLocateDialog(TQELDBLocateDialog* Value);
    int GetSetMove() const { return FSetMove; }
    // Kept within 1..100.
    void SetSetMove(int Value);
    bool ShowBookmarkMessage = true;
    bool ShowRecordInfo = false;
    bool GetCountRecords() const { return FCountRecords; }
    void SetCountRecords(bool Value);
    // The bar gets seven panels: state picture, state name, (free), record-info icons, record
    // count, active template, table name. Its previous OnDrawPanel runs after the manager's.
    TStatusBar* GetStatusBar() const { return FStatusBar; }
    void SetStatusBar(TStatusBar* Value);
    int RecordCount() const { return FRecordCount; }
    bool GetShowDeletedRecords() const { return FShowDeletedRecords; }
    // True needs CachedUpdates: otherwise says "CachedUpdates not enabled" and stays False.
    void SetShowDeletedRecords(bool Value);
    bool UseConfig = false;   // stored only
    bool GetUseRefreshTimer() const { return FRefreshTimer != nullptr; }
    void SetUseRefreshTimer(bool Value);
    int GetRefreshTimerInterval() const { return FRefreshTimerInterval; }
    void SetRefreshTimerInterval(int Value);
    // Table names the timer may refresh; empty: any.
    QStringList RefreshDataSetList;
    QTimer* RefreshTimer() const { return FRefreshTimer; }
    // The store of the per-form settings (order of fields, duplicate fields).
    TQELFormManager* GetConfig() const { return FConfig; }
    void SetConfig(TQELFormManager* Value);
    TOwnerStatus GetOwnerStatusProp() const { return FOwnerStatus; }
    void SetOwnerStatus(TOwnerStatus Value);
    TQELDBSortDialog* GetSortDialog() const { return FSortDialog; }
    void SetSortDialog(TQELDBSortDialog* Value);
    // The filter command shows it (unless OnFilter takes the command), with the saved filters
    // kept under the Config's IniFileName.
    TQELDBFilterDialog* GetFilterDialog() const { return FFilterDialog; }
    void SetFilterDialog(TQELDBFilterDialog* Value);
    DataSource* GetDataSource() const { return FDataLink.dataSource(); }
    // A record of the old dataset being edited is posted first when the new source's
    // dataset is its detail (a table whose master source is the old source).
    void SetDataSource(DataSource* Value);
    DataSet* GetDataSet() const { return FDataLink.dataSet(); }

    // The active record template: its name and its lines ("label=value", "@description").
    QString ActiveTemplateName() const { return FActiveTemplate; }
    const QStringList& ActiveTemplateLines() const { return FTemplateLines; }
    // Reads the active template of the dataset's table from the form's template store.
    void LoadActiveTemplate();
    // Inserts a record and gives each field whose display label a line names that line's value.
    void InsertFromTemplate(const QStringList& Lines);
    // The templates dialog to pick a template: on OK a record is inserted from the selected
    // one (which the dialog may have made active on the way).
    void ChooseTemplate();
    // The templates dialog to create, edit, activate and delete templates; the active template
    // is read again afterwards.
    void EditTemplates();

    // The fields a duplicate copies.
    QStringList DuplicFields;

    // IQELCommandManager
    void ExecuteCommand(TCommandIndex CommandIndex, bool RightButton) override;
    TOwnerStatus GetOwnerStatus() const override { return FOwnerStatus; }
    QWidget* GetOwnerForm() const override;
    void SetActivatedByCommandButton() override { FActivatedByCommandButton = true; }

    // Form loading: setters only store until Loaded, which recomputes every state.
    void BeginLoading() { FLoading = true; }
    void Loaded();

    // The states last computed.
    const TCommandsState& CommandsState() const override { return FCurrent; }
    // Recomputes every command and sends the result when a send is due.
    void UpdateAllStates();

protected:
    friend class TQELNavDataLink;
    // The dataset became active or inactive (or Enabled changed): the states, the status bar,
    // the count and OnActiveChange follow; with ReadStore the settings are read first.
    void ActiveChanged(bool ReadStore = true);
    void DataSetChanged();
    void EditingChanged();
    void RecordChanged(Field* Field);
    // Counts a record being inserted as added, then OnUpdateData.
    void UpdateData();

private:
    // Engine.
    void SetCommandState(TCommandIndex Index, std::uint8_t State);
    void BeginUpdate(bool Reset = true);
    void EndUpdate();
    bool E() const;
    bool A(TCommandIndex Index) const { return FAvailableCommands.contains(Index); }
    // The dataset's own answers: it can be modified, it keeps cached updates, the current
    // record's cached update status.
    bool CanModify() const;
    bool CU() const;
    UpdateStatus US() const;
    bool Editing() const;
    bool OwnerFormActive() const;
    void RuleShowBrowser();
    void RuleShowDetailVisible();
    void RuleShowDetailAvailable();
    void RuleBackward();
    void RuleForward();
    void RuleBookmarks();
    void RuleInsertFromTemplate();
    void RuleDuplicate();
    void RuleEditing();
    void RuleDelete();
    void RuleRefresh();
    void RuleSort();
    void RuleOrderFields();
    void RuleFilter();
    void RuleLocate();
    void RuleShowDeleted();
    void RuleCachedUpdatesCommands();
    void RuleCachedVisibility();
    void RuleRevertMarker();
    void RuleRevert();
    void RuleDeletedRecord();
    void RuleDuplicFields();
    void RuleLevels();
    void RuleTemplates();
    void RulePrint();

    // Status bar and record count.
    void TakeCountAnew();
    void CountRecordRemoved();
    void CountRecordAdded();
    void ShowCount();
    void ShowStateName();
    void SetPanelText(int Panel, const QString& Text);
    void DrawPanel(TStatusBar* Bar, QPainter& Painter, int Panel, const QRect& Rect);

    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Points the locate dialog at the data source and at the field of the form's focused
    // data control; with Show opens it (or says that no data control is focused).
    void SyncLocate(bool Show);
    void RefreshTimerTick();
    void Refresh();

    // The dataset shows its deleted records exactly when ShowDeletedRecords and CachedUpdates
    // are both on; a record being edited or inserted is taken up again after the change.
    void SyncDeletedRecords();
    // The dataset's published ProcessUpdates(int), when its class has one, with 0.
    void CallProcessUpdates();

    // Per-form settings.
    std::unique_ptr<IniStore> OpenSettings() const;
    QString SettingsSection(const char* Kind) const;
    void ReadSettings();
    void SaveSettings();
    void SaveDuplicFields();
    void SetDuplicFieldsByDialog();
    void Duplicate();
    // Posts the modified record of the old dataset when the new source shows its detail.
    void PostForDetail(DataSource* NewSource);
    // Posts a record being edited (or ends the set-key state).
    void PostEdited();
    // Posts a record being edited, then inserts one.
    void PostAndInsert();

    // Runs the templates dialog of the dataset's table; Choose inserts from the selection on OK.
    void RunTemplatesDialog(bool Choose);

    // Default actions.
    void DefaultAction(TCommandIndex Index, bool RightButton);
    void MoveSet(int Direction);
    bool Confirm(const QString& Text);
    // ciSort: with cached updates on in the dataset (none pending) the sort runs with them off.
    void DoSort();
    void Sort();
    // After a sort: a table with a master source and master fields is closed and opened again.
    void ReopenDetailTable(DataSet* D);
    void DoFilter();
    void ApplyUpdates();
    void CancelUpdates();
    void DeleteRecord();
    void RevertRecord();
    // ciShowDetail: the dataset's owner shows its detail when it declares an invokable
    // ShowDetail(DataSet*); an owner without one is left alone.
    void CallOwnerShowDetail();
    void DoBookmarkGoto();

    TQELNavDataLink FDataLink{this};
    TCommandsIndex FAvailableCommands;
    bool FCachedUpdates = false;
    QPointer<TQELDBCommands> FCommands;
    bool FEnabled = true;
    QPointer<TQELDBLocateDialog> FLocateDialog;
    int FSetMove = 10;
    TOwnerStatus FOwnerStatus = osBrowser;
    QPointer<TQELDBSortDialog> FSortDialog;
    QPointer<TQELDBFilterDialog> FFilterDialog;

    TCommandsState FCurrent{};
    TCommandsState FPending{};
    int FUpdateCount = 0;
    bool FSendPending = false;
    bool FDataChangePending = false;
    bool FEditingChangePending = false;
    bool FSuppressStateChange = false;
    bool FChangingDataSource = false;   // the link takes a new source: SetDataSource tells it
    int FRecordStatusMarker = 0;
    bool FLoading = false;
    bool FDestroying = false;
    bool FActivatedByCommandButton = false;

    bool FCountRecords = false;
    int FRecordCount = 0;
    int FDeletedCount = 0;
    QPointer<TStatusBar> FStatusBar;
    TStatusBar::TDrawPanelEvent FSavedDrawPanel;
    QPixmap FLeds;
    QPixmap FRecordInfo;
    QPointer<TQELFormManager> FConfig;
    bool FShowDeletedRecords = false;
    bool FAllowChange = true;
    QString FActiveTemplate;
    QStringList FTemplateLines;
    QTimer* FRefreshTimer = nullptr;
    int FRefreshTimerInterval = 5000;
    QPointer<QWidget> FHookedForm;

    QByteArray FBookmark;
    const DataSet* FBookmarkDataSet = nullptr;
};
