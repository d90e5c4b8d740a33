// The data grid as the user works it: its current row is the dataset's record both ways,
// Shift and a click on a title sorts and marks the title, the wheel moves the record, Enter
// moves like Tab.

#include "ControlsFixture.h"
#include "support/IndexFiles.h"

#include <QHeaderView>
#include <QImage>
#include <QWheelEvent>

namespace controls {
namespace {

TEST_F(GridTest, GridAndDatasetFollowEachOther)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    selectColumn("PARTNER_NAZEV");
    ASSERT_EQ(table->recNo(), 1);

    // Keys in the grid move the record.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(table->fieldByName("PARTNER_NAZEV").asString(), QStringLiteral("Bach"));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(table->recNo(), 8);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(table->fieldByName("PARTNER_NAZEV").asString(), QStringLiteral("novotný"));

    // A click on a row moves the record there.
    const QRect third = grid->visualRect(grid->Model()->index(2, column("PARTNER")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(table->recNo(), 3);
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER"));

    // Moving the record moves the grid, the column stays.
    table->setRecNo(5);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER"));
    table->next();
    EXPECT_EQ(grid->currentIndex().row(), 5);
    table->last();
    EXPECT_EQ(grid->currentIndex().row(), 7);
    table->first();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    ASSERT_TRUE(table->locate(QStringLiteral("PARTNER"), {QStringLiteral("NOVAK")}));
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(grid->currentIndex().data().toString(), QStringLiteral("NOVAK"));
}

TEST_F(GridTest, TheCurrentRowShowsTheRecordBeingEdited)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    table->setRecNo(2);
    table->edit();
    table->fieldByName("PARTNER_NAZEV").setValue(QStringLiteral("Bachová"));
    EXPECT_EQ(grid->Model()->index(1, column("PARTNER_NAZEV")).data().toString(), QStringLiteral("Bachová"));
    table->cancel();
    EXPECT_EQ(grid->Model()->index(1, column("PARTNER_NAZEV")).data().toString(), QStringLiteral("Bach"));
}

// The first sort field's mark: a black outline with red inside, at the title's right.
bool hasFirstSortMark(QHeaderView* header, int section)
{
    const QImage image = header->viewport()->grab().toImage();
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) - 1 - 11;
    const QColor inside = image.pixelColor(x + 4, 2 + 2);
    return inside == QColor(Qt::red);
}

TEST_F(GridTest, ShiftAndClickOnATitleSortsAndMarksIt)
{
    showTable();
    QHeaderView* header = grid->horizontalHeader();
    const int c = column("PARTNER_NAZEV");
    const QPoint title(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    table->setRecNo(3);   // Bílý

    // A plain click does not sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
    EXPECT_TRUE(table->GetSort()->GetUserList().isEmpty());
    EXPECT_FALSE(hasFirstSortMark(header, c));

    // Pressed with Shift: grey while held, sorted when released on the same title.
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, title);
    EXPECT_EQ(header->viewport()->grab().toImage().pixelColor(header->sectionViewportPosition(c) + 1, header->height() - 2),
              QColor(0x80, 0x80, 0x80));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, title);
    EXPECT_EQ(table->GetSort()->GetUserList(), QStringList{"PARTNER_NAZEV"});
    EXPECT_EQ(table->indexFieldNames(), QStringLiteral("PARTNER_NAZEV;ID_PARTNER"));
    EXPECT_EQ(grid->SortPosition(c), 0);
    EXPECT_TRUE(hasFirstSortMark(header, c));
    EXPECT_FALSE(hasFirstSortMark(header, column("PARTNER")));
    // The record stayed; the grid shows it where it now is.
    EXPECT_EQ(table->fieldByName("PARTNER_NAZEV").asString(), QStringLiteral("Bílý"));
    EXPECT_EQ(grid->currentIndex().row(), int(table->recNo() - 1));
    EXPECT_EQ(grid->Model()->index(0, c).data().toString(), QStringLiteral("Adam"));

    // Released elsewhere: nothing.
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, title);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(title.x(), header->height() + 30));
    EXPECT_EQ(table->GetSort()->GetUserList(), QStringList{"PARTNER_NAZEV"});

    // A second time on the same title switches the sort off.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, title);
    EXPECT_TRUE(table->GetSort()->GetUserList().isEmpty());
    EXPECT_FALSE(hasFirstSortMark(header, c));
}

TEST_F(GridTest, ATitleClickOnAQuerySortsAndReopensIt)
{
    showQuery();
    QHeaderView* header = grid->horizontalHeader();
    const int c = column("PARTNER_NAZEV");
    const QPoint title(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, title);
    EXPECT_TRUE(query->active());
    EXPECT_EQ(query->OpenCount(), 1);
    EXPECT_EQ(grid->Model()->index(0, c).data().toString(), QStringLiteral("Adam"));
    EXPECT_EQ(grid->Model()->index(7, c).data().toString(), QStringLiteral("Žák"));
    EXPECT_TRUE(hasFirstSortMark(header, c));
}

// A desktop table is ordered only by a field that an index of its files consists of alone:
// Shift and a click on such a field's title sorts by it; on the title of a field whose only
// index is on an expression of it nothing is sorted.
TEST_F(GridTest, ATitleClickOnADesktopTableSortsOnlyByAFieldWithAnIndexOfItsOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(Files::instance().dbfDir() + QStringLiteral("/PARTNER.DBF"), folder.filePath("PARTNER.DBF")));
    testsupport::writeFile(folder.filePath("PARTNER.CDX"),
                           testsupport::compoundIndexFile({{"TRIDA", "ID_TRIDA"}, {"NAZEV", "UPPER(PARTNER_NA)"}}));
    testsupport::markProductionIndex(folder.filePath("PARTNER.DBF"));
    Database indexed(QStringLiteral("IndexedDBF"));
    testsupport::setDesktopAlias(indexed, folder.path());
    showTable(QStringLiteral("IndexedDBF"));
    QHeaderView* header = grid->horizontalHeader();
    auto shiftClick = [&](const char* field) {
        const int c = column(field);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    };

    shiftClick("PARTNER_NA");
    EXPECT_TRUE(table->GetSort()->GetUserList().isEmpty());
    EXPECT_FALSE(hasFirstSortMark(header, column("PARTNER_NA")));
    EXPECT_EQ(shown("PARTNER_NA").front(), QStringLiteral("Adam"));

    shiftClick("ID_TRIDA");
    EXPECT_EQ(table->GetSort()->GetUserList(), QStringList{"ID_TRIDA"});
    EXPECT_TRUE(hasFirstSortMark(header, column("ID_TRIDA")));
    EXPECT_EQ(shown("PARTNER_NA"), (QStringList{"Žák", "Bílý", "Adam", "Bach", "Nováček", "Novák", "O'Hara", "novotný"}));
    form.reset();
    source.reset();
    table.reset();
}

TEST_F(GridTest, TitlesMarkTheTypeOfTheirField)
{
    grid->SetOptions(grid->GetOptions() | vgDrawFiedType);
    showTable();
    QHeaderView* header = grid->horizontalHeader();
    const QImage image = header->viewport()->grab().toImage();
    auto corner = [&](const char* field, int dx, int dy) {
        return image.pixelColor(header->sectionViewportPosition(column(field)) + dx, dy);
    };
    EXPECT_EQ(corner("PARTNER_NAZEV", 0, 0), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(corner("ID_PARTNER", 0, 0), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(corner("ID_PARTNER", 0, 6), QColor(Qt::white));
    EXPECT_EQ(corner("ID_PARTNER", 3, 3), QColor(Qt::white));
}

TEST_F(GridTest, TheWheelMovesTheRecord)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
    grid->MoveByRows = 3;
    auto wheel = [&](int delta) {
        const QPointF at = grid->viewport()->rect().center();
        QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(table->recNo(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(table->recNo(), 1);
    table->last();
    EXPECT_FALSE(wheel(-120)) << "a step at the last row is not the grid's";
}

TEST_F(GridTest, EnterMovesLikeTab)
{
    grid->SetOptions(grid->GetOptions() | vgEnterToTab | vgTabs);
    showTable();
    selectColumn("PARTNER");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER") + 1);
    grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgEnterToTab));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER") + 1);
}

TEST_F(GridTest, OptionsThatNeedAnotherAreDropped)
{
    grid->SetOptions(TQELDBGridOptions(vgClickSort | vgQuickFilterPartial | vgTitles));
    EXPECT_EQ(grid->GetOptions(), TQELDBGridOptions(vgTitles));
    TQELDBGrid fresh;
    EXPECT_EQ(fresh.GetOptions().toInt(), 290045);
    EXPECT_EQ(fresh.QuickFilter(), nullptr);
    fresh.Loaded();
    EXPECT_NE(fresh.QuickFilter(), nullptr);
    TFieldTypeColor colours;
    EXPECT_EQ(colours.ColorOf(ftString), QColor(0, 255, 0));
    EXPECT_EQ(colours.ColorOf(ftAutoInc), QColor(0, 0, 255));
    EXPECT_EQ(colours.ColorOf(ftDate + 128), QColor(255, 0, 255));
    EXPECT_EQ(colours.ColorOf(ftMemo), colours.Other);
}

} // namespace
} // namespace controls
