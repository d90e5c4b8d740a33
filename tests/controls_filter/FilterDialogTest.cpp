// The filter dialog as a user drives it: a new filter typed in the editor, applied on OK,
// the question for an unsaved filter, and the save-as dialog it leads to.

#include "FilterFixture.h"

#include "controls/filter/QELDBFilterDialog.h"
#include "controls/filter/QEL_DB_Dialogs_Filter.h"
#include "controls/filter/QEL_DB_Filter.h"
#include "controls/filter/QEL_DB_Filter_Edit.h"
#include "controls/filter/QEL_DB_Filter_SaveAs.h"
#include "controls/widgets/QEL_Buttons.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedAnswers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace filtertest;
using testsupport::onModal;

namespace {

const QString kKey = QStringLiteral("Software\\Dromal\\Kelvor");

class FilterDialogTest : public FilterTest {};

// Types an expression into the editor that Ins opens and confirms it.
void addFilterWithInsert(TDlgFilter* d, const QString& expression)
{
    EXPECT_TRUE(onModal<TFilterEditDlg>(
        [&](TFilterEditDlg* e) {
            EXPECT_EQ("Sestavení filtru - Beze jména", e->windowTitle());
            // QTest types ASCII only; Czech letters are put in as an input method would.
            bool ascii = true;
            for (QChar ch : expression)
                ascii = ascii && ch.unicode() < 128;
            if (ascii)
                QTest::keyClicks(e->ExprEdit, expression);
            else
                e->ExprEdit->insertPlainText(expression);
            QTest::mouseClick(e->BtnOK, Qt::LeftButton);
        },
        [&] { QTest::keyClick(d->TV_Filter, Qt::Key_Insert); }));
}

} // namespace

TEST_F(FilterDialogTest, NewFilterIsAppliedOnOkAfterNotSavingIt)
{
    testsupport::ScriptedAnswers answers({QMessageBox::No});
    TQELDBFilterDialog component;
    int changes = 0;
    component.OnFilterChange = [&](QObject* sender, TQELUserFilter* uf) {
        EXPECT_EQ(&component, sender);
        EXPECT_NE(nullptr, uf);
        ++changes;
    };
    bool result = false;
    ASSERT_TRUE(onModal<TDlgFilter>(
        [&](TDlgFilter* d) {
            EXPECT_EQ("Filtrování", d->windowTitle());
            EXPECT_FALSE(d->BtnApply->isEnabled());
            addFilterWithInsert(d, "~Cena~ > 15");
            ASSERT_EQ(2, d->TV_Filter->topLevelItemCount());
            QTreeWidgetItem* root = d->TV_Filter->topLevelItem(1);
            EXPECT_EQ("Beze jména", root->text(0));
            EXPECT_EQ(TQELUserFilter::imgChangeFilter, d->UserFilter->DisplayedImageIndex(root));
            d->TV_Filter->setCurrentItem(root);
            EXPECT_TRUE(d->BtnApply->isEnabled());
            EXPECT_TRUE(d->SB_Edit->isEnabled());
            EXPECT_TRUE(d->SB_Save->isEnabled());
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        },
        [&] { result = component.Execute(table, kKey); }));
    EXPECT_TRUE(result);
    ASSERT_EQ(1u, answers.shown.size());
    EXPECT_EQ("Filtr není uložen. Uložit?", answers.shown[0].text);
    EXPECT_EQ(QStringList("(CENA>15)"), table->GetFilter()->GetUserList());
    EXPECT_EQ("2|3", column("ID"));
    EXPECT_EQ(2, changes);   // the new filter, then applying it
}

TEST_F(FilterDialogTest, ClosingWithAnUnsavedFilterOpensSaveAs)
{
    testsupport::ScriptedAnswers answers({QMessageBox::Yes});
    TQELDBFilterDialog component;
    bool result = true;
    ASSERT_TRUE(onModal<TDlgFilter>(
        [&](TDlgFilter* d) {
            addFilterWithInsert(d, "~Název~ = 'O''Hara'");
            QString proposed;
            EXPECT_TRUE(onModal<TFilterSaveAsDlg>(
                [&](TFilterSaveAsDlg* s) {
                    proposed = s->FilterNameEdit->text();
                    s->FilterNameEdit->setText("Irové");
                    QTest::mouseClick(s->BtnOK, Qt::LeftButton);
                },
                [&] { QTest::mouseClick(d->BtnStorno, Qt::LeftButton); }));
            EXPECT_EQ("Beze jména 1", proposed);
            ASSERT_TRUE(d->isVisible());
            EXPECT_EQ("Irové", d->TV_Filter->topLevelItem(1)->text(0));
            EXPECT_EQ(TQELUserFilter::imgFilter, d->UserFilter->DisplayedImageIndex(d->TV_Filter->topLevelItem(1)));
            QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
        },
        [&] { result = component.Execute(table, kKey); }));
    EXPECT_FALSE(result);
    EXPECT_TRUE(table->GetFilter()->GetUserList().isEmpty());
    EXPECT_EQ("NAZEV='O''Hara'",
              SettingsStore::openKey(kKey)->readString("FormSklad\\UserFilter\\FILTR", "Irové", QString()));
}

// A current filter that is no expression of the parser is reported and the dialog opens; with
// no store an unsaved filter is not asked about, as it cannot be saved.
TEST_F(FilterDialogTest, ForeignFilterIsReportedAndNothingIsAskedWithoutStore)
{
    table->GetFilter()->SetUserList({"(NAZEV LIKE 'A%')"});
    testsupport::ScriptedAnswers answers;
    TQELDBFilterDialog component;
    bool result = true;
    ASSERT_TRUE(onModal<TDlgFilter>(
        [&](TDlgFilter* d) {
            EXPECT_EQ(1, d->TV_Filter->topLevelItemCount());
            addFilterWithInsert(d, "~Cena~ > 15");
            EXPECT_EQ(2, d->TV_Filter->topLevelItemCount());
            QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
        },
        [&] { result = component.Execute(table, QString()); }));
    EXPECT_FALSE(result);
    ASSERT_EQ(1u, answers.shown.size());
    EXPECT_EQ("')' očekáván, ale 'LIKE' nalezeno", answers.shown[0].text);
    EXPECT_EQ(QStringList("(NAZEV LIKE 'A%')"), table->GetFilter()->GetUserList());
}
