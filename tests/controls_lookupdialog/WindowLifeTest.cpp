// The life of the windows the lookup dialog component makes: a memo column moved into its pane
// stays out of the grid when the search reads the rows again, a reused non-modal window shows
// the panes of the lookup it serves now, a new window appears centred on the screen, a lookup
// that fails before its window shows leaves no window behind, and a settings store that goes
// away is forgotten.

#include "LookupDialogForm.h"

#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/lookup/QEL_DB_Dialogs_Lookup.h"
#include "controls/lookup/QEL_RichText.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "foundation/QEL_Config.h"
#include "platform/Exception.h"
#include "platform/ui/SettingsStore.h"
#include "support/WindowWatch.h"

#include <QDeadlineTimer>
#include <QScreen>

using namespace lookupdialog;

namespace {

// The settings stores of the cases keep their keys in a folder of their own.
class WindowLife : public LookupDialogTest {
protected:
    void SetUp() override
    {
        LookupDialogTest::SetUp();
        ASSERT_TRUE(settings.isValid());
        SettingsStore::setBaseFolder(settings.path());
    }
    void TearDown() override
    {
        SettingsStore::setBaseFolder(QString());
        LookupDialogTest::TearDown();
    }

    QTemporaryDir settings;
};

} // namespace

TEST_F(WindowLife, AMemoColumnStaysInItsPaneWhenTheSearchReadsTheRowsAgain)
{
    for (const bool richText : {false, true}) {
        SCOPED_TRACE(richText ? "rich text" : "memo");
        SupplierForm form;
        useQueryWithNote(form, richText);
        QStringList titles, titlesAfterSearch, rows;
        QString note, noteAfterSearch;
        ASSERT_TRUE(form.inLookupWindow(
            [&](TQELLookupDialog32* w) {
                auto shownNote = [&] {
                    return richText ? w->RichViewLookup->toPlainText() : w->MemoLookup->toPlainText();
                };
                titles = shownTitles(w);
                note = shownNote();
                // Typing searches after the pause: the query is read again with the condition.
                const QString before = w->QuickFilter->CurrentCondition();
                QTest::keyClicks(w->EdLookup, QStringLiteral("BIO"));
                QDeadlineTimer deadline(10000);
                while (w->QuickFilter->CurrentCondition() == before && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QApplication::processEvents();
                titlesAfterSearch = shownTitles(w);
                rows = shownValues(w);
                noteAfterSearch = shownNote();
                QTest::keyClick(w->EdLookup, Qt::Key_Escape);
            },
            [&] { form.clickButton(); }));
        const QString shownAlfavet = richText ? "Průmyslová 12" : "<b>Průmyslová 12</b>";
        const QString shownBiofarm = richText ? "Na Výsluní 4" : "<b>Na Výsluní 4</b>";
        EXPECT_EQ(titles, (QStringList{"Partner", "Název"}));
        EXPECT_EQ(note, shownAlfavet);
        ASSERT_EQ(rows, QStringList{"BIOFARM"});
        EXPECT_EQ(titlesAfterSearch, titles) << "the note stays out of the grid";
        EXPECT_EQ(noteAfterSearch, shownBiofarm);
        form.settle();
    }
}

// One non-modal window serves lookups of different parameters one after another, shown all the
// time or closed in between: each shows the pane its own lookup asks for and no other, and the
// window is 99 pixels taller than without a pane exactly while one shows. A lookup on the table
// that is still open keeps its dataset, and with it its pane.
TEST_F(WindowLife, AReusedWindowShowsThePanesOfItsOwnLookup)
{
    db->execute(QStringLiteral("insert into PACIENT (ID_PACIENT, ID_PARTNER, JMENO, POZNAMKA) "
                               "values (1, 1, 'Bára', 'Alergie na penicilin')"));
    addContact(1, 1, 1, QStringLiteral("info@alfavet.cz"));
    SupplierForm form;
    form.edit->SetOptions(form.edit->GetOptions() & ~LookupOptionBit(loDialogModal));

    enum Pane { None, Memo, RichText, Detail };
    auto suppliers = [&] {
        form.edit->DataSetType = dstTable;
        form.LPPartner->SQL.clear();
        form.LPPartner->DetailSQL.clear();
        form.LPPartner->DetailDisplayFields.clear();
        testsupport::setSupplierLookup(*form.LPPartner);
    };
    auto patients = [&] {
        suppliers();
        form.LPPartner->LookupTable = QStringLiteral("PACIENT");
        form.LPPartner->FilterParams = QStringList{"ID_PACIENT>0"};
        form.LPPartner->DisplayFields = QStringList{"JMENO|Jméno|20", "POZNAMKA|Poznámka|30"};
        form.LPPartner->OutputFields = QStringList{"JMENO"};
    };
    auto contacts = [&] {
        suppliers();
        form.LPPartner->DetailSQL = QStringList{"select ID_PARTNER_KONTAKT, KONTAKT", "from PARTNER_KONTAKT",
                                                "where ID_PARTNER = :ID_PARTNER"};
        form.LPPartner->DetailDisplayFields = QStringList{"KONTAKT|Kontakt|50"};
    };
    struct Step {
        const char* name;
        std::function<void()> set;
        Pane pane;
        QString shown;            // the pane's text
        bool closeBefore = false;  // Esc closes the window (the edit empty) before the lookup
    };
    // The supplier table still open would be kept for the next lookup on PARTNER (a table of
    // the same name is not read again): the window is closed in between there.
    const Step steps[] = {
        {"the suppliers", suppliers, None, {}},
        {"a note", [&] { useQueryWithNote(form, false); }, Memo, "<b>Průmyslová 12</b>", true},
        {"the suppliers again", suppliers, None, {}},
        {"a rich-text note", [&] { useQueryWithNote(form, true); }, RichText, "Průmyslová 12", true},
        {"a note after the rich-text one", [&] { useQueryWithNote(form, false); }, Memo, "<b>Průmyslová 12</b>"},
        {"the patients' notes", patients, Memo, "Alergie na penicilin"},
        {"the patients' table still open", patients, Memo, "Alergie na penicilin"},
        {"the contacts", contacts, Detail, "info@alfavet.cz"},
        {"the suppliers after the contacts", suppliers, None, {}, true},
    };
    int plain = 0;   // the window's height without a pane
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        TQELLookupDialog32* w = form.dialog->OpenLookupWindow();
        if (step.closeBefore && w) {
            QTest::keyClick(w->EdLookup, Qt::Key_Escape);
            ASSERT_FALSE(w->isVisible());
            form.settle();
        }
        step.set();
        form.clickButton();
        ASSERT_TRUE(w = form.dialog->OpenLookupWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(testsupport::liveWindows<TQELLookupDialog32>(), 1);
        EXPECT_EQ(w->MemoLookup->isVisible(), step.pane == Memo);
        EXPECT_EQ(w->RichViewLookup->isVisible(), step.pane == RichText);
        EXPECT_EQ(w->GrdDetail->isVisible(), step.pane == Detail);
        EXPECT_EQ(w->QryDetail->active(), step.pane == Detail);
        if (step.pane == Memo) {
            EXPECT_EQ(w->MemoLookup->toPlainText(), step.shown);
        }
        if (step.pane == RichText) {
            EXPECT_EQ(w->RichViewLookup->toPlainText(), step.shown);
        }
        if (step.pane == Detail) {
            EXPECT_EQ(w->QryDetail->fieldByName(QStringLiteral("KONTAKT")).asString(), step.shown);
        }
        if (step.pane == None && plain == 0)
            plain = w->height();
        EXPECT_EQ(w->height(), plain + (step.pane == None ? 0 : 99));
        EXPECT_FALSE(shownTitles(w).contains(QStringLiteral("Poznámka"))) << "the note is in its pane";
    }
}

TEST_F(WindowLife, ANewWindowAppearsCentredOnTheScreen)
{
    struct Case {
        const char* name;
        bool withNote;   // the window grows for the note's pane
        bool modal;
    };
    const Case cases[] = {
        {"the suppliers", false, true},
        {"with the note's pane", true, true},
        {"not modal", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        if (c.withNote)
            useQueryWithNote(form, false);
        if (!c.modal)
            form.edit->SetOptions(form.edit->GetOptions() & ~LookupOptionBit(loDialogModal));
        testsupport::ShowWatcher<TQELLookupDialog32> watcher;
        QRect frame, screen;
        auto look = [&](TQELLookupDialog32* w) {
            frame = w->frameGeometry();
            screen = w->screen()->geometry();
        };
        if (c.modal) {
            ASSERT_TRUE(form.inLookupWindow(
                [&](TQELLookupDialog32* w) {
                    look(w);
                    QTest::keyClick(w->EdLookup, Qt::Key_Escape);
                },
                [&] { form.clickButton(); }));
        } else {
            form.clickButton();
            TQELLookupDialog32* w = form.dialog->OpenLookupWindow();
            ASSERT_TRUE(w);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            look(w);
        }
        ASSERT_EQ(watcher.shownAt.size(), 1);
        const QRect shown = watcher.shownAt[0].first;
        EXPECT_TRUE(testsupport::centredOnScreen(watcher.shownAt[0], screen))
            << "shown at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_EQ(frame, shown) << "where it first appeared";
        form.settle();
    }
}

TEST_F(WindowLife, ALookupThatFailsBeforeItsWindowShowsLeavesNoWindowBehind)
{
    struct Case {
        const char* name;
        bool modal;
        bool storeFails;   // else the form's OnInitDialog raises
        QString message;
    };
    const Case cases[] = {
        {"OnInitDialog raises", true, false, "Dodavatelé nejsou k dispozici"},
        {"OnInitDialog raises, not modal", false, false, "Dodavatelé nejsou k dispozici"},
        {"the search settings cannot be read", true, true, "Settings key path is empty"},
        {"the search settings cannot be read, not modal", false, true, "Settings key path is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(testsupport::liveWindows<TQELLookupDialog32>(), 0);
        SupplierForm form;
        if (!c.modal)
            form.edit->SetOptions(form.edit->GetOptions() & ~LookupOptionBit(loDialogModal));
        TQELRegConfig config;   // no key path yet: reading fails
        bool fail = true;
        if (c.storeFails) {
            form.dialog->SetConfig(&config);
            form.dialog->SetUseConfig(true);
        } else {
            form.dialog->OnInitDialog = [&](TQELDBLookupDialog*) {
                if (fail)
                    throw Exception(c.message);
            };
        }
        int closed = 0;
        form.dialog->OnCloseDialog = [&](QObject*) { ++closed; };
        const bool shown = form.inLookupWindow([](TQELLookupDialog32* w) { w->reject(); }, [&] { form.clickButton(); });
        form.settle();
        EXPECT_FALSE(shown);
        ASSERT_EQ(form.boxes.shown.size(), 1u);
        EXPECT_EQ(form.boxes.shown[0].text, c.message) << "the error reaches the user";
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(testsupport::liveWindows<TQELLookupDialog32>(), 0) << "no window is left behind";
        EXPECT_EQ(form.dialog->OpenLookupWindow(), nullptr);
        EXPECT_TRUE(form.dialog->WindowStack.isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The cause gone, the next lookup works with one window.
        fail = false;
        config.SetPath(QStringLiteral("Software\\Dromal\\Kelvor"));
        form.type(QStringLiteral("BIO"));
        if (c.modal) {
            ASSERT_TRUE(form.inLookupWindow([](TQELLookupDialog32* w) { QTest::keyClick(w->EdLookup, Qt::Key_Return); },
                                            [&] { form.clickButton(); }));
            form.settle();
            ASSERT_EQ(form.calls.size(), 1);
            EXPECT_EQ(form.calls[0].Values, testsupport::kBiofarm);
        } else {
            form.clickButton();
            ASSERT_TRUE(form.dialog->OpenLookupWindow());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.dialog->OpenLookupWindow()));
            EXPECT_EQ(testsupport::liveWindows<TQELLookupDialog32>(), 1);
        }
        EXPECT_EQ(form.boxes.shown.size(), 1u);
    }
}

TEST_F(WindowLife, AStoreThatGoesAwayIsForgottenAndLookupsGoOnWithoutIt)
{
    SupplierForm form;
    // A store taken off earlier may go without effect.
    auto earlier = std::make_unique<TQELRegConfig>();
    form.dialog->SetConfig(earlier.get());
    auto config = std::make_unique<TQELRegConfig>();
    config->SetPath(QStringLiteral("Software\\Dromal\\Kelvor"));
    form.dialog->SetConfig(config.get());
    form.dialog->SetUseConfig(true);
    earlier.reset();
    EXPECT_EQ(form.dialog->GetConfig(), config.get());
    EXPECT_TRUE(form.dialog->GetUseConfig());
    config.reset();
    EXPECT_EQ(form.dialog->GetConfig(), nullptr);
    EXPECT_FALSE(form.dialog->GetUseConfig());

    form.type(QStringLiteral("BIO"));
    ASSERT_TRUE(form.inLookupWindow([](TQELLookupDialog32* w) { QTest::keyClick(w->EdLookup, Qt::Key_Return); },
                                    [&] { form.clickButton(); }));
    form.settle();
    EXPECT_TRUE(form.boxes.shown.empty()) << form.boxes.shown.front().text.toStdString();
    ASSERT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.calls[0].Values, testsupport::kBiofarm);
}
