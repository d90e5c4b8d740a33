// The supplier picker's lookup window, opened from the card import window as a user opens it:
// by the edit's button, by Alt+Down, or by leaving the edit with a code that names no single
// supplier. The window lists the suppliers filtered by the search text; Enter, a double click
// or OK takes a row once, Esc and Storno take nothing; a whole import then records the order
// codes of the supplier picked by keyboard or by mouse.

#include "SupplierPicker.h"

#include "controls/lookup/QELDBLookupDialog.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "support/SupplierLookup.h"
#include "support/UserInput.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>

namespace zintorwindow {
namespace {

bool waitUntil(const std::function<bool()>& cond, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

// The codes (PARTNER) of the rows the lookup grid shows, top down.
QStringList shownCodes(TQELLookupDialog32* d)
{
    QStringList codes;
    auto* model = d->GrdLookup->Model();
    const int column = model->FieldColumn("PARTNER");
    for (int r = 0; r < model->rowCount(); ++r)
        codes << model->index(r, column).data().toString();
    return codes;
}

// The middle of the code cell of a row of the lookup grid.
QPoint rowCentre(TQELLookupDialog32* d, int row)
{
    return d->GrdLookup->visualRect(d->GrdLookup->Model()->index(row, d->GrdLookup->Model()->FieldColumn("PARTNER"))).center();
}

// The values handed to the window's supplier handler, one entry per call.
struct Taken {
    QStringList columns;
    QStringList values;
};

class LookupWindow : public SupplierPicker {
public:
    // The supplier handler of the window, noting each call before it runs.
    void noteLookups(TFrmImport& w)
    {
        auto original = w.LPPartner->OnLookup;
        w.LPPartner->OnLookup = [this, original](QObject* s, DataSet* t, const QStringList& c, const QStringList& v) {
            taken << Taken{c, v};
            original(s, t, c, v);
        };
    }

    // Runs open (what opens the lookup window) and does act in the window once its first page
    // shows; what the window showed then is kept. False when no window opened.
    bool inLookupWindow(const std::function<void()>& open, const std::function<void(TQELLookupDialog32*)>& act)
    {
        const bool seen = onModal<TQELLookupDialog32>(
            [&](TQELLookupDialog32* d) {
                searchText = d->EdLookup->text();
                waitUntil([&] { return d->GrdLookup->Model() && d->GrdLookup->Model()->rowCount() > 0; }, 3000);
                shown = shownCodes(d);
                act(d);
            },
            open);
        QApplication::processEvents();
        if (window)
            testsupport::activateAgain(*window);
        return seen;
    }

    std::unique_ptr<TFrmImport> activeWindow()
    {
        auto w = SupplierPicker::activeWindow();
        window = w.get();
        return w;
    }

    TFrmImport* window = nullptr;
    QList<Taken> taken;
    QString searchText;   // the search edit's text as the window opened
    QStringList shown;    // the suppliers its first page showed
};


// The button and Alt+Down open the window with the edit's text as its search; Esc and Storno
// close it without taking anything.
TEST_F(LookupWindow, OpensWithTheTypedTextAndEscOrStornoTakesNothing)
{
    struct Case {
        const char* name;
        bool byButton;
        bool byEsc;
    };
    for (const Case c : {Case{"button, Esc", true, true}, Case{"Alt+Down, Storno", false, false},
                         Case{"button, Storno", true, false}, Case{"Alt+Down, Esc", false, true}}) {
        SCOPED_TRACE(c.name);
        auto w = activeWindow();
        noteLookups(*w);
        typeInto(w->E_Dodavatel, QStringLiteral("BIO"));
        ASSERT_TRUE(inLookupWindow(
            [&] {
                if (c.byButton)
                    QTest::mouseClick(w->E_Dodavatel->Button()->Button(), Qt::LeftButton);
                else
                    QTest::keyClick(w->E_Dodavatel, Qt::Key_Down, Qt::AltModifier);
            },
            [&](TQELLookupDialog32* d) {
                if (c.byEsc)
                    QTest::keyClick(d->EdLookup, Qt::Key_Escape);
                else
                    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
            }));
        EXPECT_EQ(searchText, QStringLiteral("BIO"));
        EXPECT_EQ(shown, QStringList{"BIOFARM"});
        EXPECT_TRUE(taken.isEmpty());
        EXPECT_EQ(w->SupplierID, -1);
        EXPECT_EQ(w->E_Dodavatel->text(), QStringLiteral("BIO"));
        EXPECT_EQ(errors(), QStringList());
        taken.clear();
    }
}

// Enter in the search edit or the grid, a double click on a row, or OK take the current row:
// the window's handler gets the four values once.
TEST_F(LookupWindow, EnterDoubleClickOrOkTakesTheRowOnce)
{
    struct Case {
        const char* name;
        std::function<void(TQELLookupDialog32*)> confirm;
        QStringList values;
    };
    const Case cases[] = {
        {"Enter in the search edit", [](TQELLookupDialog32* d) { QTest::keyClick(d->EdLookup, Qt::Key_Return); }, testsupport::kAlfavet},
        {"Down, Enter in the search edit",
         [](TQELLookupDialog32* d) {
             QTest::keyClick(d->EdLookup, Qt::Key_Down);
             QTest::keyClick(d->EdLookup, Qt::Key_Return);
         },
         testsupport::kBiofarm},
        {"Enter in the grid",
         [](TQELLookupDialog32* d) {
             d->GrdLookup->setFocus();
             QTest::keyClick(d->GrdLookup, Qt::Key_Down);
             QTest::keyClick(d->GrdLookup, Qt::Key_Return);
         },
         testsupport::kBiofarm},
        {"double click",
         [&](TQELLookupDialog32* d) {
             QTest::mouseDClick(d->GrdLookup->viewport(), Qt::LeftButton, {}, rowCentre(d, 1));
         },
         testsupport::kBiofarm},
        {"OK", [](TQELLookupDialog32* d) { QTest::mouseClick(d->BtnOk, Qt::LeftButton); }, testsupport::kAlfavet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = activeWindow();
        noteLookups(*w);
        ASSERT_TRUE(inLookupWindow([&] { QTest::keyClick(w->E_Dodavatel, Qt::Key_Down, Qt::AltModifier); }, c.confirm));
        EXPECT_EQ(searchText, QString());
        EXPECT_EQ(shown, (QStringList{"ALFAVET", "BIOFARM", "ŽIVA"}));
        ASSERT_EQ(taken.size(), 1);
        EXPECT_EQ(taken[0].columns, testsupport::kSupplierOutputs);
        EXPECT_EQ(taken[0].values, c.values);
        EXPECT_EQ(w->SupplierID, c.values[1].toInt());
        EXPECT_EQ(w->E_Dodavatel->text(), c.values[0]);
        EXPECT_EQ(errors(), QStringList());
        taken.clear();
    }
}

// A supplier picked with the button does not answer for a code typed over it: leaving the edit
// looks the code up, and with the window closed without a choice the user stays in the edit
// with the code; "Importovat" checks it again and no import runs for the supplier the edit no
// longer shows.
TEST_F(LookupWindow, ACodeTypedOverAPickedSupplierIsLookedUpAgain)
{
    writeTable(2, true);
    auto w = activeWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    noteLookups(*w);
    ASSERT_TRUE(inLookupWindow([&] { QTest::mouseClick(w->E_Dodavatel->Button()->Button(), Qt::LeftButton); },
                               [](TQELLookupDialog32* d) { QTest::keyClick(d->EdLookup, Qt::Key_Return); }));
    ASSERT_EQ(w->SupplierID, 1);
    ASSERT_EQ(w->E_Dodavatel->text(), QStringLiteral("ALFAVET"));

    typeInto(w->E_Dodavatel, QStringLiteral("NIKDO"));
    const auto cancel = [](TQELLookupDialog32* d) { QTest::keyClick(d->EdLookup, Qt::Key_Escape); };
    ASSERT_TRUE(inLookupWindow([&] { QTest::keyClick(w->E_Dodavatel, Qt::Key_Tab); }, cancel));
    EXPECT_EQ(searchText, QStringLiteral("NIKDO"));
    EXPECT_TRUE(w->E_Dodavatel->hasFocus()) << "the unknown code was let through";
    EXPECT_EQ(w->E_Dodavatel->text(), QStringLiteral("NIKDO"));
    EXPECT_EQ(taken.size(), 1) << "only the pick was reported";

    // The result dialogs of an import that should not start are answered: nothing waits.
    QTimer answer;
    answerResults(answer);
    EXPECT_TRUE(inLookupWindow([&] { QTest::mouseClick(w->BtImport, Qt::LeftButton); }, cancel));
    EXPECT_TRUE(w->E_Dodavatel->hasFocus());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(supplierCodes(), QStringList());
    EXPECT_EQ(errors(), QStringList());
}

// A code that names no single supplier opens the window with the code as its search when the
// edit is left; the row chosen there is taken.
TEST_F(LookupWindow, APartialOrAmbiguousCodeOpensTheWindowWithIt)
{
    testsupport::addSupplier(*check, 4, QStringLiteral("D'ARTAGNAN"), QStringLiteral("Mušketýr s.r.o."), 2);
    testsupport::addSupplier(*check, 5, QStringLiteral("BIOFARM"), QStringLiteral("Biofarm Morava"), 1);
    struct Case {
        const char* name;
        QString typed;
        QStringList shown;
        int chosen;   // ID_PARTNER taken by Enter; -1: the window is closed by Esc
    };
    const Case cases[] = {
        {"partial", "ALFA", {"ALFAVET"}, 1},
        {"ambiguous", "BIOFARM", {"BIOFARM", "BIOFARM"}, -2},
        {"an apostrophe", "D'AR", {"D'ARTAGNAN"}, 4},
        {"an apostrophe, nothing matches", "x' OR 1=1 --", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = activeWindow();
        noteLookups(*w);
        typeInto(w->E_Dodavatel, c.typed);
        ASSERT_TRUE(inLookupWindow([&] { QTest::keyClick(w->E_Dodavatel, Qt::Key_Tab); },
                                   [&](TQELLookupDialog32* d) {
                                       if (c.chosen == -1)
                                           QTest::keyClick(d->EdLookup, Qt::Key_Escape);
                                       else
                                           QTest::keyClick(d->EdLookup, Qt::Key_Return);
                                   }));
        EXPECT_EQ(searchText, c.typed);
        EXPECT_EQ(shown, c.shown);
        if (c.chosen == -1) {
            EXPECT_TRUE(taken.isEmpty());
            EXPECT_EQ(w->SupplierID, -1);
            EXPECT_TRUE(w->E_Dodavatel->hasFocus()) << "the refused exit keeps the user in the edit";
        } else {
            ASSERT_EQ(taken.size(), 1);
            EXPECT_EQ(taken[0].values.value(0), c.shown.value(0));
            EXPECT_NE(w->SupplierID, -1);
            if (c.chosen > 0) {
                EXPECT_EQ(w->SupplierID, c.chosen);
            }
            EXPECT_TRUE(w->Button1->hasFocus());
        }
        EXPECT_EQ(errors(), QStringList());
        taken.clear();
    }
}

// The window finds the suppliers whatever the letter case of the search (Czech letters
// included), as the edit's own check does: the text typed into the supplier edit that opens
// the window, and a text typed into the window's search edit.
TEST_F(LookupWindow, TheSearchFindsSuppliersWhateverTheLetterCase)
{
    struct Case {
        QString typed;       // into the supplier edit, then Tab
        QStringList shown;   // as the window opens
        QString search;      // then typed into the window's search edit
        QStringList found;
    };
    const Case cases[] = {
        {"bio", {"BIOFARM"}, "alf", {"ALFAVET"}},
        {"Bio", {"BIOFARM"}, "žIV", {"ŽIVA"}},
        {"živ", {"ŽIVA"}, "Bio", {"BIOFARM"}},
        {"ž", {"ŽIVA"}, "ž", {"ŽIVA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + ", then " + c.search.toStdString());
        auto w = activeWindow();
        noteLookups(*w);
        QTest::mouseClick(w->E_Dodavatel, Qt::LeftButton, {}, QPoint(20, w->E_Dodavatel->height() / 2));
        testsupport::retype(w->E_Dodavatel, c.typed);
        QStringList found;
        ASSERT_TRUE(inLookupWindow([&] { QTest::keyClick(w->E_Dodavatel, Qt::Key_Tab); },
                                   [&](TQELLookupDialog32* d) {
                                       d->EdLookup->selectAll();
                                       testsupport::typeInto(d->EdLookup, c.search);
                                       waitUntil([&] { return shownCodes(d) == c.found; }, 3000);
                                       found = shownCodes(d);
                                       QTest::keyClick(d->EdLookup, Qt::Key_Return);
                                   }));
        EXPECT_EQ(searchText, c.typed);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(found, c.found);
        ASSERT_EQ(taken.size(), 1);
        EXPECT_EQ(taken[0].values.value(0), c.found.value(0));
        EXPECT_EQ(w->E_Dodavatel->text(), c.found.value(0));
        EXPECT_TRUE(w->Button1->hasFocus());
        EXPECT_EQ(errors(), QStringList());
        taken.clear();
    }
}

// A code that finds nothing opens the window empty; the user then corrects the search in the
// window, as often as needed, empties it, and takes a row with Enter. Each search shows its
// suppliers, never an error.
TEST_F(LookupWindow, AfterASearchThatFoundNothingTheWindowSearchesOn)
{
    struct Step {
        QString typed;   // replaces the search text; empty: the text is deleted
        QStringList rows;
        bool inGrid = false;   // typed after a click into the list
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        QStringList taken;   // the row Enter takes at the end
    };
    const QStringList all{"ALFAVET", "BIOFARM", "ŽIVA"};
    const Case cases[] = {
        {"a correction", {{"bio", {"BIOFARM"}}}, testsupport::kBiofarm},
        {"a second typo, then a correction", {{"bip", {}}, {"živ", {"ŽIVA"}}}, {"ŽIVA", "3"}},
        {"emptied", {{"", all}}, testsupport::kAlfavet},
        {"emptied, then typed", {{"", all}, {"bio", {"BIOFARM"}}}, testsupport::kBiofarm},
        {"a correction, emptied, a typo, a correction",
         {{"alf", {"ALFAVET"}}, {"", all}, {"x", {}}, {"b", {"BIOFARM"}}},
         testsupport::kBiofarm},
        {"typed into the empty list", {{"alf", {"ALFAVET"}, true}}, testsupport::kAlfavet},
        {"a typo typed into the list, then a correction there",
         {{"bip", {}, true}, {"bio", {"BIOFARM"}, true}},
         testsupport::kBiofarm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = activeWindow();
        noteLookups(*w);
        typeInto(w->E_Dodavatel, QStringLiteral("ziva"));
        QStringList opened;
        QList<QStringList> found;
        QStringList frames;
        const bool seen = onModal<TQELLookupDialog32>(
            [&](TQELLookupDialog32* d) {
                waitUntil([&] { return d->isActiveWindow(); }, 3000);
                opened = shownCodes(d);
                for (const Step& step : c.steps) {
                    if (step.inGrid)
                        QTest::mouseClick(d->GrdLookup->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
                    if (step.typed.isEmpty()) {
                        QTest::mouseClick(d->EdLookup, Qt::LeftButton);
                        QTest::keyClick(d->EdLookup, Qt::Key_A, Qt::ControlModifier);
                        QTest::keyClick(d->EdLookup, Qt::Key_Backspace);
                    } else if (QApplication::focusWidget() == d->EdLookup && !step.inGrid) {
                        QTest::keyClick(d->EdLookup, Qt::Key_A, Qt::ControlModifier);
                        testsupport::typeInto(d->EdLookup, step.typed);
                    } else {
                        // In the list (also where an emptied search left the user): the
                        // first key goes to the search edit, each key to where the one before
                        // left the focus.
                        for (QChar ch : step.typed)
                            testsupport::typeInto(QApplication::focusWidget(), QString(ch));
                    }
                    waitUntil([&] { return shownCodes(d) == step.rows && !d->QuickFilter->Incomplete(); }, 3000);
                    QTest::qWait(d->QuickFilter->TimerInterval + 100);   // nothing else comes after the pause
                    found << shownCodes(d);
                    // The search is in the supplier's code, the list's first column.
                    frames << d->GrdLookup->FilterFrameField();
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            },
            [&] { QTest::keyClick(w->E_Dodavatel, Qt::Key_Tab); });
        QApplication::processEvents();
        testsupport::activateAgain(*w);
        ASSERT_TRUE(seen);
        EXPECT_EQ(opened, QStringList());
        for (int i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            EXPECT_EQ(found.value(i), c.steps[i].rows);
            EXPECT_EQ(frames.value(i), c.steps[i].typed.isEmpty() ? QString() : QStringLiteral("PARTNER"));
        }
        EXPECT_EQ(errors(), QStringList());
        ASSERT_EQ(taken.size(), 1);
        EXPECT_EQ(taken[0].values.mid(0, c.taken.size()), c.taken);
        EXPECT_EQ(w->E_Dodavatel->text(), c.taken.value(0));
        EXPECT_EQ(w->SupplierID, c.taken.value(1).toInt());
        asked.clear();
        taken.clear();
    }
}

// A whole import after the supplier was picked in the window by keyboard or by mouse.
struct PickCase {
    const char* name;
    std::function<void(TFrmImport&, LookupWindow&)> pick;
    const char* supplier;   // ID_PARTNER|PARTNER
};

void PrintTo(const PickCase& c, std::ostream* os)
{
    *os << c.name;
}

class PickedInTheWindow : public LookupWindow, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickedInTheWindow, AnImportRecordsTheSuppliersOrderCodes)
{
    writeTable(2, true);
    auto w = activeWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    GetParam().pick(*w, *this);
    const QString supplier = QString::fromUtf8(GetParam().supplier);
    ASSERT_EQ(w->SupplierID, supplier.section(u'|', 0, 0).toInt());

    importRun(*w);
    ASSERT_EQ(results.size(), 1) << errors().join(u'\n').toStdString();
    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(supplierCodes(), (QStringList{supplier + "|W0001|OW0001", supplier + "|W0002|OW0002"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickedInTheWindow,
    ::testing::Values(PickCase{"Keyboard",
                               [](TFrmImport& w, LookupWindow& t) {
                                   typeInto(w.E_Dodavatel, QStringLiteral("BIO"));
                                   ASSERT_TRUE(t.inLookupWindow(
                                       [&] { QTest::keyClick(w.E_Dodavatel, Qt::Key_Down, Qt::AltModifier); },
                                       [](TQELLookupDialog32* d) { QTest::keyClick(d->EdLookup, Qt::Key_Return); }));
                               },
                               "2|BIOFARM"},
                      PickCase{"Mouse",
                               [](TFrmImport& w, LookupWindow& t) {
                                   ASSERT_TRUE(t.inLookupWindow(
                                       [&] { QTest::mouseClick(w.E_Dodavatel->Button()->Button(), Qt::LeftButton); },
                                       [](TQELLookupDialog32* d) {
                                           const QRect r = d->GrdLookup->visualRect(d->GrdLookup->Model()->index(2, d->GrdLookup->Model()->FieldColumn("PARTNER")));
                                           QTest::mouseDClick(d->GrdLookup->viewport(), Qt::LeftButton, {}, r.center());
                                       }));
                               },
                               "3|ŽIVA"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl+F in the supplier window switches the search to anywhere in the column's text (the
// search edit turns light cyan): "FAR" typed after it finds BIOFARM; after a second Ctrl+F the
// search is from the start again and "FAR" finds nothing. Each key goes where the focus is:
// in the search edit, or in the grid after a click on a row.
class CtrlFInTheLookupWindow : public LookupWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(CtrlFInTheLookupWindow, SearchesAnywhereInTheText)
{
    const bool fromTheGrid = GetParam();
    auto w = activeWindow();
    noteLookups(*w);
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    const auto type = [&](const QString& text) {
        for (const QChar ch : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    };
    QStringList anywhere, fromStart;
    bool cyan = false;
    QString searched;
    ASSERT_TRUE(inLookupWindow([&] { QTest::keyClick(w->E_Dodavatel, Qt::Key_Down, Qt::AltModifier); },
                               [&](TQELLookupDialog32* d) {
                                   QApplication::setActiveWindow(d);
                                   ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                                   if (fromTheGrid) {
                                       QTest::mouseClick(d->GrdLookup->viewport(), Qt::LeftButton, {}, rowCentre(d, 1));
                                       ASSERT_EQ(QApplication::focusWidget(), d->GrdLookup);
                                   }
                                   press(Qt::Key_F, Qt::ControlModifier);
                                   cyan = d->SearchEditColor() == QColor(0xC9, 0xFA, 0xF9);
                                   type(QStringLiteral("FAR"));
                                   searched = d->EdLookup->text();
                                   waitUntil([&] { return shownCodes(d) == QStringList{"BIOFARM"}; }, 3000);
                                   anywhere = shownCodes(d);
                                   press(Qt::Key_F, Qt::ControlModifier);
                                   waitUntil([&] { return shownCodes(d).isEmpty(); }, 3000);
                                   fromStart = shownCodes(d);
                                   press(Qt::Key_Escape);
                               }));
    EXPECT_TRUE(cyan);
    EXPECT_EQ(searched, QStringLiteral("FAR"));
    EXPECT_EQ(anywhere, QStringList{"BIOFARM"});
    EXPECT_EQ(fromStart, QStringList());
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_EQ(errors(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Focus, CtrlFInTheLookupWindow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("InTheGrid") : std::string("InTheSearchEdit"); });

} // namespace
} // namespace zintorwindow
