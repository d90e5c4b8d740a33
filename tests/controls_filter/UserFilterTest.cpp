// Saved user filters on a real table: the tree built from an expression, the filter texts
// rebuilt from it, the store, and applying a filter through the table's user list.

#include "FilterFixture.h"

#include "controls/filter/QEL_DB_Filter.h"
#include "platform/Exception.h"
#include "support/ScriptedAnswers.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QMenu>
#include <QTreeWidget>

using namespace filtertest;

namespace {

const QString kKey = QStringLiteral("Software\\Dromal\\Kelvor");

class UserFilterTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList("Neaktivní")));
        filter.SetDataSet(table);
        filter.SetTreeView(&tree);
    }
    // A second component on a tree of its own, reading the store.
    void openStored(QTreeWidget& view, TQELUserFilter& uf)
    {
        view.addTopLevelItem(new QTreeWidgetItem(QStringList("Neaktivní")));
        uf.SetIniFileName(kKey);
        uf.SetUseConfig(true);
        uf.SetTreeView(&view);
        uf.SetDataSet(table);
    }
    QTreeWidgetItem* addThreeComparisons()
    {
        filter.AddFilterNode("F", "ID = 1 AND POCET > 2 AND ~Cena~ < 3", true, true);
        return lastRoot();
    }
    QStringList visibleItems()
    {
        QStringList names;
        for (QAction* a : filter.PopupMenu()->actions())
            if (a->isVisible())
                names << a->objectName();
        return names;
    }
    QTreeWidgetItem* lastRoot() { return tree.topLevelItem(tree.topLevelItemCount() - 1); }
    // The tree below a node, one node a line, indented by depth.
    static QString shape(QTreeWidgetItem* n, int depth = 0)
    {
        QString s = QString(depth * 2, ' ') + n->text(0) + "\n";
        for (int i = 0; i < n->childCount(); ++i)
            s += shape(n->child(i), depth + 1);
        return s;
    }

    QTreeWidget tree;
    TQELUserFilter filter;
};

} // namespace

TEST_F(UserFilterTest, SplitTopLevelAndCutsOnlyOutsideQuotesAndParentheses)
{
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"ID=1", {"(ID=1)"}},
        {"ID=1 AND POCET=2", {"(ID=1", "POCET=2)"}},
        {"ID=1 and POCET=2 AnD CENA>3", {"(ID=1", "POCET=2", "CENA>3)"}},
        {"NAZEV='A AND B' AND POCET=2", {"(NAZEV='A AND B'", "POCET=2)"}},
        {"NAZEV='O''Hara' AND POCET=2", {"(NAZEV='O''Hara'", "POCET=2)"}},
        {"(ID=1 AND POCET=2) OR CENA>3", {"((ID=1 AND POCET=2) OR CENA>3)"}},
        {"(ID=1)AND POCET=2", {"((ID=1)", "POCET=2)"}},
        // A word that only begins with AND is no operator.
        {"ID=1 OR ANDEL=2", {"(ID=1 OR ANDEL=2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList list;
        TQELUserFilter::SplitTopLevelAnd(list, QString::fromUtf8(c.text));
        EXPECT_EQ(c.items, list);
    }
}

// Each expression as the user writes it (labels between "~") gives a tree, a text in field
// names that the store keeps, and a display text; the stored text gives the same again.
TEST_F(UserFilterTest, FilterTextsAreRebuiltFromTheTree)
{
    const struct {
        const char* typed;
        const char* tree;
        const char* stored;
        const char* display;
    } cases[] = {
        {"~Cena~ > 5", "F\n  ~Cena~ > 5\n", "CENA>5", "~Cena~>5"},
        {"5 < ~Cena~", "F\n  ~Cena~ > 5\n", "CENA>5", "~Cena~>5"},
        {"~Název~ = 'O''Hara'", "F\n  ~Název~ = O'Hara\n", "NAZEV='O''Hara'", "~Název~='O''Hara'"},
        {"ID = 1 AND POCET > 2 AND ~Cena~ < 3", "F\n  AND\n    ~ID~ = 1\n    ~POCET~ > 2\n    ~Cena~ < 3\n",
         "ID=1 AND POCET>2 AND CENA<3", "~ID~=1 AND ~POCET~>2 AND ~Cena~<3"},
        {"ID = 1 OR ID = 2 AND POCET > 3", "F\n  OR\n    ~ID~ = 1\n    AND\n      ~ID~ = 2\n      ~POCET~ > 3\n",
         "ID=1 OR ID=2 AND POCET>3", "~ID~=1 OR ~ID~=2 AND ~POCET~>3"},
        {"(ID = 1 OR ID = 2) AND POCET > 3", "F\n  AND\n    OR\n      ~ID~ = 1\n      ~ID~ = 2\n    ~POCET~ > 3\n",
         "(ID=1 OR ID=2) AND POCET>3", "(~ID~=1 OR ~ID~=2) AND ~POCET~>3"},
        {"NOT ID = 1", "F\n  NOT\n    ~ID~ = 1\n", "NOT ID=1", "NOT ~ID~=1"},
        {"NOT (ID = 1 OR ID = 2)", "F\n  NOT\n    OR\n      ~ID~ = 1\n      ~ID~ = 2\n", "NOT (ID=1 OR ID=2)",
         "NOT (~ID~=1 OR ~ID~=2)"},
        {"ID = 1 AND NOT ID = 2", "F\n  AND\n    ~ID~ = 1\n    NOT\n      ~ID~ = 2\n", "ID=1 AND NOT ID=2",
         "~ID~=1 AND NOT ~ID~=2"},
        {"~Název~ = NULL", "F\n  ~Název~ = NULL\n", "NAZEV=NULL", "~Název~=NULL"},
        {"~Datum narození~ >= '1.2.2024'", "F\n  ~Datum narození~ >= 1.2.2024\n", "DATUM>='1.2.2024'",
         "~Datum narození~>='1.2.2024'"},
        {"ID = POCET", "F\n  ~ID~ = ~POCET~\n", "ID=POCET", "~ID~=~POCET~"},
        {"AKTIVNI AND ID > 1", "F\n  AND\n    ~AKTIVNI~ <> 0\n    ~ID~ > 1\n", "AKTIVNI<>0 AND ID>1",
         "~AKTIVNI~<>0 AND ~ID~>1"},
        // Texts a bare leaf would read as something else are shown quoted.
        {"~Název~ = 'NULL'", "F\n  ~Název~ = 'NULL'\n", "NAZEV='NULL'", "~Název~='NULL'"},
        {"~Název~ = '~Cena'", "F\n  ~Název~ = '~Cena'\n", "NAZEV='~Cena'", "~Název~='~Cena'"},
        {"~Název~ = '  x '", "F\n  ~Název~ = '  x '\n", "NAZEV='  x '", "~Název~='  x '"},
        {"~Název~ <> ''", "F\n  ~Název~ <> ''\n", "NAZEV<>''", "~Název~<>''"},
        {"~Název~ = '''x'''", "F\n  ~Název~ = '''x'''\n", "NAZEV='''x'''", "~Název~='''x'''"},
        // NOT of NOT stays two NOTs.
        {"NOT (NOT ID = 1)", "F\n  NOT\n    NOT\n      ~ID~ = 1\n", "NOT (NOT ID=1)", "NOT (NOT ~ID~=1)"},
        {"NOT (NOT (ID = 1 OR ID = 2))", "F\n  NOT\n    NOT\n      OR\n        ~ID~ = 1\n        ~ID~ = 2\n",
         "NOT (NOT (ID=1 OR ID=2))", "NOT (NOT (~ID~=1 OR ~ID~=2))"},
        {"ID = 1 OR NOT (NOT ID = 2)", "F\n  OR\n    ~ID~ = 1\n    NOT\n      NOT\n        ~ID~ = 2\n",
         "ID=1 OR NOT (NOT ID=2)", "~ID~=1 OR NOT (NOT ~ID~=2)"},
        // A name the parser reads only on a Czech system is written in brackets.
        {"~ČÍSLO~ > 2", "F\n  ~ČÍSLO~ > 2\n", "[ČÍSLO]>2", "~ČÍSLO~>2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        filter.AddFilterNode("F", QString::fromUtf8(c.typed), false, true);
        QTreeWidgetItem* root = lastRoot();
        EXPECT_EQ(QString::fromUtf8(c.tree), shape(root));
        EXPECT_EQ(QString::fromUtf8(c.stored), filter.BuildFilterText(root, false));
        EXPECT_EQ(QString::fromUtf8(c.display), filter.BuildFilterText(root, true));
        filter.AddFilterNode("G", filter.BuildFilterText(root, false), true, false);
        EXPECT_EQ(QString::fromUtf8(c.stored), filter.BuildFilterText(lastRoot(), false));
        filter.AddFilterNode("H", filter.BuildFilterText(root, true), true, true);
        EXPECT_EQ(QString::fromUtf8(c.stored), filter.BuildFilterText(lastRoot(), false));
    }
}

TEST_F(UserFilterTest, ConditionsAreQuotedForTheirFields)
{
    EXPECT_EQ("NAZEV='it''s ''quoted'''", filter.ConditionToFilterText("~Název~ = it's 'quoted'", false));
    EXPECT_EQ("NAZEV='x'' OR 1=1 OR ''a'", filter.ConditionToFilterText("~Název~ = x' OR 1=1 OR 'a", false));
    EXPECT_EQ("CENA>=2.5", filter.ConditionToFilterText("~Cena~ >= 2.5", false));
    EXPECT_EQ("~Cena~>=2.5", filter.ConditionToFilterText("~Cena~ >= 2.5", true));
    EXPECT_EQ("DATUM='1.2.2024'", filter.ConditionToFilterText("~DATUM~ = 1.2.2024", false));
    try {
        filter.ConditionToFilterText("CENA > 5", false);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ("Nesprávně definován název pole", e.message());
    }
    try {
        filter.ConditionToFilterText("~Chybí~ > 5", false);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ("Neznámé pole", e.message());
    }
}

// A filter with an apostrophe in its value is saved, read back by a new component, applied
// to the table through its user list, and found applied when the dialog opens again.
TEST_F(UserFilterTest, SavedFilterIsLoadedAndApplied)
{
    filter.SetIniFileName(kKey);
    filter.SetUseConfig(true);
    EXPECT_EQ("FormSklad\\UserFilter\\FILTR", filter.Section());
    filter.AddFilterNode(QString(), "~Název~ = 'O''Hara' OR ~Cena~ > 25", false, true);
    EXPECT_EQ("Beze jména", lastRoot()->text(0));
    EXPECT_EQ(TQELUserFilter::imgChangeFilter, filter.DisplayedImageIndex(lastRoot()));
    EXPECT_FALSE(filter.GetAllFilterSaved());
    filter.SaveFilter("Irové", lastRoot());
    EXPECT_EQ("NAZEV='O''Hara' OR CENA>25",
              SettingsStore::openKey(kKey)->readString("FormSklad\\UserFilter\\FILTR", "Irové", QString()));

    QTreeWidget tree2;
    TQELUserFilter loaded;
    openStored(tree2, loaded);
    ASSERT_EQ(2, tree2.topLevelItemCount());
    QTreeWidgetItem* root = tree2.topLevelItem(1);
    EXPECT_EQ("Irové\n  OR\n    ~Název~ = O'Hara\n    ~Cena~ > 25\n", shape(root));
    EXPECT_TRUE(loaded.GetAllFilterSaved());
    EXPECT_EQ(TQELUserFilter::imgFilter, loaded.DisplayedImageIndex(root));
    // The pictures come from the library's resources.
    EXPECT_FALSE(root->icon(0).isNull());
    EXPECT_FALSE(root->child(0)->icon(0).pixmap(18, 18).isNull());

    int changes = 0;
    loaded.OnChange = [&] { ++changes; };
    tree2.setCurrentItem(root);
    loaded.ExecuteCommand(TQELUserFilter::cmdApply);
    EXPECT_EQ(1, changes);
    EXPECT_EQ(QStringList("(NAZEV='O''Hara' OR CENA>25)"), table->GetFilter()->GetUserList());
    EXPECT_EQ("2|3", column("ID"));
    EXPECT_EQ(TQELUserFilter::imgApplyFilter, TQELUserFilter::ImageIndex(root));
    EXPECT_EQ(TQELUserFilter::imgNoFilter, TQELUserFilter::ImageIndex(tree2.topLevelItem(0)));
    EXPECT_EQ(root, loaded.ActiveNode());

    // Opened again on the filtered table, the applied filter is marked.
    QTreeWidget tree3;
    TQELUserFilter again;
    openStored(tree3, again);
    EXPECT_EQ(TQELUserFilter::imgApplyFilter, TQELUserFilter::ImageIndex(tree3.topLevelItem(1)));
    EXPECT_EQ(TQELUserFilter::imgNoFilter, TQELUserFilter::ImageIndex(tree3.topLevelItem(0)));

    loaded.ExecuteCommand(TQELUserFilter::cmdOff);
    EXPECT_TRUE(table->GetFilter()->GetUserList().isEmpty());
    EXPECT_EQ("1|2|3|4", column("ID"));
    EXPECT_EQ(TQELUserFilter::imgFilter, TQELUserFilter::ImageIndex(root));
    EXPECT_EQ(TQELUserFilter::imgApplyNoFilter, TQELUserFilter::ImageIndex(tree2.topLevelItem(0)));

    // Deleting with a condition selected removes the whole saved filter.
    testsupport::ScriptedAnswers answers({QMessageBox::Yes});
    tree2.setCurrentItem(root->child(0)->child(1));
    loaded.ExecuteCommand(TQELUserFilter::cmdDelete);
    ASSERT_EQ(1u, answers.shown.size());
    EXPECT_EQ("Smazat filtr?", answers.shown[0].text);
    EXPECT_EQ(1, tree2.topLevelItemCount());
    EXPECT_TRUE(SettingsStore::openKey(kKey)->readSection("FormSklad\\UserFilter\\FILTR").isEmpty());
}

// A filter of two comparisons joined by AND reaches the table as two user-list items, which
// the table reads as one condition; an AND inside quotes is not cut.
TEST_F(UserFilterTest, ApplyingTwoConditionsGivesTwoUserListItems)
{
    filter.AddFilterNode("F", "~Cena~ > 15 AND ~Název~ <> 'A AND B'", false, true);
    tree.setCurrentItem(lastRoot());
    filter.ExecuteCommand(TQELUserFilter::cmdApply);
    EXPECT_EQ(QStringList({"(CENA>15", "NAZEV<>'A AND B')"}), table->GetFilter()->GetUserList());
    EXPECT_EQ("2|3", column("ID"));
}

// The same on a query, whose SQL takes the user list; a value with an apostrophe stays a value.
TEST_F(UserFilterTest, ApplyingToAQueryEditsItsCondition)
{
    auto* query = new TQELQuery(form.get());
    query->setObjectName("QryFiltr");
    query->setDatabaseName("FilterFB");
    query->SetSQL({"select ID, NAZEV, CENA from FILTR", "order by ID"});
    query->open();
    query->fieldByName("NAZEV").setDisplayLabel("Název");
    QTreeWidget view;
    view.addTopLevelItem(new QTreeWidgetItem(QStringList("Neaktivní")));
    TQELUserFilter onQuery;
    onQuery.SetTreeView(&view);
    onQuery.SetDataSet(query);
    onQuery.AddFilterNode("F", "~Název~ <> 'O''Hara' AND ID < 4", false, true);
    view.setCurrentItem(view.topLevelItem(1));
    onQuery.ExecuteCommand(TQELUserFilter::cmdApply);
    EXPECT_EQ(QStringList({"(NAZEV<>'O''Hara'", "ID<4)"}), query->GetFilter()->GetUserList());
    QStringList ids;
    for (query->first(); !query->eof(); query->next())
        ids << query->fieldByName("ID").asString();
    EXPECT_EQ("1|3", ids.join('|'));
}

TEST_F(UserFilterTest, WithoutTreeViewOrDataSetFiltersCannotBeAdded)
{
    TQELUserFilter bare;
    try {
        bare.AddFilterNode("F", "ID = 1", false, false);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ("Není připojeno TreeView", e.message());
    }
    try {
        bare.SetUseConfig(true);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ("No IniFileName", e.message());
    }
}

// Editing a node replaces it by the new expression, rebuilds the filter and marks it unsaved.
TEST_F(UserFilterTest, ReplacingANodeRebuildsTheWholeFilter)
{
    QTreeWidgetItem* root = addThreeComparisons();
    const auto text = [&] { return filter.BuildFilterText(root, false); };
    EXPECT_EQ(TQELUserFilter::imgFilter, filter.DisplayedImageIndex(root));
    // A comparison replaced by a comparison.
    tree.setCurrentItem(root->child(0)->child(1));
    filter.ReplaceNode("~POCET~ >= 7", true, true);
    EXPECT_EQ("ID=1 AND POCET>=7 AND CENA<3", text());
    EXPECT_TRUE(filter.StateOf(root)->Modified);
    EXPECT_EQ(TQELUserFilter::imgChangeFilter, filter.DisplayedImageIndex(root));

    // A comparison replaced by an OR: the OR goes in as an operand of the AND.
    tree.setCurrentItem(root->child(0)->child(0));
    filter.ReplaceNode("ID = 1 OR ID = 2", true, true);
    EXPECT_EQ("(ID=1 OR ID=2) AND POCET>=7 AND CENA<3", text());

    // The whole filter replaced from its root.
    tree.setCurrentItem(root);
    filter.ReplaceNode("~Název~ = 'Bach'", true, true);
    EXPECT_EQ("NAZEV='Bach'", text());
    ASSERT_EQ(1, root->childCount());
    EXPECT_EQ("~Název~ = Bach", root->child(0)->text(0));
    EXPECT_FALSE(filter.GetAllFilterSaved());
    EXPECT_EQ(root, tree.currentItem());
}

// The tree's menu offers what fits the node clicked.
TEST_F(UserFilterTest, TheMenuFitsTheNodeClicked)
{
    QTreeWidgetItem* root = addThreeComparisons();
    tree.resize(300, 300);
    tree.show();
    const auto inside = [&](QTreeWidgetItem* item) { return tree.visualItemRect(item).topLeft() + QPoint(25, 3); };

    filter.PopupMenuPopup(inside(root));
    EXPECT_EQ(QStringList({"MnuSaveAs", "MnuEdit", "MnuDelete", "MnuRefresh", "MnuApply", "MnuNotApply"}), visibleItems());
    EXPECT_EQ(root, tree.currentItem());

    // An operator can be neither edited nor deleted; a comparison of three can be deleted.
    filter.PopupMenuPopup(inside(root->child(0)));
    EXPECT_EQ(QStringList({"MnuNotApply"}), visibleItems());
    filter.PopupMenuPopup(inside(root->child(0)->child(2)));
    EXPECT_EQ(QStringList({"MnuEdit", "MnuDelete", "MnuNotApply"}), visibleItems());

    // Below the last node only a new filter is offered.
    filter.PopupMenuPopup(QPoint(10, 290));
    EXPECT_EQ(QStringList({"MnuNew"}), visibleItems());
}

// Refresh reads the applied filter back from the table into the active filter's tree.
TEST_F(UserFilterTest, RefreshTakesTheTablesCurrentFilter)
{
    filter.AddFilterNode("F", "ID > 1", true, false);
    QTreeWidgetItem* root = lastRoot();
    tree.setCurrentItem(root);
    filter.ExecuteCommand(TQELUserFilter::cmdApply | 0x80);   // the high bit is not part of the command
    ASSERT_EQ(root, filter.ActiveNode());
    table->GetFilter()->SetUserList({"(CENA>25)"});
    tree.setCurrentItem(tree.topLevelItem(0));
    filter.ExecuteCommand(TQELUserFilter::cmdRefresh);
    EXPECT_EQ(root, tree.currentItem());
    EXPECT_EQ("CENA>25", filter.BuildFilterText(root, false));
}

// The hint over a node is its filter text in labels; over the first node there is none.
TEST_F(UserFilterTest, HintShowsTheNodesFilterText)
{
    QTreeWidgetItem* root = addThreeComparisons();
    tree.resize(300, 300);
    tree.show();
    const auto hover = [&](QTreeWidgetItem* item) {
        const QPoint at = tree.visualItemRect(item).center();
        QHelpEvent help(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree.viewport(), &help);
    };
    hover(root->child(0)->child(2));
    EXPECT_EQ("~Cena~<3", QToolTip::text());
    hover(root);
    EXPECT_EQ("~ID~=1 AND ~POCET~>2 AND ~Cena~<3", QToolTip::text());
    hover(tree.topLevelItem(0));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}
