// What the lookup dialog component gives each window it makes for the look of its rows: the
// form's handlers that draw over the lookup grid's cells, and the style of the rich-text pane.

#include "LookupDialogForm.h"

#include "controls/lookup/QEL_DB_Dialogs_Lookup.h"
#include "controls/lookup/QEL_RichText.h"
#include "platform/db/Field.h"

#include <QPainter>

using namespace lookupdialog;

namespace {

QColor paperOf(TQELRichTextView* view)
{
    return view->viewport()->grab().toImage().pixelColor(view->viewport()->width() - 3, view->viewport()->height() - 3);
}

} // namespace

TEST_F(LookupDialogTest, EachNewWindowDrawsWithTheComponentsHandlersAndRichTextStyle)
{
    SupplierForm form;
    useQueryWithNote(form, true);
    TQELRichViewStyle style;
    style.SetColor(QColor(255, 255, 0));
    style.SetTextColor(QColor(0, 0, 200));
    form.dialog->SetRichViewStyle(&style);
    QStringList drawn;   // field and supplier of each cell the handler drew over
    int dataCells = 0;
    form.dialog->OnDrawColumnCell = [&](TQELDBGrid* grid, QPainter* canvas, const QRect& rect, int, Field* column,
                                        TGridDrawState) {
        const QString partner = grid->GetDataSet()->fieldByName(QStringLiteral("PARTNER")).asString();
        drawn << column->fieldName() + "/" + partner;
        if (column->fieldName() == QLatin1String("PARTNER") && partner == QLatin1String("BIOFARM"))
            canvas->fillRect(rect, QColor(255, 0, 255));
    };
    form.dialog->OnDrawDataCell = [&](TQELDBGrid*, QPainter*, const QRect&, Field*, TGridDrawState) { ++dataCells; };

    QColor biofarm, alfavet, paper, paperChanged;
    bool paneShown = false;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            TQELDBGrid* grid = w->GrdLookup;
            const int partner = grid->Model()->FieldColumn(QStringLiteral("PARTNER"));
            const QImage image = grid->viewport()->grab().toImage();
            alfavet = image.pixelColor(grid->visualRect(grid->Model()->index(0, partner)).center());
            biofarm = image.pixelColor(grid->visualRect(grid->Model()->index(1, partner)).center());
            paneShown = w->RichViewLookup->isVisible();
            paper = paperOf(w->RichViewLookup);
            // The pane follows the style's changes.
            style.SetColor(QColor(0, 255, 0));
            paperChanged = paperOf(w->RichViewLookup);
            QTest::keyClick(w->EdLookup, Qt::Key_Escape);
        },
        [&] { form.clickButton(); }));
    EXPECT_EQ(biofarm, QColor(255, 0, 255));
    EXPECT_NE(alfavet, QColor(255, 0, 255));
    EXPECT_TRUE(drawn.contains(QStringLiteral("PARTNER_NAZEV/ALFAVET"))) << drawn.join(", ").toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("PARTNER/BIOFARM")));
    EXPECT_GT(dataCells, 0);
    ASSERT_TRUE(paneShown);
    EXPECT_EQ(paper, QColor(255, 255, 0));
    EXPECT_EQ(paperChanged, QColor(0, 255, 0));

    // Without a style the pane keeps its own paper; the style going away leaves it so too.
    form.settle();
    form.dialog->SetRichViewStyle(nullptr);
    form.dialog->OnDrawColumnCell = nullptr;
    QColor own;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            own = paperOf(w->RichViewLookup);
            auto gone = std::make_unique<TQELRichViewStyle>();
            gone->SetColor(QColor(255, 255, 0));
            w->SetRichViewStyle(gone.get());
            EXPECT_EQ(paperOf(w->RichViewLookup), QColor(255, 255, 0));
            gone.reset();
            EXPECT_EQ(paperOf(w->RichViewLookup), own);
            QTest::keyClick(w->EdLookup, Qt::Key_Escape);
        },
        [&] { form.clickButton(); }));
    EXPECT_NE(own, QColor(255, 255, 0));
}
