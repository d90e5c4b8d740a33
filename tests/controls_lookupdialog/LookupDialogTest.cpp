// The lookup dialog component behind the supplier edit, used as a user would: the edit's
// button, Alt+Down or a typed code that is not one supplier open the lookup window with the
// text as its search; Enter, a double click or OK hand the row to the edit's OnLookup once;
// Esc, Storno and the close box hand nothing back.

#include "LookupDialogForm.h"
#include "controls/widgets/QEL_Buttons.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid_Images.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/Exception.h"
#include "platform/ui/SettingsStore.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QScopeGuard>

using namespace lookupdialog;

namespace {

// The two ways a user opens the lookup window from the supplier edit: a mouse click on the edit's
// own button, or Alt+Down sent to the edit itself.
enum class Open { Button, AltDown };
// The three ways a row is confirmed in the open window: Return in its search edit EdLookup, a
// double click on a grid cell, or a click on BtnOk.
enum class Confirm { EnterInSearch, DoubleClick, OkButton };

// Only sends the input. It is passed as the `during` action of inLookupWindow, so the modal window
// it opens is handled by that call's `act`, not here.
void open(SupplierForm& form, Open how)
{
    if (how == Open::Button)
        form.clickButton();
    else
        QTest::keyClick(form.edit, Qt::Key_Down, Qt::AltModifier);
}

// row matters only for DoubleClick; the default 0 is the first row the grid holds.
void confirm(TQELLookupDialog32* w, Confirm how, int row = 0)
{
    switch (how) {
    case Confirm::EnterInSearch:
        QTest::keyClick(w->EdLookup, Qt::Key_Return);
        break;
    case Confirm::DoubleClick: {
        TQELDBGrid* grid = w->GrdLookup;
        int column = 0;
        // The grid can hide columns (shownTitles skips them too), so the click goes to the first
        // visible column of the row, where visualRect gives a real cell.
        while (grid->isColumnHidden(column))
            ++column;
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        // A single click first makes the cell's row current, so the double click that follows
        // confirms that row, e.g. row 1 (BIOFARM) in the non-modal test.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        break;
    }
    case Confirm::OkButton:
        QTest::mouseClick(w->BtnOk, Qt::LeftButton);
        break;
    }
}

} // namespace

// For each case a fresh form gets "BIO" typed in, the window opens with that text as its search
// and shows BIOFARM only, and the confirmed row reaches OnLookup exactly once with the supplier
// output columns.
TEST_F(LookupDialogTest, TheWindowOpensWithTheTypedTextAndHandsTheConfirmedRowBackOnce)
{
    struct Case {
        const char* name;
        Open open;
        Confirm confirm;
    };
    // Between them the cases cover both ways of opening and all three ways of confirming, though
    // not every pairing.
    const Case cases[] = {
        {"button, Enter", Open::Button, Confirm::EnterInSearch},
        {"Alt+Down, Enter", Open::AltDown, Confirm::EnterInSearch},
        {"button, double click", Open::Button, Confirm::DoubleClick},
        {"Alt+Down, OK", Open::AltDown, Confirm::OkButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form per case, so calls, the scripted message boxes and the dialog's WindowStack
        // all start empty.
        SupplierForm form;
        form.type(QStringLiteral("BIO"));
        QString caption, search;
        QStringList titles, rows;
        QList<int> widths, expectedWidths;
        qsizetype stacked = 0;
        // Everything is read inside `act` because the window is gone once inLookupWindow returns;
        // the checks run afterwards on the captured copies.
        const bool shown = form.inLookupWindow(
            [&](TQELLookupDialog32* w) {
                caption = w->windowTitle();
                search = w->EdLookup->text();
                titles = shownTitles(w);
                rows = shownValues(w);
                // One lookup in progress puts exactly one window on the dialog's stack, which is
                // checked later as 1.
                stacked = form.dialog->WindowStack.size();
                for (int col = 0; col < w->GrdLookup->model()->columnCount(); ++col)
                    if (!w->GrdLookup->isColumnHidden(col))
                        widths << w->GrdLookup->columnWidth(col);
                // The expected widths come from the grid's own DisplayWidthPixels for 10, 51 and
                // 11 characters, so the comparison holds whatever the font's metrics are.
                for (int chars : {10, 51, 11})
                    expectedWidths << w->GrdLookup->DisplayWidthPixels(chars);
                // confirm closes the window, which inLookupWindow requires of its `act`.
                confirm(w, c.confirm);
            },
            [&] { open(form, c.open); });
        ASSERT_TRUE(shown);
        EXPECT_EQ(caption, QStringLiteral("Vyhledání hodnoty"));
        EXPECT_EQ(search, QStringLiteral("BIO"));
        EXPECT_EQ(titles, (QStringList{"Partner", "Název", "Identifikátor"}));
        EXPECT_EQ(widths, expectedWidths) << "10, 51 and 11 digits wide";
        EXPECT_EQ(rows, QStringList{"BIOFARM"}) << "the typed text filters the suppliers";
        EXPECT_EQ(stacked, 1);
        // settle lets the events that follow the window's closing run, so OnLookup has been called
        // before calls is counted.
        form.settle();
        ASSERT_EQ(form.calls.size(), 1);
        EXPECT_EQ(form.calls[0].Columns, testsupport::kSupplierOutputs);
        EXPECT_EQ(form.calls[0].Values, testsupport::kBiofarm);
        // The edit now shows the confirmed code, replacing the typed "BIO".
        EXPECT_EQ(form.edit->text(), QStringLiteral("BIOFARM"));
        EXPECT_TRUE(form.dialog->WindowStack.isEmpty());
        // After a modal lookup ends the dialog keeps no window open.
        EXPECT_EQ(form.dialog->OpenLookupWindow(), nullptr) << "a modal window lives as long as its lookup";
        EXPECT_TRUE(form.boxes.shown.empty());
    }
}

// Each way of cancelling must close the window at once, leave OnLookup uncalled, report the close
// to OnCloseModalDialog once with ok false, and leave the typed text and ResultValues untouched.
TEST_F(LookupDialogTest, EscStornoAndTheCloseBoxHandNothingBack)
{
    struct Case {
        const char* name;
        std::function<void(TQELLookupDialog32*)> cancel;
    };
    const Case cases[] = {
        {"Esc in the search edit", [](TQELLookupDialog32* w) { QTest::keyClick(w->EdLookup, Qt::Key_Escape); }},
        {"Esc in the grid", [](TQELLookupDialog32* w) { QTest::keyClick(w->GrdLookup, Qt::Key_Escape); }},
        {"Storno", [](TQELLookupDialog32* w) { QTest::mouseClick(w->BtnCancel, Qt::LeftButton); }},
        {"close box", [](TQELLookupDialog32* w) { w->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        QList<bool> closed;
        // Each call of OnCloseModalDialog adds its ok flag, so QList<bool>{false} below means
        // exactly one close reported as not confirmed.
        form.edit->OnCloseModalDialog = [&](QObject*, bool ok) { closed << ok; };
        form.type(QStringLiteral("ALF"));
        bool stillOpen = true;
        ASSERT_TRUE(form.inLookupWindow(
            [&](TQELLookupDialog32* w) {
                // Down moves the grid to another row first, so the cancel comes after a row change
                // and still must hand nothing back.
                QTest::keyClick(w->EdLookup, Qt::Key_Down);
                c.cancel(w);
                // Visibility is read right after the cancel, inside `act`, to show that the window
                // closed on that input alone.
                stillOpen = w->isVisible();
            },
            [&] { form.clickButton(); }));
        form.settle();
        EXPECT_FALSE(stillOpen);
        EXPECT_TRUE(form.calls.isEmpty());
        EXPECT_EQ(closed, QList<bool>{false});
        EXPECT_EQ(form.edit->text(), QStringLiteral("ALF"));
        EXPECT_TRUE(form.LPPartner->ResultValues().isEmpty());
        EXPECT_TRUE(form.dialog->WindowStack.isEmpty());
    }
}

// Tab out of the edit with a text that is not exactly one supplier code opens the window with that
// text as its search; a chosen row then goes to OnLookup and focus moves to the next edit.
TEST_F(LookupDialogTest, ATypedCodeThatIsNotOneSupplierOpensTheWindowWithIt)
{
    // A second supplier with the code BIOFARM, and one whose code holds an apostrophe.
    addSupplier(5, QStringLiteral("BIOFARM"), QStringLiteral("Biofarm Morava"), 2);
    // A code holding an apostrophe shows the search text reaches the lookup as text: "O'N" finds
    // O'NEIL.
    addSupplier(6, QStringLiteral("O'NEIL"), QStringLiteral("O'Neil Vet"), 3);
    struct Case {
        const char* name;
        QString typed;
        QStringList rows;     // what the window shows
        int downs;            // Down keys in the search edit before Enter
        QStringList values;   // handed back; empty: nothing (OK on no row)
    };
    // "BIOFARM" matches the codes of supplier 2 and supplier 5, so one Down picks the second row,
    // id 5 in group 2; "x' or 1=1 --" finds no row, and Enter on the empty list hands nothing
    // back.
    const Case cases[] = {
        {"the beginning of a code", "BIO", {"BIOFARM", "BIOFARM"}, 0, testsupport::kBiofarm},
        {"a code two suppliers have", "BIOFARM", {"BIOFARM", "BIOFARM"}, 1, {"BIOFARM", "5", "Biofarm Morava", "2"}},
        {"an apostrophe", "O'N", {"O'NEIL"}, 0, {"O'NEIL", "6", "O'Neil Vet", "3"}},
        {"an apostrophe that would end the text", "x' or 1=1 --", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        form.type(c.typed);
        QString search;
        QStringList rows;
        ASSERT_TRUE(form.inLookupWindow(
            [&](TQELLookupDialog32* w) {
                search = w->EdLookup->text();
                rows = shownValues(w);
                for (int i = 0; i < c.downs; ++i)
                    QTest::keyClick(w->EdLookup, Qt::Key_Down);
                QTest::keyClick(w->EdLookup, Qt::Key_Return);
            },
            [&] { QTest::keyClick(form.edit, Qt::Key_Tab); }));
        form.settle();
        EXPECT_EQ(search, c.typed);
        EXPECT_EQ(rows, c.rows);
        // An empty values list marks the case in which no row is found.
        if (c.values.isEmpty()) {
            EXPECT_TRUE(form.calls.isEmpty()) << "OK on an empty list is Storno";
            // With nothing found focus stays in the supplier edit with its text; with a row, focus
            // goes on to next, the edit after it.
            EXPECT_TRUE(form.edit->hasFocus()) << "the text was not found: the user stays in the edit";
            EXPECT_EQ(form.edit->text(), c.typed);
        } else {
            ASSERT_EQ(form.calls.size(), 1);
            EXPECT_EQ(form.calls[0].Values, c.values);
            EXPECT_TRUE(form.next->hasFocus());
        }
        // The box text is streamed only when a box was shown, so the message never reads from an
        // empty list.
        EXPECT_TRUE(form.boxes.shown.empty()) << (form.boxes.shown.empty() ? "" : form.boxes.shown[0].text.toStdString());
    }
}

// With LookupTable cleared, the button shows an information box in place of the window;
// OnCloseDialog still fires once, and no window object is left anywhere.
TEST_F(LookupDialogTest, ALookupWithoutATableSaysSoAndShowsNoWindow)
{
    SupplierForm form;
    form.LPPartner->LookupTable.clear();
    int closeEvents = 0;
    form.dialog->OnCloseDialog = [&](QObject*) { ++closeEvents; };
    // The `act` only rejects, in case a window did appear; shown stays false when none opened.
    const bool shown = form.inLookupWindow([](TQELLookupDialog32* w) { w->reject(); }, [&] { form.clickButton(); });
    form.settle();
    EXPECT_FALSE(shown);
    ASSERT_EQ(form.boxes.texts(), QStringList{"Není připojena LookupTable..."});
    EXPECT_EQ(form.boxes.shown.front().icon, QMessageBox::Information);
    EXPECT_EQ(closeEvents, 1);
    EXPECT_TRUE(form.calls.isEmpty());
    EXPECT_TRUE(form.dialog->WindowStack.isEmpty());
    EXPECT_EQ(form.dialog->OpenLookupWindow(), nullptr);
    // Scanning every top-level widget also catches a lookup window that is hidden but not
    // destroyed.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TQELLookupDialog32*>(w), nullptr) << "the window made for the call is gone";
}

// The caption is "Vyhledání hodnoty" for an unbound edit, gets " - " and the bound field's display
// label added for a bound edit, and is replaced outright by a Caption of the dialog's own.
TEST_F(LookupDialogTest, TheCaptionNamesTheFieldOfABoundEdit)
{
    // table and source come from the fixture; the label is set on the open table's PARTNER field
    // so that a bound edit can find it.
    table->open();
    table->fieldByName(QStringLiteral("PARTNER")).setDisplayLabel(QStringLiteral("Dodavatel"));
    struct Case {
        const char* name;
        bool bound;
        QString caption;
        QString expected;
    };
    const Case cases[] = {
        {"unbound", false, {}, "Vyhledání hodnoty"},
        {"bound to a field with a label", true, {}, "Vyhledání hodnoty - Dodavatel"},
        {"a caption of its own", true, "Dodavatelé", "Dodavatelé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        // An empty Caption in the first two cases leaves the default title in charge.
        form.dialog->Caption = c.caption;
        if (c.bound) {
            form.edit->SetDataSource(source.get());
            form.edit->SetDataField(QStringLiteral("PARTNER"));
        }
        QString caption;
        ASSERT_TRUE(form.inLookupWindow(
            [&](TQELLookupDialog32* w) {
                caption = w->windowTitle();
                QTest::keyClick(w->EdLookup, Qt::Key_Escape);
            },
            [&] { form.clickButton(); }));
        EXPECT_EQ(caption, c.expected);
        form.edit->SetDataSource(nullptr);
    }
}

// Two 16x16 images, red at index 0 and green at index 1; the grid must get the list, the fields
// and the group, and paint each row's image by its ID_TRIDA_PARTNERA.
TEST_F(LookupDialogTest, TheLookupGridShowsTheImagesOfTheLookupParameters)
{
    TImageList list;
    for (const QColor& color : {QColor(Qt::red), QColor(Qt::green)}) {
        QPixmap image(16, 16);
        image.fill(color);
        list.Add(image);
    }
    struct Case {
        const char* name;
        // Both forms must reach the grid as ID_TRIDA_PARTNERA alone, as the check on indexField
        // below shows.
        QString indexField;   // as the parameters hold it: the edit's field ; the grid's field
    };
    const Case cases[] = {
        {"the second token", "ID_PARTNER;ID_TRIDA_PARTNERA"},
        {"a single token", "ID_TRIDA_PARTNERA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        form.LPPartner->SetImageList(&list);
        form.LPPartner->ImageDrawField = QStringLiteral("PARTNER_NAZEV");
        form.LPPartner->ImageIndexField = c.indexField;
        form.LPPartner->ImageGroup = QStringLiteral("DODAVATELE");
        TImageList* givenList = nullptr;
        QString drawField, indexField, group;
        QColor painted;
        ASSERT_TRUE(form.inLookupWindow(
            [&](TQELLookupDialog32* w) {
                TQELDBGrid* grid = w->GrdLookup;
                givenList = grid->GridImages()->GetImageList();
                drawField = grid->GridImages()->GetImageDrawField();
                indexField = grid->GridImages()->GetImageIndexField();
                group = grid->GridImages()->GetImageGroup();
                // BIOFARM (ID_TRIDA_PARTNERA 1), not the current row.
                const QRect cell =
                    grid->visualRect(grid->Model()->index(1, grid->Model()->FieldColumn("PARTNER_NAZEV")));
                // With no text typed the rows are ALFAVET, BIOFARM, ŽIVA, so row 1 is BIOFARM; its
                // class 1 selects image 1, green, and the pixel 5 points into the cell lies inside
                // that 16x16 image.
                painted = grid->viewport()->grab().toImage().pixelColor(cell.left() + 5, cell.top() + 5);
                QTest::keyClick(w->EdLookup, Qt::Key_Escape);
            },
            [&] { form.clickButton(); }));
        EXPECT_EQ(givenList, &list);
        EXPECT_EQ(drawField, QStringLiteral("PARTNER_NAZEV"));
        EXPECT_EQ(indexField, QStringLiteral("ID_TRIDA_PARTNERA"));
        EXPECT_EQ(group, QStringLiteral("DODAVATELE"));
        EXPECT_EQ(painted, QColor(Qt::green));
    }
}

// With UseConfig on, the dialog reads its search settings when the window opens and writes them
// when it closes, each under a key named by the form's object name and a value named by the
// edit's.
TEST_F(LookupDialogTest, SearchSettingsAreReadAndWrittenPerEditInTheStore)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    SettingsStore::setBaseFolder(settings.path());
    // The guard resets the base folder even when an assertion above or below returns early.
    const auto reset = qScopeGuard([] { SettingsStore::setBaseFolder(QString()); });
    TQELRegConfig config;
    config.SetPath(QStringLiteral("Software\\Dromal\\Kelvor"));
    config.OpenKey(QStringLiteral("FormImport\\SearchCaseInsensitive"));
    ConfigActivate(&config);
    // Written under FormImport (the window's object name) and E_Dodavatel (the edit's), the path
    // the dialog reads for this edit.
    config.WriteBool(QStringLiteral("E_Dodavatel"), true);
    ConfigDeactivate(&config);

    SupplierForm form;
    // Switching UseConfig on before any store is set throws; ADD_FAILURE runs only if no exception
    // came.
    try {
        form.dialog->SetUseConfig(true);
        ADD_FAILURE() << "UseConfig without a store";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No Config connected"));
    }
    form.dialog->SetConfig(&config);
    form.dialog->SetUseConfig(true);
    form.dialog->SearchType = 2;
    ASSERT_TRUE(form.inLookupWindow([](TQELLookupDialog32* w) { QTest::keyClick(w->EdLookup, Qt::Key_Escape); },
                                    [&] { form.clickButton(); }));
    EXPECT_TRUE(form.dialog->SearchCaseInsensitive) << "read when the window opened";

    TQELRegConfig reader;
    reader.SetPath(QStringLiteral("Software\\Dromal\\Kelvor"));
    reader.OpenKey(QStringLiteral("FormImport\\SearchType"));
    ConfigActivate(&reader);
    // The default -7 is a value the dialog never writes here, so a missing entry would show as -7
    // and not pass as 2.
    EXPECT_EQ(reader.ReadInteger(QStringLiteral("E_Dodavatel"), -7), 2) << "written when the window closed";
    ConfigDeactivate(&reader);

    // Losing the store switches the settings off.
    form.dialog->SetConfig(nullptr);
    EXPECT_FALSE(form.dialog->GetUseConfig());
}

// A second edit uses the same dialog component from a user button of the open window; its window
// is stacked over the first, and each edit gets the row confirmed in its own window.
TEST_F(LookupDialogTest, ALookupStartedFromALookupWindowStacksOnItAndEachEditGetsItsRow)
{
    SupplierForm form;
    // An edit of another form, not shown, with a lookup of its own on the same component.
    QWidget other;
    auto* second = new TQELDBLookupEdit(&other);
    second->setObjectName(QStringLiteral("E_Druhy"));
    // loEnabledIfNotVisible lets this edit look up although its form is never shown.
    second->SetOptions(second->GetOptions() | LookupOptionBit(loEnabledIfNotVisible));
    auto* params = new TQELLookupParams(&other);
    params->DatabaseName = QStringLiteral("DestDB");
    params->LookupTable = QStringLiteral("PARTNER");
    params->FilterParams = QStringList{"ID_PREDEK=-3"};
    params->DisplayFields = QStringList{"PARTNER|Partner|10", "PARTNER_NAZEV|Název|51"};
    params->OutputFields = QStringList{"PARTNER", "ID_PARTNER"};
    QList<QStringList> secondValues;
    params->OnLookup = [&](QObject*, DataSet*, const QStringList&, const QStringList& v) { secondValues << v; };
    second->SetLookupDialog(form.dialog);
    second->SetLookupParams(params);

    // The window's user button starts the second lookup.
    form.edit->SetOptions(form.edit->GetOptions() | LookupOptionBit(loShowUserButtons));
    // One user button, shown only because loShowUserButtons is set on the edit opening the window.
    form.dialog->SetUserButtons({"Druhý"});
    form.dialog->OnUserButtonsClick = [&](QObject*, int, DataSet*, const QString&, const QString&, const QString&) {
        // The click handler starts the second edit's lookup as if its own button had been pressed.
        second->DoLookup(second->Button());
    };
    // "ŽI" makes the outer window show ŽIVA as its only row.
    form.type(QStringLiteral("ŽI"));
    TQELLookupDialog32* outer = nullptr;
    TQELLookupDialog32* inner = nullptr;
    qsizetype innerStack = 0;
    QString innerSearch;
    qsizetype stackAfterInner = 0;
    TQELLookupDialog32* currentAfterInner = nullptr;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            outer = w;
            // The button list is filled only while a window that shows user buttons is open.
            ASSERT_EQ(form.dialog->UserButtonList.size(), 1);
            // A nested inLookupWindow: its `during` clicks the user button from inside the outer
            // window's `act`, and the inner `act` runs in the window that opens on top.
            const bool innerShown = form.inLookupWindow(
                [&](TQELLookupDialog32* w2) {
                    inner = w2;
                    innerStack = form.dialog->WindowStack.size();
                    // The second edit has no text, so the inner window opens with an empty search
                    // and all three suppliers; Down then Return picks row 2, BIOFARM with
                    // ID_PARTNER 2.
                    innerSearch = w2->EdLookup->text();
                    EXPECT_EQ(form.dialog->CurrentWindow(), w2);
                    QTest::keyClick(w2->EdLookup, Qt::Key_Down);
                    QTest::keyClick(w2->EdLookup, Qt::Key_Return);
                },
                [&] { QTest::mouseClick(form.dialog->UserButtonList[0], Qt::LeftButton); });
            EXPECT_TRUE(innerShown);
            // Once the inner window closes the stack is back to one window and the outer one is
            // current and still visible.
            stackAfterInner = form.dialog->WindowStack.size();
            currentAfterInner = form.dialog->CurrentWindow();
            EXPECT_TRUE(w->isVisible());
            QTest::keyClick(w->EdLookup, Qt::Key_Return);
        },
        [&] { form.clickButton(); }));
    form.settle();
    EXPECT_NE(inner, outer);
    EXPECT_EQ(innerStack, 2);
    EXPECT_EQ(innerSearch, QString());
    EXPECT_EQ(stackAfterInner, 1);
    EXPECT_EQ(currentAfterInner, outer);
    EXPECT_EQ(secondValues, (QList<QStringList>{{"BIOFARM", "2"}})) << "the inner window's second row";
    ASSERT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.calls[0].Values, (QStringList{"ŽIVA", "3", "Živa zdravotnický materiál", "1"}));
    EXPECT_EQ(second->text(), QStringLiteral("BIOFARM"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("ŽIVA"));
    EXPECT_TRUE(form.dialog->WindowStack.isEmpty());
}

// Three user buttons are laid out in their panel from left to right; a click reports its
// zero-based index with the lookup table, the edit's key field and the edit's text, and the list
// empties when the lookup ends.
TEST_F(LookupDialogTest, UserButtonsSitInTheirPanelAndReportTheirLine)
{
    SupplierForm form;
    form.edit->SetOptions(form.edit->GetOptions() | LookupOptionBit(loShowUserButtons));
    form.dialog->SetUserButtons({"První", "Druhý", "Třetí"});
    struct Click {
        int Index;
        QString Table, Field, Value;
        bool HasDataSet;
    };
    QList<Click> clicks;
    form.dialog->OnUserButtonsClick = [&](QObject*, int i, DataSet* ds, const QString& t, const QString& f,
                                          const QString& v) { clicks << Click{i, t, f, v, ds && ds->active()}; };
    form.type(QStringLiteral("ALF"));
    QList<QRect> geometry;
    int panelWidth = 0;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            for (QPushButton* b : form.dialog->UserButtonList)
                geometry << b->geometry();
            panelWidth = w->PnlBackUserBtns->width();
            QTest::mouseClick(form.dialog->UserButtonList[2], Qt::LeftButton);
            QTest::keyClick(w->EdLookup, Qt::Key_Escape);
        },
        [&] { form.clickButton(); }));
    // Each button is 74x23 at y 6, with lefts 8, 88 and 168: steps of 80, which is 74 plus a gap
    // of 6.
    EXPECT_EQ(geometry, (QList<QRect>{{8, 6, 74, 23}, {88, 6, 74, 23}, {168, 6, 74, 23}}));
    // The panel ends 6 past the last button: 168 + 74 + 6 = 248.
    EXPECT_EQ(panelWidth, 168 + 74 + 6);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].Index, 2);
    EXPECT_EQ(clicks[0].Table, QStringLiteral("PARTNER"));
    EXPECT_EQ(clicks[0].Field, form.edit->KeyFieldName());
    // The value is the text typed in the edit, "ALF", not a field of the window's row.
    EXPECT_EQ(clicks[0].Value, QStringLiteral("ALF"));
    EXPECT_TRUE(clicks[0].HasDataSet);
    EXPECT_TRUE(form.dialog->UserButtonList.isEmpty()) << "the list ends with the lookup";
}

// LookupProbeLine builds a condition that matches no row using constants only. The cases expect
// collate PXW_CSY for server (sql-based) lookups and none for desktop ones, '1.1.1' in place of
// '0' for the D.DATUM source, and "and" in place of "where" once the text already has a Where,
// whatever its letter case.
TEST(LookupProbeLine, MatchesNoRowWithConstantsOnly)
{
    struct Case {
        const char* name;
        QStringList sql;
        QString source;
        bool sqlBased;
        QString line;
    };
    const Case cases[] = {
        {"server", {"select *", "from PARTNER"}, "PARTNER", true, "where PARTNER='0' collate PXW_CSY"},
        {"desktop", {"select *", "from CENIK"}, "NAZEV", false, "where NAZEV='0'"},
        {"a date", {"select *", "from DOKLAD"}, "D.DATUM", true, "where D.DATUM='1.1.1'"},
        {"a text with a where", {"select *", "from PARTNER", "Where ID_PREDEK=-3"}, "PARTNER", true,
         "and PARTNER='0' collate PXW_CSY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LookupProbeLine(c.sql, c.source, c.sqlBased), c.line);
    }
}

// A query lookup reads its columns through the probe line and removes it again; a display field
// the table lacks, or a width that is no number, shows one message box and no window.
TEST_F(LookupDialogTest, AQueryLookupReadsItsColumnsAndKeepsItsText)
{
    struct Case {
        const char* name;
        QStringList displayFields;
        QString error;   // empty: the window opens
    };
    const Case cases[] = {
        {"the supplier columns", {"PARTNER|Partner|10", "PARTNER_NAZEV|Název|51", "IDENTIFIKATOR|Identifikátor|11"}, {}},
        {"a column the table lacks", {"PARTNER|Partner|10", "NEEXISTUJE|Nic|5"}, "NEEXISTUJE"},
        {"a width that is no number", {"PARTNER|Partner|deset"}, "'deset' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        form.edit->DataSetType = dstQuery;
        form.LPPartner->DisplayFields = c.displayFields;
        form.type(QStringLiteral("ŽI"));
        QStringList sqlAtClose;
        // The SQL is taken as the dialog closes; it is asserted for every case, the error ones
        // included, so the close event must come while a window is current.
        form.dialog->OnCloseDialog = [&](QObject*) {
            if (TQELLookupDialog32* w = form.dialog->CurrentWindow())
                sqlAtClose = w->QryLookup->GetSQL();
        };
        QStringList titles, rows, titlesAfterTyping;
        const bool shown = form.inLookupWindow(
            [&](TQELLookupDialog32* w) {
                titles = shownTitles(w);
                rows = shownValues(w);
                // Typing filters after the pause by reading the query again: the columns stay.
                // (The pause that writing the search text started passes first.)
                QTest::qWait(w->QuickFilter->TimerInterval + 100);
                const QString before = w->QuickFilter->CurrentCondition();
                QTest::keyClick(w->EdLookup, Qt::Key_End);
                // End then Backspace turns "ŽI" into "Ž"; the loop then waits, for up to 10
                // seconds, until the quick filter's condition changes.
                QTest::keyClick(w->EdLookup, Qt::Key_Backspace);
                QDeadlineTimer deadline(10000);
                while (w->QuickFilter->CurrentCondition() == before && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                titlesAfterTyping = shownTitles(w);
                QTest::keyClick(w->EdLookup, Qt::Key_Return);
            },
            [&] { form.clickButton(); });
        form.settle();
        ASSERT_GE(sqlAtClose.size(), 2);
        EXPECT_EQ(sqlAtClose.mid(0, 2), (QStringList{"select *", "from PARTNER"}));
        EXPECT_FALSE(sqlAtClose.join(u'\n').contains(QLatin1String("'0'"))) << "the probe line went";
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(shown);
            ASSERT_EQ(form.boxes.shown.size(), 1u);
            EXPECT_TRUE(form.boxes.shown[0].text.contains(c.error)) << form.boxes.shown[0].text.toStdString();
            EXPECT_TRUE(form.calls.isEmpty());
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(titles, (QStringList{"Partner", "Název", "Identifikátor"}));
        EXPECT_EQ(titlesAfterTyping, titles) << "after the filter read the query again";
        EXPECT_EQ(rows, QStringList{"ŽIVA"});
        ASSERT_EQ(form.calls.size(), 1);
        // Only three columns are shown, yet all four output values arrive.
        EXPECT_EQ(form.calls[0].Values, (QStringList{"ŽIVA", "3", "Živa zdravotnický materiál", "1"}))
            << "ID_PARTNER and ID_TRIDA_PARTNERA come from fields not shown";
    }
}

// Without loDialogModal the button returns at once and leaves the window open, with an apply
// panel; a double click applies a row and keeps the window, OK applies it again and hides it, and
// unregistering the form closes it.
TEST_F(LookupDialogTest, ANonModalWindowAppliesRowsStaysOpenAndClosesWithItsLastForm)
{
    SupplierForm form;
    form.edit->SetOptions(form.edit->GetOptions() & ~LookupOptionBit(loDialogModal));
    form.clickButton();
    // With no modal loop the window is reached through the dialog's OpenLookupWindow.
    TQELLookupDialog32* w = form.dialog->OpenLookupWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(w->PnlApply->isVisible());
    // No text was typed, so all three suppliers are listed.
    EXPECT_EQ(shownValues(w), (QStringList{"ALFAVET", "BIOFARM", "ŽIVA"}));
    EXPECT_TRUE(form.calls.isEmpty());

    // A double click applies the row; the window stays.
    confirm(w, Confirm::DoubleClick, 1);
    ASSERT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.calls[0].Values, testsupport::kBiofarm);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->LookupDataSet()->active());

    // OK hands the current row over again and closes the window; the next lookup shows it again.
    QTest::mouseClick(w->BtnOk, Qt::LeftButton);
    // processEvents lets the OK click's handing-back and closing run before the calls are counted.
    QApplication::processEvents();
    ASSERT_EQ(form.calls.size(), 2);
    EXPECT_EQ(form.calls[1].Values, testsupport::kBiofarm);
    EXPECT_FALSE(w->isVisible());
    form.settle();
    form.clickButton();
    // A second lookup shows the same window object again.
    EXPECT_EQ(form.dialog->OpenLookupWindow(), w);
    EXPECT_TRUE(w->isVisible());

    // The form that used it lets go: the window closes.
    form.dialog->UnregisterClient(&form.window);
    EXPECT_FALSE(w->isVisible());
}

// Shift with a click on a column title sorts by that field and moves its column to the front,
// while the lookup's other columns stay in their order.
TEST_F(LookupDialogTest, SortingByATitleKeepsTheLookupColumns)
{
    SupplierForm form;
    QStringList before, after, names;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            before = shownTitles(w);
            // Shift + click on the title Název sorts by it; the sorted field leads.
            QHeaderView* titles = w->GrdLookup->horizontalHeader();
            const int column = w->GrdLookup->Model()->FieldColumn(QStringLiteral("PARTNER_NAZEV"));
            // The point is the middle of the Název section in header viewport coordinates.
            const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                            titles->height() / 2);
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
            after = shownTitles(w);
            names = shownValues(w, QStringLiteral("PARTNER_NAZEV"));
            QTest::keyClick(w->EdLookup, Qt::Key_Escape);
        },
        [&] { form.clickButton(); }));
    EXPECT_EQ(before, (QStringList{"Partner", "Název", "Identifikátor"}));
    EXPECT_EQ(after, (QStringList{"Název", "Partner", "Identifikátor"}));
    EXPECT_EQ(names, (QStringList{"Alfavet distribuce s.r.o.", "Biofarm Čechy a.s.", "Živa zdravotnický materiál"}));
}

// A display format given as the fourth token of a column line shapes what the window shows;
// a number column without one shows the number's Czech form, a date column dd.mm.yyyy; all
// lie at the cell's right.
TEST_F(LookupDialogTest, TheLookupGridShowsTheColumnsDisplayFormats)
{
    // Only ALFAVET (ID_PARTNER 1) gets new coefficients; the expected strings show the other two
    // rows holding 1.
    Query update;
    update.setDatabaseName(QStringLiteral("DestDB"));
    update.setSql(QStringLiteral("update PARTNER set KOEFICIENT_L = 1234.5, KOEFICIENT_M = 0.25 where ID_PARTNER = 1"));
    update.execSQL();
    SupplierForm form;
    form.LPPartner->DisplayFields = QStringList{"PARTNER|Partner|10", "KOEFICIENT_L|Koeficient|10|#,##0.00",
                                                "KOEFICIENT_M|Marže|6"};
    QStringList coefficients, margins;
    int alignment = 0;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            TQELDBGridModel* model = w->GrdLookup->Model();
            const int c = model->FieldColumn(QStringLiteral("KOEFICIENT_L"));
            const int m = model->FieldColumn(QStringLiteral("KOEFICIENT_M"));
            for (int row = 0; row < model->rowCount(); ++row) {
                coefficients << model->index(row, c).data().toString();
                margins << model->index(row, m).data().toString();
            }
            // Only the horizontal bits are compared, so any vertical alignment in the role does
            // not matter.
            alignment = model->index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
            QTest::keyClick(w->EdLookup, Qt::Key_Escape);
        },
        [&] { form.clickButton(); }));
    // "#,##0.00" in Czech form gives 1234.5 as "1 234,50" and 1 as "1,00", while the unformatted
    // margin shows 0.25 as "0,25" and 1 as "1".
    EXPECT_EQ(coefficients, (QStringList{"1 234,50", "1,00", "1,00"}));
    EXPECT_EQ(margins, (QStringList{"0,25", "1", "1"}));
    EXPECT_EQ(alignment, int(Qt::AlignRight));

    // A date column without a format of its own shows as dd.mm.yyyy, at the right.
    update.setSql(QStringLiteral("insert into DOKLAD_ARCHIV (ID_DOKLAD_ARCHIV, DOKLAD, DATUM_DOKLADU) "
                                 "values (1, 'F1', '2024-02-01')"));
    update.execSQL();
    form.LPPartner->LookupTable = QStringLiteral("DOKLAD_ARCHIV");
    // The ID_PREDEK filter belongs to the supplier table, so it is cleared for the new lookup
    // table.
    form.LPPartner->FilterParams.clear();
    form.LPPartner->DisplayFields = QStringList{"DOKLAD|Doklad|10", "DATUM_DOKLADU|Datum|10"};
    form.LPPartner->OutputFields = QStringList{"DOKLAD"};
    QString date;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            TQELDBGridModel* model = w->GrdLookup->Model();
            const QModelIndex cell = model->index(0, model->FieldColumn(QStringLiteral("DATUM_DOKLADU")));
            date = cell.data().toString();
            alignment = cell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
            QTest::keyClick(w->EdLookup, Qt::Key_Escape);
        },
        [&] { form.clickButton(); }));
    EXPECT_EQ(date, "01.02.2024");
    EXPECT_EQ(alignment, int(Qt::AlignRight));
}

// The detail query takes :ID_PARTNER from the current lookup row and lists that partner's
// contacts; its own output fields are there to be read while OnLookup runs.
TEST_F(LookupDialogTest, TheDetailQueryFollowsTheRowAndHandsItsRowBack)
{
    // Both contacts belong to partner 2, BIOFARM, the only row "BIO" finds, in ID order 1 then 2.
    addContact(1, 2, 1, QStringLiteral("info@biofarm.cz"));
    addContact(2, 2, 2, QStringLiteral("466 123 456"));
    SupplierForm form;
    form.LPPartner->DetailSQL = QStringList{"select ID_PARTNER_KONTAKT, KONTAKT, ID_TYP_KONTAKTU", "from PARTNER_KONTAKT",
                                            "where ID_PARTNER = :ID_PARTNER", "order by ID_PARTNER_KONTAKT"};
    form.LPPartner->DetailDisplayFields = QStringList{"KONTAKT|Kontakt|50"};
    form.LPPartner->DetailOutputFields = QStringList{"ID_PARTNER_KONTAKT", "KONTAKT"};
    QStringList detailAtLookup;
    // This replaces the form's OnLookup; it still records the call, and reads the detail values at
    // the very moment the row is handed back.
    form.LPPartner->OnLookup = [&](QObject*, DataSet*, const QStringList& c, const QStringList& v) {
        form.calls << LookupCall{c, v};
        detailAtLookup = form.LPPartner->DetailResultValues();
    };
    form.type(QStringLiteral("BIO"));
    QStringList detailTitles, contacts;
    bool detailShown = false;
    ASSERT_TRUE(form.inLookupWindow(
        [&](TQELLookupDialog32* w) {
            detailShown = w->GrdDetail->isVisible();
            for (int c = 0; c < w->GrdDetail->model()->columnCount(); ++c)
                if (!w->GrdDetail->isColumnHidden(c))
                    detailTitles << w->GrdDetail->model()->headerData(c, Qt::Horizontal).toString();
            DataSet* detail = w->QryDetail;
            for (detail->first(); !detail->eof(); detail->next())
                contacts << detail->fieldByName(QStringLiteral("KONTAKT")).asString();
            // Reading the contacts moved the detail's row to the end; first() brings back contact
            // 1, which DetailResultValues then gives as {"1", its contact}.
            detail->first();
            QTest::keyClick(w->EdLookup, Qt::Key_Return);
        },
        [&] { form.clickButton(); }));
    EXPECT_TRUE(detailShown);
    EXPECT_EQ(detailTitles, QStringList{"Kontakt"});
    EXPECT_EQ(contacts, (QStringList{"info@biofarm.cz", "466 123 456"}));
    ASSERT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.calls[0].Values, testsupport::kBiofarm);
    EXPECT_EQ(detailAtLookup, (QStringList{"1", "info@biofarm.cz"}));
}

// The search text finds the same suppliers whatever its letter case (Czech letters included),
// in a table lookup and in a query lookup, on the Firebird database and on a folder of desktop
// tables: the text the window opens with, and a text typed into its search edit afterwards.
TEST_F(LookupDialogTest, TheSearchFindsTheSameRowsWhateverItsLetterCase)
{
    // A supplier whose code is written in small letters, in both databases.
    addSupplier(4, QStringLiteral("bioLab"), QStringLiteral("Biolab s.r.o."));
    // A folder of desktop tables holding the same four suppliers as the server database, reached
    // through the alias SupplierDBF.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(testsupport::writeDbf(folder.filePath(QStringLiteral("PARTNER.DBF")),
                                      QStringLiteral("ID_PARTNER N(5,0); PARTNER C(10); PARTNER_NA C(51); ID_PREDEK N(5,0)"),
                                      QStringLiteral("[(1, 'ALFAVET', 'Alfavet distribuce s.r.o.', -3),"
                                                     " (2, 'BIOFARM', 'Biofarm Čechy a.s.', -3),"
                                                     " (3, 'ŽIVA', 'Živa zdravotnický materiál', -3),"
                                                     " (4, 'bioLab', 'Biolab s.r.o.', -3)]")));
    Database desktop(QStringLiteral("SupplierDBF"));
    testsupport::setDesktopAlias(desktop, folder.path());

    struct Search {
        QString text;
        QStringList rows;   // in the order of the codes
    };
    // Rows are listed sorted, as QStringList::sort orders them by case: "BIOFARM" comes before
    // "bioLab" because 'B' sorts before 'b'.
    const Search searches[] = {
        {"bio", {"BIOFARM", "bioLab"}},
        {"BIO", {"BIOFARM", "bioLab"}},
        {"BIOLAB", {"bioLab"}},
        {"Alf", {"ALFAVET"}},
        {"živ", {"ŽIVA"}},
        {"ŽIV", {"ŽIVA"}},
        {"ž", {"ŽIVA"}},
    };
    struct Lookup {
        const char* name;
        QString database;
        int type;
    };
    // Every search runs against table and query lookups, on the server and on the desktop tables:
    // 4 lookups by 7 searches.
    const Lookup lookups[] = {
        {"Firebird table", "DestDB", dstTable},
        {"Firebird query", "DestDB", dstQuery},
        {"desktop table", "SupplierDBF", dstTable},
        {"desktop query", "SupplierDBF", dstQuery},
    };
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    for (const Lookup& l : lookups) {
        // Each search opens the window, and the next one in the list is then typed into it; the
        // last, "ž", wraps to "bio".
        for (std::size_t i = 0; i < std::size(searches); ++i) {
            const Search& opened = searches[i];
            // Then a text typed in the window: the next search of the list.
            const Search& typed = searches[(i + 1) % std::size(searches)];
            SCOPED_TRACE(std::string(l.name) + ", opened with " + opened.text.toStdString() + ", then "
                         + typed.text.toStdString());
            SupplierForm form;
            form.edit->DataSetType = l.type;
            form.LPPartner->DatabaseName = l.database;
            form.LPPartner->DisplayFields = QStringList{"PARTNER|Partner|10"};
            form.LPPartner->OutputFields = QStringList{"PARTNER", "ID_PARTNER"};
            form.type(opened.text);
            QStringList first, second;
            const bool shown = form.inLookupWindow(
                [&](TQELLookupDialog32* w) {
                    first = shownValues(w);
                    // Selecting the whole text first makes the typed text replace it rather than
                    // add to it.
                    w->EdLookup->selectAll();
                    testsupport::typeInto(w->EdLookup, typed.text);
                    QDeadlineTimer deadline(3000);
                    // The filter runs after a pause, so the rows are polled for up to 3 seconds
                    // until they match the expected ones.
                    while (sorted(shownValues(w)) != typed.rows && !deadline.hasExpired())
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                    second = shownValues(w);
                    QTest::keyClick(w->EdLookup, Qt::Key_Escape);
                },
                [&] { form.clickButton(); });
            form.settle();
            ASSERT_TRUE(shown);
            EXPECT_EQ(sorted(first), opened.rows);
            // Both searches are compared sorted, so the lookups' own row order does not matter.
            EXPECT_EQ(sorted(second), typed.rows);
            EXPECT_TRUE(form.boxes.shown.empty()) << form.boxes.shown.front().text.toStdString();
        }
    }
}
