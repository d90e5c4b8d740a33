// The grid's image column as it is painted: in the draw field's column each row shows the
// image its index field selects (none when the field is null) at the cell's Left + 1, Top + 1,
// with the text moved past it; nothing changes while the images are incomplete, the dataset
// lacks the index field, or for the other columns.

#include "ControlsFixture.h"
#include "controls/grid/QEL_DB_Grid_Images.h"

#include <QImage>
#include <QPixmap>

namespace controls {
namespace {

QPixmap filled(const QColor& Color)
{
    QPixmap image(16, 16);
    image.fill(Color);
    return image;
}

class GridImagesTest : public GridTest {
protected:
    // PARTNER by ID_PARTNER (1, 2, 3, 4, ...) with an image index: 1, null, 1, 0, ...
    void showPartners()
    {
        query = std::make_unique<TQELQuery>();
        query->setDatabaseName(QStringLiteral("KelvorDB"));
        query->SetSQL({QStringLiteral("select PARTNER, PARTNER_NAZEV, ID_PARTNER,"),
                       QStringLiteral("  case when ID_PARTNER = 2 then null else mod(ID_PARTNER, 2) end as OBRAZEK"),
                       QStringLiteral("from PARTNER order by ID_PARTNER")});
        query->OpenCounted();
        show(query.get());
    }
    QRect cell(int Row, const QString& Field) const
    {
        return grid->visualRect(grid->Model()->index(Row, column(Field)));
    }
    // The colour at the image's place in the cell, as the grid paints it.
    QColor imageColor(const QImage& Painted, int Row, const QString& Field) const
    {
        const QRect r = cell(Row, Field);
        return Painted.pixelColor(r.left() + 1 + 4, r.top() + 1 + 4);
    }
    // The cell has text painted within its first 18 pixels.
    bool textAtLeft(const QImage& Painted, int Row, const QString& Field) const
    {
        const QRect r = cell(Row, Field);
        for (int x = r.left(); x < r.left() + 18; ++x)
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                if (Painted.pixelColor(x, y).lightness() < 100)
                    return true;
        return false;
    }
};

TEST_F(GridImagesTest, TheDrawColumnShowsTheImageOfTheIndexField)
{
    const QColor red(Qt::red), green(Qt::green);
    TImageList list;
    list.Add(filled(red));
    list.Add(filled(green));
    struct Case {
        const char* name;
        bool withList;
        QString drawField, indexField;
        bool images;   // PARTNER_NAZEV gets the images
    };
    const Case cases[] = {
        {"complete", true, "PARTNER_NAZEV", "OBRAZEK", true},
        {"the draw field in other case", true, "partner_nazev", "OBRAZEK", true},
        {"without an image list", false, "PARTNER_NAZEV", "OBRAZEK", false},
        {"without a draw field", true, "", "OBRAZEK", false},
        {"without an index field", true, "PARTNER_NAZEV", "", false},
        {"an index field the dataset lacks", true, "PARTNER_NAZEV", "ID_OBRAZKU", false},
        {"another column draws", true, "PARTNER", "OBRAZEK", false},
    };
    showPartners();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQELGridImages given;
        given.SetImageList(c.withList ? &list : nullptr);
        given.SetImageDrawField(c.drawField);
        given.SetImageIndexField(c.indexField);
        given.SetImageGroup(QStringLiteral("PARTNERI"));
        grid->SetGridImages(&given);
        EXPECT_EQ(grid->GridImages()->GetImageGroup(), QStringLiteral("PARTNERI"));
        const QImage painted = grid->viewport()->grab().toImage();

        EXPECT_EQ(imageColor(painted, 2, "PARTNER_NAZEV") == green, c.images) << "ID_PARTNER 3: image 1";
        EXPECT_EQ(imageColor(painted, 3, "PARTNER_NAZEV") == red, c.images) << "ID_PARTNER 4: image 0";
        const QColor none = imageColor(painted, 1, "PARTNER_NAZEV");
        EXPECT_NE(none, red) << "a null index draws no image";
        EXPECT_NE(none, green);
        EXPECT_EQ(textAtLeft(painted, 1, "PARTNER_NAZEV"), !c.images) << "the text starts past the image";
        EXPECT_EQ(grid->Model()->index(1, column("PARTNER_NAZEV")).data().toString(), QStringLiteral("Bach"));
        if (c.drawField == "PARTNER") {
            EXPECT_EQ(imageColor(painted, 2, "PARTNER"), green);
            EXPECT_EQ(imageColor(painted, 3, "PARTNER"), red);
        }
    }
}

TEST_F(GridImagesTest, SettersReportChangesAndADestroyedListIsForgotten)
{
    showPartners();
    TQELGridImages* images = grid->GridImages();
    int changes = 0;
    auto repaint = images->OnChange;
    images->OnChange = [&](TQELGridImages* Sender) {
        ++changes;
        repaint(Sender);
    };
    auto list = std::make_unique<TImageList>();
    list->Add(filled(Qt::red));
    images->SetImageList(list.get());
    images->SetImageDrawField(QStringLiteral("PARTNER_NAZEV"));
    images->SetImageIndexField(QStringLiteral("OBRAZEK"));
    images->SetImageIndexField(QStringLiteral("OBRAZEK"));
    images->SetImageGroup(QStringLiteral("A"));
    EXPECT_EQ(changes, 4) << "an unchanged value reports nothing";
    EXPECT_EQ(imageColor(grid->viewport()->grab().toImage(), 3, "PARTNER_NAZEV"), QColor(Qt::red));

    list.reset();
    EXPECT_EQ(images->GetImageList(), nullptr);
    EXPECT_EQ(changes, 5);
    EXPECT_NE(imageColor(grid->viewport()->grab().toImage(), 3, "PARTNER_NAZEV"), QColor(Qt::red));
}

} // namespace
} // namespace controls
