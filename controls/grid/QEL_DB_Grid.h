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

#include <QColor>
#include <QFlags>
#include <QPointer>
#include <QTableView>
#include <functional>

class DataSet;
class DataSource;
class Field;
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

public:
    explicit TQELDBGrid(QWidget* Owner = nullptr);
    ~TQELDBGrid() override;

    TFieldTypeColor ColorFieldType;
    int MoveByRows = 1;
    // Wheel steps: a handler that sets Handled keeps the grid from moving the record.
    std::function<void(TQELDBGrid* Sender, Qt::KeyboardModifiers Shift, bool& Handled)> OnMouseWheelDown;
    std::function<void(TQELDBGrid* Sender, Qt::KeyboardModifiers Shift, bool& Handled)> OnMouseWheelUp;

    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* Value);
    DataSet* GetDataSet() const;

    TQELDBGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TQELDBGridOptions Value);
    void Loaded();
    TQELQuickFilter* QuickFilter() const { return FQuickFilter; }

    TQELDBGridModel* Model() const { return FModel; }
    // The image column (never nullptr; owned by the grid). Its changes repaint the grid.
    TQELGridImages* GridImages() const { return FGridImages; }
    // Copies the four values of Value; repaints.
    void SetGridImages(const TQELGridImages* Value);
    // The cell is in the image column: the data source is active, the images are complete,
    // the dataset has the index field and the cell's field is the draw field. Image is the
    // row's image (null when the index field is null or names no image of the list).
    bool IsImageCell(const QModelIndex& Index, QPixmap* Image) const;

    // The field of the current column; nullptr without one.
    Field* SelectedField() const;
    // Makes the column of the field current (nothing when the grid has none).
    void SetSelectedField(const QString& FieldName);
    // Lays the columns out by their fields: a field that is not visible has no column to see,
    // a field with a display width gets a column of that many digits, the titles are the
    // display labels. Runs whenever the dataset opens; code that changes these settings of
    // the open fields calls it again.
    void LayoutColumns();
    // The width a column of the field's display width takes.
    int DisplayWidthPixels(int Characters) const;
    // The current cell in the grid's coordinates (empty without one).
    QRect SelectedCellRect() const;
    // The quick filter's frame around the title of the filtered column (empty: none).
    void SetFilterFrame(const QString& FieldName, const QColor& Color);
    QString FilterFrameField() const { return FFrameField; }
    QColor FilterFrameColor() const { return FFrameColor; }

    // Sorts by the column's field (TQELTable, TQELQuery with active Sort parameters); a
    // calculated or lookup column is not sorted.
    void SortByColumn(int Column);
    // The position of the column's field among the dataset's user sort items; -1 when none.
    int SortPosition(int Column) const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
    friend class TQELDBGridTitle;
    int GetOptionsInt() const { return FOptions.toInt(); }
    void SetOptionsInt(int Value) { SetOptions(TQELDBGridOptions::fromInt(Value)); }
    void ApplyViewOptions();
    void FollowRecord(int Row);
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
};
