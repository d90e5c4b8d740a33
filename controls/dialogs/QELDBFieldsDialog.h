#pragma once
// TDlgFields: the form on which the sort and duplicate-fields dialogs let the user pick fields
// of an open dataset. Available fields on the left (sorted), chosen ones on the right in
// their order; in sort mode one field only, optionally descending (a red check mark before
// it), in duplicate mode any number, reordered by dragging.
//
// A list line names one field: its name, or in field-number mode its 1-based column number;
// a descending field's line ends with " DESC". The visible data fields (the
// dataset sorts and copies only its columns) are offered, each shown by its display label (its name when it has none); every item carries its field's name, so two
// fields with the same label are still told apart.


#include <QDialog>
#include <QStringList>

class DataSet;
class Query;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

class TDlgFields : public QDialog {
    Q_OBJECT

public:
    explicit TDlgFields(QWidget* Parent = nullptr);

    QLabel* SrcLabel;
    QListWidget* SrcList;
    QLabel* DstLabel;
    QListWidget* DstList;
    QPushButton* IncludeBtn;
    QPushButton* IncAllBtn;
    QPushButton* ExcludeBtn;
    QPushButton* ExAllBtn;
    QPushButton* MoveUpBtn;
    QPushButton* MoveDownBtn;
    QCheckBox* CBDesc;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QPushButton* BtnHelp;
    QTimer* Timer;

    bool SortFieldNo = false;
    bool DescAllowed = false;
    bool DuplicMode = false;

    void LoadFieldLists(DataSet* DataSet, const QStringList& List, bool DuplicMode);
    void StoreSelection(DataSet* DataSet, QStringList& List);
    // False only for a query whose select list ends with "*".
    static bool QueryHasFieldList(DataSet* Query);

    // The descending mark of a chosen item (1 descending, 0 ascending).
    static constexpr int MarkRole = Qt::UserRole + 1;
    // The name of the field an item stands for.
    static constexpr int FieldRole = Qt::UserRole + 2;

    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void CBDescClick();
    void DstListClick();
    // Moves the current chosen item to the item at Pos (viewport coordinates of DstList).
    void DstListDragDrop(const QPoint& Pos);
    void TimerTimer();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool FieldNoMode(DataSet* DataSet) const;
    static void MoveSelected(QListWidget* ListBox, QListWidget* Target);
    static int GetFirstSelection(QListWidget* ListBox);
    void SetItem(QListWidget* ListBox, int Index);
    void MoveDstItem(int From, int To);
};
