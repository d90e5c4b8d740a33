// The supplier picker of the card import window, used as a user would on the Kelvor test
// database (suppliers 1 ALFAVET, 2 BIOFARM, 3 ŽIVA): the chosen supplier's order codes reach
// VARIANTA_PARTNER through a whole import, and no supplier, an emptied edit or the price-only
// option hand the job none.

#include "SupplierPicker.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace zintorwindow {
namespace {

TEST_F(SupplierPicker, SitsFirstInTheTabOrderAboveThePath)
{
    auto w = activeWindow();
    EXPECT_EQ(w->E_Dodavatel->geometry(), QRect(6, 37, 294, 21));
    QWidget* first = w.get();
    do
        first = first->nextInFocusChain();
    while (first != w.get() && !(first->focusPolicy() & Qt::TabFocus));
    EXPECT_EQ(first, w->E_Dodavatel);
    EXPECT_TRUE(w->EPath->hasFocus());
}

TEST_F(SupplierPicker, ATypedCodeIsTakenByTabAndTheImportRecordsTheSuppliersOrderCodes)
{
    writeTable(3, true);
    auto w = activeWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    // Typed in lower case: the check folds the case.
    ASSERT_TRUE(typeSupplier(*w, QStringLiteral("biofarm"))) << "the lookup window opened";
    EXPECT_EQ(w->SupplierID, 2);
    EXPECT_TRUE(w->Button1->hasFocus());
    EXPECT_EQ(errors(), QStringList());

    importRun(*w);
    ASSERT_EQ(results.size(), 1) << errors().join(u'\n').toStdString();
    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(supplierCodes(),
              (QStringList{"2|BIOFARM|W0001|OW0001", "2|BIOFARM|W0002|OW0002", "2|BIOFARM|W0003|OW0003"}));
}

// A typed code with a letter the database's code page has no place for is refused with the
// error a field value gets; it is not looked up with '?' in its place.
TEST_F(SupplierPicker, ACodeTheCodePageCannotHoldIsRefused)
{
    auto w = activeWindow();
    const bool windowOpened = onModal<QDialog>([](QDialog* d) { d->reject(); },
                                               [&] {
                                                   typeInto(w->E_Dodavatel, QStringLiteral("Bj"));
                                                   QTest::sendKeyEvent(QTest::Click, w->E_Dodavatel, Qt::Key_unknown,
                                                                       QStringLiteral("ø"), Qt::NoModifier);
                                                   QTest::keyClicks(w->E_Dodavatel, QStringLiteral("rn"));
                                                   QTest::keyClick(w->E_Dodavatel, Qt::Key_Tab);
                                               });
    QApplication::processEvents();
    EXPECT_FALSE(windowOpened) << "looked up as another text";
    EXPECT_EQ(w->SupplierID, -1);
    EXPECT_EQ(errors(), QStringList{"'Bjørn' není platná hodnota ve znakové sadě windows-1250 (znak 'ø')"});
}

// What the user did with the picker before pressing "Importovat"; afterwards no supplier is
// chosen, the edit is empty and the cards arrive without order codes.
struct NoSupplierCase {
    const char* name;
    std::function<void(TFrmImport&)> act;
};

void PrintTo(const NoSupplierCase& c, std::ostream* os)
{
    *os << c.name;
}

class WithoutSupplier : public SupplierPicker, public ::testing::WithParamInterface<NoSupplierCase> {};

TEST_P(WithoutSupplier, TheJobGetsNoneAndRecordsNoOrderCodes)
{
    writeTable(3, true);
    auto w = activeWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    GetParam().act(*w);
    EXPECT_EQ(w->SupplierID, -1);
    EXPECT_EQ(w->E_Dodavatel->text(), QString());
    EXPECT_EQ(errors(), QStringList());

    importRun(*w);
    ASSERT_EQ(results.size(), 1) << errors().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from VARIANTA where VARIANTA starting with 'W'")), QStringList{"3"});
    EXPECT_EQ(supplierCodes(), QStringList());
    EXPECT_EQ(errors(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutSupplier,
    ::testing::Values(NoSupplierCase{"NonePicked", [](TFrmImport&) {}},
                      // Leaving the emptied edit takes no supplier (not an error that keeps the
                      // one chosen before).
                      NoSupplierCase{"EditEmptied",
                                     [](TFrmImport& w) {
                                         ASSERT_TRUE(typeSupplier(w, QStringLiteral("ALFAVET")));
                                         ASSERT_EQ(w.SupplierID, 1);
                                         ASSERT_TRUE(typeSupplier(w, QString()));
                                         EXPECT_TRUE(w.Button1->hasFocus());
                                     }},
                      NoSupplierCase{"PriceOnlyTickedAndUnticked",
                                     [](TFrmImport& w) {
                                         ASSERT_TRUE(typeSupplier(w, QStringLiteral("ALFAVET")));
                                         ASSERT_EQ(w.SupplierID, 1);
                                         QTest::mouseClick(w.OptCeny, Qt::LeftButton, {}, QPoint(6, w.OptCeny->height() / 2));
                                         QTest::mouseClick(w.OptCeny, Qt::LeftButton, {}, QPoint(6, w.OptCeny->height() / 2));
                                         ASSERT_FALSE(w.OptCeny->isChecked());
                                         // Unlocked again, with nothing chosen.
                                         EXPECT_FALSE(w.E_Dodavatel->isReadOnly());
                                         EXPECT_TRUE(w.E_Dodavatel->Button()->isEnabled());
                                         EXPECT_TRUE(w.E_Dodavatel->focusPolicy() & Qt::TabFocus);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Price-only mode after a supplier was picked: the choice is cleared and locked, and the run
// refreshes the price of the existing card without creating cards or order codes.
TEST_F(SupplierPicker, PriceOnlyAfterAPickClearsAndLocksTheChoice)
{
    writeTable(2, true);
    check->execute(QStringLiteral("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK, PREVOD_JEDNOTEK, DPH_PRODEJ) "
                                  "values (500, 'W0001', 'Karta 1', -2, 1, 21)"));
    check->execute(QStringLiteral("insert into VARIANTA_CENIK (ID_VARIANTA, ID_CENIK, CENA_NAKUP, VYCHOZI_RABAT, CENA, CENA_S_DPH) "
                                  "values (500, 1, 50, 20, 60, 72.6)"));
    auto w = activeWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    ASSERT_TRUE(typeSupplier(*w, QStringLiteral("ALFAVET")));
    ASSERT_EQ(w->SupplierID, 1);

    QTest::mouseClick(w->CB_PlatceDPH, Qt::LeftButton, {}, QPoint(6, w->CB_PlatceDPH->height() / 2));
    QTest::mouseClick(w->OptCeny, Qt::LeftButton, {}, QPoint(6, w->OptCeny->height() / 2));
    ASSERT_TRUE(w->OptCeny->isChecked());
    EXPECT_EQ(w->SupplierID, -1);
    EXPECT_EQ(w->E_Dodavatel->text(), QString());
    EXPECT_TRUE(w->E_Dodavatel->isReadOnly());
    EXPECT_FALSE(w->E_Dodavatel->Button()->isEnabled());
    EXPECT_FALSE(w->E_Dodavatel->focusPolicy() & Qt::TabFocus);
    // Typing into the locked edit changes nothing.
    QTest::mouseClick(w->E_Dodavatel, Qt::LeftButton, {}, QPoint(20, w->E_Dodavatel->height() / 2));
    QTest::keyClicks(w->E_Dodavatel, QStringLiteral("BIOFARM"));
    EXPECT_EQ(w->E_Dodavatel->text(), QString());

    importRun(*w);
    ASSERT_EQ(results.size(), 1) << errors().join(u'\n').toStdString();
    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("select VARIANTA from VARIANTA where VARIANTA starting with 'W'")), QStringList{"W0001"});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from VARIANTA_CENIK where ID_VARIANTA=500 and CENA_NAKUP<>50")),
              QStringList{"1"});
    EXPECT_EQ(supplierCodes(), QStringList());
}

} // namespace
} // namespace zintorwindow
