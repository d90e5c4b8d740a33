// A scanned code reaching the lookup window (message 46659): on a lookup with a bar-code
// column it becomes the search text for that column; a damaged in-store code stops with the
// conversion error and leaves the search text as it was.

#include "LookupWindowFixture.h"

#include "controls/grid/QEL_DB_Controls_QuickFilter.h"

namespace lookupwin {

struct BarcodeCase {
    const char* Name;
    QString Code;
    QString Error;   // empty: the code is searched
};

class Barcodes : public LookupWindowTest, public ::testing::WithParamInterface<BarcodeCase> {};

TEST_P(Barcodes, BecomeTheSearchTextOfTheBarcodeColumn)
{
    const BarcodeCase& c = GetParam();
    testsupport::ScriptedAnswers boxes;
    prepareTable({{"VARIANTA", "Kód", 10}, {"VARIANTA_NAZEV", "Název", 40}, {"CAROVY_KOD", "Čárový kód", 13}},
                 "VARIANTA", {}, "ID_VARIANTA");
    show();
    type("X");
    TBarcodeEvent scan(c.Code);
    QCoreApplication::sendEvent(window, &scan);
    EXPECT_EQ(window->GrdLookup->SelectedField()->fieldName(), "CAROVY_KOD");
    if (c.Error.isEmpty()) {
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(window->EdLookup->text(), c.Code);
    } else {
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].contains(c.Error)) << boxes.texts()[0].toStdString();
        EXPECT_EQ(window->EdLookup->text(), "X");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Barcodes,
    ::testing::Values(BarcodeCase{"InStoreWithPrice", "2112345000121", ""},
                      BarcodeCase{"InStoreDamaged", "2112345ABCDE1", "'ABCDE' is not a valid integer value"},
                      BarcodeCase{"InStoreWeightDamaged", "29123451 2341", "is not a valid integer value"},
                      BarcodeCase{"InStoreWithoutAmount", "2212345ABCDE1", ""},
                      BarcodeCase{"Ordinary", "8591234567890", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// A code scanned while the window shows no rows (the search before it found nothing) is
// searched in the bar-code column all the same, and that column stays the current one.
TEST_F(LookupWindowTest, AScanAfterASearchThatFoundNothingSearchesTheBarcodeColumn)
{
    testsupport::ScriptedAnswers boxes;
    db->execute(QStringLiteral("update VARIANTA set CAROVY_KOD='8591234567890' "
                               "where ID_VARIANTA=(select min(ID_VARIANTA) from VARIANTA)"));
    prepareTable({{"VARIANTA", "Kód", 10}, {"VARIANTA_NAZEV", "Název", 40}, {"CAROVY_KOD", "Čárový kód", 13}},
                 "VARIANTA", {}, "ID_VARIANTA");
    show();
    type("QQQ");
    ASSERT_TRUE(waitUntil([&] { return window->GrdLookup->Model()->rowCount() == 0 && !window->QuickFilter->CurrentCondition().isEmpty(); }));

    TBarcodeEvent scan(QStringLiteral("8591234567890"));
    QCoreApplication::sendEvent(window, &scan);
    ASSERT_NE(window->GrdLookup->SelectedField(), nullptr);
    EXPECT_EQ(window->GrdLookup->SelectedField()->fieldName(), "CAROVY_KOD");
    ASSERT_TRUE(waitUntil([&] { return window->GrdLookup->Model()->rowCount() == 1; }));
    EXPECT_EQ(current("CAROVY_KOD"), "8591234567890");
    EXPECT_EQ(window->GrdLookup->currentIndex().column(), window->GrdLookup->Model()->FieldColumn("CAROVY_KOD"));
    EXPECT_EQ(window->GrdLookup->FilterFrameField(), "CAROVY_KOD");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(LookupWindowTest, ALookupWithoutBarcodeColumnIgnoresAScan)
{
    testsupport::ScriptedAnswers boxes;
    prepareTable();
    show();
    TBarcodeEvent scan(QStringLiteral("2112345ABCDE1"));
    QCoreApplication::sendEvent(window, &scan);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(window->EdLookup->text(), "");
    EXPECT_EQ(window->GrdLookup->SelectedField()->fieldName(), "PARTNER");
}

} // namespace lookupwin
