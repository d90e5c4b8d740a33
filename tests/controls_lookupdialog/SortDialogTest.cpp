// The sort dialog of the supplier picker's lookup window: the columns are offered by the
// titles the window shows them with, and the one the user picks orders the window's rows.

#include "LookupDialogForm.h"
#include "controls/dialogs/QELDBFieldsDialog.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "controls/widgets/QEL_Buttons.h"

#include <QListWidget>
#include <QPushButton>

using namespace lookupdialog;

namespace {

QStringList texts(const QListWidget* List)
{
    QStringList t;
    for (int i = 0; i < List->count(); ++i)
        t << List->item(i)->text();
    return t;
}

} // namespace

TEST_F(LookupDialogTest, TheSortDialogOffersTheColumnsByTheirTitlesAndSortsByThePickedOne)
{
    // A supplier whose code comes first and whose name does not.
    addSupplier(4, QStringLiteral("AAA"), QStringLiteral("Veterina Zlín s.r.o."));
    SupplierForm form;
    QStringList offered, chosen, before, after;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            before = shownValues(w, QStringLiteral("PARTNER_NAZEV"));
            TQELSpeedButton* sort = w->DBCommands->ButtonRegistry().Get(nbSort);
            ASSERT_NE(sort, nullptr);
            EXPECT_TRUE(testsupport::onModal<TDlgFields>(
                [&](TDlgFields* d) {
                    offered = texts(d->SrcList);
                    chosen = texts(d->DstList);
                    // The window sorts by its first column; that one goes back first.
                    d->DstList->setCurrentRow(0);
                    QTest::mouseClick(d->ExcludeBtn, Qt::LeftButton);
                    EXPECT_TRUE(QTest::qWaitFor([d] { return d->IncludeBtn->isEnabled(); }, 5000));
                    const auto found = d->SrcList->findItems(QStringLiteral("Název"), Qt::MatchExactly);
                    ASSERT_EQ(found.size(), 1);
                    d->SrcList->setCurrentItem(found[0]);
                    QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
                    EXPECT_EQ(texts(d->DstList), QStringList{"Název"});
                    QTest::mouseClick(d->BtnOk, Qt::LeftButton);
                },
                [&] { QTest::mouseClick(sort, Qt::LeftButton); }));
            after = shownValues(w, QStringLiteral("PARTNER_NAZEV"));
            QTest::keyClick(w->EdLookup, Qt::Key_Escape);
        },
        [&] { form.clickButton(); }));
    // Only what the window shows, by its titles (the list sorts them).
    EXPECT_EQ(offered, (QStringList{"Identifikátor", "Název"}));
    EXPECT_EQ(chosen, QStringList{"Partner"});
    EXPECT_EQ(before.value(0), QStringLiteral("Veterina Zlín s.r.o."));
    EXPECT_EQ(after, (QStringList{"Alfavet distribuce s.r.o.", "Biofarm Čechy a.s.", "Veterina Zlín s.r.o.",
                                  "Živa zdravotnický materiál"}));
}
