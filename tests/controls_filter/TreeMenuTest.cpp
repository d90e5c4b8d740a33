// The user filter's items in the popup menu of a form's tree, right-clicked as a user does, or
// asked for by the menu key: the form's own menu keeps its items and its handling while the
// filter is attached, and is as it was once the filter is detached.

#include "FilterFixture.h"

#include "controls/filter/QEL_DB_Filter.h"
#include "support/ScriptedAnswers.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace filtertest;

namespace {

// The texts of the menu's visible items, "-" for a separator.
QStringList shownItems(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        if (a->isVisible())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QAction* itemNamed(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

const QStringList kRootItems{"Uložit jako...", "Upravit", "Smazat", "Obnovit", "Použít", "Vypnout filtr"};

// A form's window with a tree; the way the tree has a menu of its own is chosen per test.
struct TreeForm {
    enum Way { NamedMenu, TreeActions, NoMenu };

    explicit TreeForm(Way way)
    {
        tree = new QTreeWidget(&window);
        tree->setHeaderHidden(true);
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList("Neaktivní")));
        tree->resize(300, 300);
        switch (way) {
        case NamedMenu:
            // The form shows its menu in its handler of the request, prepares it as it pops up,
            // and names it as the tree's menu.
            menu = new QMenu(&window);
            print = menu->addAction(QStringLiteral("Tisk"));
            menu->addAction(QStringLiteral("Export"));
            tree->setProperty("PopupMenu", QVariant::fromValue<QObject*>(menu));
            tree->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(tree, &QWidget::customContextMenuRequested, &window, [this](const QPoint& pos) {
                ++requests;
                menu->popup(tree->viewport()->mapToGlobal(pos));
            });
            QObject::connect(menu, &QMenu::aboutToShow, &window, [this] { ++popups; });
            break;
        case TreeActions:
            // Qt shows the tree's actions as its menu.
            print = new QAction(QStringLiteral("Tisk"), tree);
            tree->addAction(print);
            tree->addAction(new QAction(QStringLiteral("Export"), tree));
            tree->setContextMenuPolicy(Qt::ActionsContextMenu);
            break;
        case NoMenu:
            break;
        }
        if (print)
            QObject::connect(print, &QAction::triggered, &window, [this] { ++prints; });
        window.resize(300, 300);
        window.show();
    }

    // Right-clicks the node and hands the menu that opens (at once or modally) to act, which
    // closes it; false when no menu opened.
    bool rightClick(QTreeWidgetItem* node, const std::function<void(QMenu*)>& act)
    {
        const QPoint at = node ? tree->visualItemRect(node).topLeft() + QPoint(25, 3) : QPoint(10, 290);
        return openMenu(
            [&] {
                // The right button, then the request for a menu that the window system makes of it.
                QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
                QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
                QApplication::sendEvent(tree->viewport(), &request);
            },
            act);
    }
    // The menu key pressed in the focused tree: the request Qt makes of it goes to the tree,
    // at the centre of the current row.
    bool menuKey(const std::function<void(QMenu*)>& act)
    {
        return openMenu(
            [&] {
                tree->setFocus();
                const QPoint at = tree->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
                QContextMenuEvent request(QContextMenuEvent::Keyboard, at, tree->mapToGlobal(at));
                QApplication::sendEvent(tree, &request);
            },
            act);
    }
    bool openMenu(const std::function<void()>& ask, const std::function<void(QMenu*)>& act)
    {
        bool seen = false;
        auto handle = [&] {
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (seen || !shown)
                return;
            seen = true;
            const QPointer<QMenu> guard(shown);
            act(shown);
            if (guard && guard->isVisible())
                guard->close();
        };
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, handle);
        poll.start();
        ask();
        handle();
        QApplication::processEvents();
        return seen;
    }

    // The items the menu shows for a right click on the node (closed with Escape).
    QStringList itemsFor(QTreeWidgetItem* node)
    {
        QStringList items;
        rightClick(node, [&](QMenu* m) {
            items = shownItems(m);
            QTest::keyClick(m, Qt::Key_Escape);
        });
        return items;
    }

    // Clicks the item of that text in the menu of a right click on the node.
    void choose(QTreeWidgetItem* node, const QString& text)
    {
        EXPECT_TRUE(rightClick(node, [&](QMenu* m) {
            QAction* item = itemNamed(m, text);
            ASSERT_NE(item, nullptr) << text.toStdString();
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(item).center());
        })) << text.toStdString();
    }

    QWidget window;
    QTreeWidget* tree = nullptr;
    QMenu* menu = nullptr;
    QAction* print = nullptr;
    int requests = 0;
    int popups = 0;
    int prints = 0;
};

class TreeMenu : public FilterTest, public ::testing::WithParamInterface<TreeForm::Way> {};

std::string wayName(const ::testing::TestParamInfo<TreeForm::Way>& info)
{
    const char* const names[] = {"NamedMenu", "TreeActions", "NoMenu"};
    return names[info.param];
}

} // namespace

TEST_P(TreeMenu, TheFormsItemsAndHandlingStayAndTheFilterAddsItsOwn)
{
    const TreeForm::Way way = GetParam();
    TreeForm form(way);
    const QStringList formItems = way == TreeForm::NoMenu ? QStringList() : QStringList{"Tisk", "Export"};
    ASSERT_EQ(form.itemsFor(nullptr), formItems);
    const int requestsBefore = form.requests;
    const int popupsBefore = form.popups;

    auto filter = std::make_unique<TQELUserFilter>();
    filter->SetTreeView(form.tree);
    filter->SetDataSet(table);
    filter->AddFilterNode("F", "ID = 1 AND POCET > 2 AND ~Cena~ < 3", true, true);
    QTreeWidgetItem* root = form.tree->topLevelItem(1);

    // The filter's items follow the form's after a separator, fitted to the node clicked.
    const QStringList before = formItems.isEmpty() ? QStringList() : formItems + QStringList{"-"};
    EXPECT_EQ(form.itemsFor(root), before + kRootItems);
    EXPECT_EQ(form.tree->currentItem(), root);
    EXPECT_EQ(form.itemsFor(nullptr), before + QStringList{"Nový filtr"});
    EXPECT_EQ(form.itemsFor(root->child(0)), before + QStringList{"Vypnout filtr"});
    if (way == TreeForm::NamedMenu) {
        // The form's handler of the request ran each time, and so did its menu's preparation.
        EXPECT_EQ(form.requests - requestsBefore, 3);
        EXPECT_EQ(form.popups - popupsBefore, 3);
    }
    if (form.print) {
        form.choose(root, QStringLiteral("Tisk"));
        EXPECT_EQ(form.prints, 1);
    }
    // The filter's items do what they say.
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        form.choose(root, QStringLiteral("Smazat"));
        EXPECT_EQ(answers.texts(), QStringList{"Smazat filtr?"});
        EXPECT_EQ(form.tree->topLevelItemCount(), 1);
    }
    // With none of the filter's items to offer, its separator goes too.
    EXPECT_EQ(form.itemsFor(form.tree->topLevelItem(0)), formItems);

    // Detached, the tree's menu is as it was.
    filter->SetTreeView(nullptr);
    EXPECT_EQ(form.itemsFor(form.tree->topLevelItem(0)), formItems);
    if (form.menu) {
        EXPECT_EQ(form.menu->actions().size(), 2);
    }
    if (way == TreeForm::TreeActions) {
        EXPECT_EQ(form.tree->actions().size(), 2);
    }
    if (form.print) {
        form.choose(form.tree->topLevelItem(0), QStringLiteral("Tisk"));
        EXPECT_EQ(form.prints, 2);
    }
    EXPECT_EQ(form.tree->contextMenuPolicy(), way == TreeForm::NamedMenu     ? Qt::CustomContextMenu
                                              : way == TreeForm::TreeActions ? Qt::ActionsContextMenu
                                                                             : Qt::DefaultContextMenu);

    // Attached again and destroyed: the same.
    filter->SetTreeView(form.tree);
    filter->AddFilterNode("G", "ID = 1", true, true);
    EXPECT_EQ(form.itemsFor(form.tree->topLevelItem(1)).mid(0, before.size()), before);
    filter.reset();
    EXPECT_EQ(form.itemsFor(form.tree->topLevelItem(0)), formItems);
}

// The menu asked for by the keyboard fits the current node, whose commands it offers.
TEST_P(TreeMenu, TheMenuKeyOffersTheCurrentNodesItems)
{
    const TreeForm::Way way = GetParam();
    TreeForm form(way);
    const QStringList before = way == TreeForm::NoMenu ? QStringList() : QStringList{"Tisk", "Export", "-"};
    TQELUserFilter filter;
    filter.SetTreeView(form.tree);
    filter.SetDataSet(table);
    filter.AddFilterNode("F", "ID = 1 AND POCET > 2 AND ~Cena~ < 3", true, true);
    QTreeWidgetItem* root = form.tree->topLevelItem(1);
    const struct {
        QTreeWidgetItem* node;
        QStringList items;
    } cases[] = {
        {root, before + kRootItems},
        {root->child(0)->child(0), before + QStringList{"Upravit", "Smazat", "Vypnout filtr"}},
        {form.tree->topLevelItem(0), before + QStringList{"Použít", "Vypnout filtr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node->text(0).toStdString());
        form.tree->setCurrentItem(c.node);
        QStringList items;
        EXPECT_TRUE(form.menuKey([&](QMenu* m) {
            items = shownItems(m);
            QTest::keyClick(m, Qt::Key_Escape);
        }));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(form.tree->currentItem(), c.node);
    }
    // The item chosen acts on the current node.
    form.tree->setCurrentItem(root);
    testsupport::ScriptedAnswers answers({QMessageBox::Yes});
    EXPECT_TRUE(form.menuKey([&](QMenu* m) {
        QAction* item = itemNamed(m, QStringLiteral("Smazat"));
        if (item && item->isVisible())
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(item).center());
        else
            QTest::keyClick(m, Qt::Key_Escape);
    }));
    EXPECT_EQ(answers.texts(), QStringList{"Smazat filtr?"});
    EXPECT_EQ(form.tree->topLevelItemCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, TreeMenu,
                         ::testing::Values(TreeForm::NamedMenu, TreeForm::TreeActions, TreeForm::NoMenu), wayName);
