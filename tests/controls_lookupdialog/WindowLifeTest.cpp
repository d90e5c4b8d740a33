// The life of the windows the lookup dialog component makes: a memo column moved into its pane
// stays out of the grid when the search reads the rows again, a new window appears centred on
// the screen, a lookup that fails before its window shows leaves no window behind, and a
// settings store that goes away is forgotten.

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
