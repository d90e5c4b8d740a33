#pragma once
// TQELLookupDialog32: the window in which the user looks up a row for a lookup edit. A search
// edit on top (its text filters the lookup grid through the window's quick filter after a
// pause), the lookup grid with its navigation tool bar, an optional detail grid, memo pane or
// rich-text pane below it, and OK / Storno / Použít.
//
// The window is created, filled and shown by the lookup dialog component (TQELDBLookupDialog),
// which owns the lookup datasets and the logic of OK, Storno and Použít: it connects the
// buttons' clicked signals, sets the fields below and reads the components by name. OK and
// Storno also end a modal showing with their result once the handlers connected to them have
// run (unless one of them closed the window already).
//
// Keys: the window sees every key of its controls first (FormKeyDown); in the search edit
// Enter confirms and the arrow and page keys move the lookup grid's record through the command
// manager; in the grids Enter confirms; a double click on a grid clicks Použít; Esc clicks
// Storno.
//
// Component messages: 46636 (TEditLookupRequestEvent) goes to the owner of the edit's lookup
// parameters with the data buttons' insert, edit and duplicate requests; 46659
// (TBarcodeEvent) brings a scanned code to the window.

#include "controls/widgets/QEL_Events.h"
#include "foundation/QEL_Const.h"

#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class DataSet;
class DataSource;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TQELDBCommandsAuto;
class TQELDBGrid;
class TQELDBLookupEdit;
class TQELDBManagerPlus;
class TQELDBMemo;
class TQELDBSortDialog;
class TQELLookupDialog32;
class TQELQuery;
class TQELQuickFilter;
class TQELRichTextView;
class TQELRichViewStyle;
class TQELSpeedButton;
class TQELSplitter;
class TQELTable;

// Component message 46636: an insert, edit or duplicate request of the lookup window's data
// buttons. LookupTable is the lookup parameters' LookupTable text. The event arrives ignored;
// a form that handles it works on the row, accepts the event and may put a new search value
// into Params->FieldName, which the window then searches for.
class TEditLookupRequestEvent : public QEvent {
public:
    static constexpr int Number = 46636;
    TEditLookupRequestEvent(const QString* LookupTable, TEditLookupParams* Params)
        : QEvent(QEvent::Type(Number)), FLookupTable(LookupTable), FParams(Params)
    {
    }
    const QString& LookupTable() const { return *FLookupTable; }
    TEditLookupParams* Params() const { return FParams; }
    int Result = 1;

private:
    const QString* FLookupTable;
    TEditLookupParams* FParams;
};

// Component message 46659: a scanned code for the lookup window.
class TBarcodeEvent : public QEvent {
public:
    static constexpr int Number = 46659;
    explicit TBarcodeEvent(const QString& Code) : QEvent(QEvent::Type(Number)), FCode(Code) {}
    const QString& Code() const { return FCode; }

private:
    QString FCode;
};

// The lookup dialog component's handler of the data buttons: Sender (the window), the lookup
// dataset, the lookup table, the edit's key field, the search text, and whether a row is to be
// inserted (insert and duplicate) rather than edited.
using TEditButtonEvent = std::function<void(QObject* Sender, DataSet* TargetDataSet, const QString& SourceTable,
                                            const QString& SourceFieldName, const QString& SourceValue, bool Insert)>;

class TQELLookupDialog32 : public QDialog {
    Q_OBJECT

public:
    explicit TQELLookupDialog32(QWidget* Parent = nullptr);
    ~TQELLookupDialog32() override;

    // Tool bar.
    QWidget* DataToolBar;
    TQELSpeedButton* SBAutoSearch;
    TQELSpeedButton* SBSearch;
    TQELSpeedButton* SB_Duplic;
    TQELSpeedButton* SB_Insert;
    TQELSpeedButton* SB_Delete;
    TQELSpeedButton* SB_Edit;
    TQELSpeedButton* SB_Favourite;
    QWidget* Panel1;
    TQELSpeedButton* TBHelp;
    // Search.
    QWidget* Panel2;
    QWidget* PnlLookup;
    QLabel* Lbl_HledejZnaky;
    TQELSpeedButton* SB_InText;
    QLineEdit* EdLookup;
    // Grids and panes; SplitLookup holds them one above the other.
    QWidget* PnlBack;
    TQELSplitter* SplitLookup;
    TQELDBGrid* GrdLookup;
    TQELDBGrid* GrdDetail;
    TQELRichTextView* RichViewLookup;
    TQELDBMemo* MemoLookup;
    // Buttons.
    QWidget* Panel4;
    QWidget* Panel7;
    QWidget* PnlApply;
    QPushButton* BtnApply;
    QWidget* PnlButtons;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QWidget* PnlBackUserBtns;
    // Datasets and their helpers.
    DataSource* SrcLookup;
    TQELQuery* QryLookup;
    TQELTable* TblLookup;
    DataSource* SrcDetail;
    TQELQuery* QryDetail;
    TQELDBSortDialog* SortDialog;
    TQELQuickFilter* QuickFilter;
    TQELDBManagerPlus* DBManager;
    TQELDBCommandsAuto* DBCommands;

    // The widest and the narrowest client width (SetMaxWidth, SetMinWidth).
    int MaxWidth = 0;
    int MinWidth = 362;
    // Size the window to the lookup grid's columns.
    bool AutoResize = false;
    // The component that made the window, and its handler of the data buttons (which the
    // component keeps here; none: the data buttons send message 46636).
    QPointer<QObject> LookupDialog;
    TEditButtonEvent OnEditButtonClick;
    // Called when the window is destroyed: the component forgets it as its open window.
    std::function<void(TQELLookupDialog32* Sender)> OnFormDestroy;
    // The forms that use a non-modal window (kept by the component).
    QList<QPointer<QObject>> Clients;
    // The edit being served.
    QPointer<TQELDBLookupEdit> LookupEdit;

    // Sizes, arranges and shows the window (ShowLookupModal: modally, returning its result);
    // a window that is not showing yet is centred on the screen first.
    void ShowLookup();
    int ShowLookupModal();
    // Store; a showing window sizes itself again.
    void SetMaxWidth(int Value);
    void SetMinWidth(int Value);
    // The look of the rich-text pane.
    void SetRichViewStyle(TQELRichViewStyle* Style);

    // The lookup dataset (SrcLookup's); none without one.
    DataSet* LookupDataSet() const;

    // Handlers.
    void FormShow();
    void AdjustFormWidth();
    void ArrangeDetailPanes();
    // Hides the detail grid and the memo panes and lets go of their fields: the lookup dataset
    // is about to be made anew, and only its own lookup arranges panes again.
    void ClearDetailPanes();
    void SB_InTextClick();
    void EdLookupChange();
    void SBAutoSearchClick();
    void SBSearchClick();
    void PnlLookupResize();
    void SB_FavouriteClick();
    void SB_DataActionClick(QObject* Sender);
    void GridDblClick();
    void CMBarcode(const QString& Code);

    // The widths the sizing counts beside the columns: the window frame on either side and a
    // vertical scroll bar.
    static int FrameWidth();
    int ScrollBarWidth() const;
    // The screen's width (the primary screen while the window has none).
    int ScreenWidth() const;
    // The client width the window takes for the columns as they are now.
    int ColumnsWidth() const;
    // The search edit's background (light cyan in the search-anywhere mode).
    QColor SearchEditColor() const;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // True when the key was consumed.
    bool FormKeyDown(QKeyEvent* Event);
    bool EdLookupKeyDown(QKeyEvent* Event);
    bool GridKeyPress(QKeyEvent* Event);
    void WatchKeys();
    void PlaceToolBarPanel();
    // OK and Storno end a modal showing after their handlers.
    void ModalButtonClick(int Result);
    // Applies the favourites' filter line: Add true adds it, false removes the first one.
    void ApplyFavouriteFilter(bool Add);

    void PrepareShowing();

    bool FModal = false;
    bool FArranged = false;   // the window is taller by a detail pane's height
    // The key press the window's keys were last looked at for, and the control it came to:
    // the same press passed on to that control's parents is not looked at again.
    const QKeyEvent* FKeySeen = nullptr;
    quint64 FKeySeenAt = 0;
    QPointer<QWidget> FKeyTarget;
};
