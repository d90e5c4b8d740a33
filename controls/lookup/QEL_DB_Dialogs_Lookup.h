#pragma once
// TQELDBLookupDialog: the component a lookup edit names as its LookupDialog. For each lookup
// it makes (or reuses) a lookup window (TQELLookupDialog32), builds the window's lookup
// dataset from the edit's lookup parameters (a TQELTable or a TQELQuery with filter and sort
// parameters, the columns of DisplayFields, an optional detail query), shows the window, and
// when the user confirms a row copies the values of the output fields into the parameters'
// result values and lets the edit take them over (AssignLookupResult).
//
// Modal and non-modal windows. An edit with loDialogModal gets a new window for each lookup,
// shown modally; it lives exactly as long as Execute. Nested modal lookups (a lookup started
// from inside a lookup window) stack up in WindowStack; the innermost is current. Without
// loDialogModal the one open window is shown (made on first use) and Execute returns at once;
// Apply hands the current row over and keeps the window open, OK hands it over and closes it.
// The open window closes when the last form that used it unregisters (UnregisterClient).
//
// The search settings (SearchCaseInsensitive, SearchType) live in a TQELConfig with UseConfig,
// under the owner's name + "\SearchCaseInsensitive" / "\SearchType", one value per lookup edit.

#include "controls/grid/QEL_DB_Grid.h"
#include "controls/lookup/QELDBLookupDialog.h"
#include "controls/lookup/QEL_RichText.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupDialogIntf.h"
#include "controls/lookup/QEL_DB_Dialogs_LookupFields.h"
#include "foundation/QEL_Config.h"
#include "foundation/QEL_System_Utilities.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class DataSet;
class DataSource;
class Field;
class QPushButton;
class TQELDBLookupDialog;
class TQELDBLookupEdit;

// A user button was clicked: Index is its line in UserButtons.
using TUserButtonsEvent = std::function<void(QObject* Sender, int Index, DataSet* LookupDataSet,
                                             const QString& SourceTable, const QString& SourceFieldName,
                                             const QString& SourceValue)>;
// The window of a lookup is set up and about to be filled.
using TOnInitDialogEvent = std::function<void(TQELDBLookupDialog* Dialog)>;
// The record or a field of the window's lookup dataset changed.
using TLookupDataChangeEvent = std::function<void(DataSource* Sender, Field* Field, DataSet* LookupDataSet)>;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TQELDBLookupDialog : public QObject, public TLookupDialogIntf {
    Q_OBJECT
    Q_INTERFACES(TLookupDialogIntf)
    Q_PROPERTY(bool AutoSearch MEMBER AutoSearch)
    Q_PROPERTY(bool AutoResize MEMBER AutoResize)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(TQELConfig* Config READ GetConfig WRITE SetConfig)
    Q_PROPERTY(int CharCase MEMBER CharCase)
    Q_PROPERTY(int DataSetType MEMBER DataSetType)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
    Q_PROPERTY(int MaxWidth READ GetMaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(bool UseConfig READ GetUseConfig WRITE SetUseConfig)
    Q_PROPERTY(QStringList UserButtons READ GetUserButtons WRITE SetUserButtons)
    Q_PROPERTY(TQELRichViewStyle* RichViewStyle READ GetRichViewStyle WRITE SetRichViewStyle)

public:
    explicit TQELDBLookupDialog(QObject* Owner = nullptr);
    ~TQELDBLookupDialog() override;

    // Set by OK in a modal window; what Execute returns.
    bool Accepted = false;
    // The modal windows showing, innermost last.
    QList<QPointer<TQELLookupDialog32>> WindowStack;
    bool AutoSearch = true;   // kept only
    // Each new window sizes itself to its columns.
    bool AutoResize = true;
    // The window's caption; empty: "Vyhledání hodnoty", with " - " and the label of the edit's
    // field when it has one.
    QString Caption;
    int CharCase = ecNormal;   // kept only
    // Taken from the edit at each Execute: the window's query or table.
    int DataSetType = 1;       // dstTable
    int SearchType = -1;
    int HelpContext = 0;
    // The narrowest the window may become.
    int MinWidth = 380;
    // The unique field found for a table lookup.
    QString UniqueField;
    // The search setting kept in the settings store.
    bool SearchCaseInsensitive = false;
    // The buttons made from UserButtons by the running Execute.
    QList<QPointer<QPushButton>> UserButtonList;

    TUserButtonsEvent OnUserButtonsClick;
    // Handed to each window: its insert, edit and duplicate buttons call it.
    TEditButtonEvent OnEditButtonClick;
    TOnInitDialogEvent OnInitDialog;
    TLookupDataChangeEvent OnDataChange;
    TNotifyEvent OnCloseDialog;
    // Handed to the lookup grid of each new window.
    TDrawColumnCellEvent OnDrawColumnCell;
    TDrawDataCellEvent OnDrawDataCell;

    // TLookupDialogIntf
    void SetLookupEdit(TQELDBLookupEdit* Edit) override;
    bool Execute() override;
    void RegisterClient(QObject* Client) override;
    void UnregisterClient(QObject* Client) override;

    // Stores the object as LookupEdit when it is a lookup edit, else clears it; true when
    // stored.
    bool SetLookupEditObject(QObject* Object);
    TQELDBLookupEdit* LookupEdit() const;

    // Builds the current window's lookup dataset for the search text; DetailValue is located
    // in the detail query when not empty. A lookup without a table (and, for a query, without
    // SQL) says "Není připojena LookupTable..." and aborts silently (EAbort).
    void PrepareLookupDataSet(const QString& SearchText, const QString& DetailValue);
    // Fills the result values (Accept) from the current row and closes the datasets on
    // request.
    void CollectResultValues(bool Accept, bool CloseDataSets);
    // OK, Apply of a non-modal window, Cancel.
    void ConfirmSelection();
    void ApplySelection();
    void CancelSelection();
    void UserButtonClick(QPushButton* Button);
    // The search settings of the current window's edit (nothing without UseConfig; UseConfig
    // without a store: "No Config connected" when reading).
    void LoadSearchConfig();
    void SaveSearchConfig();

    // The window operations act on: the innermost modal one, else the open one.
    TQELLookupDialog32* CurrentWindow() const;
    // The window made by the last Execute that is still alive.
    TQELLookupDialog32* OpenLookupWindow() const { return FOpenWindow; }

    int GetMaxWidth() const { return FMaxWidth; }
    // Kept within MinWidth and the usable screen width.
    void SetMaxWidth(int Value);
    TQELConfig* GetConfig() const { return FConfig; }
    // None also clears UseConfig, and so does the store's going away.
    void SetConfig(TQELConfig* Value);
    bool GetUseConfig() const { return FUseConfig; }
    // True without a store raises "No Config connected".
    void SetUseConfig(bool Value);
    // The look of each new window's rich-text pane (none: the pane's own).
    TQELRichViewStyle* GetRichViewStyle() const { return FRichViewStyle; }
    void SetRichViewStyle(TQELRichViewStyle* Value) { FRichViewStyle = Value; }
    QStringList GetUserButtons() const { return FUserButtons; }
    void SetUserButtons(const QStringList& Value) { FUserButtons = Value; }

    // The screen width less two frames, a scroll bar and 20 pixels.
    static int UsableScreenWidth();

private:

    TQELLookupDialog32* MakeWindow();
    void HookWindow(TQELLookupDialog32* Window);
    QString SearchTextOf(TQELDBLookupEdit* Edit) const;
    QString WindowCaption(TQELDBLookupEdit* Edit) const;
    void MakeUserButtons(TQELLookupDialog32* Window, TQELDBLookupEdit* Edit);
    void SetWindowButtons(TQELLookupDialog32* Window, TQELDBLookupEdit* Edit);
    // The lookup grid's image column from the edit's lookup parameters.
    void SetGridImages(TQELLookupDialog32* Window, TQELDBLookupEdit* Edit);
    void PrepareTable(TQELLookupDialog32* Window, const QString& SearchText);
    void PrepareQuery(TQELLookupDialog32* Window, const QString& SearchText, bool SQLBased);
    void PrepareDetail(TQELLookupDialog32* Window, const QString& DetailValue);
    void SetQuickFilter(TQELLookupDialog32* Window, DataSet* DataSet, const QString& SearchText);
    // Closes the window as its OK or Cancel; a modal window ends its loop.
    void CloseWindow(TQELLookupDialog32* Window, bool Accept);
    // Esc or the close box: as Cancel, once.
    void WindowRejected(TQELLookupDialog32* Window);
    TQELDBLookupEdit* EditOf(TQELLookupDialog32* Window) const;
    // The window's edit's search settings (the window being set up is not current yet).
    void LoadSearchConfig(TQELLookupDialog32* Window);

    QPointer<TQELDBLookupEdit> FLookupEdit;
    QPointer<TQELLookupDialog32> FOpenWindow;
    QPointer<TQELConfig> FConfig;
    bool FUseConfig = false;
    int FMaxWidth;
    QStringList FUserButtons;
    QPointer<TQELRichViewStyle> FRichViewStyle;
    // The window being closed by the component (its closing is not a Cancel of the user).
    QPointer<TQELLookupDialog32> FClosing;
};
