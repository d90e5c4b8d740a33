// The user at the lookup window's keyboard and mouse: the search edit's keys move the record,
// typing filters, Enter and a double click confirm, Esc cancels, Ctrl+F switches the
// search-anywhere mode.

#include "LookupWindowFixture.h"

#include <QLabel>
#include <QTimer>

namespace lookupwin {

struct MoveCase {
    const char* Name;
    QList<Qt::Key> Keys;
    int RecNo;   // where the record ends, from the first row
};

class SearchEditKeys : public LookupWindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SearchEditKeys, MoveTheRecordThroughTheCommandManager)
{
    prepareTable();
    show();
    ASSERT_EQ(lookup()->recNo(), 1);
    for (Qt::Key key : GetParam().Keys)
        QTest::keyClick(window->EdLookup, key);
    EXPECT_EQ(lookup()->recNo(), GetParam().RecNo);
    EXPECT_EQ(window->GrdLookup->currentIndex().row(), GetParam().RecNo - 1);
    EXPECT_EQ(QApplication::focusWidget(), window->EdLookup);
    EXPECT_EQ(window->EdLookup->text(), "");
    EXPECT_EQ(oks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SearchEditKeys,
    ::testing::Values(MoveCase{"Down", {Qt::Key_Down}, 2}, MoveCase{"DownDownUp", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 2},
                      MoveCase{"PageDown", {Qt::Key_PageDown}, 11},
                      MoveCase{"PageDownTwiceAndUp", {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}, 11},
                      MoveCase{"UpOnTheFirst", {Qt::Key_Up}, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LookupWindowTest, TypingFiltersTheSuppliersAfterThePause)
{
    prepareTable();
    show();
    ASSERT_EQ(rows(), 33);
    type("BIO");
    ASSERT_TRUE(waitUntil([this] { return rows() == 1; }));
    EXPECT_EQ(current(), "BIOFARM");
    // The keys still move through what is left.
    type("\b\b\b");
    ASSERT_TRUE(waitUntil([this] { return rows() == 33; }));
    type("DOD1");
    ASSERT_TRUE(waitUntil([this] { return rows() == 10; }));
    QTest::keyClick(window->EdLookup, Qt::Key_Down);
    EXPECT_EQ(current(), "DOD11");
}

TEST_F(LookupWindowTest, EnterConfirmsFromTheSearchEditAndFromTheGrid)
{
    prepareTable();
    show();
    QTest::keyClick(window->EdLookup, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    window->GrdLookup->setFocus();
    QTest::keyClick(window->GrdLookup, Qt::Key_Down);
    ASSERT_EQ(current(), "BIOFARM");
    QTest::keyClick(window->GrdLookup, Qt::Key_Enter);
    EXPECT_EQ(oks, 2);
    EXPECT_EQ(current(), "BIOFARM");
    EXPECT_EQ(applies, 0);
    EXPECT_EQ(cancels, 0);
}

TEST_F(LookupWindowTest, ADoubleClickOnARowAppliesIt)
{
    prepareTable();
    show();
    TQELDBGrid* grid = window->GrdLookup;
    const QRect cell = grid->visualRect(grid->model()->index(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(applies, 1);
    EXPECT_EQ(current(), "DOD01");
    EXPECT_EQ(oks, 0);
}

// A modal showing ends with OK's or Storno's result after their handlers ran.
struct ModalCase {
    const char* Name;
    Qt::Key Key;
    int Result;
    int Oks;
    int Cancels;
};

class ModalKeys : public LookupWindowTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalKeys, EndTheModalWindow)
{
    prepareTable();
    window->SetMinWidth(380);
    QTimer::singleShot(0, window, [this] {
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window))
            return;
        QTest::keyClick(window->EdLookup, Qt::Key_Down);
        QTest::keyClick(window->EdLookup, GetParam().Key);
    });
    QTimer::singleShot(10000, window, [this] { window->done(-1); });
    EXPECT_EQ(window->ShowLookupModal(), GetParam().Result);
    EXPECT_EQ(oks, GetParam().Oks);
    EXPECT_EQ(cancels, GetParam().Cancels);
    EXPECT_EQ(current(), "BIOFARM");
}

INSTANTIATE_TEST_SUITE_P(Keys, ModalKeys,
                         ::testing::Values(ModalCase{"Enter", Qt::Key_Return, QDialog::Accepted, 1, 0},
                                           ModalCase{"Esc", Qt::Key_Escape, QDialog::Rejected, 0, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LookupWindowTest, CtrlFSwitchesSearchAnywhereAlsoOnATableLookup)
{
    prepareTable();
    show();
    const QColor normal = window->SearchEditColor();
    EXPECT_FALSE(window->SB_InText->isEnabled());
    QTest::keyClick(window->EdLookup, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window->SB_InText->GetDown());
    EXPECT_EQ(window->SearchEditColor(), QColor(0xC9, 0xFA, 0xF9));
    EXPECT_TRUE(window->QuickFilter->Partial());
    QTest::keyClick(window->EdLookup, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(window->SB_InText->GetDown());
    EXPECT_EQ(window->SearchEditColor(), normal);
    EXPECT_FALSE(window->QuickFilter->Partial());
}

TEST_F(LookupWindowTest, SearchAnywhereFindsTextInsideNamesFromThreeCharacters)
{
    prepareQuery(SupplierSql, SupplierColumns);
    show();
    ASSERT_EQ(rows(), 33);
    const QString shortText = "Hledej znaky - pro hledání kdekoliv v textu musí být délka min. 3 znaky";
    type("FA");
    EXPECT_EQ(window->Lbl_HledejZnaky->text(), "Hledej znaky");
    type("\b\b");
    ASSERT_TRUE(window->SB_InText->isEnabled());
    QTest::mouseClick(window->SB_InText, Qt::LeftButton);
    ASSERT_TRUE(window->SB_InText->GetDown());
    EXPECT_EQ(window->SearchEditColor(), QColor(0xC9, 0xFA, 0xF9));
    window->EdLookup->setFocus();
    type("F");
    EXPECT_EQ(window->Lbl_HledejZnaky->text(), shortText);
    type("A");
    EXPECT_EQ(window->Lbl_HledejZnaky->text(), shortText);
    type("R");
    EXPECT_EQ(window->Lbl_HledejZnaky->text(), "Hledej znaky");
    ASSERT_TRUE(waitUntil([this] { return rows() == 1; }));
    EXPECT_EQ(current(), "BIOFARM");
}

} // namespace lookupwin

namespace lookupwin {

TEST_F(LookupWindowTest, WithoutAutomaticSearchTheSearchButtonSearches)
{
    prepareTable();
    show();
    type("ALF");
    ASSERT_TRUE(waitUntil([this] { return rows() == 1; }));
    // The component switches automatic search off: the text goes, the search button wakes.
    window->SBAutoSearch->SetDown(false);
    window->SBAutoSearch->Click();
    EXPECT_EQ(window->EdLookup->text(), "");
    EXPECT_TRUE(window->SBSearch->isEnabled());
    EXPECT_FALSE(window->QuickFilter->GetEnabled());
    EXPECT_EQ(rows(), 33);
    window->EdLookup->setText(QStringLiteral("BIO"));
    window->SBSearch->Click();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(current(), "BIOFARM");
    EXPECT_FALSE(window->SBSearch->isEnabled());
    EXPECT_TRUE(window->SBAutoSearch->GetDown());
    EXPECT_TRUE(window->QuickFilter->GetEnabled());
}

} // namespace lookupwin
