// Text typed into an editing grid's open cell editor on a form with a command manager (its tool
// bar and its menu) over the partner table of the Kelvor test database: whatever moves the
// record (the manager's buttons, its menu items, the program) stores the typed text first, as
// a post does, on an edit and on an insert; a record nobody typed into is still dropped. What
// is stored is read on a connection of its own.

#include "ManagerFixture.h"

#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_InplaceEdit.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "platform/db/Field.h"
#include "support/CapturedErrors.h"
#include "support/ScriptedAnswers.h"
#include "support/UserInput.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// How the record is moved while the grid's editor holds the typed text.
enum class Move { NextButton, FirstButton, NextMenuItem, NextInCode };

struct MoveCase {
    const char* name;
    Move move;
};

const MoveCase kMoves[] = {
    {"the manager's Next button", Move::NextButton},
    {"the manager's First button", Move::FirstButton},
    {"the manager's Next menu item", Move::NextMenuItem},
    {"next() from the program", Move::NextInCode},
};

class GridTypedText : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        form->resize(640, 400);
        bar = new QMenuBar(form);
        bar->setGeometry(0, 0, 640, 25);
        toolBar = new QWidget(form);
        toolBar->setGeometry(0, 25, 640, 30);
        grid = new TQELDBGrid(form);
        grid->setGeometry(0, 60, 640, 330);
        grid->SetOptions(TQELDBGridOptions::fromInt(vgEditing | vgTitles | vgIndicator | vgColumnResize | vgColLines
                                                    | vgRowLines | vgTabs | vgCancelOnExit));
        grid->SetDataSource(source.get());
        load([this] {
            manager->SetAvailableCommands({ciFirst, ciNext, ciInsert, ciEdit, ciPost, ciCancel});
            manager->SetDataSource(source.get());
        });
        manager->SetCountRecords(true);
        updates = 0;
        manager->OnUpdateData = [this](QObject*, DataSource*) { ++updates; };
        commands = std::make_unique<TQELDBCommandsAuto>();
        commands->BeginLoading();
        commands->SetMenu(bar);
        commands->SetMenuItems({miFirst, miNext});
        commands->SetButtons({nbFirst, nbNext, nbInsert, nbEdit, nbPost, nbCancel});
        commands->SetToolBar(toolBar);
        commands->Loaded();
        manager->SetCommands(commands.get());
        bar->show();
        toolBar->show();
        grid->show();
        table->open();
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void TearDown() override
    {
        manager->SetCommands(nullptr);
        commands.reset();
        ManagerFixture::TearDown();
    }

    QString stored(int Id, const char* Column)
    {
        const QList<QVariantList> rows = testsupport::fileRows(
            dir.filePath(QStringLiteral("kelvor.fdb")),
            QStringLiteral("select %1 from PARTNER where ID_PARTNER = %2").arg(QLatin1String(Column)).arg(Id));
        return rows.isEmpty() ? QStringLiteral("(none)") : rows.front().front().toString();
    }
    int storedNamed(const QString& Name)
    {
        return int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                         QStringLiteral("select ID_PARTNER from PARTNER where PARTNER_NAZEV = '%1'").arg(Name))
                       .size());
    }
    int storedPartners()
    {
        return int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                         QStringLiteral("select ID_PARTNER from PARTNER"))
                       .size());
    }
    int id() const { return table->fieldByName(QStringLiteral("ID_PARTNER")).asInteger(); }

    // Makes the column of the field the current cell by a click on it.
    void clickCell(const char* Field)
    {
        const int c = grid->Model()->FieldColumn(QLatin1String(Field));
        const QModelIndex cell = grid->Model()->index(grid->Model()->CurrentRow(), c);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        ASSERT_EQ(grid->currentIndex(), cell);
    }
    // Types the text into the current cell: the first key opens the editor over the cell's text.
    void typeIntoCell(const QString& Text)
    {
        QTest::keyClicks(grid, Text.left(1));
        ASSERT_TRUE(grid->GetEditorMode());
        testsupport::typeInto(grid->InplaceEditor(), Text.mid(1));
    }
    // Clicks the button once its state has followed the record, as a user sees it.
    void click(TNavigateBtn Button)
    {
        settle();
        ASSERT_TRUE(commands->ButtonRegistry().Get(Button)->isEnabled());
        ManagerFixture::click(*commands, Button);
    }
    // Opens the manager's "&Záznam" menu on the bar and clicks the item, as a user does.
    void clickMenuItem(const QString& Caption)
    {
        QAction* group = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("&Záznam"))
                group = a;
        ASSERT_TRUE(group && group->menu());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(group).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(group->menu()));
        QAction* item = nullptr;
        for (QAction* a : group->menu()->actions())
            if (a->text() == Caption)
                item = a;
        ASSERT_TRUE(item);
        QTest::mouseClick(group->menu(), Qt::LeftButton, {}, group->menu()->actionGeometry(item).center());
        settle();
    }
    void move(Move How)
    {
        switch (How) {
        case Move::NextButton: click(nbNext); break;
        case Move::FirstButton: click(nbFirst); break;
        case Move::NextMenuItem: clickMenuItem(QStringLiteral("&Následující")); break;
        case Move::NextInCode: table->next(); break;
        }
    }

    QMenuBar* bar = nullptr;
    QWidget* toolBar = nullptr;
    TQELDBGrid* grid = nullptr;
    std::unique_ptr<TQELDBCommandsAuto> commands;
    int updates = 0;
};

} // namespace

TEST_F(GridTypedText, ARetypedCellIsStoredByAnyMove)
{
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testsupport::CapturedErrors errors;
        goToPartner(1);   // ALFAVET, in Brno; the next partner is BIOFARM in Pardubice
        clickCell("OBEC");
        typeIntoCell(QStringLiteral("Praha"));
        ASSERT_EQ(table->state(), dsEdit);
        ASSERT_EQ(grid->InplaceEditor()->text(), QStringLiteral("Praha"));
        move(c.move);
        EXPECT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(id(), c.move == Move::FirstButton ? -5 : 2) << "the move went on";
        EXPECT_EQ(stored(1, "OBEC"), QStringLiteral("Praha"));
        EXPECT_EQ(stored(2, "OBEC"), QStringLiteral("Pardubice")) << "the text went to the next partner";
        EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(),
                  c.move == Move::FirstButton ? QString() : QStringLiteral("Pardubice"));
        EXPECT_FALSE(grid->GetEditorMode());
        EXPECT_EQ(updates, 1) << "the manager was not asked as a post asks it";
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    }
}

TEST_F(GridTypedText, TextTypedIntoANewRowIsStoredByAnyMove)
{
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testsupport::CapturedErrors errors;
        const int partners = storedPartners();
        goToPartner(1);
        click(nbInsert);
        ASSERT_EQ(table->state(), dsInsert);
        clickCell("PARTNER_NAZEV");
        typeIntoCell(QStringLiteral("Zverinec Praha"));
        move(c.move);
        EXPECT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(storedNamed(QStringLiteral("Zverinec Praha")), 1) << "the new row vanished";
        EXPECT_EQ(storedPartners(), partners + 1);
        EXPECT_EQ(updates, 1);
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    }
}

// The editor opened and left as it was: nothing typed, nothing posted, nothing counted.
TEST_F(GridTypedText, ARecordNobodyTypedIntoIsStillDropped)
{
    db->execute(QStringLiteral("alter trigger TRG_PARTNER_ZURNAL_U active"));
    const QString journal = QStringLiteral("select ID_ZURNAL from ZURNAL where TABULKA = 'PARTNER' and AKCE = 'U'");
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        const int partners = storedPartners();
        updates = 0;
        goToPartner(1);
        click(nbInsert);
        clickCell("PARTNER_NAZEV");
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->GetEditorMode());
        move(c.move);
        EXPECT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(storedPartners(), partners) << "an empty row was stored";

        goToPartner(1);
        click(nbEdit);
        ASSERT_EQ(table->state(), dsEdit);
        clickCell("OBEC");
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->GetEditorMode());
        move(c.move);
        EXPECT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")), journal).size()), 0)
            << "an unchanged record was written";
        EXPECT_EQ(updates, 0);
    }
}

// A user's round: a retyped cell cancelled with the manager's button (the record and the cell
// stay where they were), retyped again and left with Next; Tab past the last cell into a new
// row, typed and taken back with Escape twice; again, and saved with Post.
TEST_F(GridTypedText, RetypingCancellingAndAddingARowWithKeysAndButtons)
{
    testsupport::CapturedErrors errors;
    const int partners = storedPartners();
    goToPartner(1);
    clickCell("OBEC");
    const QModelIndex cell = grid->currentIndex();
    typeIntoCell(QStringLiteral("Praha"));
    click(nbCancel);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(id(), 1) << "Cancel moved the record";
    EXPECT_EQ(grid->currentIndex(), cell) << "Cancel moved the cell";
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(cell.data().toString(), QStringLiteral("Brno"));
    typeIntoCell(QStringLiteral("Praha"));
    click(nbNext);
    EXPECT_EQ(id(), 2);
    EXPECT_EQ(grid->currentIndex().column(), cell.column());
    EXPECT_EQ(stored(1, "OBEC"), QStringLiteral("Praha"));

    const int name = grid->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV"));
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "taken back");
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(id(), 3);
        QTest::keyClick(grid, Qt::Key_Tab);
        ASSERT_EQ(table->state(), dsInsert);
        ASSERT_EQ(grid->currentIndex(), grid->Model()->index(8, 0));
        while (grid->currentIndex().column() < name)
            QTest::keyClick(grid, Qt::Key_Tab);
        typeIntoCell(QStringLiteral("Zverinec Brno"));
        if (save) {
            click(nbPost);
            EXPECT_EQ(table->state(), dsBrowse);
            EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), QStringLiteral("Zverinec Brno"));
        } else {
            QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);
            EXPECT_EQ(table->state(), dsInsert) << "the first Escape takes back the editor only";
            QTest::keyClick(grid, Qt::Key_Escape);
            EXPECT_EQ(table->state(), dsBrowse);
            EXPECT_EQ(grid->Model()->rowCount(), 8);
            EXPECT_EQ(id(), 3);
        }
        EXPECT_EQ(storedNamed(QStringLiteral("Zverinec Brno")), save ? 1 : 0);
    }
    click(nbFirst);
    EXPECT_EQ(id(), -5);
    EXPECT_EQ(storedPartners(), partners + 1);
    EXPECT_EQ(stored(3, "PARTNER_NAZEV"), QStringLiteral("Živa zdravotnický materiál"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
}
