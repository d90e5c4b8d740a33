// What the data grid shows in its cells: each field's display text (its display format or its
// type's Czech form) placed by the field's alignment, and calculated and lookup fields like
// any other.

#include "ControlsFixture.h"

#include <QImage>

namespace controls {
namespace {

FieldDisplay shownAs(const QString& name, const QString& format, int alignment = 0)
{
    FieldDisplay d;
    d.name = name;
    d.label = name;
    d.format = format;
    d.alignment = alignment;
    return d;
}

// The horizontal extent of the text painted in a cell (pixels much darker than the cell's
// background), in the cell's coordinates; {-1, -1} when nothing is painted.
std::pair<int, int> textExtent(TQELDBGrid* grid, const QModelIndex& index)
{
    const QRect cell = grid->visualRect(index);
    const QImage image = grid->viewport()->grab().toImage();
    const QColor background = image.pixelColor(cell.left() + 1, cell.top() + 1);
    int left = -1, right = -1;
    for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
        for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
            if (background.lightness() - image.pixelColor(x, y).lightness() > 100) {
                if (left < 0)
                    left = x - cell.left();
                right = x - cell.left();
                break;
            }
    return {left, right};
}

TEST_F(GridTest, CellsShowDisplayTextsPlacedByTheFieldsAlignment)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    // Without a format: the type's Czech form.
    EXPECT_EQ(shown("KOEFICIENT_L"), QStringList({"1,5", "2,5", "", "", "", "", "", ""}));
    EXPECT_EQ(shown("ID_TRIDA_PARTNERA"), QStringList({"1", "2", "-1", "4", "5", "6", "7", ""}));

    table->setFieldDisplays({shownAs("KOEFICIENT_L", "#,##0.00 'Kč'"), shownAs("ID_TRIDA_PARTNERA", "000;'záporná'"),
                             shownAs("PARTNER", "", Qt::AlignRight), shownAs("PARTNER_NAZEV", "")},
                            false);
    EXPECT_EQ(shown("KOEFICIENT_L"), QStringList({"1,50 Kč", "2,50 Kč", "", "", "", "", "", ""}));
    EXPECT_EQ(shown("ID_TRIDA_PARTNERA"), QStringList({"001", "002", "záporná", "004", "005", "006", "007", ""}));

    // Numbers and fields set so lie at the cell's right, other texts at its left.
    const auto alignmentOf = [&](const char* field) {
        return grid->Model()->index(0, column(field)).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignmentOf("KOEFICIENT_L"), int(Qt::AlignRight));
    EXPECT_EQ(alignmentOf("ID_PARTNER"), int(Qt::AlignRight));
    EXPECT_EQ(alignmentOf("PARTNER"), int(Qt::AlignRight));
    EXPECT_EQ(alignmentOf("PARTNER_NAZEV"), int(Qt::AlignLeft));
    grid->scrollTo(grid->Model()->index(1, column("KOEFICIENT_L")));
    const QModelIndex number = grid->Model()->index(1, column("KOEFICIENT_L"));
    const QModelIndex text = grid->Model()->index(1, column("PARTNER_NAZEV"));
    const auto [numberLeft, numberRight] = textExtent(grid, number);
    const auto [textLeft, textRight] = textExtent(grid, text);
    ASSERT_GE(numberLeft, 0);
    ASSERT_GE(textLeft, 0);
    EXPECT_GT(numberLeft, grid->visualRect(number).width() / 3);   // "2,50 Kč" sits right
    EXPECT_LT(textLeft, 8);                                          // "Bach" starts left
}

TEST_F(GridTest, DatesShowInTheirFormat)
{
    query = std::make_unique<TQELQuery>();
    query->setDatabaseName(QStringLiteral("KelvorDB"));
    query->SetSQL({QStringLiteral("select ID_PARTNER, PARTNER, cast('2024-02-01' as date) + ID_PARTNER as DATUM,"),
                   QStringLiteral("cast('2024-02-01 13:14:15' as timestamp) as ZMENA from PARTNER order by ID_PARTNER")});
    query->setFieldDisplays({shownAs("DATUM", "ddd d. mmmm", Qt::AlignRight), shownAs("ZMENA", "dd.mm.yyyy hh:nn")},
                            false);
    query->OpenCounted();
    show(query.get());
    EXPECT_EQ(shown("DATUM").mid(0, 3), QStringList({"pá 2. února", "so 3. února", "ne 4. února"}));
    EXPECT_EQ(shown("ZMENA").at(0), "01.02.2024 13:14");
    EXPECT_EQ(grid->Model()->index(0, column("DATUM")).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));
}

TEST_F(GridTest, CalculatedAndLookupFieldsShowAsTheirRowsAreRead)
{
    Table units;
    units.setDatabaseName(QStringLiteral("KelvorDB"));
    units.setTableName(QStringLiteral("MERNA_JEDNOTKA"));
    table = std::make_unique<TQELTable>();
    table->setDatabaseName(QStringLiteral("KelvorDB"));
    table->SetTableName(QStringLiteral("PARTNER"));
    table->GetSort()->SetUniqueField(QStringLiteral("ID_PARTNER"));
    table->GetSort()->UserList() = QStringList{"ID_PARTNER"};
    table->GetSort()->Changed = true;
    table->addCalcField({.name = "JEDNOTKA", .kind = fkLookup, .keyFields = "ID_TRIDA_PARTNERA",
                         .lookupDataSet = &units, .lookupKeyFields = "ID_MERNA_JEDNOTKA", .lookupResultField = "NAZEV"});
    table->addCalcField({.name = "DVOJI", .type = ftFloat});
    table->onCalcFields = [](DataSet& ds) {
        if (!ds.fieldByName("KOEFICIENT_L").isNull())
            ds.fieldByName("DVOJI").setValue(ds.fieldByName("KOEFICIENT_L").asFloat() * 2);
    };
    table->setFieldDisplays({shownAs("PARTNER", ""), shownAs("JEDNOTKA", ""), shownAs("DVOJI", "0.0")}, true);
    table->ApplyParams();
    table->OpenCounted();
    show(table.get());

    EXPECT_EQ(grid->Model()->headerData(1, Qt::Horizontal).toString(), "JEDNOTKA");
    EXPECT_EQ(shown("JEDNOTKA"), QStringList({"kus", "centimetr", "", "kilogram", "litr", "metr", "gram", ""}));
    EXPECT_EQ(shown("DVOJI"), QStringList({"3,0", "5,0", "", "", "", "", "", ""}));
    EXPECT_EQ(grid->Model()->index(0, column("DVOJI")).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));

    // Keys move the record through them; a change of the record shows at once.
    selectColumn("JEDNOTKA");
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().data().toString(), "centimetr");
    EXPECT_EQ(table->fieldByName("JEDNOTKA").asString(), "centimetr");
    table->edit();
    table->fieldByName("ID_TRIDA_PARTNERA").setValue(4);
    table->fieldByName("KOEFICIENT_L").setValue(0.25);
    EXPECT_EQ(grid->currentIndex().data().toString(), "kilogram");
    EXPECT_EQ(grid->Model()->index(1, column("DVOJI")).data().toString(), "0,5");
    table->post();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(table->recNo(), 8);
    EXPECT_EQ(shown("JEDNOTKA").mid(0, 2), QStringList({"kus", "kilogram"}));
}

} // namespace
} // namespace controls
