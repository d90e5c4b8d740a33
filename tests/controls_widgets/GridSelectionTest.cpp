// Several rows selected in the data grid (vgMultiSelect) with clicks and Shift+arrows, as the
// grid shows them, and the notifications a form gets of each change (OnBookmark).

#include "ControlsFixture.h"

#include "controls/grid/QEL_DB_Grid_Bookmarks.h"
#include "platform/db/Field.h"

namespace controls {
namespace {

struct Call {
    bool selected;
    bool clear;
    bool operator==(const Call& o) const { return selected == o.selected && clear == o.clear; }
};

std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << "(" << (c.selected ? "selected" : "-") << ", " << (c.clear ? "clear" : "-") << ")";
}

class GridSelection : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid->OnBookmark = [this](TQELDBGrid* sender, bool selected, bool clear) {
            EXPECT_EQ(sender, grid);
            calls.append({selected, clear});
        };
    }
    void multiSelect(int more = 0)
    {
        grid->SetOptions(grid->GetOptions() | vgMultiSelect | TQELDBGridOptions::fromInt(more));
        showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
        calls.clear();
    }
    void click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods,
                          grid->visualRect(grid->Model()->index(row, column("PARTNER"))).center());
    }
    // The partners of the selected rows, in the order they were selected.
    QStringList selected()
    {
        QStringList names;
        const QByteArray at = table->bookmark();
        for (const QByteArray& b : grid->SelectedRows().Items()) {
            table->gotoBookmark(b);
            names << table->fieldByName(QStringLiteral("PARTNER")).asString();
        }
        table->gotoBookmark(at);
        return names;
    }
    bool paintedSelected(int row)
    {
        const QRect cell = grid->visualRect(grid->Model()->index(row, column("PARTNER_NAZEV")));
        return grid->viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.top() + 2)
               != grid->palette().color(QPalette::Base);
    }

    QList<Call> calls;
};

TEST_F(GridSelection, AClickSelectsItsRowAndCtrlClickAddsOrRemovesOne)
{
    grid->SetOptions(grid->GetOptions() | vgMultiSelect);
    EXPECT_EQ(calls, (QList<Call>{Call{false, true}})) << "switched on";
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    EXPECT_EQ(calls.size(), 2) << "a new data source";
    calls.clear();

    click(1);
    EXPECT_EQ(selected(), QStringList{"BACH"});
    click(3, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QStringList{"BACH", "NOVACEK"}));
    click(1, Qt::ControlModifier);
    EXPECT_EQ(selected(), QStringList{"NOVACEK"});
    EXPECT_EQ(calls, (QList<Call>{{true, true}, {true, false}, {false, false}}));
    EXPECT_TRUE(paintedSelected(3));
    EXPECT_FALSE(paintedSelected(2));
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER")).asString(), QStringLiteral("BACH")) << "the record went along";

    calls.clear();
    click(5);
    EXPECT_EQ(selected(), QStringList{"OHARA"});
    EXPECT_EQ(calls, (QList<Call>{Call{true, true}}));
    EXPECT_FALSE(paintedSelected(3));

    // The grid going away tells the form the selection is gone.
    calls.clear();
    delete grid;
    grid = nullptr;
    EXPECT_EQ(calls, (QList<Call>{Call{false, true}}));
}

TEST_F(GridSelection, ShiftAndTheArrowsExtendTheSelectionFromWhereItStarted)
{
    multiSelect();
    click(1);
    calls.clear();
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QStringList{"BACH", "BILY"}));
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QStringList{"BACH", "BILY", "NOVACEK"}));
    EXPECT_EQ(table->recNo(), 4);
    // Back towards where it started: the row left goes.
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QStringList{"BACH", "BILY"}));
    EXPECT_EQ(calls, (QList<Call>{{true, false}, {true, false}, {true, false}, {true, false}, {false, false}, {false, false}}));
    EXPECT_TRUE(paintedSelected(1));
    EXPECT_TRUE(paintedSelected(2));
    EXPECT_FALSE(paintedSelected(3));

    // A move without Shift clears it.
    calls.clear();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(calls, (QList<Call>{Call{false, true}}));
    EXPECT_FALSE(paintedSelected(1));

    // Shift+Up grows it upwards from where it now starts.
    calls.clear();
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QStringList{"NOVACEK", "BILY", "BACH"}));
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QStringList{"NOVACEK", "BILY"}));
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_TRUE(selected().isEmpty());
}

TEST_F(GridSelection, TypingIntoAGridWithItsOwnQuickFilterClearsTheSelection)
{
    multiSelect(vgQuickFilter);
    grid->Loaded();
    click(1);
    click(2, Qt::ControlModifier);
    ASSERT_EQ(grid->SelectedRows().Count(), 2);
    calls.clear();
    QTest::keyClicks(grid, QStringLiteral("N"));
    EXPECT_EQ(grid->SelectedRows().Count(), 0);
    EXPECT_EQ(calls, (QList<Call>{Call{false, true}}));
}

TEST_F(GridSelection, WithoutMultiSelectNothingIsSelectedOrTold)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    calls.clear();
    click(1);
    click(3, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedRows().Count(), 0);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(table->recNo(), 5);
}

} // namespace
} // namespace controls
