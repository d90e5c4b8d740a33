#pragma once
// The data-aware lookup edit: a line edit with the three-dots button inside its right edge that
// picks a row of a lookup table (or query) defined by a TQELLookupParams, in two ways:
//  - the lookup window: the button, Alt+Down, or a typed text that found no single row call
//    DoLookup, which prepares the parameters and runs the lookup dialog component
//    (TLookupDialogIntf); a confirmed row comes back through AssignLookupResult;
//  - a typed text: leaving the edit after typing checks the text against the lookup table with
//    one direct statement (CheckLookupValue); one matching row is taken at once, none or
//    several open the lookup window with the typed text as its search text.
// A taken row's values go to the OnLookup handler (of the parameters, else of the edit), or,
// with loAutoAssign and no handler, into the same-named fields of the edit's dataset.
//
// Bound to a field (DataSource, DataField), the edit writes the key value of the lookup (the
// first output value, KeyValue) into the field and shows the display text (DisplayValue): the
// key itself when the key field is the display field, else the display field's value looked up
// by key (LookupDisplayValue). The edit writes the field through the data link's update-data
// (UpdateData): when the dataset asks for its controls' pending values (before a post, at a
// move, at any check of browse mode) and when the user leaves the edit; a typed text is
// checked first, as leaving the edit checks it, and a text that is not found and not resolved
// stops the post silently, as a text that does not fit the field's edit mask stops it with the
// field's message. Bound, the edit takes the field's edit mask (typing follows it, and the
// value is the text as the mask shapes it) and, while it is not focused, the field's alignment.
// The field is written only when the user changed the text (or took a row of the lookup
// window): a key that no lookup row shows (a dangling key, or one the lookup's filter hides) is
// shown as an empty edit and kept as it is.
//
// Leaving the edit. Qt moves the focus without asking the widget that loses it, so a refused
// exit (the typed text was not found and the lookup window closed without a choice, or the
// check failed) is decided before the focus moves, by one check function (ExitCheck) that runs
// at most once per exit:
//  - Tab, Backtab, and Enter/Down/Up with EnterToTab, go through focusNextPrevChild, which runs
//    the check first and moves nothing when it refuses;
//  - while the edit has the focus it watches the application's events: a mouse press that
//    reaches its window and would give the focus to another widget runs the check first and
//    is swallowed (with its release) when the check refuses; closing the edit's window runs
//    the check and is ignored when it refuses. So a click elsewhere and closing the window
//    behave as Tab does: the focus stays in the edit with the text as typed;
//  - a focus change that nothing of the above saw (a program calling setFocus) runs the check
//    in focusOutEvent; a refusal then gives the focus back once, deferred to the event loop.
// The check runs under a re-entrancy flag: the lookup window it opens takes the focus and
// gives it back without anything being checked again (focus changes with the reasons of a
// window activation or a popup are never entering or leaving the edit), and the edit is held
// by QPointer across the window, which may close the form. Entering the edit records the text
// that Esc restores (EntryText).
//
// MultiLine: a text area laid over the edit shows and edits the text in lines (Enter starts a
// new line); the edit keeps the value and its keys, focus and menu rules
// (QEL_DB_Controls_LookupEdit_Lines.h). Typing in the area follows the field's edit mask as in
// the line (controls/widgets/QEL_MaskValidator.h); a text that does not fit the mask stops the
// record update.

#include "controls/lookupedit/QEL_DB_Controls_DataLink.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupButton.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupParams.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupSql.h"
#include "foundation/QEL_System_Utilities.h"
#include "platform/Exception.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class Database;
class DataSet;
class DataSource;
class QMenu;
class TLookupDialogIntf;
class TLookupEditLines;
class TQELMaskValidator;
// One row of a lookup statement's answer: the texts of its columns, in select-list order.
using TLookupRow = QStringList;

// Elements of TQELDBLookupEdit::Options: bit n is the element of value n.
enum TLookupOption {
    loAutoAssign = 0,
    loAutoLookup,
    loShowButton,
    loAutoSearch,
    loDialogModal,
    loSortEnabled,
    loInsertEnabled,
    loDuplicEnabled,
    loDeleteEnabled,
    loEditEnabled,
    loPaintPicture,
    loNotLookupIgnored,
    loShowUserButtons,
    loFavourite,
    loEnabledIfNotVisible,
    loCaseSensitive,
    loIgnoreCheckEditEnabled,
    loIgnoredNoLookupParams,
};
using TLookupOptions = quint32;
constexpr TLookupOptions LookupOptionBit(TLookupOption o) { return TLookupOptions(1) << int(o); }
// loAutoAssign, loAutoLookup, loShowButton, loAutoSearch, loDialogModal, loSortEnabled,
// loPaintPicture.
constexpr TLookupOptions kDefaultLookupOptions = 1087;

enum TQELEditCharCase { ccNormal, ccUpperCase, ccLowerCase, ccCapitalLetter };
enum TDataSetType { dstQuery, dstTable };
enum TBorderStyle { bsNone, bsSingle };
// ColorOptions: which frames are drawn.
enum TColorOpt { coDisabled = 1, coRequired = 2 };

// Fired before a result is taken over; Process false skips the take-over.
using TOnSetOutputValues = std::function<void(QObject* Sender, TQELLookupParams* LookupParams, bool& Process)>;
// Fired after a modal lookup window closed.
using TOnCloseModalDialog = std::function<void(QObject* Sender, bool OKResult)>;

class TQELDBLookupEdit : public QLineEdit {
    Q_OBJECT
    friend class TLookupEditLines;
    Q_PROPERTY(int BorderStyle READ GetBorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int CharCase READ GetCharCase WRITE SetCharCase)
    Q_PROPERTY(QColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(QColor ColorDisabled MEMBER ColorDisabled)
    Q_PROPERTY(QColor ColorRequired MEMBER ColorRequired)
    Q_PROPERTY(int ColorOptions READ GetColorOptions WRITE SetColorOptions)
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)
    Q_PROPERTY(int DataSetType MEMBER DataSetType)
    Q_PROPERTY(bool DefaultGlyph READ GetDefaultGlyph WRITE SetDefaultGlyph)
    Q_PROPERTY(bool InText MEMBER InText)
    Q_PROPERTY(QString DisableChars READ GetDisableChars WRITE SetDisableChars)
    Q_PROPERTY(bool EditEnabled READ GetEditEnabled WRITE SetEditEnabled)
    Q_PROPERTY(bool EditorEnabled MEMBER EditorEnabled)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(bool EnterToTab READ GetEnterToTab WRITE SetEnterToTab)
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(QString IgnoredValue MEMBER IgnoredValue)
    Q_PROPERTY(bool MultiLine READ GetMultiLine WRITE SetMultiLine)
    Q_PROPERTY(uint Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QObject* LookupDialog READ GetLookupDialog WRITE SetLookupDialog)
    Q_PROPERTY(TQELLookupParams* LookupParams READ GetLookupParams WRITE SetLookupParams)
    Q_PROPERTY(QString LookupTable MEMBER LookupTable)

public:
    explicit TQELDBLookupEdit(QWidget* Parent = nullptr);
    ~TQELDBLookupEdit() override;

    // Properties.
    QColor ColorDisabled{0x80, 0x80, 0x80};
    QColor ColorRequired{0x00, 0xFF, 0xFF};
    int DataSetType = dstTable;
    bool InText = false;
    bool EditorEnabled = true;   // false: no cutting or pasting, by keys or the context menu
    QString IgnoredValue;
    QString LookupTable;   // kept only; the lookup reads LookupParams->LookupTable

    // Events.
    TOnSetOutputValues OnSetOutputValues;
    TNotifyEvent OnButtonClick;
    TNotifyCallEvent OnCall;
    TNotifyLookupEvent OnLookup;
    TOnCloseModalDialog OnCloseModalDialog;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnChange;

    int GetBorderStyle() const { return FBorderStyle; }
    // Also sets ColorOptions: none for bsSingle, both frames otherwise.
    void SetBorderStyle(int Value);
    int GetCharCase() const { return FCharCase; }
    void SetCharCase(int Value);
    QColor GetColor() const;
    void SetColor(const QColor& Value);
    int GetColorOptions() const { return FColorOptions; }
    void SetColorOptions(int Value);
    DataSource* GetDataSource() const { return FDataLink.dataSource(); }
    // None also clears DataField and ReadOnly.
    void SetDataSource(DataSource* Value);
    QString GetDataField() const { return FDataLink.fieldName(); }
    void SetDataField(const QString& Value);
    bool GetDefaultGlyph() const { return FDefaultGlyph; }
    void SetDefaultGlyph(bool Value);
    QString GetDisableChars() const { return FDisableChars; }
    // ";"-separated characters that typing refuses (the first character of each token, up to
    // the first empty token).
    void SetDisableChars(const QString& Value);
    bool GetEditEnabled() const { return FEditEnabled; }
    void SetEditEnabled(bool Value);
    bool GetEnabled() const { return isEnabled(); }
    void SetEnabled(bool Value);
    bool GetEnterToTab() const { return FEnterToTab; }
    void SetEnterToTab(bool Value);
    QPixmap GetGlyph() const { return FButton->GetGlyph(); }
    void SetGlyph(const QPixmap& Value);
    bool GetMultiLine() const { return FLines != nullptr; }
    void SetMultiLine(bool Value);
    TLookupOptions GetOptions() const { return FOptions; }
    void SetOptions(TLookupOptions Value);
    bool HasOption(TLookupOption o) const { return (FOptions & LookupOptionBit(o)) != 0; }
    // The own flag, or (bound to a field) the data link's read-only flag, which follows it. A
    // field the edit cannot change (a lookup field, whose record the lookup still writes)
    // leaves the edit and its button as they are.
    bool GetReadOnly() const;
    void SetReadOnly(bool Value);
    QObject* GetLookupDialog() const { return FLookupDialog; }
    void SetLookupDialog(QObject* Value) { FLookupDialog = Value; }
    TQELLookupParams* GetLookupParams() const { return FLookupParams; }
    // Refreshes the parameters' working lists.
    void SetLookupParams(TQELLookupParams* Value);

    TLookupButton* Button() const { return FButton; }
    TQELDBControlsDataLink& DataLink() { return FDataLink; }

    // The result of the current lookup.
    QString KeyValue() const { return FKeyValue; }
    QString DisplayValue() const { return FDisplayValue; }
    QString EntryText() const { return FEntryText; }
    // A search text that the typed-text check hands to the lookup window; the dialog component
    // takes it and clears it.
    QString& PendingSearchText() { return FPendingSearchText; }

    // Lookup.
    bool DoLookup(QObject* Control);
    void PrepareLookupParams(QObject* Control);
    void AssignLookupResult();
    bool AssignOutputFields();
    // The edit's text; bound to a field whose text it shows: the field's value.
    QString GetEditValue() const;
    void SetEditValue(const QString& Value);
    // The text painted: upper- or lower-cased by CharCase.
    QString GetShownText() const;
    QString KeyFieldName() const;
    QString DisplayFieldName() const;
    bool NeedsCustomPaint() const;
    void UpdateEditRect();
    // Whether the dataset may be changed; a bound dataset is put into edit mode.
    bool EditCanModify();

    // The typed-text check and the lookup SQL.
    bool CheckLookupValue(const QString& Value, const QString& Condition);
    bool ValidateLookupText(const QString& Value, const QString& Condition);
    QString AddLookupCondition(const QString& Value, const QString& BaseCondition, bool SQLBased,
                               bool Folded = false) const;
    // The statement that checks the typed text (or Value); Folded: its comparison with the case
    // folded on an SQL server.
    QString LookupStatement(const QString& Value, const QString& Condition, bool SQLBased, bool Folded = false) const;
    QString LookupDisplayValue(const QString& Value);
    // The first of the rows read from a statement whose Column (1-based) holds Text (without
    // regard to case unless loCaseSensitive); -1 when none does.
    int LocateInCursor(const QList<TLookupRow>& Rows, int Column, bool SQLBased, const QString& Text) const;
    // Takes the row (its columns named by Columns) as the lookup's result; without a row the
    // edit's text is taken as it is.
    bool AssignFromCursor(const TLookupRow* Row, QStringList* Columns);
    QString LookupTableName() const;
    QString LookupDatabaseName() const;

    // Data binding.
    void DataChange();
    void EditingChange();
    void UpdateData();
    void ActiveChange();
    void RecordFieldChanged(Field* Field);
    void RefreshDisplay();
    // The form has set the edit up: working lists, first display; a bound edit without
    // LookupParams says so in a message box.
    void Loaded();
    // Writes the edit's pending value into the bound field now (the record update on leaving
    // the edit); what the dataset's update-data does before a post.
    void UpdateRecord();
    // A changed text that does not fit the bound field's edit mask: the edit takes the focus
    // back and the field's error is raised.
    void ValidateEdit();

protected:
    bool focusNextPrevChild(bool Next) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    enum class TExit { Refused, Leave, LeaveQuietly };

    void ButtonClick(QObject* Sender);
    // Cutting or pasting (a key, the context menu): refused without EditorEnabled or when
    // read-only; otherwise the record is put into edit and a placeholder text emptied first.
    bool StartCutOrPaste(bool Paste);
    // The Cut and Paste of an editor's standard context menu go through StartCutOrPaste, then
    // Run; they are disabled while refused.
    void GuardCutAndPaste(QMenu* Menu, const QObjectList& Editors, const std::function<void(bool Paste)>& Run);
    // Keys: what the edit does itself (true), else the editor's own handling follows.
    bool KeyPress(QKeyEvent* Event);
    // The editor's own handling of a key: the line's, or the text area's of a multi-line edit.
    void EditorKeyPress(QKeyEvent* Event);
    // The multi-line text area: the edit's text shown in it, and its edits taken as typed.
    void ShowTextInLines();
    void LinesEdited();
    void PlaceLines(const QRect& Rect);
    // Selections, in the line or the text area.
    void SelectAllText();
    void ClearSelection();
    void CursorToStart();
    bool SelectionAtStart() const;
    void TextEdited();
    bool ShowsIgnoredValue() const;
    bool PaintsPicture() const;
    bool IsShowingOrEnabledIfNotVisible() const;
    Database& LookupDatabase() const;
    DataSet* TargetDataSet() const;
    void ReportLookup();
    QStringList LookupColumns() const;
    // The typed text as the statement looks for it (a number's decimal comma as a point).
    QString TypedSearchText() const;
    // How a statement compares a key value (KeyValue) or the typed text.
    TLookupCompare LookupCompare(bool KeyValue, bool SQLBased, bool Folded) const;
    void SetHasFocus(bool Value);
    // The user typed and put the text back as it was shown: the change is dropped (nothing to
    // check, nothing to write). True when it was.
    bool DropTypingThatRestoredTheText();
    void SetRawText(const QString& Value);
    // The text as its value: with an edit mask, what the mask makes of what was typed (its
    // literals saved or not, empty when nothing was typed), else the text itself.
    QString EditorText() const;
    // The bound field's edit mask, given to the line edit so that typing follows it.
    void SetEditMask(const QString& Mask);
    // The field's alignment while the edit is not focused; the focused edit writes from the
    // left.
    void ApplyAlignment();
    // Leaving the edit: the check (at most once per exit) and what follows an allowed exit.
    TExit ExitCheck();
    void LeaveEdit(TExit How);
    void EnterEdit();
    // Focus came to the edit (or its text area), or left it.
    void FocusEntered();
    void FocusLeft(Qt::FocusReason Reason);
    // The focus is in the edit or its text area.
    bool HoldsFocus() const;
    void WatchApplication(bool On);
    QWidget* ClickFocusTarget(QObject* Receiver, const QPointF& Pos) const;

    TLookupButton* FButton;
    TQELDBControlsDataLink FDataLink;
    QPointer<QObject> FLookupDialog;
    QPointer<TQELLookupParams> FLookupParams;
    int FBorderStyle = bsSingle;
    int FCharCase = ccNormal;
    // Keeps the text in upper or lower case (CharCase) and typing in the bound field's edit
    // mask.
    TQELMaskValidator* FTyping = nullptr;
    int FColorOptions = 0;
    bool FDefaultGlyph = true;
    QString FDisableChars;
    QSet<QChar> FRefusedChars;
    bool FEditEnabled = true;
    bool FEnterToTab = true;
    bool FReadOnly = false;
    TLookupOptions FOptions = kDefaultLookupOptions;
    QRect FTextRect;

    // Lookup and binding state.
    bool FWasEditing = false;
    int FFieldAlignment = Qt::AlignLeft;
    bool FInEditCanModify = false;
    bool FSkipDataChange = false;
    bool FResetStateOnActivate = false;
    int FLastDataSetState = 1;   // dsBrowse
    QString FDisplayValue;
    QString FPendingSearchText;
    bool FHasFocus = false;
    // A row of the lookup window was taken; a typed-text check counts only a row taken in the
    // window it opened itself (it starts and ends with the flag cleared).
    bool FResultAssigned = false;
    QString FKeyValue;
    QString FEntryText;
    bool FRecordEntryText = true;
    // The user changed the text, or a lookup gave the edit a value: the next record update
    // writes the bound field. Cleared when the field's value is shown again and by the
    // update. Without it nothing is written, so a key no lookup row shows (the edit is empty)
    // stays as it is when the edit is entered and left.
    bool FFieldPending = false;

    // Leaving the edit.
    bool FInExitCheck = false;    // the check runs (and maybe its lookup window)
    bool FExitChecked = false;    // the coming focus change was checked and allowed
    TExit FCheckedExit = TExit::Leave;
    bool FSwallowRelease = false; // a refused mouse press: its release goes nowhere
    bool FWatching = false;
    bool FSettingText = false;

    // The text area of a multi-line edit (MultiLine), else none.
    TLookupEditLines* FLines = nullptr;
    bool FSwitchingLines = false;   // the focus moves between the edit and its text area
    bool FSyncingLines = false;
};
