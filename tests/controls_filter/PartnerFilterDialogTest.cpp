// The filter dialog over the partner table of the Kelvor test database, driven as a user does
// it, with filters saved by an earlier session or by the form: the "Neaktivní" node, deleting
// filters, Refresh with no filter applied, saved filters that no longer fit the table, names
// refused by Save As, and the tool bar's buttons.

#include "support/KelvorPartners.h"

#include "controls/filter/QELDBFilterDialog.h"
#include "controls/filter/QEL_DB_Dialogs_Filter.h"
#include "controls/filter/QEL_DB_Filter.h"
#include "controls/filter/QEL_DB_Filter_Edit.h"
#include "controls/filter/QEL_DB_Filter_SaveAs.h"
#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "platform/ui/SettingsStore.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedAnswers.h"
#include "support/UserInput.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using testsupport::onModal;

namespace {

const QString kKey = QStringLiteral("Software\\Dromal\\Kelvor");
const QString kSection = QStringLiteral("FrmPartneri\\UserFilter\\PARTNER");
const QString kSuppliers = QStringLiteral("ID_PREDEK=-3");

// Answers Yes to deleting a filter and No to any other question (Yes to a filter left unsaved
// would open the save-as dialog and wait for a name); keeps the texts asked.
struct YesToDeleting {
    QStringList texts;
    ScopedMessageAnswerer answerer{[this](const MessageRequest& r) {
        texts << r.text;
        return r.text == QLatin1String("Smazat filtr?") ? QMessageBox::Yes : QMessageBox::No;
    }};
};

class PartnerFilterDialog : public KelvorPartners {
protected:
    void SetUp() override
    {
        KelvorPartners::SetUp();
        ASSERT_TRUE(settings.isValid());
        SettingsStore::setBaseFolder(settings.path());
        owner.setObjectName(QStringLiteral("FrmPartneri"));
        table->setParent(&owner);
        table->open();
    }
    void TearDown() override
    {
        table->setParent(nullptr);
        SettingsStore::setBaseFolder(QString());
        KelvorPartners::TearDown();
    }
    // The store as the next session reads it.
    static std::unique_ptr<SettingsStore> store() { return SettingsStore::openKey(kKey); }
    static void save(const QString& name, const QString& text) { store()->writeString(kSection, name, text); }

    // Runs the dialog on the partners with the store; act drives it and closes it.
    void withDialog(const std::function<void(TDlgFilter*)>& act)
    {
        TQELDBFilterDialog component;
        ASSERT_TRUE(onModal<TDlgFilter>(act, [&] { component.Execute(table.get(), kKey); }));
    }
    static QTreeWidgetItem* root(TDlgFilter* d, const QString& name)
    {
        for (int i = 1; i < d->TV_Filter->topLevelItemCount(); ++i)
            if (d->TV_Filter->topLevelItem(i)->text(0) == name)
                return d->TV_Filter->topLevelItem(i);
        return nullptr;
    }
    static QStringList rootNames(TDlgFilter* d)
    {
        QStringList names;
        for (int i = 0; i < d->TV_Filter->topLevelItemCount(); ++i)
            names << d->TV_Filter->topLevelItem(i)->text(0);
        return names;
    }
    // Clicks the node as a user selects it.
    static void select(TDlgFilter* d, QTreeWidgetItem* node)
    {
        d->TV_Filter->scrollToItem(node);
        QTest::mouseClick(d->TV_Filter->viewport(), Qt::LeftButton, {}, d->TV_Filter->visualItemRect(node).center());
        EXPECT_EQ(d->TV_Filter->currentItem(), node);
    }
    static void ctrlDelete(TDlgFilter* d, QTreeWidgetItem* node)
    {
        d->TV_Filter->setCurrentItem(node);
        QTest::keyClick(d->TV_Filter, Qt::Key_Delete, Qt::ControlModifier);
    }
    // A new filter typed in the editor that Ins opens.
    static void addWithInsert(TDlgFilter* d, const QString& expression)
    {
        EXPECT_TRUE(onModal<TFilterEditDlg>(
            [&](TFilterEditDlg* e) {
                QTest::keyClicks(e->ExprEdit, expression);
                QTest::mouseClick(e->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::keyClick(d->TV_Filter, Qt::Key_Insert); }));
    }
    // The selected filter edited to the expression in the editor that SB_Edit opens.
    static void editSelected(TDlgFilter* d, const QString& expression)
    {
        EXPECT_TRUE(onModal<TFilterEditDlg>(
            [&](TFilterEditDlg* e) {
                e->ExprEdit->selectAll();
                QTest::keyClicks(e->ExprEdit, expression);
                QTest::mouseClick(e->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_Edit, Qt::LeftButton); }));
    }
    // The selected filter saved with SB_Save; pick chooses the name and closes the dialog.
    static void saveSelectedAs(TDlgFilter* d, const std::function<void(TFilterSaveAsDlg*)>& pick)
    {
        EXPECT_TRUE(onModal<TFilterSaveAsDlg>(pick, [&] { QTest::mouseClick(d->SB_Save, Qt::LeftButton); }));
    }
    // Storno; a question about a filter not saved fails the test and is answered No, as a Yes
    // would open the save-as dialog and wait for a name.
    static void closeWithStorno(TDlgFilter* d)
    {
        testsupport::ScriptedAnswers no({QMessageBox::No});
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
        EXPECT_TRUE(no.shown.empty()) << no.texts().join('|').toStdString();
    }
    // "name=text" of each filter in the tree, sorted: as readSectionValues gives the store.
    static QStringList treeValues(TDlgFilter* d)
    {
        QStringList values;
        for (int i = 1; i < d->TV_Filter->topLevelItemCount(); ++i) {
            QTreeWidgetItem* node = d->TV_Filter->topLevelItem(i);
            values << node->text(0) + '=' + d->UserFilter->BuildFilterText(node, false);
        }
        values.sort();
        return values;
    }
    static QStringList storedValues()
    {
        QStringList values = store()->readSectionValues(kSection);
        values.sort();
        return values;
    }
    // Whether the node shows the filter image of that name.
    static bool shows(QTreeWidgetItem* node, const char* image)
    {
        if (!node)
            return false;
        const QImage expected = QPixmap(QStringLiteral(":/controls/filter/") + QLatin1String(image)).toImage();
        const QImage shown = node->icon(0).pixmap(expected.size()).toImage();
        return !expected.isNull() && shown.convertToFormat(expected.format()) == expected;
    }

    QTemporaryDir settings;
    QObject owner;
};

} // namespace

// Ctrl+Del on "Neaktivní" asks nothing and deletes nothing, with no filter applied and with one.
TEST_F(PartnerFilterDialog, CtrlDelNeverDeletesTheNoFilterNode)
{
    save(QStringLiteral("Dodavatelé"), kSuppliers);
    testsupport::ScriptedAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
    withDialog([&](TDlgFilter* d) {
        QTreeWidgetItem* first = d->TV_Filter->topLevelItem(0);
        ctrlDelete(d, first);
        EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", "Dodavatelé"}));

        d->TV_Filter->setCurrentItem(root(d, QStringLiteral("Dodavatelé")));
        QTest::mouseClick(d->BtnApply, Qt::LeftButton);
        ctrlDelete(d, first);
        EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", "Dodavatelé"}));
        EXPECT_EQ(d->UserFilter->ActiveNode(), root(d, QStringLiteral("Dodavatelé")));
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
    });
    EXPECT_TRUE(answers.shown.empty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(store()->readSection(kSection), QStringList{"Dodavatelé"});
}

// "Neaktivní" shows its image: APPLYNOFILTER while no filter is applied, NOFILTER while one is.
TEST_F(PartnerFilterDialog, TheNoFilterNodeShowsWhetherAFilterIsApplied)
{
    save(QStringLiteral("Dodavatelé"), kSuppliers);
    withDialog([&](TDlgFilter* d) {
        QTreeWidgetItem* first = d->TV_Filter->topLevelItem(0);
        EXPECT_TRUE(shows(first, "APPLYNOFILTER"));
        d->TV_Filter->setCurrentItem(root(d, QStringLiteral("Dodavatelé")));
        QTest::mouseClick(d->BtnApply, Qt::LeftButton);
        EXPECT_TRUE(shows(first, "NOFILTER"));
        EXPECT_TRUE(shows(root(d, QStringLiteral("Dodavatelé")), "APPLYFILTER"));
        d->TV_Filter->setCurrentItem(first);
        QTest::mouseClick(d->BtnApply, Qt::LeftButton);
        EXPECT_TRUE(shows(first, "APPLYNOFILTER"));
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
    });
}

// Deleting a filter takes out of the store only what that filter was stored as: a new one
// nothing, a loaded one (edited or not) and one just saved their own value.
TEST_F(PartnerFilterDialog, DeletingAFilterRemovesOnlyWhatItWasStoredAs)
{
    save(QStringLiteral("Beze jména"), kSuppliers);
    save(QStringLiteral("Skupiny"), QStringLiteral("ID_PARTNER<0"));
    testsupport::ScriptedAnswers answers;   // every question: Yes
    withDialog([&](TDlgFilter* d) {
        addWithInsert(d, QStringLiteral("~ID_PARTNER~ > 1"));
        EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", "Beze jména", "Skupiny", "Beze jména"}));
        ctrlDelete(d, d->TV_Filter->topLevelItem(3));
        EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", "Beze jména", "Skupiny"}));
        EXPECT_EQ(store()->readString(kSection, QStringLiteral("Beze jména"), QString()), kSuppliers);

        // The loaded filter of that name goes with its value.
        ctrlDelete(d, root(d, QStringLiteral("Beze jména")));
        EXPECT_FALSE(store()->valueExists(kSection, QStringLiteral("Beze jména")));

        // An edited stored filter, not saved again, is still stored under its name.
        d->TV_Filter->setCurrentItem(root(d, QStringLiteral("Skupiny")));
        EXPECT_TRUE(onModal<TFilterEditDlg>(
            [&](TFilterEditDlg* e) {
                e->ExprEdit->selectAll();
                QTest::keyClicks(e->ExprEdit, QStringLiteral("~ID_PARTNER~ < -3"));
                QTest::mouseClick(e->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_Edit, Qt::LeftButton); }));
        ctrlDelete(d, root(d, QStringLiteral("Skupiny")));
        EXPECT_FALSE(store()->valueExists(kSection, QStringLiteral("Skupiny")));

        // A new filter saved under a name is stored: deleting it removes that value.
        addWithInsert(d, QStringLiteral("~ID_PARTNER~ > 2"));
        d->TV_Filter->setCurrentItem(d->TV_Filter->topLevelItem(1));
        EXPECT_TRUE(onModal<TFilterSaveAsDlg>(
            [&](TFilterSaveAsDlg* s) {
                s->FilterNameEdit->setText(QStringLiteral("Moje"));
                QTest::mouseClick(s->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_Save, Qt::LeftButton); }));
        EXPECT_EQ(store()->readString(kSection, QStringLiteral("Moje"), QString()), QStringLiteral("ID_PARTNER>2"));
        ctrlDelete(d, root(d, QStringLiteral("Moje")));
        EXPECT_EQ(rootNames(d), QStringList{"Neaktivní"});
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
    });
    EXPECT_TRUE(store()->readSection(kSection).isEmpty());
    EXPECT_EQ(answers.texts(), QStringList(4, QStringLiteral("Smazat filtr?")));
}

// Refresh with "Neaktivní" active gives it no expression: the selected filter takes the
// table's filter when there is one, and nothing happens when there is none.
TEST_F(PartnerFilterDialog, RefreshWithNoFilterAppliedPutsNothingUnderNeaktivni)
{
    save(QStringLiteral("Dodavatelé"), kSuppliers);
    testsupport::ScriptedAnswers answers;
    withDialog([&](TDlgFilter* d) {
        QTreeWidgetItem* first = d->TV_Filter->topLevelItem(0);
        QTreeWidgetItem* suppliers = root(d, QStringLiteral("Dodavatelé"));
        EXPECT_EQ(d->UserFilter->ActiveNode(), first);
        d->TV_Filter->setCurrentItem(suppliers);
        EXPECT_TRUE(d->SB_Refresh->isEnabled());
        QTest::mouseClick(d->SB_Refresh, Qt::LeftButton);
        EXPECT_EQ(first->childCount(), 0);
        EXPECT_EQ(d->UserFilter->BuildFilterText(suppliers, false), kSuppliers);

        // Filtered by other means meanwhile.
        table->GetFilter()->SetUserList({QStringLiteral("(ID_PARTNER>2)")});
        d->TV_Filter->setCurrentItem(suppliers);
        QTest::mouseClick(d->SB_Refresh, Qt::LeftButton);
        EXPECT_EQ(first->childCount(), 0);
        EXPECT_EQ(d->UserFilter->BuildFilterText(suppliers, false), QStringLiteral("ID_PARTNER>2"));
        EXPECT_EQ(d->UserFilter->ActiveNode(), first);
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
    });
    EXPECT_TRUE(answers.shown.empty()) << answers.texts().join('|').toStdString();
}

// Saved filters that no longer fit the table (a field gone, a damaged text) are named in one
// message; the dialog opens with the others and the store keeps them all.
TEST_F(PartnerFilterDialog, SavedFiltersThatNoLongerFitAreNamedAndTheOthersLoad)
{
    save(QStringLiteral("Dodavatelé"), kSuppliers);
    save(QStringLiteral("Starý"), QStringLiteral("FAX='1'"));
    save(QStringLiteral("Rozbitý"), QStringLiteral("PARTNER="));
    save(QStringLiteral("Skupiny"), QStringLiteral("ID_PARTNER<0"));
    testsupport::ScriptedAnswers answers;
    withDialog([&](TDlgFilter* d) {
        EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", "Dodavatelé", "Skupiny"}));
        d->TV_Filter->setCurrentItem(root(d, QStringLiteral("Skupiny")));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(table->GetFilter()->GetUserList(), QStringList{"(ID_PARTNER<0)"});
    ASSERT_EQ(answers.shown.size(), 1u) << answers.texts().join('|').toStdString();
    const QStringList lines = answers.shown[0].text.split('\n');
    ASSERT_EQ(lines.size(), 2) << answers.shown[0].text.toStdString();
    const QString stale = lines.filter(QStringLiteral("'Starý'")).value(0);
    const QString damaged = lines.filter(QStringLiteral("'Rozbitý'")).value(0);
    EXPECT_TRUE(stale.startsWith(QStringLiteral("Uložený filtr 'Starý' nelze načíst: "))) << stale.toStdString();
    EXPECT_TRUE(stale.contains(QStringLiteral("FAX"))) << stale.toStdString();
    EXPECT_EQ(damaged, QStringLiteral("Uložený filtr 'Rozbitý' nelze načíst: Očekáván výraz, ale 'nic' nalezeno"));
    EXPECT_EQ(store()->readSection(kSection).size(), 4);
}

// Saving a stored filter under a new name makes a copy: the filter stays in the tree under its
// former name as it is stored (its changes went into the copy), each is deleted with its own
// value only, and the next session shows what this one showed.
TEST_F(PartnerFilterDialog, SaveAsUnderANewNameKeepsTheStoredFilterAsItsOwnNode)
{
    save(QStringLiteral("Dodavatelé"), kSuppliers);
    save(QStringLiteral("Skupiny"), QStringLiteral("ID_PARTNER<0"));
    testsupport::ScriptedAnswers answers;
    withDialog([&](TDlgFilter* d) {
        // "Neaktivní" is no filter: the command has nothing to save and asks for no name.
        d->TV_Filter->setCurrentItem(d->TV_Filter->topLevelItem(0));
        EXPECT_FALSE(onModal<TFilterSaveAsDlg>([](TFilterSaveAsDlg* s) { s->reject(); },
                                               [&] { d->UserFilter->ExecuteCommand(TQELUserFilter::cmdSaveAs); }));

        d->TV_Filter->setCurrentItem(root(d, QStringLiteral("Dodavatelé")));
        editSelected(d, QStringLiteral("~ID_PARTNER~ > 2"));
        QString proposed;
        saveSelectedAs(d, [&](TFilterSaveAsDlg* s) {
            proposed = s->FilterNameEdit->text();
            QTest::mouseClick(s->BtnOK, Qt::LeftButton);
        });
        EXPECT_EQ(proposed, QStringLiteral("Dodavatelé 1"));
        EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", "Dodavatelé", "Dodavatelé 1", "Skupiny"}));
        EXPECT_EQ(d->TV_Filter->currentItem(), root(d, QStringLiteral("Dodavatelé 1")));
        EXPECT_EQ(treeValues(d), (QStringList{"Dodavatelé 1=ID_PARTNER>2", "Dodavatelé=" + kSuppliers,
                                              "Skupiny=ID_PARTNER<0"}));
        EXPECT_EQ(treeValues(d), storedValues());
        EXPECT_TRUE(shows(root(d, QStringLiteral("Dodavatelé")), "FILTER"));
        EXPECT_TRUE(shows(root(d, QStringLiteral("Dodavatelé 1")), "FILTER"));

        ctrlDelete(d, root(d, QStringLiteral("Dodavatelé")));
        EXPECT_EQ(treeValues(d), (QStringList{"Dodavatelé 1=ID_PARTNER>2", "Skupiny=ID_PARTNER<0"}));
        EXPECT_EQ(treeValues(d), storedValues());
        closeWithStorno(d);
    });
    withDialog([&](TDlgFilter* d) {
        EXPECT_EQ(treeValues(d), (QStringList{"Dodavatelé 1=ID_PARTNER>2", "Skupiny=ID_PARTNER<0"}));
        closeWithStorno(d);
    });
    EXPECT_EQ(answers.texts(), QStringList{"Smazat filtr?"});
}

// Saving a filter under the name of another stored filter replaces that one: unchanged, it
// leaves the tree; edited or applied, it stays as a filter not saved, whose deletion takes
// nothing from the store. One node per stored name, in this session and the next.
TEST_F(PartnerFilterDialog, SaveAsUnderAStoredNameReplacesThatFilter)
{
    const QString groups = QStringLiteral("ID_PARTNER<0");
    enum Prepare { Unchanged, Edited, Applied };
    for (Prepare prepare : {Unchanged, Edited, Applied}) {
        SCOPED_TRACE(int(prepare));
        table->GetFilter()->SetUserList({});
        store()->eraseSection(kSection);
        save(QStringLiteral("Dodavatelé"), kSuppliers);
        save(QStringLiteral("Skupiny"), groups);
        testsupport::ScriptedAnswers answers;
        withDialog([&](TDlgFilter* d) {
            QTreeWidgetItem* replaced = root(d, QStringLiteral("Dodavatelé"));
            d->TV_Filter->setCurrentItem(replaced);
            if (prepare == Edited)
                editSelected(d, QStringLiteral("~ID_PARTNER~ > 2"));
            if (prepare == Applied)
                QTest::mouseClick(d->BtnApply, Qt::LeftButton);

            d->TV_Filter->setCurrentItem(root(d, QStringLiteral("Skupiny")));
            saveSelectedAs(d, [&](TFilterSaveAsDlg* s) {
                const auto items = s->FiltersNameListBox->findItems(QStringLiteral("Dodavatelé"), Qt::MatchExactly);
                if (items.isEmpty())
                    return s->reject();
                QListWidget* list = s->FiltersNameListBox;
                const QPoint at = list->visualItemRect(items[0]).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            });
            EXPECT_EQ(storedValues(), (QStringList{"Dodavatelé=" + groups, "Skupiny=" + groups}));
            if (prepare == Unchanged) {
                EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", "Skupiny", "Dodavatelé"}));
                EXPECT_EQ(treeValues(d), storedValues());
            } else {
                EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", "Dodavatelé", "Skupiny", "Dodavatelé"}));
                // Compared before use: a replaced filter removed from the tree is gone.
                if (d->TV_Filter->topLevelItem(1) != replaced) {
                    ADD_FAILURE() << "the replaced filter left the tree";
                } else {
                    EXPECT_TRUE(shows(replaced, prepare == Edited ? "CHANGEFILTER" : "CHANGEAPPLYFILTER"));
                    EXPECT_FALSE(d->UserFilter->GetAllFilterSaved());
                    ctrlDelete(d, replaced);
                    EXPECT_EQ(treeValues(d), storedValues());
                }
            }
            closeWithStorno(d);
        });
        withDialog([&](TDlgFilter* d) {
            EXPECT_EQ(treeValues(d), (QStringList{"Dodavatelé=" + groups, "Skupiny=" + groups}));
            closeWithStorno(d);
        });
        EXPECT_EQ(answers.texts(), prepare == Unchanged ? QStringList{} : QStringList{"Smazat filtr?"});
    }
}

// A filter that the form stores through SaveFilter (here as the dialog reports the new
// filter; from its root, or from one of its condition nodes) is deleted in the dialog with
// every value it was stored under, whichever of its nodes is selected: neither the dialog
// opened again nor a new component on the store shows it. A filter stored under that name
// before was replaced: it has left the tree.
TEST_F(PartnerFilterDialog, AFilterTheFormStoredIsDeletedFromTheStore)
{
    struct Case {
        QStringList storedAs;   // the names the form saves the new filter under
        bool conditionSelected;
        bool replacesStored;    // "Odběratelé" was stored before
        bool conditionSaved = false;   // the form saves the filter's second condition node
    };
    const Case cases[] = {
        {{"Beze jména"}, false, false},
        {{"Beze jména"}, true, false},
        {{"Odběratelé"}, false, false},
        {{"Odběratelé"}, true, false},
        {{"Beze jména", "Odběratelé"}, true, false},
        {{"Odběratelé"}, false, true},
        {{"Beze jména"}, false, false, true},
        {{"Odběratelé"}, true, true, true},
    };
    const QString expression = QStringLiteral("~ID_PARTNER~ > 1 AND ~ID_PARTNER~ < 9 AND ~ID_PARTNER~ <> 2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedAs.join('|').toStdString() + (c.conditionSelected ? " condition" : " root")
                     + (c.replacesStored ? " replacing" : "") + (c.conditionSaved ? " condition saved" : ""));
        store()->eraseSection(kSection);
        if (c.replacesStored)
            save(QStringLiteral("Odběratelé"), kSuppliers);
        YesToDeleting answers;
        TQELDBFilterDialog component;
        bool saved = false;
        component.OnFilterChange = [&](QObject*, TQELUserFilter* uf) {
            // Once, when the new filter is there.
            QTreeWidget* tree = uf->GetTreeView();
            if (saved || tree->findItems(QStringLiteral("Beze jména"), Qt::MatchExactly).isEmpty())
                return;
            saved = true;
            QTreeWidgetItem* filter = tree->topLevelItem(tree->topLevelItemCount() - 1);
            for (const QString& name : c.storedAs)
                uf->SaveFilter(name, c.conditionSaved ? filter->child(0)->child(1) : filter);
        };
        ASSERT_TRUE(onModal<TDlgFilter>(
            [&](TDlgFilter* d) {
                EXPECT_EQ(rootNames(d).size(), c.replacesStored ? 2 : 1);
                addWithInsert(d, expression);
                ASSERT_EQ(rootNames(d), (QStringList{"Neaktivní", "Beze jména"}));
                QStringList stored = store()->readSection(kSection);
                stored.sort();
                EXPECT_EQ(stored, c.storedAs);
                QTreeWidgetItem* filter = d->TV_Filter->topLevelItem(1);
                select(d, c.conditionSelected ? filter->child(0)->child(1) : filter);
                ASSERT_TRUE(d->SB_Delete->isEnabled());
                QTest::mouseClick(d->SB_Delete, Qt::LeftButton);
                EXPECT_EQ(rootNames(d), QStringList{"Neaktivní"});
                EXPECT_TRUE(store()->readSection(kSection).isEmpty());
                QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            },
            [&] { component.Execute(table.get(), kKey); }));
        EXPECT_EQ(answers.texts, QStringList{"Smazat filtr?"});

        withDialog([&](TDlgFilter* d) {
            EXPECT_EQ(rootNames(d), QStringList{"Neaktivní"});
            closeWithStorno(d);
        });
        QTreeWidget tree;
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList("Neaktivní")));
        TQELUserFilter fresh;
        fresh.SetIniFileName(kKey);
        fresh.SetUseConfig(true);
        fresh.SetTreeView(&tree);
        fresh.SetDataSet(table.get());
        EXPECT_EQ(tree.topLevelItemCount(), 1);
    }
}

TEST_F(PartnerFilterDialog, AFilterTheFormStoredUnderItsNameIsSaved)
{
    testsupport::ScriptedAnswers answers;
    TQELDBFilterDialog component;
    component.OnFilterChange = [&](QObject*, TQELUserFilter* uf) {
        QTreeWidgetItem* filter = uf->GetTreeView()->topLevelItem(1);
        uf->SaveFilter(filter->text(0), filter);
    };
    ASSERT_TRUE(onModal<TDlgFilter>(
        [&](TDlgFilter* d) {
            addWithInsert(d, kSuppliers);
            EXPECT_TRUE(shows(d->TV_Filter->topLevelItem(1), "FILTER"));
            closeWithStorno(d);
        },
        [&] { component.Execute(table.get(), kKey); }));
    EXPECT_TRUE(answers.shown.empty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(storedValues(), QStringList{"Beze jména=" + kSuppliers});
}

// Save As with no name (emptied, or blanks only) is refused in Czech, by OK and by Enter; the
// dialog stays open with the name edit focused and nothing is stored. Blanks around a name
// are not part of it.
TEST_F(PartnerFilterDialog, SaveAsRefusesAFilterWithoutAName)
{
    struct Case {
        const char* typed;
        const char* stored;   // nullptr: refused
    };
    const Case cases[] = {{"", nullptr}, {"   ", nullptr}, {"  Moje  ", "Moje"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        store()->eraseSection(kSection);
        testsupport::ScriptedAnswers answers;
        withDialog([&](TDlgFilter* d) {
            addWithInsert(d, kSuppliers);
            select(d, d->TV_Filter->topLevelItem(1));
            EXPECT_TRUE(onModal<TFilterSaveAsDlg>(
                [&](TFilterSaveAsDlg* s) {
                    testsupport::retype(s->FilterNameEdit, QString::fromUtf8(c.typed));
                    QTest::keyClick(s->FilterNameEdit, Qt::Key_Return);
                    if (!c.stored) {
                        EXPECT_TRUE(s->isVisible());
                        QTest::mouseClick(s->BtnOK, Qt::LeftButton);
                        EXPECT_TRUE(s->isVisible());
                        EXPECT_EQ(QApplication::focusWidget(), s->FilterNameEdit);
                        QTest::mouseClick(s->BtnStorno, Qt::LeftButton);
                    }
                },
                [&] { QTest::mouseClick(d->SB_Save, Qt::LeftButton); }));
            const QString name = c.stored ? QString::fromUtf8(c.stored) : QStringLiteral("Beze jména");
            EXPECT_EQ(rootNames(d), (QStringList{"Neaktivní", name}));
            EXPECT_TRUE(shows(d->TV_Filter->topLevelItem(1), c.stored ? "FILTER" : "CHANGEFILTER"));
            testsupport::ScriptedAnswers no({QMessageBox::No});
            QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
        });
        if (c.stored) {
            EXPECT_TRUE(answers.shown.empty()) << answers.texts().join('|').toStdString();
            EXPECT_EQ(storedValues(), QStringList{QString::fromUtf8(c.stored) + "=" + kSuppliers});
        } else {
            EXPECT_EQ(answers.texts(), QStringList(2, QStringLiteral("Zadejte jméno filtru...")));
            EXPECT_TRUE(store()->readSection(kSection).isEmpty());
        }
    }
}

// The tool bars of the filter dialog, its editor and its save-as dialog are the library's
// speed buttons, each showing one of the library's pictures and no text.
TEST_F(PartnerFilterDialog, ToolBarsAreSpeedButtonsWithTheLibrarysGlyphs)
{
    TDlgFilter filterDialog;
    TFilterEditDlg editor;
    TFilterSaveAsDlg saveAs;
    const struct {
        QWidget* toolBar;
        std::vector<std::pair<const char*, const char*>> buttons;   // name, glyph
    } bars[] = {
        {filterDialog.SpeedBar,
         {{"SB_New", "DB_INSERT"},
          {"SB_Delete", "DB_DELETE"},
          {"SB_Edit", "DB_EDIT"},
          {"SB_Save", "DB_POST"},
          {"SB_Refresh", "DB_REFRESH"}}},
        {editor.DataToolBar, {{"SBAdd", "DB_INSERT"}, {"SBTest", "CHECKSYNTAX"}, {"TBHelp", "HELP"}}},
        {saveAs.DataToolBar, {{"SBClear", "CLEARFILTER"}, {"TBHelp", "HELP"}}},
    };
    for (const auto& bar : bars) {
        QStringList names;
        for (QAbstractButton* b : bar.toolBar->findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(b->objectName().toStdString());
            names << b->objectName();
            auto* speed = qobject_cast<TQELSpeedButton*>(b);
            ASSERT_NE(speed, nullptr);
            EXPECT_TRUE(speed->text().isEmpty());
            QString glyph;
            for (const auto& [name, expected] : bar.buttons)
                if (b->objectName() == QLatin1String(name))
                    glyph = QLatin1String(expected);
            const QImage library = QELGlyph(glyph).toImage();
            ASSERT_FALSE(library.isNull()) << glyph.toStdString();
            EXPECT_EQ(speed->GetGlyph().toImage().convertToFormat(library.format()), library);
            EXPECT_FALSE(speed->CurrentGlyphImage().isNull());
        }
        EXPECT_EQ(names.size(), qsizetype(bar.buttons.size()));
    }
}

// Each speed button of the filter dialog does its command when clicked.
TEST_F(PartnerFilterDialog, EachToolBarButtonDoesItsCommand)
{
    YesToDeleting answers;
    withDialog([&](TDlgFilter* d) {
        // New: the editor opens; its filter joins the tree.
        EXPECT_TRUE(onModal<TFilterEditDlg>(
            [&](TFilterEditDlg* e) {
                EXPECT_EQ(e->windowTitle(), QStringLiteral("Sestavení filtru - Beze jména"));
                QTest::keyClicks(e->ExprEdit, QStringLiteral("~ID_PARTNER~ > 1"));
                QTest::mouseClick(e->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_New, Qt::LeftButton); }));
        ASSERT_EQ(rootNames(d), (QStringList{"Neaktivní", "Beze jména"}));
        QTreeWidgetItem* filter = d->TV_Filter->topLevelItem(1);
        select(d, filter);

        // Edit: the editor shows the filter and its text replaces it.
        EXPECT_TRUE(onModal<TFilterEditDlg>(
            [&](TFilterEditDlg* e) {
                EXPECT_EQ(e->Expression(), QStringLiteral("~ID_PARTNER~>1"));
                e->ExprEdit->selectAll();
                QTest::keyClicks(e->ExprEdit, QStringLiteral("~ID_PARTNER~ > 2"));
                QTest::mouseClick(e->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_Edit, Qt::LeftButton); }));
        EXPECT_EQ(d->UserFilter->BuildFilterText(filter, false), QStringLiteral("ID_PARTNER>2"));

        // Save: stored under the name chosen.
        EXPECT_TRUE(onModal<TFilterSaveAsDlg>(
            [&](TFilterSaveAsDlg* s) {
                testsupport::retype(s->FilterNameEdit, QStringLiteral("Moje"));
                QTest::mouseClick(s->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_Save, Qt::LeftButton); }));
        EXPECT_EQ(storedValues(), QStringList{"Moje=ID_PARTNER>2"});

        // Refresh: the table's filter, set by other means, goes into the selected filter.
        table->GetFilter()->SetUserList({QStringLiteral("(ID_PARTNER<0)")});
        select(d, filter);
        QTest::mouseClick(d->SB_Refresh, Qt::LeftButton);
        EXPECT_EQ(d->UserFilter->BuildFilterText(filter, false), QStringLiteral("ID_PARTNER<0"));

        // Delete: asked, then gone from the tree and the store.
        QTest::mouseClick(d->SB_Delete, Qt::LeftButton);
        EXPECT_EQ(rootNames(d), QStringList{"Neaktivní"});
        EXPECT_TRUE(store()->readSection(kSection).isEmpty());
        closeWithStorno(d);
    });
    EXPECT_EQ(answers.texts, QStringList{"Smazat filtr?"});
}
