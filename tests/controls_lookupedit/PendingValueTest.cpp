// A bound lookup edit on a form with a command manager's buttons and a grid over the partner
// table of the Kelvor test database: what the user typed into the edit (or took from the lookup
// window) goes into the record when the record is posted or left by a move while the edit
// still has the focus, as it does when the edit is left. The field ID_PREDEK holds a partner's
// key (ID_PARTNER), the edit shows that partner's PARTNER.

#include "SupplierForm.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"
#include "platform/db/Field.h"
#include "support/CapturedErrors.h"

#include <QClipboard>
#include <QWheelEvent>

namespace {

struct PostingForm {
    testsupport::ScriptedAnswers boxes;
    testsupport::CapturedErrors errors;
    QWidget window;
    QWidget* toolBar = new QWidget(&window);
    TQELDBGrid* grid = new TQELDBGrid(&window);
    TQELLookupParams* params = new TQELLookupParams(&window);
    FakeLookupDialog* dialog = new FakeLookupDialog(&window);
    TQELDBLookupEdit* edit = new TQELDBLookupEdit(&window);
    QLineEdit* next = new QLineEdit(&window);
    TQELDBManagerPlus* manager = new TQELDBManagerPlus(&window);
    TQELDBCommandsAuto commands;

    PostingForm(DataSource* source, const QStringList& filter = {})
    {
        window.resize(400, 300);
        toolBar->setGeometry(0, 0, 400, 30);
        grid->setGeometry(0, 100, 400, 200);
        edit->move(10, 40);
        next->setGeometry(10, 70, 121, 21);
        params->DatabaseName = QStringLiteral("DestDB");
        params->LookupTable = QStringLiteral("PARTNER");
        params->FilterParams = filter;
        params->DisplayFields = QStringList{"PARTNER|Partner|10"};
        params->OutputFields = QStringList{"ID_PARTNER", "PARTNER"};
        params->SetLookupDialog(dialog);
        edit->SetLookupParams(params);
        edit->SetDataSource(source);
        edit->SetDataField(QStringLiteral("ID_PREDEK"));
        grid->SetDataSource(source);
        manager->BeginLoading();
        manager->SetAvailableCommands({ciNext, ciInsert, ciEdit, ciPost, ciCancel});
        manager->SetDataSource(source);
        manager->Loaded();
        commands.SetButtons({nbNext, nbPost});
        commands.SetToolBar(toolBar);
        manager->SetCommands(&commands);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~PostingForm() { manager->SetCommands(nullptr); }

    void click(TNavigateBtn Button)
    {
        QApplication::processEvents();   // the buttons follow the record's state
        QTest::mouseClick(commands.ButtonRegistry().Get(Button), Qt::LeftButton);
        testsupport::activateAgain(window);
    }
    // One step of the mouse wheel over the grid, down.
    void wheelDown()
    {
        const QPointF at = grid->viewport()->rect().center();
        QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
        testsupport::activateAgain(window);
    }
    // The user clicks into the edit and replaces its text.
    void retype(const QString& Text)
    {
        edit->setFocus(Qt::MouseFocusReason);
        testsupport::retype(edit, Text);
    }
    bool quiet() const { return boxes.shown.empty() && errors.messages.isEmpty(); }
};

enum class Leave { PostButton, NextButton, GridWheel };

const char* name(Leave How)
{
    switch (How) {
    case Leave::PostButton: return "the manager's Post button";
    case Leave::NextButton: return "the manager's Next button";
    case Leave::GridWheel: return "the wheel over the grid";
    }
    return "";
}

void leave(PostingForm& Form, Leave How)
{
    switch (How) {
    case Leave::PostButton: Form.click(nbPost); break;
    case Leave::NextButton: Form.click(nbNext); break;
    case Leave::GridWheel: Form.wheelDown(); break;
    }
}

} // namespace

class PendingValue : public KelvorPartners {
protected:
    // ID_PREDEK of the partner as stored, read on a connection of its own.
    QString storedPredek(int Partner)
    {
        const QList<QVariantList> rows = testsupport::fileRows(
            dir.filePath(QStringLiteral("kelvor.fdb")),
            QStringLiteral("select ID_PREDEK from PARTNER where ID_PARTNER = %1").arg(Partner));
        return rows.size() == 1 ? rows[0].value(0).toString() : QStringLiteral("(no row)");
    }
    int partner() const { return table->fieldByName(QStringLiteral("ID_PARTNER")).asInteger(); }
};

TEST_F(PendingValue, ATypedPartnerIsStoredByAPostOrAMoveWhileTheEditHasTheFocus)
{
    for (Leave how : {Leave::PostButton, Leave::NextButton, Leave::GridWheel}) {
        SCOPED_TRACE(name(how));
        TearDown();
        SetUp();
        table->open();
        PostingForm form(source.get());
        goToPartner(2);   // BIOFARM, under the suppliers (-3)
        form.retype(QStringLiteral("odběratelé"));
        ASSERT_EQ(table->state(), dsEdit);
        leave(form, how);
        EXPECT_TRUE(form.edit->hasFocus()) << "the edit was left";
        EXPECT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(storedPredek(2), QStringLiteral("-2"));
        if (how == Leave::PostButton) {
            EXPECT_EQ(form.edit->text(), QStringLiteral("Odběratelé"));
        } else {
            EXPECT_EQ(partner(), 3) << "the move went on";
            EXPECT_EQ(form.edit->text(), QStringLiteral("Dodavatelé")) << "the next partner's";
        }
        EXPECT_TRUE(form.dialog->SearchTexts.isEmpty()) << "one partner of that name: no lookup window";
        EXPECT_TRUE(form.quiet());
    }
}

// On a table that shows no partner (a filter lets none through), what the user types into the
// edit starts a new record, which keeps the text and is stored by Post under the group typed;
// no key fails.
TEST_F(PendingValue, TypingIntoADatasetWithoutRowsStartsANewRecord)
{
    table->setFilterText(QStringLiteral("ID_PARTNER > 100000"));
    table->setFiltered(true);
    table->open();
    ASSERT_TRUE(table->isEmpty());
    PostingForm form(source.get());
    form.retype(QStringLiteral("odběratelé"));
    EXPECT_EQ(table->state(), dsInsert);
    EXPECT_EQ(form.edit->text(), QStringLiteral("odběratelé"));
    form.click(nbPost);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(storedPredek(partner()), QStringLiteral("-2"));
    EXPECT_TRUE(form.quiet());
}

// A text that is not found, with the lookup window closed without a choice, stops the post or
// the move silently: the record stays in edit with its key, the edit keeps the text, and the
// next post asks again.
TEST_F(PendingValue, ATextNotFoundAndNotChosenStopsThePostAndTheMove)
{
    table->open();
    PostingForm form(source.get());
    goToPartner(2);
    form.retype(QStringLiteral("xyz"));
    for (Leave how : {Leave::PostButton, Leave::NextButton, Leave::GridWheel}) {
        SCOPED_TRACE(name(how));
        const qsizetype shown = form.dialog->SearchTexts.size();
        leave(form, how);
        ASSERT_EQ(form.dialog->SearchTexts.size(), shown + 1) << "no lookup window";
        EXPECT_EQ(form.dialog->SearchTexts.last(), QStringLiteral("xyz"));
        EXPECT_EQ(table->state(), dsEdit);
        EXPECT_EQ(partner(), 2);
        EXPECT_EQ(table->fieldByName(QStringLiteral("ID_PREDEK")).asString(), QStringLiteral("-3"));
        EXPECT_EQ(form.edit->text(), QStringLiteral("xyz"));
        EXPECT_TRUE(form.edit->hasFocus());
        EXPECT_TRUE(form.quiet()) << (form.errors.messages.isEmpty() ? std::string()
                                                                     : form.errors.messages.front().toStdString());
    }
    EXPECT_EQ(storedPredek(2), QStringLiteral("-3"));

    // Chosen in the window this time: the post goes on with the chosen partner.
    form.dialog->ChosenRow = QStringList{"-2", "Odběratelé"};
    form.click(nbPost);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(storedPredek(2), QStringLiteral("-2"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("Odběratelé"));
    EXPECT_TRUE(form.quiet());
}

// A key that no lookup row shows (no such partner, or one the lookup's filter hides): a letter
// typed and erased again changes nothing, and the post or move keeps the key.
TEST_F(PendingValue, AKeyTheEditCannotShowSurvivesAPostAfterTypingAndErasing)
{
    struct Case {
        const char* name;
        int partner;
        QStringList filter;
        Leave how;
        const char* stored;
    };
    const Case cases[] = {
        {"no partner 0, posted", -2, {}, Leave::PostButton, "0"},
        {"no partner 0, moved on", -2, {}, Leave::NextButton, "0"},
        {"partner -3 hidden by the filter, posted", 1, {"ID_PARTNER>0"}, Leave::PostButton, "-3"},
        {"partner -3 hidden by the filter, wheel", 1, {"ID_PARTNER>0"}, Leave::GridWheel, "-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        table->open();
        PostingForm form(source.get(), c.filter);
        goToPartner(c.partner);
        ASSERT_EQ(form.edit->text(), QString());
        form.edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(form.edit, Qt::Key_X);
        QTest::keyClick(form.edit, Qt::Key_Backspace);
        ASSERT_EQ(table->state(), dsEdit);
        leave(form, c.how);
        EXPECT_EQ(table->state(), dsBrowse);
        EXPECT_EQ(storedPredek(c.partner), QString::fromUtf8(c.stored));
        EXPECT_TRUE(form.dialog->SearchTexts.isEmpty());
        EXPECT_TRUE(form.quiet());
    }
}

// A new record whose one change is a letter typed into the edit and erased again holds nothing:
// a move drops it, and the manager is not asked for the controls' values as a post would ask
// it (no OnUpdateData, no record counted as added).
TEST_F(PendingValue, ANewRecordWithALetterTypedAndErasedIsDroppedByAMoveWithoutUpdateData)
{
    table->open();
    PostingForm form(source.get());
    int updates = 0;
    form.manager->OnUpdateData = [&](QObject*, DataSource*) { ++updates; };
    const qsizetype partners =
        testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")), QStringLiteral("select ID_PARTNER from PARTNER")).size();
    goToPartner(2);
    form.edit->setFocus(Qt::MouseFocusReason);
    form.manager->ExecuteCommand(ciInsert, false);
    ASSERT_EQ(table->state(), dsInsert);
    QTest::keyClick(form.edit, Qt::Key_X);
    QTest::keyClick(form.edit, Qt::Key_Backspace);
    ASSERT_EQ(table->state(), dsInsert);
    form.click(nbNext);
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")), QStringLiteral("select ID_PARTNER from PARTNER")).size(),
              partners);
    EXPECT_TRUE(form.quiet());
}

// A text that fails the edit's input mask stops the post or the move with a message before it
// is looked up; the edit keeps the text and the focus.
TEST_F(PendingValue, ATextThatFailsTheFieldsMaskStopsThePostWithItsMessage)
{
    FieldDisplay predek;
    predek.name = QStringLiteral("ID_PREDEK");
    predek.editMask = QStringLiteral("CCCCcccccc");   // four characters at least
    table->setFieldDisplays({predek}, false);
    table->open();
    PostingForm form(source.get());
    goToPartner(2);
    for (Leave how : {Leave::PostButton, Leave::NextButton}) {
        SCOPED_TRACE(name(how));
        form.retype(QStringLiteral("bio"));
        form.errors.messages.clear();
        leave(form, how);
        EXPECT_EQ(form.errors.messages,
                  QStringList{"Hodnota 'bio_______' pole 'ID_PREDEK' neodpovídá masce 'CCCCcccccc': na 4. místě chybí znak."});
        EXPECT_EQ(table->state(), dsEdit);
        EXPECT_EQ(partner(), 2);
        EXPECT_EQ(form.edit->displayText(), QStringLiteral("bio_______"));
        EXPECT_TRUE(form.edit->hasFocus());
        EXPECT_TRUE(form.dialog->SearchTexts.isEmpty()) << "checked before the mask";
        EXPECT_EQ(storedPredek(2), QStringLiteral("-3"));
    }
    // Put right, the post goes on.
    form.retype(QStringLiteral("odběratelé"));
    form.errors.messages.clear();
    form.click(nbPost);
    EXPECT_EQ(storedPredek(2), QStringLiteral("-2"));
    EXPECT_TRUE(form.quiet());
}

// A row taken from the lookup window whose name the edit already shows (a branch of the same
// name) still goes into the field.
TEST_F(PendingValue, ARowOfTheSameNameTakenFromTheWindowIsStored)
{
    db->execute(QStringLiteral("insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, AKTIVNI, OBLIBENE, "
                               "KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL) "
                               "values (4, 0, 'Dodavatelé', 'Dodavatelé - pobočka', 'A', 'N', 'N', 1, 1, 1, -1, -1)"));
    table->open();
    PostingForm form(source.get());
    goToPartner(2);
    ASSERT_EQ(form.edit->text(), QStringLiteral("Dodavatelé"));
    form.dialog->ChosenRow = QStringList{"4", "Dodavatelé"};
    QTest::mouseClick(form.edit->Button()->Button(), Qt::LeftButton);
    testsupport::activateAgain(form.window);
    ASSERT_EQ(form.dialog->SearchTexts.size(), 1);
    EXPECT_EQ(form.edit->KeyValue(), QStringLiteral("4"));
    form.click(nbPost);
    EXPECT_EQ(storedPredek(2), QStringLiteral("4"));
    EXPECT_TRUE(form.quiet());
}

// Duplicate saves the record first, the typed partner looked up as a post does, and copies
// what was saved: the new record is under the partner typed, not under the one before.
TEST_F(PendingValue, DuplicateCopiesTheTypedPartnerItSavedFirst)
{
    table->open();
    PostingForm form(source.get());
    form.manager->DuplicFields = QStringList{"ID_PREDEK"};
    form.manager->SetAvailableCommands({ciNext, ciInsert, ciEdit, ciPost, ciCancel, ciDuplicate});
    form.commands.SetButtons({nbNext, nbDuplicate, nbPost});
    const int underCustomers = int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                                         QStringLiteral("select ID_PARTNER from PARTNER where ID_PREDEK = -2"))
                                       .size());
    goToPartner(2);   // BIOFARM, under the suppliers (-3)
    form.retype(QStringLiteral("odběratelé"));
    ASSERT_EQ(table->state(), dsEdit);
    form.click(nbDuplicate);
    EXPECT_EQ(storedPredek(2), QStringLiteral("-2"));
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("ID_PREDEK")).asString(), QStringLiteral("-2"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("Odběratelé"));
    form.click(nbPost);
    ASSERT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                    QStringLiteral("select ID_PARTNER from PARTNER where ID_PREDEK = -2"))
                  .size(),
              underCustomers + 2);
    EXPECT_TRUE(form.quiet());
}

// Cut and Paste of the context menu: disabled without EditorEnabled; otherwise a pasted partner
// edits the record and is stored by the post.
TEST_F(PendingValue, CutAndPasteFromTheContextMenuOnlyWhileTheEditorIsEnabled)
{
    table->open();
    PostingForm form(source.get());
    goToPartner(2);
    QApplication::clipboard()->setText(QStringLiteral("odběratelé"));
    form.edit->setFocus(Qt::MouseFocusReason);
    form.edit->selectAll();
    form.edit->EditorEnabled = false;
    for (QKeySequence::StandardKey key : {QKeySequence::Paste, QKeySequence::Cut}) {
        QMenu* menu = openContextMenu(form.edit);
        ASSERT_NE(menu, nullptr);
        QAction* item = menuItem(menu, key);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
        clickItem(menu, item);
        EXPECT_EQ(form.edit->text(), QStringLiteral("Dodavatelé"));
        EXPECT_EQ(table->state(), dsBrowse);
    }

    form.edit->EditorEnabled = true;
    QMenu* menu = openContextMenu(form.edit);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menuItem(menu, QKeySequence::Cut)->isEnabled());
    clickItem(menu, menuItem(menu, QKeySequence::Paste));
    EXPECT_EQ(form.edit->text(), QStringLiteral("odběratelé"));
    EXPECT_EQ(table->state(), dsEdit);
    form.click(nbPost);
    EXPECT_EQ(storedPredek(2), QStringLiteral("-2"));
    EXPECT_TRUE(form.quiet());
}
