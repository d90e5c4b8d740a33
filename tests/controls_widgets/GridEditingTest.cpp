// Editing records in the data grid as a user does it, with what is stored looked at through a
// connection of its own: typing into a cell, moving to another row, Escape, Enter, new rows,
// leaving the grid, deleting with and without the question, and the editor's limits.

#include "ControlsFixture.h"

#include "controls/grid/QEL_DB_Grid_InplaceEdit.h"
#include "platform/db/Field.h"
#include "support/CapturedErrors.h"
#include "support/FieldLayout.h"
#include "support/MaskTyping.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

namespace controls {
namespace {

constexpr int kEditingOptions = vgEditing | vgTitles | vgIndicator | vgColumnResize | vgColLines | vgRowLines | vgTabs
                                | vgConfirmDelete | vgCancelOnExit;

class GridEditing : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid->SetOptions(TQELDBGridOptions::fromInt(kEditingOptions));
        other = new QLineEdit(form.get());
        other->setGeometry(0, 370, 100, 20);
        grid->setGeometry(0, 0, 640, 360);
    }
    void showPartners()
    {
        showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_PARTNER"));
        table->GetSort()->SetUniqueField(QString());
    }
    // The stored value of a partner's column, read on a connection of its own; "(none)" when
    // the partner is not stored.
    QString stored(int id, const char* column)
    {
        const QList<QVariantList> rows = testsupport::fileRows(
            kelvorDir.filePath(QStringLiteral("kelvor.fdb")),
            QStringLiteral("select %1 from PARTNER where ID_PARTNER = %2").arg(QLatin1String(column)).arg(id));
        return rows.isEmpty() ? QStringLiteral("(none)") : rows.front().front().toString();
    }
    int storedCount()
    {
        return testsupport::fileRows(kelvorDir.filePath(QStringLiteral("kelvor.fdb")),
                                     QStringLiteral("select count(*) from PARTNER"))
            .front()
            .front()
            .toInt();
    }
    QString field(const char* name) { return table->fieldByName(QLatin1String(name)).asString(); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QString indicator(int row) const { return grid->Model()->headerData(row, Qt::Vertical).toString(); }
    // Goes to the row (0-based) and column with the keys.
    void goTo(int row, const char* column)
    {
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        for (int r = 0; r < row; ++r)
            QTest::keyClick(grid, Qt::Key_Down);
        selectColumn(column);
        ASSERT_EQ(grid->currentIndex().row(), row);
    }

    // Down leaves the row typed into: its postal code is stored, and the editor opened on
    // the cell again shows it in the mask's places.
    void leaveAndReopenPostalCode(int row, const QString& shown, const QString& storedCode)
    {
        QTest::keyClick(focused(), Qt::Key_Down);
        EXPECT_EQ(table->recNo(), row + 2) << "the row was left";
        EXPECT_EQ(stored(row + 1, "PSC"), storedCode);
        goTo(row, "PSC");
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->GetEditorMode());
        EXPECT_EQ(grid->InplaceEditor()->displayText(), shown);
        QTest::keyClick(focused(), Qt::Key_Escape);
    }

    QLineEdit* other = nullptr;
};

TEST_F(GridEditing, TypingEditsTheRecordAndMovingToAnotherRowPostsIt)
{
    showPartners();
    goTo(1, "PARTNER_NAZEV");
    QTest::keyClicks(grid, QStringLiteral("B"));
    ASSERT_TRUE(grid->GetEditorMode());
    ASSERT_EQ(focused(), grid->InplaceEditor());
    typeText(QStringLiteral("achová"));
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("Bachová")) << "the typed character replaced the text";
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(indicator(1), QStringLiteral("I"));
    EXPECT_EQ(field("PARTNER_NAZEV"), QStringLiteral("Bach")) << "not written before it is left";

    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(table->recNo(), 3);
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(stored(2, "PARTNER_NAZEV"), QStringLiteral("Bachová"));
    EXPECT_EQ(grid->Model()->index(1, column("PARTNER_NAZEV")).data().toString(), QStringLiteral("Bachová"));

    // A click on another row does the same.
    QTest::keyClicks(grid, QStringLiteral("B"));
    typeText(QStringLiteral("ílá"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->Model()->index(5, column("PARTNER"))).center());
    EXPECT_EQ(table->recNo(), 6);
    EXPECT_EQ(stored(3, "PARTNER_NAZEV"), QStringLiteral("Bílá"));
}

TEST_F(GridEditing, EscapeTakesBackTheEditorThenTheRecord)
{
    showPartners();
    goTo(1, "PARTNER_NAZEV");
    QTest::keyClicks(grid, QStringLiteral("X"));
    ASSERT_EQ(table->state(), dsEdit);
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(table->state(), dsEdit) << "the first Escape takes back only the editor";
    EXPECT_EQ(grid->currentIndex().data().toString(), QStringLiteral("Bach"));
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(table->state(), dsBrowse);

    // Two cells typed: Tab writes the first; Escape twice leaves nothing of either.
    QTest::keyClicks(grid, QStringLiteral("Y"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(field("PARTNER_NAZEV"), QStringLiteral("Y"));
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER_NAZEV") + 1);
    EXPECT_TRUE(grid->GetEditorMode()) << "Tab goes on editing in the next cell";
    typeText(QStringLiteral("ID-1"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(field("PARTNER_NAZEV"), QStringLiteral("Bach"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(stored(2, "PARTNER_NAZEV"), QStringLiteral("Bach"));
    EXPECT_EQ(stored(2, "IDENTIFIKATOR"), QString());
}

TEST_F(GridEditing, EnterAndF2OpenTheEditorAndAPostWritesWhatItHolds)
{
    showPartners();
    goTo(0, "PARTNER");
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->GetEditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("ADAM"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->GetEditorMode());
    QTest::keyClick(focused(), Qt::Key_End);
    typeText(QStringLiteral("EK"));
    // Enter writes the field and closes the editor; the record is not posted.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(field("PARTNER"), QStringLiteral("ADAMEK"));
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(stored(1, "PARTNER"), QStringLiteral("ADAM"));

    // A post by the program (a form's button) takes what the open editor holds.
    selectColumn("PARTNER_NAZEV");
    QTest::keyClicks(grid, QStringLiteral("A"));
    typeText(QStringLiteral("dámek"));
    ASSERT_TRUE(grid->GetEditorMode());
    table->post();
    EXPECT_EQ(stored(1, "PARTNER"), QStringLiteral("ADAMEK"));
    EXPECT_EQ(stored(1, "PARTNER_NAZEV"), QStringLiteral("Adámek"));
}

TEST_F(GridEditing, WithEnterToTabEnterInTheEditorGoesOnToTheNextCell)
{
    grid->SetOptions(grid->GetOptions() | vgEnterToTab);
    showPartners();
    goTo(0, "PARTNER");
    QTest::keyClicks(grid, QStringLiteral("A"));
    typeText(QStringLiteral("DA"));
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(field("PARTNER"), QStringLiteral("ADA"));
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER") + 1);
    ASSERT_TRUE(grid->GetEditorMode()) << "the editor opens in the new cell";
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("Adam"));
    typeText(QStringLiteral("x"));
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(field("PARTNER_NAZEV"), QStringLiteral("x"));
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(stored(1, "PARTNER"), QStringLiteral("ADA"));
    EXPECT_EQ(stored(1, "PARTNER_NAZEV"), QStringLiteral("x"));
}

TEST_F(GridEditing, AValueTheFieldRefusesKeepsTheUserInTheCell)
{
    showPartners();
    testsupport::CapturedErrors errors;
    goTo(0, "ID_TRIDA_PARTNERA");
    QTest::keyClicks(grid, QStringLiteral("x"));
    QTest::keyClick(focused(), Qt::Key_Down);
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(QLatin1String("ID_TRIDA_PARTNERA"))) << errors.messages[0].toStdString();
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_TRUE(grid->GetEditorMode());
    EXPECT_EQ(stored(1, "ID_TRIDA_PARTNERA"), QStringLiteral("1"));
    // Corrected, it goes.
    QTest::keyClick(focused(), Qt::Key_Backspace);
    typeText(QStringLiteral("3"));
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(stored(1, "ID_TRIDA_PARTNERA"), QStringLiteral("3"));
}

TEST_F(GridEditing, NewRowsComeAfterTheRowsAndAreStoredWhenLeft)
{
    showPartners();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    selectColumn("ID_PARTNER");
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(grid->Model()->rowCount(), 9);
    EXPECT_EQ(grid->currentIndex().row(), 8);
    EXPECT_EQ(indicator(8), QStringLiteral("*"));
    EXPECT_EQ(grid->Model()->index(7, column("PARTNER")).data().toString(), QStringLiteral("ZAK")) << "the last row stays";

    // Down again on a new row nobody touched: nothing more.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Model()->rowCount(), 9);

    QTest::keyClicks(grid, QStringLiteral("9"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    typeText(QStringLiteral("NOVY"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    typeText(QStringLiteral("Nový partner"));
    QTest::keyClick(focused(), Qt::Key_Up);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(stored(9, "PARTNER"), QStringLiteral("NOVY"));
    EXPECT_EQ(stored(9, "PARTNER_NAZEV"), QStringLiteral("Nový partner"));
    EXPECT_EQ(grid->Model()->rowCount(), 9);
    EXPECT_EQ(field("PARTNER"), QStringLiteral("ZAK"));

    // Insert: a new row; Up at once takes it away untouched.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(grid->Model()->rowCount(), 10);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(grid->Model()->rowCount(), 9);
    EXPECT_EQ(storedCount(), 9);
}

// A new row that a form posts while it is the current row stays where it was typed, after the
// rows, until the record moves; the row the insert started from keeps showing its own values.
TEST_F(GridEditing, APostedNewRowStaysAfterTheRowsUntilTheRecordMoves)
{
    showPartners();
    goTo(2, "ID_PARTNER");
    const QString third = grid->Model()->index(2, column("PARTNER")).data().toString();
    ASSERT_FALSE(third.isEmpty());
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(table->state(), dsInsert);
    ASSERT_EQ(grid->currentIndex().row(), 8);
    QTest::keyClicks(grid, QStringLiteral("9"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    typeText(QStringLiteral("NOVY"));
    table->post();   // a form's Post button
    ASSERT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(stored(9, "PARTNER"), QStringLiteral("NOVY"));
    EXPECT_EQ(grid->Model()->rowCount(), 9);
    EXPECT_EQ(grid->currentIndex().row(), 8);
    EXPECT_EQ(indicator(8), QStringLiteral("\u25B6"));
    EXPECT_EQ(grid->Model()->index(8, column("PARTNER")).data().toString(), QStringLiteral("NOVY"));
    EXPECT_EQ(grid->Model()->index(2, column("PARTNER")).data().toString(), third) << "the new row covers another";
    EXPECT_EQ(indicator(2), QString());

    // A move reads the rows again, the new one among them.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Model()->rowCount(), 9);
    EXPECT_EQ(grid->Model()->index(2, column("PARTNER")).data().toString(), third);
    EXPECT_EQ(grid->Model()->index(8, column("PARTNER")).data().toString(), QStringLiteral("NOVY"));
}

// A new row that sorts among the rows, posted in a table or a query ordered by the code, shows
// once, where it was typed after the rows read; those stay the rows they were, also where they
// are read again from the database (more rows than the dataset holds at once, the view
// scrolled to them), until the record moves.
TEST_F(GridEditing, APostedNewRowThatSortsAmongTheRowsShowsOnce)
{
    const struct {
        const char* name;
        bool query;
        int more;   // rows added to the eight
    } cases[] = {
        {"a table ordered by the code", false, 0},
        {"a query ordered by the code", true, 0},
        {"a long table ordered by the code", false, 700},
        {"a long query ordered by the code", true, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        db->execute(QStringLiteral("execute block as declare i integer = 0; begin "
                                   "while (i < %1) do begin "
                                   "insert into PARTNER (ID_PARTNER, PARTNER) values (100 + :i, 'P' || lpad(:i, 4, '0')); "
                                   "i = i + 1; end end")
                        .arg(c.more));
        if (c.query)
            showQuery(QStringLiteral("KelvorDB"), QStringLiteral("select * from PARTNER order by PARTNER"));
        else
            showTable(QStringLiteral("KelvorDB"), QStringLiteral("PARTNER"));
        DataSet* ds = c.query ? static_cast<DataSet*>(query.get()) : table.get();
        ASSERT_TRUE(ds->canModify());
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        const QStringList read = shown(QStringLiteral("PARTNER"));
        ASSERT_EQ(read.size(), 8 + c.more);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Insert);
        ASSERT_EQ(ds->state(), dsInsert);
        selectColumn(QStringLiteral("ID_PARTNER"));
        QTest::keyClicks(grid, QStringLiteral("9"));
        selectColumn(QStringLiteral("PARTNER"));
        QTest::keyClicks(grid, QStringLiteral("C"));
        typeText(QStringLiteral("IZEK"));
        ds->post();   // a form's Post button
        ASSERT_EQ(ds->state(), dsBrowse);
        EXPECT_EQ(stored(9, "PARTNER"), QStringLiteral("CIZEK"));
        const int code = column(QStringLiteral("PARTNER"));
        QScrollBar* bar = grid->verticalScrollBar();
        for (int at : {bar->maximum() / 2, bar->maximum() / 4, bar->minimum()}) {
            SCOPED_TRACE(at);
            bar->setValue(at);
            grid->viewport()->grab();   // painted as the user sees it
            const int top = grid->rowAt(0);
            ASSERT_GE(top, 0);
            for (int r = top; r < top + 5; ++r)
                EXPECT_EQ(grid->Model()->index(r, code).data().toString(), read[r]) << "row " << r;
        }
        EXPECT_EQ(shown(QStringLiteral("PARTNER")), read + QStringList{QStringLiteral("CIZEK")});
        EXPECT_EQ(grid->currentIndex().row(), 8 + c.more);
        EXPECT_EQ(grid->Model()->rowCount(), storedCount());

        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QStringList inOrder;
        for (const QVariantList& row : testsupport::fileRows(kelvorDir.filePath(QStringLiteral("kelvor.fdb")),
                                                             QStringLiteral("select PARTNER from PARTNER order by PARTNER")))
            inOrder << row.front().toString();
        EXPECT_EQ(shown(QStringLiteral("PARTNER")), inOrder);
        EXPECT_EQ(inOrder.indexOf(QStringLiteral("CIZEK")), 3);
    }
}

TEST_F(GridEditing, AnUntouchedNewRowGoesWhenAnotherRowIsClicked)
{
    showPartners();
    testsupport::CapturedErrors errors;
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(table->state(), dsInsert);
    ASSERT_EQ(grid->Model()->rowCount(), 9);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->Model()->index(2, column("PARTNER"))).center());
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(field("PARTNER"), QStringLiteral("BILY"));
    EXPECT_EQ(grid->Model()->rowCount(), 8);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    EXPECT_EQ(storedCount(), 8);
}

TEST_F(GridEditing, AnUntouchedNewRowIsCancelledWhenTheGridIsLeft)
{
    showPartners();
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(table->state(), dsInsert);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(grid->Model()->rowCount(), 8);

    // A touched one stays, and so does any without vgCancelOnExit.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    selectColumn("PARTNER");
    QTest::keyClicks(grid, QStringLiteral("P"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER")).asString(), QStringLiteral("P")) << "written when left";
    table->cancel();

    grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgCancelOnExit));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(table->state(), dsInsert);
    table->cancel();
    EXPECT_EQ(storedCount(), 8);
}

TEST_F(GridEditing, CtrlDeleteAsksFirstWithConfirmDelete)
{
    showPartners();
    goTo(1, "PARTNER");
    {
        testsupport::ScriptedAnswers answers({QMessageBox::No});
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(answers.texts(), QStringList{"Smazat záznam?"});
        EXPECT_EQ(answers.shown[0].icon, QMessageBox::Question);
    }
    EXPECT_EQ(stored(2, "PARTNER"), QStringLiteral("BACH"));
    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(answers.shown.size(), 1u);
    }
    EXPECT_EQ(stored(2, "PARTNER"), QStringLiteral("(none)"));
    EXPECT_EQ(field("PARTNER"), QStringLiteral("BILY"));
    EXPECT_EQ(grid->Model()->rowCount(), 7);

    // Without the option no question; a grid that does not edit deletes nothing.
    grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgConfirmDelete));
    testsupport::ScriptedAnswers none;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(none.shown.empty());
    EXPECT_EQ(stored(3, "PARTNER"), QStringLiteral("(none)"));
    grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgEditing));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(storedCount(), 6);
}

TEST_F(GridEditing, TheEditorOpensOnlyWhereItMay)
{
    showPartners();
    QStringList asked;
    grid->OnGetCanEditShow = [&](TQELDBGrid* sender, Field* f, bool& show) {
        EXPECT_EQ(sender, grid);
        EXPECT_TRUE(show);
        asked << f->fieldName();
        show = f->fieldName() != QLatin1String("PARTNER");
    };
    goTo(0, "PARTNER");
    QTest::keyClicks(grid, QStringLiteral("Z"));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_TRUE(asked.contains(QStringLiteral("PARTNER")));
    selectColumn("PARTNER_NAZEV");
    QTest::keyClicks(grid, QStringLiteral("Z"));
    EXPECT_TRUE(grid->GetEditorMode());
    QTest::keyClick(focused(), Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Escape);

    // A read-only grid, row selection and a grid without editing never edit.
    struct Case {
        const char* name;
        std::function<void()> set;
    } cases[] = {
        {"read-only", [&] { grid->SetReadOnly(true); }},
        {"row select", [&] { grid->SetOptions(grid->GetOptions() | vgRowSelect); }},
        {"no editing", [&] { grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgEditing)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetReadOnly(false);
        grid->SetOptions(TQELDBGridOptions::fromInt(kEditingOptions));
        c.set();
        selectColumn("PARTNER_NAZEV");
        QTest::keyClicks(grid, QStringLiteral("Z"));
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(grid, Qt::Key_Insert);
        EXPECT_FALSE(grid->GetEditorMode());
        EXPECT_EQ(table->state(), dsBrowse);
    }
}

TEST_F(GridEditing, ADatasetThatCannotBeModifiedIsNeitherEditedNorInsertedNorDeleted)
{
    // A table opened with its read-only switch, and a query over two tables (which cannot be
    // written): the grid edits nothing, and what the user types is not taken silently for an
    // edit that is then thrown away.
    struct Case {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"read-only table",
         [&] {
             table = std::make_unique<TQELTable>();
             table->setDatabaseName(QStringLiteral("KelvorDB"));
             table->SetTableName(QStringLiteral("PARTNER"));
             table->GetSort()->SetUniqueField(QStringLiteral("ID_PARTNER"));
             table->GetSort()->Changed = true;
             table->ApplyParams();
             table->setReadOnly(true);
             table->OpenCounted();
             show(table.get());
         }},
        {"query over a join",
         [&] {
             query = std::make_unique<TQELQuery>();
             query->setDatabaseName(QStringLiteral("KelvorDB"));
             query->SetSQL({QStringLiteral("select P.ID_PARTNER, P.PARTNER_NAZEV, T.ID_TRIDA_PARTNERA as TRIDA"),
                            QStringLiteral("from PARTNER P left join PARTNER T on T.ID_PARTNER = P.ID_PARTNER"),
                            QStringLiteral("order by P.ID_PARTNER")});
             query->OpenCounted();
             show(query.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetOptions(TQELDBGridOptions::fromInt(kEditingOptions));
        c.open();
        DataSet* ds = grid->GetDataSet();
        ASSERT_FALSE(ds->canModify());
        testsupport::CapturedErrors errors;
        testsupport::ScriptedAnswers answers;
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Down);
        selectColumn("PARTNER_NAZEV");
        ASSERT_EQ(ds->recNo(), 2);

        // "N" would find "Nováček" were it a search: the record stays where it is.
        QTest::keyClicks(grid, QStringLiteral("N"));
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_FALSE(grid->GetEditorMode());
        EXPECT_EQ(ds->state(), dsBrowse);
        EXPECT_EQ(ds->recNo(), 2);
        QTest::keyClick(grid, Qt::Key_Insert);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(ds->state(), dsBrowse);
        EXPECT_EQ(grid->Model()->rowCount(), 8);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_TRUE(answers.shown.empty()) << "no question for a delete that cannot be done";
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
        EXPECT_EQ(storedCount(), 8);

        // With a quick filter of the grid's own, the character goes there.
        grid->SetOptions(grid->GetOptions() | vgQuickFilter);
        selectColumn("PARTNER_NAZEV");
        QTest::keyClicks(grid, QStringLiteral("N"));
        ASSERT_TRUE(grid->QuickFilter());
        EXPECT_EQ(grid->QuickFilter()->GetEditControl()->text(), QStringLiteral("N"));
        EXPECT_FALSE(grid->GetEditorMode());
        grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgQuickFilter));
        grid->SetDataSource(nullptr);
    }
}

// A grid that does not edit takes typed letters for nothing (or for its quick filter): the
// record does not jump to a row that starts with them.
TEST_F(GridEditing, TypingIntoAGridThatDoesNotEditMovesNothing)
{
    grid->SetOptions(TQELDBGridOptions::fromInt(kEditingOptions) & ~TQELDBGridOptions(vgEditing));
    showPartners();
    DataSet* ds = grid->GetDataSet();
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Down);
    selectColumn("PARTNER_NAZEV");
    ASSERT_EQ(ds->recNo(), 2);
    QTest::keyClicks(grid, QStringLiteral("N"));
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->state(), dsBrowse);
    EXPECT_FALSE(grid->GetEditorMode());
}

TEST_F(GridEditing, TheEllipsisButtonShowsTheFormsBitmapAndCallsTheForm)
{
    showPartners();
    QPixmap bitmap(12, 12);
    bitmap.fill(Qt::blue);
    {
        QPainter p(&bitmap);
        p.setPen(Qt::green);
        p.drawPoint(0, 0);
        p.setPen(Qt::red);
        p.drawPoint(1, 1);
    }
    int asked = 0, clicks = 0;
    grid->GetButtonBitmap = [&](QObject*, QPixmap& b) {
        ++asked;
        b = bitmap;
    };
    grid->OnEditButtonClick = [&](QObject* sender) {
        EXPECT_EQ(sender, grid);
        ++clicks;
    };
    grid->SetColumnButtonStyle(QStringLiteral("PARTNER_NAZEV"), cbsEllipsis);
    goTo(0, "PARTNER");
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(grid->InplaceEditor()->Button(), nullptr) << "another column has no button";
    QTest::keyClick(focused(), Qt::Key_Escape);

    selectColumn("PARTNER_NAZEV");
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* button = grid->InplaceEditor()->Button();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry().right(), grid->InplaceEditor()->width() - 1);
    QImage image = button->grab().toImage();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(image.pixelColor(3, 2), QColor(Qt::red)) << "from the bitmap's pixel (1, 1)";
    EXPECT_EQ(image.pixelColor(4, 3), QColor(Qt::blue));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(4, 3), QColor(Qt::red)) << "one pixel further while pressed";
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(grid->GetEditorMode());
}

TEST_F(GridEditing, AlwaysShowEditorKeepsAnEditorInTheCurrentCell)
{
    showPartners();
    selectColumn("PARTNER");
    grid->SetOptions(grid->GetOptions() | vgAlwaysShowEditor);
    EXPECT_TRUE(grid->GetEditorMode());
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_TRUE(grid->GetEditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("BACH"));
    typeText(QStringLiteral("X"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(grid->GetEditorMode()) << "Escape takes the text back but keeps the editor";
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("BACH"));
    EXPECT_EQ(table->state(), dsEdit);
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_EQ(table->state(), dsBrowse) << "then the record's edit";
    EXPECT_TRUE(grid->GetEditorMode());
}

TEST_F(GridEditing, TheCurrentCellShowsAsSelectedOnlyWithTheFocusUnlessAlwaysShowSelection)
{
    showPartners();
    goTo(1, "PARTNER_NAZEV");
    const QRect cell = grid->visualRect(grid->currentIndex());
    auto corner = [&] { return grid->viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.top() + 2); };
    const QColor base = grid->palette().color(QPalette::Base);
    EXPECT_NE(corner(), base);
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    ASSERT_FALSE(grid->hasFocus());
    EXPECT_EQ(corner(), base);
    grid->SetOptions(grid->GetOptions() | vgAlwaysShowSelection);
    EXPECT_NE(corner(), base);
}

TEST_F(GridEditing, TabsMoveBetweenTheCellsOnlyWithTabs)
{
    showPartners();
    goTo(0, "PARTNER");
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER") + 1);
    EXPECT_EQ(focused(), grid);
    grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgTabs));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(focused(), other);
}


// Tab past the last cell of the last row, however it comes, and Shift+Tab before the first
// cell: a grid that may insert goes on in a new record; any other stays in its cell. The
// record never wraps round to the other end, so what the user types next never reaches the
// first record, and the focus stays in the grid.
TEST_F(GridEditing, TabAtTheEndsOfTheRowsNeverWrapsRound)
{
    struct GridCase {
        const char* name;
        std::function<void()> set;
        bool inserts;
    };
    const GridCase grids[] = {
        {"an editing grid", [] {}, true},
        {"a read-only grid", [&] { grid->SetReadOnly(true); }, false},
        {"a grid without editing", [&] { grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgEditing)); },
         false},
        {"a read-only table", [&] { table->close(); table->setReadOnly(true); table->open(); }, false},
    };
    struct KeyCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool inEditor;     // typed into the open editor (a grid that edits only)
        bool enterToTab;
    };
    const KeyCase forward[] = {
        {"Tab", Qt::Key_Tab, {}, false, false},
        {"Enter as Tab", Qt::Key_Return, {}, false, true},
        {"Tab in the editor", Qt::Key_Tab, {}, true, false},
        {"Enter as Tab in the editor", Qt::Key_Return, {}, true, true},
    };
    const KeyCase backward[] = {
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false, false},
        {"Shift+Enter as Shift+Tab", Qt::Key_Return, Qt::ShiftModifier, false, true},
        {"Shift+Tab in the editor", Qt::Key_Backtab, Qt::ShiftModifier, true, false},
    };
    auto prepare = [&](const GridCase& g, const KeyCase& k) {
        TearDown();
        SetUp();
        if (k.enterToTab)
            grid->SetOptions(grid->GetOptions() | vgEnterToTab);
        showPartners();
        g.set();
        grid->setFocus();
    };
    for (const GridCase& g : grids) {
        for (const KeyCase& k : forward) {
            if (k.inEditor && !g.inserts)
                continue;
            SCOPED_TRACE(std::string(g.name) + ", " + k.name);
            prepare(g, k);
            testsupport::CapturedErrors errors;
            const int last = grid->Model()->columnCount() - 1;
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            ASSERT_EQ(grid->currentIndex(), grid->Model()->index(7, last));
            if (k.inEditor) {
                QTest::keyClicks(grid, QStringLiteral("5"));
                ASSERT_TRUE(grid->GetEditorMode());
            }
            QTest::keyClick(focused(), k.key, k.modifiers);
            EXPECT_TRUE(focused() == grid || focused() == grid->InplaceEditor()) << "the focus left the grid";
            if (g.inserts) {
                EXPECT_EQ(table->state(), dsInsert);
                EXPECT_EQ(grid->Model()->rowCount(), 9);
                EXPECT_EQ(grid->currentIndex(), grid->Model()->index(8, 0)) << "not the new record's first cell";
                EXPECT_EQ(grid->GetEditorMode(), k.inEditor) << "the editor goes on in the new cell";
                if (k.inEditor) {
                    EXPECT_EQ(stored(8, "ID_PRACOVISTE"), QStringLiteral("5")) << "the last record was not posted";
                }
                // What is typed now goes into the new record.
                if (!grid->GetEditorMode())
                    QTest::keyClicks(grid, QStringLiteral("7"));
                else
                    typeText(QStringLiteral("7"));
                typeText(QStringLiteral("7"));
                QTest::keyClick(focused(), Qt::Key_Up);
                EXPECT_EQ(stored(77, "ID_PARTNER"), QStringLiteral("77"));
                EXPECT_EQ(storedCount(), 9);
            } else {
                EXPECT_EQ(table->state(), dsBrowse);
                EXPECT_EQ(grid->Model()->rowCount(), 8);
                EXPECT_EQ(grid->currentIndex(), grid->Model()->index(7, last)) << "the cell moved";
                EXPECT_EQ(table->recNo(), 8);
                QTest::keyClicks(grid, QStringLiteral("77"));
                EXPECT_EQ(table->state(), dsBrowse);
                EXPECT_EQ(table->recNo(), 8);
                EXPECT_EQ(storedCount(), 8);
            }
            EXPECT_EQ(stored(1, "PARTNER"), QStringLiteral("ADAM"));
            EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
        }
        for (const KeyCase& k : backward) {
            if (k.inEditor && !g.inserts)
                continue;
            SCOPED_TRACE(std::string(g.name) + ", " + k.name);
            prepare(g, k);
            QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
            ASSERT_EQ(grid->currentIndex(), grid->Model()->index(0, 0));
            if (k.inEditor) {
                QTest::keyClick(grid, Qt::Key_F2);
                ASSERT_TRUE(grid->GetEditorMode());
            }
            QTest::keyClick(focused(), k.key, k.modifiers);
            EXPECT_TRUE(focused() == grid || focused() == grid->InplaceEditor()) << "the focus left the grid";
            EXPECT_EQ(grid->currentIndex(), grid->Model()->index(0, 0)) << "the cell moved";
            EXPECT_EQ(table->recNo(), 1) << "wrapped round to the last record";
            EXPECT_EQ(table->state(), dsBrowse);
            EXPECT_EQ(storedCount(), 8);
        }
    }
}


// The program makes another column current while the editor holds typed text: the text goes
// into the field it was typed for before the cell moves; a text that field refuses keeps the
// user in its cell with the field's error, and the other field takes nothing.
TEST_F(GridEditing, ACellMoveByTheProgramWritesTheTextIntoItsOwnField)
{
    struct Case {
        const char* typed;
        const char* id;         // ID_PARTNER afterwards
        bool moved;
        const char* error;      // a part of the error shown
    } cases[] = {
        {"12", "12", true, nullptr},
        {"1x", "1", false, "ID_PARTNER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TearDown();
        SetUp();
        showPartners();
        testsupport::CapturedErrors errors;
        goTo(0, "ID_PARTNER");
        QTest::keyClicks(grid, QString::fromLatin1(c.typed).left(1));
        typeText(QString::fromLatin1(c.typed).mid(1));
        ASSERT_EQ(grid->InplaceEditor()->text(), QString::fromLatin1(c.typed));
        grid->SetSelectedField(QStringLiteral("PARTNER"));
        EXPECT_EQ(field("PARTNER"), QStringLiteral("ADAM")) << "the text went into the other field";
        EXPECT_EQ(field("ID_PARTNER"), QString::fromLatin1(c.id));
        EXPECT_EQ(grid->currentIndex().column(), column(c.moved ? "PARTNER" : "ID_PARTNER"));
        if (c.error) {
            ASSERT_EQ(errors.messages.size(), 1);
            EXPECT_TRUE(errors.messages[0].contains(QLatin1String(c.error))) << errors.messages[0].toStdString();
            EXPECT_TRUE(grid->GetEditorMode());
            QTest::keyClick(focused(), Qt::Key_Escape);
            QTest::keyClick(grid, Qt::Key_Escape);
        } else {
            EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
            QTest::keyClick(grid, Qt::Key_Down);
        }
        EXPECT_EQ(stored(c.moved ? 12 : 1, "PARTNER"), QStringLiteral("ADAM"));
        EXPECT_EQ(storedCount(), 8);
    }
}

// A number opens in the editor as its cell shows it, with the Czech decimal comma, and what
// the user types back with a comma is stored as that number.
TEST_F(GridEditing, TheEditorOpensANumberWithADecimalCommaAndStoresOneTypedWithIt)
{
    struct Case {
        int row;
        const char* opens;
        const char* typed;
        double stored;
    } cases[] = {
        {0, "1,5", "0,75", 0.75},
        {1, "2,5", "1234,5", 1234.5},
        {2, "", "-3,25", -3.25},
    };
    showPartners();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        goTo(c.row, "KOEFICIENT_L");
        EXPECT_EQ(grid->currentIndex().data().toString(), QString::fromLatin1(c.opens));
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->GetEditorMode());
        EXPECT_EQ(grid->InplaceEditor()->text(), QString::fromLatin1(c.opens));
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        typeText(QString::fromLatin1(c.typed));
        QTest::keyClick(focused(), Qt::Key_Down);
        EXPECT_EQ(table->state(), dsBrowse);
        const QList<QVariantList> rows = testsupport::fileRows(
            kelvorDir.filePath(QStringLiteral("kelvor.fdb")),
            QStringLiteral("select KOEFICIENT_L from PARTNER where ID_PARTNER = %1").arg(c.row + 1));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), c.stored);
        // Opened again, it shows what was stored, as the cell does.
        goTo(c.row, "KOEFICIENT_L");
        QTest::keyClick(grid, Qt::Key_F2);
        EXPECT_EQ(grid->InplaceEditor()->text(), grid->currentIndex().data().toString());
        QTest::keyClick(focused(), Qt::Key_Escape);
    }
}


namespace {

FieldDisplay postalCode(const QString& mask, int alignment = 0)
{
    return testsupport::fieldLayout(QStringLiteral("PSC"), {}, alignment, {}, mask);
}

} // namespace

TEST_F(GridEditing, TypingIntoACellFollowsTheFieldsEditMask)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* shown;    // the editor's text after typing
        const char* stored;
    } cases[] = {
        // Letters are refused and the cursor passes the blank between the groups.
        {"000 00;1;_", "6a0b200", "602 00", "602 00"},
        // The blank between the groups is not saved.
        {"000 00;0;_", "60200", "602 00", "60200"},
        // Upper case from the second position; the blank character is a star.
        {"0>L-0;1;*", "5a7", "5A-7", "5A-7"},
        // The blanks of a "!" group lie at its start from the first key on.
        {"!999;1;_", "57", "_57", " 57"},
    };
    showPartners();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        table->setFieldDisplays({postalCode(QString::fromLatin1(c.mask))}, false);
        goTo(row, "PSC");
        const QString typed = QString::fromLatin1(c.typed);
        QTest::keyClicks(grid, typed.left(1));
        ASSERT_TRUE(grid->GetEditorMode());
        typeText(typed.mid(1));
        EXPECT_EQ(grid->InplaceEditor()->displayText(), QString::fromLatin1(c.shown));
        leaveAndReopenPostalCode(row, QString::fromLatin1(c.shown), QString::fromLatin1(c.stored));
        ++row;
    }

    // A sign left out: its position stays blank where it was, and so the code shows again.
    table->setFieldDisplays({postalCode(QStringLiteral("#00;1;_"))}, false);
    goTo(row, "PSC");
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->GetEditorMode());
    QTest::keyClick(focused(), Qt::Key_Home);
    QTest::keyClick(focused(), Qt::Key_Right);
    typeText(QStringLiteral("12"));
    EXPECT_EQ(grid->InplaceEditor()->displayText(), QStringLiteral("_12"));
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(stored(row + 1, "PSC"), QStringLiteral(" 12"));
    goTo(row, "PSC");
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(grid->InplaceEditor()->displayText(), QStringLiteral("_12"));
}

// Every mask the field may have, "!" and a literal ";" among them, typed key by key into the
// cell's editor: it shows what the field holds, and shows it so again.
TEST_F(GridEditing, TheEditorTypesAsTheMaskShapesTheValue)
{
    showPartners();
    int typed = 0;
    for (const testsupport::MaskTypingCase& c : testsupport::kMaskTypingCases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.keys);
        const int row = typed++ % 4;   // rows with a row below them
        table->setFieldDisplays({postalCode(QString::fromLatin1(c.mask))}, false);
        goTo(row, "PSC");
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->GetEditorMode());
        testsupport::emptyFocusedEditor();
        testsupport::pressMaskKeys(c);
        EXPECT_EQ(grid->InplaceEditor()->displayText(), QString::fromLatin1(c.shown));
        leaveAndReopenPostalCode(row, QString::fromLatin1(c.shown), QString::fromLatin1(c.stored));
    }
}

TEST_F(GridEditing, ACellThatDoesNotFitTheMaskKeepsTheUserInItWithTheFieldsError)
{
    showPartners();
    table->setFieldDisplays({postalCode(QStringLiteral("000 00;1;_"))}, false);
    testsupport::CapturedErrors errors;
    goTo(0, "PSC");
    QTest::keyClicks(grid, QStringLiteral("6"));
    typeText(QStringLiteral("0"));
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(errors.messages,
              QStringList{"Hodnota '60_ __' pole 'PSC' neodpovídá masce '000 00': na 3. místě chybí číslice."});
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_TRUE(grid->GetEditorMode());
    EXPECT_EQ(stored(1, "PSC"), QString());
    // Completed, it goes.
    typeText(QStringLiteral("200"));
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(stored(1, "PSC"), QStringLiteral("602 00"));
    EXPECT_EQ(errors.messages.size(), 1);
}

TEST_F(GridEditing, TheEditorPlacesItsTextByTheFieldsAlignment)
{
    struct Case {
        const char* column;
        Qt::Alignment alignment;
    } cases[] = {
        {"PARTNER_NAZEV", Qt::AlignLeft},
        {"ID_TRIDA_PARTNERA", Qt::AlignRight},   // a number
        {"PSC", Qt::AlignHCenter},               // set on the field
    };
    showPartners();
    table->setFieldDisplays({postalCode({}, Qt::AlignHCenter)}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        goTo(0, c.column);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->GetEditorMode());
        EXPECT_EQ(grid->InplaceEditor()->alignment() & Qt::AlignHorizontal_Mask, c.alignment);
        QTest::keyClick(focused(), Qt::Key_Escape);
    }
}

} // namespace
} // namespace controls
