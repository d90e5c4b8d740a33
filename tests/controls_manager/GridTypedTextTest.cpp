// Text typed into an editing grid's open cell editor on a form with a command manager (its tool
// bar and its menu) over the partner table of the Kelvor test database: whatever moves the
// record (the manager's buttons, its menu items, the program) stores the typed text first, as
// a post does, on an edit and on an insert; a record nobody typed into is still dropped. New
// records saved one after another all stay in sight until the record moves. What is stored is
// read on a connection of its own.

#include "ManagerFixture.h"

#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Bookmarks.h"
#include "controls/grid/QEL_DB_Grid_InplaceEdit.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "platform/db/Field.h"
#include "support/CapturedErrors.h"
#include "support/ScriptedAnswers.h"
#include "support/UserInput.h"

#include <QHeaderView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QWheelEvent>

namespace {

// How the record is moved while the grid's editor holds the typed text.
enum class Move { NextButton, FirstButton, NextMenuItem, NextInCode };

struct MoveCase {
    const char* name;
    Move move;
};

// How a new record is started.
enum class Insert { Button, MenuItem, MenuKey, GridKey };

struct InsertCase {
    const char* name;
    Insert how;
};

const InsertCase kInserts[] = {
    {"the manager's Insert button", Insert::Button},
    {"the manager's Insert menu item", Insert::MenuItem},
    {"the Insert key, the menu item's", Insert::MenuKey},
    {"the Insert key, the grid's own (no menu item has it)", Insert::GridKey},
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
            manager->SetAvailableCommands({ciFirst, ciPrior, ciNext, ciInsert, ciEdit, ciPost, ciCancel});
            manager->SetDataSource(source.get());
        });
        manager->SetCountRecords(true);
        updates = 0;
        manager->OnUpdateData = [this](QObject*, DataSource*) { ++updates; };
        commands = std::make_unique<TQELDBCommandsAuto>();
        commands->BeginLoading();
        commands->SetMenu(bar);
        commands->SetMenuItems({miFirst, miNext, miInsert, miCancel});
        commands->SetButtons({nbFirst, nbPrior, nbNext, nbInsert, nbEdit, nbPost, nbCancel});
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
    // The partners' names as the table orders them by name, read on a connection of its own.
    QStringList storedNamesInOrder()
    {
        QStringList names;
        for (const QVariantList& row : testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                                             QStringLiteral("select PARTNER_NAZEV from PARTNER order by PARTNER_NAZEV")))
            names << row.front().toString();
        return names;
    }
    int id() const { return table->fieldByName(QStringLiteral("ID_PARTNER")).asInteger(); }
    QString name() const { return table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(); }

    // Orders the grid by name as a user does: Shift and a click on the column's title (the
    // table has no order of its own before the user's).
    void sortByName()
    {
        table->GetSort()->Params().clear();
        table->GetSort()->Changed = true;
        table->ApplyParams();
        grid->SetOptions(grid->GetOptions() | vgTitleButton | vgClickSort);
        QHeaderView* titles = grid->horizontalHeader();
        const int c = grid->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV"));
        grid->scrollTo(grid->Model()->index(0, c));
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(titles->sectionViewportPosition(c) + titles->sectionSize(c) / 2, titles->height() / 2));
        settle();
        ASSERT_EQ(table->GetSort()->GetUserList(), QStringList{"PARTNER_NAZEV"});
        ASSERT_EQ(shown("PARTNER_NAZEV"), storedNamesInOrder());
    }
    // The form made again, its grid ordered by name and the record on the fourth row.
    void startOverOrderedByNameAtTheFourthRow()
    {
        TearDown();
        SetUp();
        sortByName();
        clickRow(3);
        ASSERT_EQ(name(), QStringLiteral("Dodavatelé"));
    }
    // A click on the name of the row.
    void clickRow(int Row, Qt::KeyboardModifiers Modifiers = {})
    {
        const QModelIndex cell = grid->Model()->index(Row, grid->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV")));
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Modifiers, grid->visualRect(cell).center());
        settle();
    }
    // The grid's current row is the record's, and shows it.
    void expectRecordInItsRow()
    {
        const int row = grid->currentIndex().row();
        EXPECT_EQ(row, grid->Model()->CurrentRow());
        EXPECT_EQ(grid->Model()->index(row, grid->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV"))).data().toString(), name());
    }
    // A new record named so, started and saved with the manager's Insert and Post buttons; the
    // name typed into its cell, clicked first or (without a click, which would change the
    // selection) the current one.
    void saveNewPartner(const QString& Name, bool ClickCell = true)
    {
        click(nbInsert);
        ASSERT_EQ(table->state(), dsInsert);
        if (ClickCell)
            clickCell("PARTNER_NAZEV");
        ASSERT_EQ(grid->currentIndex().column(), grid->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV")));
        typeIntoCell(Name);
        click(nbPost);
        ASSERT_EQ(table->state(), dsBrowse);
        ASSERT_EQ(name(), Name);
    }
    // The rows shown are the rows stored, each once; the grid, the manager and the database
    // count as many.
    void expectShownAsStored()
    {
        QStringList inGrid = shown("PARTNER_NAZEV"), stored = storedNamesInOrder();
        EXPECT_EQ(grid->Model()->rowCount(), stored.size());
        EXPECT_EQ(manager->RecordCount(), stored.size()) << "the manager's count";
        inGrid.sort();
        stored.sort();
        EXPECT_EQ(inGrid, stored);
    }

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
        testsupport::typeInto(grid, Text.left(1));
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
    // Starts a new record the way asked for; only the grid's own key leaves the manager out.
    void insert(Insert How)
    {
        int ran = 0;
        manager->AfterCommand = [&ran](QObject*, TCommandIndex Index) { ran += Index == ciInsert; };
        const auto done = qScopeGuard([this] { manager->AfterCommand = nullptr; });
        switch (How) {
        case Insert::Button: click(nbInsert); break;
        case Insert::MenuItem: clickMenuItem(QStringLiteral("Vlož&it")); break;
        case Insert::MenuKey:
        case Insert::GridKey:
            QTest::keyClick(grid, Qt::Key_Insert);
            settle();
            break;
        }
        EXPECT_EQ(ran, How == Insert::GridKey ? 0 : 1) << "the insert did not go the way asked for";
    }
    // What the grid shows in the field's column, row by row.
    QStringList shown(const char* Field) const
    {
        QStringList texts;
        const int c = grid->Model()->FieldColumn(QLatin1String(Field));
        for (int r = 0; r < grid->Model()->rowCount(); ++r)
            texts << grid->Model()->index(r, c).data().toString();
        return texts;
    }
    // The record's mark in the row's indicator ("*" new, "I" edited, a triangle, none).
    QString indicator(int Row) const
    {
        return grid->Model()->headerData(Row, Qt::Vertical).toString();
    }
    // Tab along the row to the name's cell and type the name into it.
    void tabToNameAndType(const QString& Name)
    {
        const int c = grid->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV"));
        while (grid->currentIndex().column() < c)
            QTest::keyClick(grid, Qt::Key_Tab);
        typeIntoCell(Name);
    }
    // Tab, key by key into whatever holds the focus (the cell editor passes it on), until the
    // grid's current row is another.
    void tabToNextRow()
    {
        const int row = grid->currentIndex().row();
        for (int i = 0; i < 50 && grid->currentIndex().row() == row; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(grid->currentIndex().row(), row);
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

    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "taken back");
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(id(), 3);
        QTest::keyClick(grid, Qt::Key_Tab);
        ASSERT_EQ(table->state(), dsInsert);
        ASSERT_EQ(grid->currentIndex(), grid->Model()->index(8, 0));
        tabToNameAndType(QStringLiteral("Zverinec Brno"));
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

// New records saved one after another stay in sight: inserting again keeps the record just
// saved in its row and adds the new one after it, however the insert is asked for; a new
// record taken back leaves the one saved before it current. The next move reads the rows
// again with both among them, stored as typed.
TEST_F(GridTypedText, SavedNewRecordsStayInSightWhileAnotherIsInserted)
{
    const QString brno = QStringLiteral("Zverinec Brno");
    const QString jihlava = QStringLiteral("Zverinec Jihlava");
    for (const InsertCase& c : kInserts) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.how == Insert::GridKey)
            commands->SetMenuItems({miFirst, miNext, miCancel});
        testsupport::CapturedErrors errors;
        const int partners = storedPartners();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(id(), 3);
        const QStringList read = shown("PARTNER_NAZEV");
        ASSERT_EQ(read.size(), 8);

        insert(c.how);
        ASSERT_EQ(table->state(), dsInsert);
        clickCell("PARTNER_NAZEV");
        typeIntoCell(brno);
        click(nbPost);
        ASSERT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno}));

        insert(c.how);
        ASSERT_EQ(table->state(), dsInsert);
        EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno, QString()})) << "the saved record left the grid";
        EXPECT_EQ(grid->currentIndex().row(), 9);
        EXPECT_EQ(indicator(9), QStringLiteral("*"));
        EXPECT_EQ(indicator(8), QString());
        clickCell("PARTNER_NAZEV");
        typeIntoCell(jihlava);
        click(nbPost);
        ASSERT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno, jihlava}));
        EXPECT_EQ(grid->currentIndex().row(), 9);

        // A third one taken back: the second is the record again, in its row.
        insert(c.how);
        ASSERT_EQ(table->state(), dsInsert);
        EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno, jihlava, QString()}));
        click(nbCancel);
        EXPECT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno, jihlava}));
        EXPECT_EQ(grid->currentIndex().row(), 9);
        EXPECT_EQ(indicator(9), QStringLiteral("\u25B6"));
        EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), jihlava);

        // The next move reads the rows again, both records among them.
        click(nbFirst);
        EXPECT_EQ(id(), -5);
        EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno, jihlava}));
        EXPECT_EQ(storedNamed(brno), 1);
        EXPECT_EQ(storedNamed(jihlava), 1);
        EXPECT_EQ(storedPartners(), partners + 2) << "an empty record was stored";
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    }
}

// Tab past the last cell saves the new row and starts another below it, twice over; Escape
// takes the last one back, and a click on the first saved row makes it the record.
TEST_F(GridTypedText, TabPastTheEndSavesTheNewRowAndStartsAnotherBelowIt)
{
    testsupport::CapturedErrors errors;
    const QString brno = QStringLiteral("Zverinec Brno");
    const QString jihlava = QStringLiteral("Zverinec Jihlava");
    const int partners = storedPartners();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(id(), 3);
    const QStringList read = shown("PARTNER_NAZEV");

    tabToNextRow();
    ASSERT_EQ(table->state(), dsInsert);
    ASSERT_EQ(grid->currentIndex().row(), 8);
    tabToNameAndType(brno);
    tabToNextRow();
    ASSERT_EQ(table->state(), dsInsert) << "past the end a new row follows the one saved";
    EXPECT_EQ(grid->currentIndex(), grid->Model()->index(9, 0));
    EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno, QString()})) << "the saved row left the grid";
    EXPECT_EQ(storedNamed(brno), 1);

    tabToNameAndType(jihlava);
    tabToNextRow();
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(grid->currentIndex().row(), 10);
    EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno, jihlava, QString()}));
    EXPECT_EQ(storedNamed(jihlava), 1);

    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{brno, jihlava}));
    EXPECT_EQ(grid->currentIndex().row(), 9);

    clickCell("PARTNER_NAZEV");   // in row 9, the record; then the row above it
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), brno);
    EXPECT_EQ(grid->currentIndex().row(), grid->Model()->CurrentRow());
    EXPECT_EQ(shown("PARTNER_NAZEV").mid(8), (QStringList{brno, jihlava}));
    EXPECT_EQ(storedPartners(), partners + 2);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
}

// A saved row that stays in sight below the rows read is the row a form's drawing handler
// reads while it is drawn, and stays selected when it was; here the table is ordered by
// name, so the saved row is not where the rows read again would put it.
TEST_F(GridTypedText, ASavedRowStillShownIsDrawnAndSelectedAsItself)
{
    grid->SetOptions(grid->GetOptions() | vgMultiSelect);
    table->GetSort()->Params() = QStringList{"PARTNER_NAZEV"};
    table->GetSort()->Changed = true;
    table->ApplyParams();
    settle();
    const QString brno = QStringLiteral("Zverinec Brno");
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    click(nbInsert);
    clickCell("PARTNER_NAZEV");
    typeIntoCell(brno);
    click(nbPost);
    ASSERT_EQ(grid->Model()->CurrentRow(), 8);
    const QModelIndex saved = grid->Model()->index(8, grid->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualRect(saved).center());
    ASSERT_TRUE(grid->RowSelected(8));
    click(nbInsert);
    ASSERT_EQ(table->state(), dsInsert);
    ASSERT_EQ(saved.data().toString(), brno);
    EXPECT_TRUE(grid->RowSelected(8)) << "the saved row lost its selection";
    EXPECT_FALSE(grid->RowSelected(9));

    QMap<int, QString> drawn;   // row: the name the handler read
    grid->OnDrawColumnCell = [&](TQELDBGrid*, QPainter*, const QRect& Rect, int, Field* F, TGridDrawState) {
        if (F && F->fieldName() == QLatin1String("PARTNER_NAZEV"))
            drawn[grid->rowAt(Rect.center().y())] = table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString();
    };
    grid->grab();
    ASSERT_TRUE(drawn.contains(8) && drawn.contains(9));
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it)
        EXPECT_EQ(it.value(), grid->Model()->index(it.key(), saved.column()).data().toString()) << "row " << it.key();
    EXPECT_EQ(drawn[8], brno);
    grid->OnDrawColumnCell = nullptr;

    // A click on it leaves the untouched new row and makes the saved one the record.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(saved).center());
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), brno);
    EXPECT_EQ(grid->currentIndex().row(), grid->Model()->CurrentRow());
    EXPECT_EQ(grid->currentIndex().data().toString(), brno);
    EXPECT_EQ(grid->Model()->rowCount(), 9);
}

// A record saved into a grid ordered by name shows once, in the row it was typed in after the
// rows read, wherever its name sorts; the rows read stay as they were, so that none leaves the
// grid and none shows twice. The next move reads the rows again with it in its place.
TEST_F(GridTypedText, ASavedRecordShowsOnceWhereverItsNameSorts)
{
    const struct {
        const char* where;
        QString name;
    } cases[] = {
        {"first", QStringLiteral("Aesculap servis")},
        {"in the middle", QStringLiteral("Dalmatin s.r.o.")},
        {"before the last", QStringLiteral("Zverinec Brno")},
        {"last", QStringLiteral("Žlutá veterina")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TearDown();
        SetUp();
        testsupport::CapturedErrors errors;
        sortByName();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        const QStringList read = shown("PARTNER_NAZEV");
        ASSERT_EQ(read.size(), 8);

        saveNewPartner(c.name);
        EXPECT_EQ(shown("PARTNER_NAZEV"), read + QStringList{c.name}) << "the rows read changed under the saved one";
        EXPECT_EQ(shown("PARTNER_NAZEV").count(c.name), 1);
        EXPECT_EQ(grid->currentIndex().row(), 8);
        EXPECT_EQ(grid->currentIndex().data().toString(), c.name);
        EXPECT_EQ(indicator(8), QStringLiteral("\u25B6"));
        expectShownAsStored();

        click(nbFirst);
        EXPECT_EQ(shown("PARTNER_NAZEV"), storedNamesInOrder()) << "the rows read again";
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_EQ(grid->currentIndex().data().toString(), name());
        expectShownAsStored();
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    }
}

// From a record saved into a grid ordered by name, each way of moving reads the rows again
// with the saved record in its place and reaches the row it asks for, however the saved
// record's name renumbered the rows: Next and Prior count from the row the new record was
// inserted at, a key or a click goes to the row that was shown there, a program's locate to
// the record it looks for.
TEST_F(GridTypedText, MovingFromASavedRecordReachesTheRowAskedFor)
{
    enum class Way { FirstButton, NextButton, PriorButton, WheelUp, UpKey, Click, Locate };
    const struct {
        const char* name;
        Way way;
        QString reached;   // empty: the first row stored
    } moves[] = {
        {"the First button", Way::FirstButton, QString()},
        {"the Next button", Way::NextButton, QStringLiteral("Odběratelé")},
        {"the Prior button", Way::PriorButton, QStringLiteral("Dodavatelé")},
        {"a wheel step up: a row before the one it was inserted at", Way::WheelUp, QStringLiteral("Biofarm Čechy a.s.")},
        {"the Up key (the last row read is above it)", Way::UpKey, QStringLiteral("Živa zdravotnický materiál")},
        {"a click on the third row", Way::Click, QStringLiteral("Biofarm Čechy a.s.")},
        {"the program locating ŽIVA", Way::Locate, QStringLiteral("Živa zdravotnický materiál")},
    };
    for (const QString& saved : {QStringLiteral("Aesculap servis"), QStringLiteral("Zverinec Brno")}) {
        for (const auto& m : moves) {
            SCOPED_TRACE(saved.toStdString() + ", " + m.name);
            startOverOrderedByNameAtTheFourthRow();
            testsupport::CapturedErrors errors;
            saveNewPartner(saved);
            ASSERT_EQ(grid->currentIndex().row(), 8);
            switch (m.way) {
            case Way::FirstButton: click(nbFirst); break;
            case Way::NextButton: click(nbNext); break;
            case Way::PriorButton: click(nbPrior); break;
            case Way::WheelUp: {
                const QPointF at = grid->viewport()->rect().center();
                QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(grid->viewport(), &e);
                settle();
                break;
            }
            case Way::UpKey:
                QTest::keyClick(grid, Qt::Key_Up);
                settle();
                break;
            case Way::Click: clickRow(2); break;
            case Way::Locate:
                goToPartner(3);
                settle();
                break;
            }
            EXPECT_EQ(table->state(), dsBrowse);
            EXPECT_EQ(name(), m.reached.isEmpty() ? storedNamesInOrder().front() : m.reached);
            EXPECT_EQ(shown("PARTNER_NAZEV"), storedNamesInOrder());
            expectRecordInItsRow();
            expectShownAsStored();
            EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
        }
    }
}

// In a grid ordered by name, records saved one after another (by the buttons, and by Tab past
// the last cell) stay in the rows they were typed in below the rows read, each once; a new
// one taken back leaves the one before it the record; the next move puts them all in their
// places.
TEST_F(GridTypedText, RecordsSavedOneAfterAnotherIntoAGridOrderedByNameShowOnce)
{
    testsupport::CapturedErrors errors;
    const QString zverinec = QStringLiteral("Zverinec Brno");
    const QString dalmatin = QStringLiteral("Dalmatin s.r.o.");
    const QString aesculap = QStringLiteral("Aesculap servis");
    sortByName();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    const QStringList read = shown("PARTNER_NAZEV");

    saveNewPartner(zverinec);
    saveNewPartner(dalmatin);
    EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{zverinec, dalmatin}));
    EXPECT_EQ(grid->currentIndex().row(), 9);
    expectShownAsStored();

    click(nbInsert);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{zverinec, dalmatin, QString()}));
    click(nbCancel);
    EXPECT_EQ(name(), dalmatin);
    EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{zverinec, dalmatin}));
    expectRecordInItsRow();

    // Tab from the last cell: a new row below; typed and left by Tab past its end, it is saved
    // and another starts; Escape takes that one back.
    grid->setCurrentIndex(grid->Model()->index(9, grid->Model()->columnCount() - 1));
    tabToNextRow();
    ASSERT_EQ(table->state(), dsInsert);
    ASSERT_EQ(grid->currentIndex().row(), 10);
    tabToNameAndType(aesculap);
    tabToNextRow();
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(grid->currentIndex().row(), 11);
    EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{zverinec, dalmatin, aesculap, QString()}));
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(name(), aesculap);
    EXPECT_EQ(shown("PARTNER_NAZEV"), (read + QStringList{zverinec, dalmatin, aesculap}));
    expectRecordInItsRow();
    expectShownAsStored();

    click(nbFirst);
    EXPECT_EQ(shown("PARTNER_NAZEV"), storedNamesInOrder());
    EXPECT_EQ(name(), aesculap);
    expectRecordInItsRow();
    expectShownAsStored();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
}

// Ctrl+Delete on a record saved into a grid ordered by name deletes it, and only it; the rows
// are read again as stored, the row it was inserted at the record. A record saved before it
// and still shown below the rows takes its place among them (here before that row).
TEST_F(GridTypedText, DeletingASavedRecordLeavesTheRowsAsStored)
{
    const QString zverinec = QStringLiteral("Zverinec Brno");
    const QString aesculap = QStringLiteral("Aesculap servis");
    for (const QStringList& saved : {QStringList{zverinec}, QStringList{aesculap, zverinec}}) {
        SCOPED_TRACE(saved.join(", ").toStdString());
        startOverOrderedByNameAtTheFourthRow();
        testsupport::CapturedErrors errors;
        const int partners = storedPartners();
        for (const QString& n : saved)
            saveNewPartner(n);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        settle();
        EXPECT_EQ(storedNamed(saved.last()), 0) << "the saved record was not deleted";
        EXPECT_EQ(storedPartners(), partners + int(saved.size()) - 1);
        EXPECT_EQ(name(), QStringLiteral("Dodavatelé"));
        EXPECT_EQ(shown("PARTNER_NAZEV"), storedNamesInOrder());
        expectRecordInItsRow();
        EXPECT_EQ(grid->Model()->rowCount(), storedPartners());
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    }
}

// Rows selected before a record is saved into a grid ordered by name stay selected, as the
// same records, while it is shown below the rows and after the next move has put it in its
// place (the rows after it then have other numbers).
TEST_F(GridTypedText, RowsSelectedBeforeASaveStaySelectedAfterTheNextMove)
{
    grid->SetOptions(grid->GetOptions() | vgMultiSelect);
    sortByName();
    const QString alfavet = QStringLiteral("Alfavet distribuce s.r.o.");
    const QString ziva = QStringLiteral("Živa zdravotnický materiál");
    clickRow(0);
    clickRow(7, Qt::ControlModifier);
    auto selectedNames = [this] {
        QStringList names;
        const int c = grid->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV"));
        for (int r = 0; r < grid->Model()->rowCount(); ++r)
            if (grid->RowSelected(r))
                names << grid->Model()->index(r, c).data().toString();
        return names;
    };
    ASSERT_EQ(selectedNames(), (QStringList{alfavet, ziva}));
    saveNewPartner(QStringLiteral("Dalmatin s.r.o."), false);
    EXPECT_EQ(selectedNames(), (QStringList{alfavet, ziva}));
    click(nbFirst);
    EXPECT_EQ(shown("PARTNER_NAZEV"), storedNamesInOrder());
    EXPECT_EQ(selectedNames(), (QStringList{alfavet, ziva})) << "the selection left its records";
    EXPECT_EQ(grid->SelectedRows().Count(), 2);
}

// A program that saves more new records one after another than are kept apart from the rows
// read: the records saved till then take their places among the rows at once, each shown
// once, the last one the record.
TEST_F(GridTypedText, ManyRecordsSavedByAProgramWithoutAMoveTakeTheirPlacesAtOnce)
{
    sortByName();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    const QStringList read = shown("PARTNER_NAZEV");
    QStringList saved;
    for (int i = 0; i <= DataSet::kMaxPostedApart; ++i) {
        saved << QStringLiteral("Kocour %1").arg(i, 3, 10, QLatin1Char('0'));
        table->append();
        table->fieldByName(QStringLiteral("PARTNER_NAZEV")).setAsString(saved.last());
        table->post();
        settle();
        if (i + 1 == DataSet::kMaxPostedApart) {
            SCOPED_TRACE("as many as are kept apart");
            EXPECT_EQ(shown("PARTNER_NAZEV"), read + saved);
        }
    }
    EXPECT_EQ(name(), saved.last());
    EXPECT_EQ(shown("PARTNER_NAZEV"), storedNamesInOrder());
    expectRecordInItsRow();
    expectShownAsStored();
}

// The engine cursor put on a saved record shown below the rows (as a search through it does
// before it searches on) puts the record in its place, and the grid shows the rows so.
TEST_F(GridTypedText, TheEngineCursorOnASavedRecordPutsItInItsPlaceInTheGrid)
{
    sortByName();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    saveNewPartner(QStringLiteral("Aesculap servis"));
    table->updateCursorPos();
    settle();
    EXPECT_EQ(name(), QStringLiteral("Aesculap servis"));
    EXPECT_EQ(shown("PARTNER_NAZEV"), storedNamesInOrder());
    expectRecordInItsRow();
    expectShownAsStored();
}
