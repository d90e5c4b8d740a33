#pragma once
// TQELDBGrid: the library's data grid, a table view over a dataset (QEL_DB_Grid_Model.h) with
// its own option set, sorting by a title click on TQELTable and TQELQuery datasets with sort
// marks, field-type marks in the titles, movement of the record by a
// fixed number of rows per wheel step, Enter acting as Tab, and a quick filter of its own.
//
// The grid's current row is the dataset's current record: moving in the grid moves the
// record, and moving the record (in code, another control, a search) moves the grid.
//
// Sorting by a title (vgTitleButton with vgClickSort): Shift + left button pressed on a title
// presses it (grey); releasing it on the same title sorts by that column, a second time on a
// TQELTable whose only user sort item is that field switches the sort off. A plain click on
// a title does nothing.
//
// Form loading: options are applied as they are set; a grid built in code that keeps the
// default options calls Loaded() to create its own quick filter (vgQuickFilter).
//
// Editing (vgEditing, not with vgRowSelect or ReadOnly, on a dataset that can be modified): a character typed into a cell, F2 or
// Enter opens the in-place editor on the cell's field (unless CanEditShow says no); the first
// change in it puts the dataset into edit state (an empty dataset gets a new record). Enter,
// Tab, another cell or the dataset's update-data (a post, or any move of the record) write the
// editor's text into the field it was typed for; moving to another row posts the record.
// Escape first takes back what the editor holds, then cancels the record's edit or insert.
// Insert, Down on the last row and Tab past its last cell append a new record (shown after
// the rows); Up leaves an untouched new record at the end, and with vgCancelOnExit so
// does the focus leaving the grid for another control of its window. Ctrl+Delete deletes the
// current record, with vgConfirmDelete after the question "Smazat záznam?"; a new record is
// cancelled. vgAlwaysShowEditor keeps the editor open in the current cell. Where vgEditing is
// set but the grid or its dataset is read-only, no editor opens and nothing is inserted or
// deleted; a typed character goes to the quick filter when there is one, else it is refused
// with the system's beep.
//
// Tabs (vgTabs): Tab and Shift+Tab, in the grid or in its editor (and Enter with vgEnterToTab),
// go cell by cell and on to the next or previous row. They never wrap round: past the last
// cell of the last row a grid that may insert appends a new record, any other stays in its
// cell, as Shift+Tab does on the first cell; the focus stays in the grid.
//
// Multi-selection (vgMultiSelect): SelectedRows holds the selected rows. A click selects its
// row alone, Ctrl+click adds or removes it, Shift+Up/Down extend the selection from where it
// started; other moves clear it. OnBookmark (Sender, Selected, Clear) tells a form of the
// changes: Selected when a row was added (or the one selected row is the current one), Clear
// when more than one row left the selection at once.
//
// Drawing a data cell (the cell painter, QEL_DB_Grid_ImageDelegate.h): the text colour starts
// as the cell's usual one and OnGetTextColor may change it; a changed colour is written by the
// grid itself (in the focused cell inverted: the text's box in that colour, the text in the
// grid's colour); otherwise the cell is drawn as usual when DefaultDrawing is set and left to
// the handlers when not. Then OnDrawDataCell and OnDrawColumnCell may draw over the cell. While
// these handlers run, the fields of the dataset show the row being drawn.

#include "controls/widgets/QEL_Events.h"

#include <QColor>
#include <QFlags>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>

class DataSet;
class DataSource;
class Field;
class QPainter;
class TQELDBGrid;
class TQELDBGridBookmarks;
class TQELDBGridInplaceEdit;
class TQELDBGridModel;
class TQELGridImages;
class TQELDBGridTitle;
class TQELQuickFilter;

enum TQELDBGridOption {
    vgEditing = 1 << 0,
    vgAlwaysShowEditor = 1 << 1,
    vgTitles = 1 << 2,
    vgIndicator = 1 << 3,
    vgColumnResize = 1 << 4,
    vgColLines = 1 << 5,
    vgRowLines = 1 << 6,
    vgTabs = 1 << 7,
    vgRowSelect = 1 << 8,
    vgAlwaysShowSelection = 1 << 9,
    vgConfirmDelete = 1 << 10,
    vgCancelOnExit = 1 << 11,
    vgMultiSelect = 1 << 12,
    vgQuickFilter = 1 << 13,
    vgSortMark = 1 << 14,
    vgTitleButton = 1 << 15,
    vgClickSort = 1 << 16,
    vgMultiLevelCaption = 1 << 17,
    vgSaveColumns = 1 << 18,
    vgDrawFiedType = 1 << 19,
    vgEnterToTab = 1 << 20,
    vgSaveAsDataSetName = 1 << 21,
    vgQuickFilterPartial = 1 << 22,
};
Q_DECLARE_FLAGS(TQELDBGridOptions, TQELDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQELDBGridOptions)

constexpr int kDefaultGridOptions = 290045;

// Which scroll bars the grid shows (each only when its content needs it).
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The state of a cell being drawn.
enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The text colour of a data cell; the fields of DataSet show the row being drawn.
using TGetTextColorEvent = std::function<void(TQELDBGrid* Sender, DataSet* DataSet, QColor& Color)>;
// Drawing over a data cell: Canvas paints the grid, Rect is the cell without its lines,
// DataCol its column, Column the column's field. The painter's brush and pen are the cell's
// background and text colours; DefaultDrawColumnCell writes the cell's text with them.
using TDrawColumnCellEvent = std::function<void(TQELDBGrid* Sender, QPainter* Canvas, const QRect& Rect,
                                                int DataCol, Field* Column, TGridDrawState State)>;
using TDrawDataCellEvent =
    std::function<void(TQELDBGrid* Sender, QPainter* Canvas, const QRect& Rect, Field* Field, TGridDrawState State)>;
// The in-place editor's ellipsis button asks for its picture.
using TGetButtonBitmapEvent = std::function<void(QObject* Sender, QPixmap& BitMap)>;
// Whether the in-place editor may open on the field (AShow starts True).
using TGetCanEditShowEvent = std::function<void(TQELDBGrid* Sender, Field* AField, bool& AShow)>;
// The multi-selection changed.
using TBookmarkEvent = std::function<void(TQELDBGrid* Sender, bool Selected, bool Clear)>;

// The button of a column's in-place editor.
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// A field and its values that a form may colour rows by; the grid itself does not use it.
struct TStatusColor {
    QString FieldName;
    QStringList Values;
    // The colour a row of that status is drawn in: the colour it is given.
    QColor Color(const QColor& Value) const { return Value; }
};

// Colours of the field-type marks, by the field's data type.
struct TFieldTypeColor {
    QColor Strings = QColor(0x00, 0xFF, 0x00);    // clLime
    QColor Numeric = QColor(0x00, 0x00, 0xFF);    // clBlue
    QColor Boolean = QColor(0x00, 0xFF, 0xFF);    // clAqua
    QColor Float = QColor(0x00, 0x00, 0xFF);      // clBlue
    QColor DateTime = QColor(0xFF, 0x00, 0xFF);   // clFuchsia
    QColor Other = QColor(0xF0, 0xF0, 0xF0);      // clBtnFace
    QColor ColorOf(int DataType) const;
};

class TQELDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Options READ GetOptionsInt WRITE SetOptionsInt)
    Q_PROPERTY(int MoveByRows MEMBER MoveByRows)
    Q_PROPERTY(bool DefaultDrawing READ GetDefaultDrawing WRITE SetDefaultDrawing)
    Q_PROPERTY(int GridLineWidth READ GetGridLineWidth WRITE SetGridLineWidth)
    Q_PROPERTY(int ScrollBars READ GetScrollBarsInt WRITE SetScrollBarsInt)
    Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)

public:
    explicit TQELDBGrid(QWidget* Owner = nullptr);
    ~TQELDBGrid() override;

    TFieldTypeColor ColorFieldType;
    TStatusColor StatusColor;
    int MoveByRows = 1;
    TGetTextColorEvent OnGetTextColor;
    TDrawColumnCellEvent OnDrawColumnCell;
    TDrawDataCellEvent OnDrawDataCell;
    // Fired at the end of the grid's own handling of a press or a release on its cells, titles
    // or indicator; X and Y are in the grid.
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TGetCanEditShowEvent OnGetCanEditShow;
    TGetButtonBitmapEvent GetButtonBitmap;
    // The ellipsis button of the in-place editor was clicked (or Ctrl+Enter pressed in it).
    TNotifyEvent OnEditButtonClick;
    TBookmarkEvent OnBookmark;
    // Wheel steps: a handler that sets Handled keeps the grid from moving the record.
    std::function<void(TQELDBGrid* Sender, Qt::KeyboardModifiers Shift, bool& Handled)> OnMouseWheelDown;
    std::function<void(TQELDBGrid* Sender, Qt::KeyboardModifiers Shift, bool& Handled)> OnMouseWheelUp;

    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* Value);
    DataSet* GetDataSet() const;

    TQELDBGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TQELDBGridOptions Value);
    void Loaded();
    TQELQuickFilter* QuickFilter() const;

    TQELDBGridModel* Model() const { return FModel; }
    // The image column (never nullptr; owned by the grid). Its changes repaint the grid.
    TQELGridImages* GridImages() const { return FGridImages; }
    // Copies the four values of Value; repaints.
    void SetGridImages(const TQELGridImages* Value);
    // The cell is in the image column: the data source is active, the images are complete,
    // the dataset has the index field and the cell's field is the draw field. Image is the
    // row's image (null when the index field is null or names no image of the list).
    bool IsImageCell(const QModelIndex& Index, QPixmap* Image) const;

    // The field of the current column, also while the grid shows no rows (the column last
    // current, the first one shown at the start); nullptr without columns.
    Field* SelectedField() const;
    // Makes the column of the field current (nothing when the grid has none); without rows
    // it is kept for the rows to come.
    void SetSelectedField(const QString& FieldName);
    // Lays the columns out by their fields: a field that is not visible has no column to see,
    // a field with a display width gets a column of that many digits, the titles are the
    // display labels. Runs whenever the dataset opens; code that changes these settings of
    // the open fields calls it again.
    void LayoutColumns();
    // The width a column of the field's display width takes.
    int DisplayWidthPixels(int Characters) const;
    // The current cell in the grid's coordinates; without rows, the place of the selected
    // column's cell in the first row (empty without columns).
    QRect SelectedCellRect() const;
    // The quick filter's frame around the title of the filtered column (empty: none).
    void SetFilterFrame(const QString& FieldName, const QColor& Color);
    QString FilterFrameField() const { return FFrameField; }
    QColor FilterFrameColor() const { return FFrameColor; }

    bool GetDefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value);
    // The width of the lines between the cells (vgColLines, vgRowLines) in pixels; 0: none.
    int GetGridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    // Writes the text of the cell being drawn in Rect with the painter's pen (2 pixels from
    // the left and the top, or 3 from the right for a right-aligned field); for the draw events.
    void DefaultDrawColumnCell(QPainter* Canvas, const QRect& Rect, int DataCol, Field* Column, TGridDrawState State);

    // A read-only grid edits, inserts and deletes nothing.
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The in-place editor of the field's column has an ellipsis button (cbsEllipsis).
    TColumnButtonStyle ColumnButtonStyle(const QString& FieldName) const;
    void SetColumnButtonStyle(const QString& FieldName, TColumnButtonStyle Value);
    // The in-place editor may open in the current cell: OnGetCanEditShow (when a field is
    // selected) and the grid's own rule (editing on, not read-only, a field that can be
    // edited, an open dataset).
    bool CanEditShow();
    // The in-place editor is open; opening it (when it may open) or closing it (what it
    // holds is written first).
    bool GetEditorMode() const;
    void SetEditorMode(bool Value);
    TQELDBGridInplaceEdit* InplaceEditor() const;
    // Writes what the in-place editor holds and has not written yet into the record; the
    // field's errors pass on.
    void UpdateData();
    // The rows selected (vgMultiSelect).
    TQELDBGridBookmarks& SelectedRows() const { return *FSelectedRows; }

    // Used by the cell painter.
    TQELDBGridInplaceEdit* CreateEditor(QWidget* Parent);
    // The editor's text into the field; false (the error shown) when the field refused it.
    bool WriteEditor(TQELDBGridInplaceEdit* Editor);
    // The row is one of SelectedRows.
    bool RowSelected(int Row) const;

    // Sorts by the column's field (TQELTable, TQELQuery with active Sort parameters); a
    // calculated or lookup column is not sorted.
    void SortByColumn(int Column);
    // The position of the column's field among the dataset's user sort items; -1 when none.
    int SortPosition(int Column) const;

    // The grid's mouse events of a press or release in one of its parts (cells, titles,
    // indicator), after the grid's own handling.
    void MouseDownDone(QWidget* Part, QMouseEvent* Event);
    void MouseUpDone(QWidget* Part, QMouseEvent* Event);

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
    void focusInEvent(QFocusEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    // Typed letters edit the cell or go to the quick filter; they never search the rows (which
    // would read them all and move the record).
    void keyboardSearch(const QString&) override {}

private:
    friend class TQELDBGridTitle;
    friend class TQELDBGridImageDelegate;
    int GetOptionsInt() const { return FOptions.toInt(); }
    int GetScrollBarsInt() const { return FScrollBars; }
    void SetScrollBarsInt(int Value) { SetScrollBars(TScrollStyle(Value)); }
    void SetOptionsInt(int Value) { SetOptions(TQELDBGridOptions::fromInt(Value)); }
    void ApplyViewOptions();
    // Editing is on and may change the rows now: not read-only, nor the dataset.
    bool EditingAllowed() const;
    // A character typed where editing is on but refused; true when the key was taken.
    bool RefuseTyping(QKeyEvent* Event);
    bool EditorModified() const;
    // The record is a new one nobody changed yet.
    bool UntouchedInsert() const;
    void EditorChanged();
    void FocusChanged(QWidget* Old, QWidget* Now);
    void ShowEditorIfAlways();
    // The editing keys; true when the key was taken.
    bool EditingKeyDown(QKeyEvent* Event);
    // A new record after the rows, the record being edited posted first; false (nothing
    // done) where the grid may not insert or the record is a new one nobody touched.
    bool AppendRecord();
    // The first or last column shown; -1 without one.
    int EdgeColumn(bool First) const;
    // The cell Tab (Forward) or Shift+Tab goes to: the next or previous column, then the next
    // or previous row; past the last cell of the last row a new record (AppendRecord), else
    // the cell stays, as it does before the first cell.
    QModelIndex TabTarget(bool Forward);
    void TabMove(bool Forward);
    void KeyDown(QKeyEvent* Event);
    void DeleteRecord();
    // Multi-selection: the keys and clicks the grid handles itself, and the notifications.
    bool SelectionKeyDown(QKeyEvent* Event);
    void ClearSelection();
    void NoteBookmark();
    void NotifyBookmark(bool ClearOnFall);
    void AnchorRules(QKeyEvent* Event);
    void FollowRecord(int Row);
    // The column of the current cell, or the one kept while there are no rows; -1 without columns.
    int SelectedColumn() const;
    // The column kept across readings of the rows; where it is hidden (a field not shown, the
    // first one at the start) the next column shown, else the last one shown before it.
    int KeptColumn() const;
    void CreateQuickFilter();
    void FreeQuickFilter();

    TQELDBGridModel* FModel;
    TQELDBGridTitle* FTitle;
    TQELGridImages* FGridImages;
    DataSource* FDataSource = nullptr;
    TQELDBGridOptions FOptions = TQELDBGridOptions::fromInt(kDefaultGridOptions);
    QPointer<TQELQuickFilter> FQuickFilter;
    QString FFrameField;
    QColor FFrameColor;
    bool FFollowing = false;   // the view is being moved to the dataset's record
    int FColumn = 0;           // the current column, kept when the rows are read again
    bool FResetting = false;   // the rows are being read again: the view's current cell is not the record's
    bool FDefaultDrawing = true;
    int FGridLineWidth = 1;
    TScrollStyle FScrollBars = ssBoth;
    QModelIndex FDrawing;      // the cell being drawn (for DefaultDrawColumnCell)
    bool FReadOnly = false;
    QHash<QString, TColumnButtonStyle> FButtonStyles;   // by upper-case field name
    QPointer<TQELDBGridInplaceEdit> FEditor;
    std::unique_ptr<TQELDBGridBookmarks> FSelectedRows;
    // The grid's anchor for extending the selection with Shift+Up/Down ...
    bool FSelecting = false;
    QByteArray FSelectionAnchor;
    // ... and the grid's own anchor, for the notifications.
    bool FAnchorSet = false;
    QByteArray FAnchor;
    QByteArray FNotedBookmark;
    int FNotedCount = 0;
};
