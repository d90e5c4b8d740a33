// How the data grid draws its cells for a form: a text colour per row, the handlers that draw
// over the cells (with and without the grid's own drawing), the lines between the cells, the
// scroll bars, and the mouse events the grid fires after its own handling.

#include "ControlsFixture.h"

#include "platform/db/Field.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace controls {
namespace {

bool reddish(const QColor& c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

bool dark(const QColor& c)
{
    return c.lightness() < 110;
}

// How many pixels of the rectangle of the image satisfy the test.
int count(const QImage& image, const QRect& r, const std::function<bool(const QColor&)>& test)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

class GridDrawing : public GridTest {
protected:
    QRect cell(int row, const char* field) const { return grid->visualRect(grid->Model()->index(row, column(field))); }
    QImage picture() const { return grid->viewport()->grab().toImage(); }
};

TEST_F(GridDrawing, TheTextColourEventColoursTheRowsItChoosesAndInvertsTheFocusedCell)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    selectColumn("PARTNER");
    QList<DataSet*> asked;
    grid->OnGetTextColor = [&](TQELDBGrid* sender, DataSet* ds, QColor& colour) {
        EXPECT_EQ(sender, grid);
        asked << ds;
        // The fields show the row being drawn: Bílý's class is -1.
        if (ds->fieldByName(QStringLiteral("ID_TRIDA_PARTNERA")).asInteger() < 0)
            colour = Qt::red;
    };
    QImage image = picture();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.front(), table.get());
    EXPECT_GT(count(image, cell(2, "PARTNER_NAZEV"), reddish), 5) << "Bílý's row is red";
    EXPECT_GT(count(image, cell(2, "PARTNER"), reddish), 5);
    EXPECT_EQ(count(image, cell(1, "PARTNER_NAZEV"), reddish), 0) << "Bach's row is not";
    EXPECT_GT(count(image, cell(1, "PARTNER_NAZEV"), dark), 5);
    EXPECT_EQ(count(image, cell(3, "PARTNER_NAZEV"), reddish), 0);
    // The record is where it was: the rows were only shown to the handler.
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER")).asString(), QStringLiteral("ADAM"));

    // In the focused cell the text's box is red and the text takes the grid's colour.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(table->fieldByName(QStringLiteral("PARTNER")).asString(), QStringLiteral("BILY"));
    ASSERT_TRUE(grid->hasFocus());
    image = picture();
    const QRect focused = cell(2, "PARTNER");
    EXPECT_EQ(image.pixelColor(focused.left() + 2, focused.top() + 2), QColor(Qt::red));
    EXPECT_GT(count(image, focused, [&](const QColor& c) { return c == grid->palette().color(QPalette::Base); }), 5);
    EXPECT_NE(image.pixelColor(cell(2, "PARTNER_NAZEV").topLeft() + QPoint(2, 2)), QColor(Qt::red))
        << "the other cells of the row only have red text";
}

TEST_F(GridDrawing, DrawHandlersDrawOverTheCellsAndWithoutDefaultDrawingTheCellsAreTheirs)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    struct Call {
        int row;
        int dataCol;
        QString field;
        QRect rect;
    };
    QList<Call> columnCalls;
    int dataCalls = 0;
    grid->OnDrawDataCell = [&](TQELDBGrid*, QPainter*, const QRect&, Field* f, TGridDrawState) {
        EXPECT_NE(f, nullptr);
        ++dataCalls;
    };
    grid->OnDrawColumnCell = [&](TQELDBGrid* sender, QPainter* canvas, const QRect& rect, int dataCol, Field* f,
                                 TGridDrawState state) {
        const QString partner = table->fieldByName(QStringLiteral("PARTNER")).asString();
        columnCalls.append({int(grid->rowAt(rect.center().y())), dataCol, f ? f->fieldName() : QString(), rect});
        if (f && f->fieldName() == QLatin1String("PARTNER") && partner == QLatin1String("BACH"))
            canvas->fillRect(rect, Qt::blue);
        if (f && f->fieldName() == QLatin1String("PARTNER_NAZEV")) {
            canvas->setPen(QColor(0, 160, 0));
            sender->DefaultDrawColumnCell(canvas, rect, dataCol, f, state);
        }
    };

    grid->SetDefaultDrawing(false);
    QImage image = picture();
    ASSERT_FALSE(columnCalls.isEmpty());
    EXPECT_EQ(dataCalls, columnCalls.size());
    for (const Call& c : columnCalls) {
        EXPECT_EQ(c.field, grid->Model()->ColumnField(c.dataCol)->fieldName());
        // The cell without its lines.
        EXPECT_EQ(c.rect, grid->visualRect(grid->Model()->index(c.row, c.dataCol)).adjusted(0, 0, -1, -1));
    }
    const QRect bach = cell(1, "PARTNER");
    EXPECT_EQ(image.pixelColor(bach.center()), QColor(Qt::blue));
    EXPECT_NE(image.pixelColor(cell(0, "PARTNER").center()), QColor(Qt::blue));
    // Left to the handlers: no text of the grid's own, only the handler's green names.
    EXPECT_EQ(count(image, cell(0, "PARTNER"), dark), 0);
    EXPECT_EQ(count(image, cell(3, "ID_PARTNER"), dark), 0);
    auto green = [](const QColor& c) { return c.green() > 100 && c.red() < 90 && c.blue() < 90; };
    EXPECT_GT(count(image, cell(0, "PARTNER_NAZEV"), green), 3);

    // With the grid's own drawing the texts are back and the handlers still draw over them.
    grid->SetDefaultDrawing(true);
    image = picture();
    EXPECT_GT(count(image, cell(0, "PARTNER"), dark), 5);
    EXPECT_EQ(image.pixelColor(bach.center()), QColor(Qt::blue));
}

TEST_F(GridDrawing, LinesAreGridLineWidthWideAndEachKindFollowsItsOption)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    grid->setColumnWidth(column("PARTNER_NAZEV"), 160);
    const QColor base = grid->palette().color(QPalette::Base);
    auto rightEdge = [&](int inside) {
        const QRect r = cell(0, "PARTNER_NAZEV");
        return picture().pixelColor(r.right() - inside, r.center().y());
    };
    auto bottomEdge = [&](int inside) {
        const QRect r = cell(0, "PARTNER_NAZEV");
        return picture().pixelColor(r.right() - 40, r.bottom() - inside);
    };
    EXPECT_NE(rightEdge(0), base);
    EXPECT_EQ(rightEdge(1), base);
    EXPECT_NE(bottomEdge(0), base);
    EXPECT_EQ(bottomEdge(1), base);

    grid->SetGridLineWidth(3);
    EXPECT_NE(rightEdge(2), base);
    EXPECT_EQ(rightEdge(3), base);
    EXPECT_NE(bottomEdge(2), base);
    EXPECT_EQ(bottomEdge(3), base);

    grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgColLines));
    EXPECT_EQ(rightEdge(0), base);
    EXPECT_NE(bottomEdge(0), base);
    grid->SetOptions(grid->GetOptions() | vgColLines);
    grid->SetGridLineWidth(0);
    EXPECT_EQ(rightEdge(0), base);
    EXPECT_EQ(bottomEdge(0), base);
}

TEST_F(GridDrawing, ScrollBarsShowOnlyTheBarsTheSettingNames)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    grid->setGeometry(0, 0, 200, 90);   // neither the rows nor the columns fit
    auto shown = [&] {
        QCoreApplication::processEvents();
        return std::make_pair(grid->horizontalScrollBar()->isVisible(), grid->verticalScrollBar()->isVisible());
    };
    EXPECT_EQ(grid->GetScrollBars(), ssBoth);
    EXPECT_EQ(shown(), std::make_pair(true, true));
    grid->SetScrollBars(ssHorizontal);
    EXPECT_EQ(shown(), std::make_pair(true, false));
    grid->SetScrollBars(ssVertical);
    EXPECT_EQ(shown(), std::make_pair(false, true));
    grid->SetScrollBars(ssNone);
    EXPECT_EQ(shown(), std::make_pair(false, false));
    // The record stays in sight: the wheel and the keys still move it.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(table->recNo(), 8);
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(grid->currentIndex())));
}

TEST_F(GridDrawing, MouseEventsComeAfterTheGridsOwnHandling)
{
    showTable();
    struct Press {
        Qt::MouseButton button;
        Qt::KeyboardModifiers shift;
        QPoint at;
        qint64 recNo;
        QStringList sort;
    };
    QList<Press> downs, ups;
    grid->OnMouseDown = [&](QObject* sender, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        EXPECT_EQ(sender, grid);
        downs.append({b, s, {x, y}, table->recNo(), table->GetSort()->GetUserList()});
    };
    grid->OnMouseUp = [&](QObject*, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        ups.append({b, s, {x, y}, table->recNo(), table->GetSort()->GetUserList()});
    };

    // A click on the fourth row: the record is there when the events come.
    const QPoint at = cell(3, "PARTNER").center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(downs.size(), 1);
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(downs[0].recNo, 4);
    EXPECT_EQ(downs[0].button, Qt::LeftButton);
    EXPECT_EQ(downs[0].at, grid->viewport()->mapTo(grid, at));
    EXPECT_EQ(ups[0].at, grid->viewport()->mapTo(grid, at));

    // Shift and a click on a title: the sort is done when the release comes.
    QHeaderView* header = grid->horizontalHeader();
    const int c = column("PARTNER_NAZEV");
    const QPoint title(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, title);
    ASSERT_EQ(downs.size(), 2);
    ASSERT_EQ(ups.size(), 2);
    EXPECT_TRUE(downs[1].sort.isEmpty());
    EXPECT_EQ(downs[1].shift, Qt::ShiftModifier);
    EXPECT_EQ(ups[1].sort, QStringList{"PARTNER_NAZEV"});
    EXPECT_EQ(ups[1].at, header->viewport()->mapTo(grid, title));

    // The right button on the indicator.
    QHeaderView* indicator = grid->verticalHeader();
    QTest::mouseClick(indicator->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_EQ(downs.size(), 3);
    EXPECT_EQ(downs[2].button, Qt::RightButton);
    EXPECT_EQ(downs[2].at, indicator->viewport()->mapTo(grid, QPoint(4, 4)));
}

TEST_F(GridDrawing, ANewGridDrawsAsUsual)
{
    TQELDBGrid fresh;
    EXPECT_TRUE(fresh.GetDefaultDrawing());
    EXPECT_EQ(fresh.GetGridLineWidth(), 1);
    EXPECT_EQ(fresh.GetScrollBars(), ssBoth);
    EXPECT_TRUE(fresh.StatusColor.FieldName.isEmpty());
    EXPECT_EQ(fresh.StatusColor.Color(QColor(Qt::darkCyan)), QColor(Qt::darkCyan));
}

} // namespace
} // namespace controls
