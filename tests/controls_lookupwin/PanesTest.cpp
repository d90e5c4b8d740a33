// The panes under the lookup grid: the detail grid when the detail query is open, else the
// first memo column of the lookup moves out of the grid into the memo pane or, for rich text,
// into the rich-text pane; the window grows by 99 pixels for the pane.

#include "LookupWindowFixture.h"

#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "controls/lookup/QEL_RichText.h"


namespace lookupwin {

struct PaneCase {
    const char* Name;
    QString Memo;   // the select's memo column
    int Tag;
    bool RichText;
};

class MemoPanes : public LookupWindowTest, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(MemoPanes, ShowTheMemoColumnOfTheCurrentRow)
{
    const PaneCase& c = GetParam();
    prepareQuery(QStringLiteral("select ID_PARTNER, PARTNER, PARTNER_NAZEV, ID_PREDEK,\n"
                                "cast('<b>' || ULICE || '</b>' as blob sub_type text) as %1\nfrom PARTNER")
                     .arg(c.Memo),
                 {{"PARTNER", "Partner", 10}, {c.Memo, "Poznámka", 20, c.Tag}, {"PARTNER_NAZEV", "Název", 51}});
    const int height = window->height();
    show();
    EXPECT_EQ(window->height(), height + 99);
    TQELDBGrid* grid = window->GrdLookup;
    const int memoColumn = grid->Model()->FieldColumn(c.Memo);
    EXPECT_TRUE(grid->isColumnHidden(memoColumn));
    EXPECT_FALSE(grid->isColumnHidden(grid->Model()->FieldColumn("PARTNER_NAZEV")));
    EXPECT_FALSE(window->GrdDetail->isVisible());
    EXPECT_EQ(window->MemoLookup->isVisible(), !c.RichText);
    EXPECT_EQ(window->RichViewLookup->isVisible(), c.RichText);
    // The pane follows the record: rich text is shown formatted, a memo as it is.
    auto shown = [&] {
        return c.RichText ? window->RichViewLookup->toPlainText() : window->MemoLookup->toPlainText();
    };
    ASSERT_EQ(current(), "ALFAVET");
    EXPECT_EQ(shown(), c.RichText ? "Průmyslová 12" : "<b>Průmyslová 12</b>");
    QTest::keyClick(window->EdLookup, Qt::Key_Down);
    ASSERT_EQ(current(), "BIOFARM");
    EXPECT_EQ(shown(), c.RichText ? "Na Výsluní 4" : "<b>Na Výsluní 4</b>");
    // Shown again (a non-modal window reused), the window keeps its height.
    window->ShowLookup();
    EXPECT_EQ(window->height(), height + 99);
}

INSTANTIATE_TEST_SUITE_P(Memo, MemoPanes,
                         ::testing::Values(PaneCase{"PlainMemo", "POZNAMKA", 0, false},
                                           PaneCase{"Dekurs", "DEKURS", 0, true},
                                           PaneCase{"MarkedAsRichText", "POZNAMKA", -15, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LookupWindowTest, AnOpenDetailQueryShowsTheDetailGrid)
{
    prepareQuery(SupplierSql, SupplierColumns);
    window->QryDetail->setDatabaseName(QStringLiteral("DestDB"));
    window->QryDetail->SetSQL({"select ID_PARTNER, ULICE, OBEC", "from PARTNER", "where ID_PARTNER = :ID_PARTNER"});
    window->QryDetail->open();
    const int height = window->height();
    show();
    EXPECT_EQ(window->height(), height + 99);
    EXPECT_TRUE(window->GrdDetail->isVisible());
    EXPECT_FALSE(window->MemoLookup->isVisible());
    EXPECT_EQ(window->QryDetail->fieldByName("OBEC").asString(), "Brno");
    QTest::keyClick(window->EdLookup, Qt::Key_Down);
    EXPECT_EQ(window->QryDetail->fieldByName("OBEC").asString(), "Pardubice");
    // Shown again (a non-modal window reused), the window keeps its height.
    window->ShowLookup();
    EXPECT_EQ(window->height(), height + 99);
}

TEST_F(LookupWindowTest, WithoutMemoOrDetailTheWindowKeepsItsHeight)
{
    prepareTable();
    const int height = window->height();
    show();
    EXPECT_EQ(window->height(), height);
    EXPECT_FALSE(window->GrdDetail->isVisible());
    EXPECT_FALSE(window->MemoLookup->isVisible());
    EXPECT_FALSE(window->RichViewLookup->isVisible());
}

} // namespace lookupwin
