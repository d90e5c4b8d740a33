// The lookup window's width from its columns, within the narrowest and widest width the
// component gives, and centred on the screen.

#include "LookupWindowFixture.h"

#include <QHeaderView>

namespace lookupwin {

struct SizingCase {
    const char* Name;
    QList<Column> Columns;
    int MaxWidth;   // 0: as the window has it
    bool AutoResize;
    enum { ColumnsFit, Narrowest, Widest } Expect;
};

class Sizing : public LookupWindowTest, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(Sizing, TheWindowTakesTheWidthOfItsColumns)
{
    const SizingCase& c = GetParam();
    prepareTable(c.Columns);
    if (c.MaxWidth)
        window->SetMaxWidth(c.MaxWidth);
    show(c.AutoResize);
    TQELDBGrid* grid = window->GrdLookup;
    // What the user sees: the indicator and the visible columns, each as wide as its digits.
    int sum = grid->verticalHeader()->width();
    int shown = 0;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (!grid->isColumnHidden(i)) {
            // As wide as its count of digits, with a small margin.
            const int digits = grid->fontMetrics().horizontalAdvance(QString(c.Columns[shown].Width, u'0'));
            EXPECT_GE(grid->columnWidth(i), digits);
            EXPECT_LE(grid->columnWidth(i), digits + 8);
            EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), c.Columns[shown].Title);
            sum += grid->columnWidth(i);
            ++shown;
        }
    EXPECT_EQ(shown, c.Columns.size());
    const int extra = 2 * TQELLookupDialog32::FrameWidth() + window->ScrollBarWidth() + 20;
    switch (c.Expect) {
    case SizingCase::ColumnsFit:
        ASSERT_GT(sum, 380);
        EXPECT_EQ(window->width(), sum + extra);
        break;
    case SizingCase::Narrowest:
        ASSERT_LT(sum, 380);
        EXPECT_EQ(window->width(), 380 + extra);
        break;
    case SizingCase::Widest:
        EXPECT_EQ(window->width(), window->MaxWidth);
        break;
    }
    EXPECT_LE(window->width(), window->MaxWidth + extra);
    EXPECT_EQ(window->x(), (window->ScreenWidth() - window->width()) / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, Sizing,
    ::testing::Values(SizingCase{"Suppliers", SupplierColumns, 0, true, SizingCase::ColumnsFit},
                      SizingCase{"OneNarrowColumn", {{"PARTNER", "Partner", 10}}, 0, true, SizingCase::Narrowest},
                      SizingCase{"WiderThanTheMaximum", SupplierColumns, 400, true, SizingCase::Widest},
                      SizingCase{"WithoutAutoResize", {{"PARTNER", "Partner", 10}}, 0, false, SizingCase::Widest}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LookupWindowTest, ANewMaximumSizesAShowingWindowAgain)
{
    prepareTable();
    show();
    const int wide = window->width();
    window->SetMaxWidth(420);
    ASSERT_LT(420, wide);
    EXPECT_EQ(window->width(), 420);
    EXPECT_EQ(window->x(), (window->ScreenWidth() - 420) / 2);
}

} // namespace lookupwin

namespace lookupwin {

TEST_F(LookupWindowTest, ColumnsSetUpOnTheOpenDatasetShowAsSetUp)
{
    TQELQuery* q = window->QryLookup;
    window->SrcLookup->setDataSet(q);
    q->setDatabaseName(QStringLiteral("DestDB"));
    q->SetSQL({"select ID_PARTNER, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ULICE", "from PARTNER"});
    q->open();
    showColumns(q, SupplierColumns);
    show(false);
    TQELDBGrid* grid = window->GrdLookup;
    QStringList titles;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (!grid->isColumnHidden(i))
            titles << grid->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Partner", "Název", "Identifikátor"}));
}

} // namespace lookupwin
