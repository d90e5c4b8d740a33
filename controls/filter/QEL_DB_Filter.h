#pragma once
// Saved user filters of one dataset: named filter expressions shown as trees in a tree view,
// kept in the settings store (section "<owner>\UserFilter\<table>", one value per filter: its
// text in field-name form), and applied to the dataset: to the user list of the filter
// parameters of a TQELTable or TQELQuery, or to the filter text of any other dataset.
//
// The tree: the first node stands for no filter ("Neaktivní" in the filter dialog); each
// filter is a root node after it (text: its name), with its expression below: operator nodes
// "AND", "OR", "NOT" whose children are their operands (a chain of AND or of OR is one node;
// NOT of NOT is two), and comparison leaves "~Label~ > value", where a text value that bare
// would read as something else (NULL, "~...", blanks around it, a quote first) is quoted:
// "~Název~ = 'NULL'". On a query the filter goes into the SQL as QEL_DB_Filter_QueryText.h
// tells. Image indexes: 0 no filter applied, 1 applied
// filter, 2 applied and not saved, 3 no filter (not applied), 4 filter, 5 filter not saved,
// 6 operator, 7 comparison.
//
// The tree's menu: the seven items ("MnuNew" ... "MnuNotApply") join the tree's own popup
// menu after a separator "MnuTVSeparator", behind the form's own items. The tree's own menu
// is the QMenu it names as its property "PopupMenu" (a form that shows a menu for the tree in
// its handler of customContextMenuRequested names it so), or, when Qt shows the tree's
// actions as its menu (Qt::ActionsContextMenu), those actions. The items' visibility is set
// for the node clicked as the request arrives (the current node for the menu key); then the
// tree's own handling shows the menu as before (the form's handler, the menu's aboutToShow).
// A tree without a menu of its own gets one of the filter's as its "PopupMenu" while the
// filter is attached. Detached, the tree and its menu are as they were.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTreeWidget>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class DataSet;
class Field;
class IniStore;
class QAction;
class QMenu;
struct TExprNode;

// The data object of a filter's root node.
struct TFilterState {
    QString Name;
    bool Modified = false;     // not saved under its name since the last change
    QStringList StoredNames;   // the values of the store that hold this filter (loaded or saved)
};

class TQELUserFilter : public QObject {
    Q_OBJECT
public:
    enum TCommand { cmdNew = 0, cmdDelete, cmdEdit, cmdSaveAs, cmdRefresh, cmdApply, cmdOff };
    enum TImage {
        imgApplyNoFilter = 0,
        imgApplyFilter,
        imgChangeApplyFilter,
        imgNoFilter,
        imgFilter,
        imgChangeFilter,
        imgOperator,
        imgStringValue
    };

    // The item data role of a node's image index; a node put into the tree before it is
    // hooked (the first node) gets its icon from it.
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit TQELUserFilter(QObject* Owner = nullptr);
    ~TQELUserFilter() override;

    QString GetIniFileName() const { return FIniFileName; }
    // Empty turns UseConfig off.
    void SetIniFileName(const QString& Value);
    bool GetUseConfig() const { return FUseConfig; }
    // True with an empty IniFileName: Exception "No IniFileName".
    void SetUseConfig(bool Value);
    DataSet* GetDataSet() const;
    // Reloads the saved filters (with a tree view); see LoadFilters for the ones that fail.
    void SetDataSet(DataSet* Value);
    QTreeWidget* GetTreeView() const { return FTreeView; }
    // Unhooks the old tree view, hooks the new one and reloads the saved filters.
    void SetTreeView(QTreeWidget* Value);

    // After each command that changes the tree or the applied filter.
    std::function<void()> OnChange;

    // The low seven bits select the command (TCommand); other values do nothing.
    void ExecuteCommand(int Command);

    void AddFilterNode(const QString& Name, const QString& Text, bool Saved, bool ByLabel);
    void SelectActiveFilter(const QString& Name, const QString& Text, bool Saved, bool ByLabel);
    void ReplaceNode(const QString& Text, bool Rebuild, bool ByLabel);
    // The text of Node's expression: field names and quoted values (ForDisplay: field labels
    // between "~"); empty for the first node or none.
    QString BuildFilterText(QTreeWidgetItem* Node, bool ForDisplay);
    // One comparison leaf ("~Label~ > value") as filter text: NAZEV='O''Hara', CENA>5.
    QString ConditionToFilterText(const QString& Text, bool ForDisplay) const;
    QString CurrentFilterText() const;
    void ApplyFilterText(const QString& Text);
    // Text cut at its top-level ANDs; "(" before the first piece and ")" after the last.
    static void SplitTopLevelAnd(QStringList& List, const QString& Text);
    // Writes the text of Node's filter under Name (with UseConfig). The filter that Node is (or
    // is a node of) is stored under Name: deleting it removes that value too; its root saved
    // under the name it shows has no changes left to save, one of its other nodes leaves it
    // with changes to save. A filter of the tree stored under Name before is replaced by it,
    // in the tree as in the store: unchanged, it leaves the tree; with changes not saved, or
    // applied, it stays as a filter not saved (unless the store still holds it under another
    // name).
    void SaveFilter(const QString& Name, QTreeWidgetItem* Node);
    // Every saved filter that fits the dataset goes into the tree; then, when any failed, an
    // Exception names each with its error (the store keeps them).
    void LoadFilters();
    // Takes the filter out of the tree and, with UseConfig, every value of the store it was
    // loaded from or saved under (however it was saved); a filter never stored removes nothing.
    void DeleteFilter(QTreeWidgetItem* Node);
    void ClearTree();
    // False (and the first unsaved filter selected) when a filter is not saved.
    bool GetAllFilterSaved();

    QTreeWidgetItem* ActiveNode() const { return FActiveNode; }
    QTreeWidgetItem* FirstNode() const;
    // The image index of a node as stored (an unsaved filter shows 2 or 5 in place of 1 or 4).
    static int ImageIndex(const QTreeWidgetItem* Node);
    // The index a node is drawn with.
    int DisplayedImageIndex(const QTreeWidgetItem* Node) const;
    TFilterState* StateOf(const QTreeWidgetItem* Node) const;
    // The settings section of the dataset's saved filters.
    QString Section() const;
    // The menu the items are in (the tree's own or the filter's); none when they are among the
    // tree's actions.
    QMenu* PopupMenu() const;
    // Sets the visibility of the menu items as for a click on the tree at Pos (viewport).
    void PopupMenuPopup(const QPoint& Pos);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void HookTreeView();
    void RestoreTreeView();
    void BuildMenu();
    void RemoveMenu();
    void Changed();
    void SetImage(QTreeWidgetItem* Node, int Image);
    void RaiseImage(QTreeWidgetItem* Node);
    void AddTreeNodes(TExprNode* Expr, QTreeWidgetItem* Node, bool ByLabel, bool First, int ParentOp);
    QTreeWidgetItem* AddLeaf(QTreeWidgetItem* Parent, TExprNode* Expr, bool ByLabel, bool First);
    QString ConditionText(TExprNode* Expr, bool ByLabel) const;
    Field* FieldOfNode(TExprNode* Operand, bool ByLabel) const;
    QString NodeText(QTreeWidgetItem* N, bool ForDisplay);
    // The text of a NOT node with its own NOT.
    QString NotText(QTreeWidgetItem* K, bool ForDisplay);
    // Saves the filter of Root under Name (the save-as command): Root becomes the filter stored
    // under Name; what the store holds under Root's other names stays, each in the tree as a
    // filter of its own; a filter stored under Name before is replaced (SaveFilter).
    void SaveFilterAs(QTreeWidgetItem* Root, const QString& Name);
    // The store holds another filter under Name now; Other, when it was stored under it, is
    // that no more (MayRemove: an unchanged filter stored nowhere else leaves the tree).
    void LoseStoredName(QTreeWidgetItem* Other, const QString& Name, bool MayRemove);
    // A new filter root at Index, not applied; parse errors leave the tree as it was.
    QTreeWidgetItem* InsertFilterNode(int Index, const QString& Name, const QString& Text, bool Saved, bool ByLabel);
    QTreeWidgetItem* RootOf(QTreeWidgetItem* Node) const;
    // Takes a filter's root out of the tree with its state; the store is not touched.
    void RemoveFilterNode(QTreeWidgetItem* Node);
    bool IsFilterRoot(QTreeWidgetItem* Node) const;
    std::unique_ptr<IniStore> OpenStore() const;
    void CheckTreeView() const;
    void CheckDataSet() const;

    QString FIniFileName;
    bool FUseConfig = false;
    DataSet* FDataSet = nullptr;
    QPointer<QObject> FDataSetObject;   // the dataset as a QObject, when it is one
    bool FDataSetIsObject = false;
    QPointer<QTreeWidget> FTreeView;
    QVector<QIcon> Images;
    int VisitCounter = 0;
    std::vector<std::unique_ptr<TFilterState>> FilterStates;
    QPointer<QMenu> FOwnPopupMenu;        // made when the tree has no menu of its own
    QPointer<QWidget> FMenuHolder;        // the menu, or the tree, the items were added to
    std::vector<QPointer<QAction>> FMenuItems;
    Qt::ContextMenuPolicy FSavedMenuPolicy = Qt::DefaultContextMenu;
    QTreeWidgetItem* FActiveNode = nullptr;
    QMetaObject::Connection FMenuConnection;
    QMetaObject::Connection FCollapseConnection;
};
