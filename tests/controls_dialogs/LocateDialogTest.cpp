// The locate window on the partner table of the Kelvor test database: first and next match
// with their messages, the fields it offers, its errors, and its placement in a settings
// store.

#include "support/CapturedErrors.h"
#include "support/KelvorPartners.h"
#include "controls/dialogs/QELDBLocateDialog.h"
#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "controls/dialogs/QEL_DB_Dialogs.h"
#include "foundation/QEL_Config.h"
#include "platform/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/SettingsStore.h"
#include "support/PartnerCalcFields.h"
#include "support/ScriptedAnswers.h"
#include "support/TextsFit.h"
#include "support/WindowWatch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

class LocateDialog : public KelvorPartners {
protected:
    void SetUp() override
    {
        KelvorPartners::SetUp();
        ASSERT_TRUE(settings.isValid());
        SettingsStore::setBaseFolder(settings.path());
        locate.SetDataSource(source.get());
    }
    void TearDown() override
    {
        SettingsStore::setBaseFolder(QString());
        KelvorPartners::TearDown();
    }

    // Opens the window on the open table and picks the field as the user does.
    TDlgLocate* openOn(const QString& FieldName)
    {
        locate.Execute();
        TDlgLocate* w = locate.LocateForm();
        if (!w)
            return nullptr;
        const int at = w->FieldNameComboBox->findText(FieldName);
        w->FieldNameComboBox->setCurrentIndex(at);
        emit w->FieldNameComboBox->activated(at);
        return w;
    }

    void typeValue(TDlgLocate* W, const QString& Text)
    {
        W->SearchValue->clear();
        for (const QChar c : Text)   // Czech letters too, as the keyboard gives them
            QTest::sendKeyEvent(QTest::Click, W->SearchValue, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    int currentPartner() { return table->fieldByName(QStringLiteral("ID_PARTNER")).asInteger(); }

    QTemporaryDir settings;
    TQELDBLocateDialog locate;
};

// The items of the window's field list.
QStringList offeredFields(const TDlgLocate* W)
{
    QStringList offered;
    for (int i = 0; i < W->FieldNameComboBox->count(); ++i)
        offered << W->FieldNameComboBox->itemText(i);
    return offered;
}

QStringList messages(const testsupport::ScriptedAnswers& Answers)
{
    QStringList m;
    for (const MessageRequest& r : Answers.shown)
        m << r.text;
    return m;
}

} // namespace

TEST_F(LocateDialog, FirstAndNextFindTheRecordsOrSayThatNothingMoreIsThere)
{
    testsupport::ScriptedAnswers answers;
    table->open();
    TDlgLocate* w = openOn(QStringLiteral("PARTNER_NAZEV"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vyhledání hodnoty"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->SearchValue->text(), QString());   // choosing the field empties the value
    EXPECT_EQ(locate.GetActiveField(), QStringLiteral("PARTNER_NAZEV"));
    EXPECT_TRUE(w->PartialMatchLeftBtn->isChecked());

    typeValue(w, QStringLiteral("bio"));
    QTest::mouseClick(w->QELSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(currentPartner(), 2);
    EXPECT_TRUE(answers.shown.empty());

    QTest::mouseClick(w->QELSpeedButton2, Qt::LeftButton);
    EXPECT_EQ(currentPartner(), 2);
    EXPECT_EQ(messages(answers), QStringList{"Žádné další výrazy nebyly nalezeny"});
    EXPECT_EQ(answers.shown.back().icon, QMessageBox::Information);

    // Anywhere in the field, through the menu: "Dodavatelé", then "Odběratelé".
    QTest::mouseClick(w->PartialMatchAnyBtn, Qt::LeftButton);
    typeValue(w, QStringLiteral("TEL"));
    w->MnuFirst->trigger();
    EXPECT_EQ(currentPartner(), -3);
    w->MnuNext->trigger();
    EXPECT_EQ(currentPartner(), -2);
    EXPECT_EQ(answers.shown.size(), 1u);
}

// The tool bar's speed buttons show the library's pictures and no text, their hints not kept
// with the window; the help button does nothing when clicked. Every text of the window fits.
TEST_F(LocateDialog, ItsSpeedButtonsShowTheLibrarysPicturesAndNoText)
{
    testsupport::ScriptedAnswers answers;
    table->open();
    TDlgLocate* w = openOn(QStringLiteral("PARTNER_NAZEV"));
    ASSERT_TRUE(w);
    const struct {
        TQELSpeedButton* button;
        const char* glyph;
        const char* hint;
    } buttons[] = {
        {w->QELSpeedButton4, "DB_FIRST", "První|"},
        {w->QELSpeedButton2, "DB_NEXT", "Následující|"},
        {w->SBHelp, "HELP", "Nápověda|"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.glyph);
        const QImage library = QELGlyph(QLatin1String(b.glyph)).toImage();
        ASSERT_FALSE(library.isNull());
        EXPECT_EQ(b.button->GetGlyph().toImage().convertToFormat(library.format()), library);
        EXPECT_FALSE(b.button->CurrentGlyphImage().isNull());
        EXPECT_EQ(b.button->text(), QString());
        EXPECT_EQ(b.button->GetHint(), QString::fromUtf8(b.hint));
        EXPECT_FALSE(b.button->StoredHint);
        EXPECT_TRUE(b.button->isEnabled());
    }
    EXPECT_EQ(testsupport::textsThatDoNotFit(w), QStringList());

    typeValue(w, QStringLiteral("bio"));
    const int before = currentPartner();
    QTest::mouseClick(w->SBHelp, Qt::LeftButton);
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_EQ(currentPartner(), before);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->SBHelp->GetDown());
}

TEST_F(LocateDialog, CaseAndExactMatchAndTheMessageWhenNothingIsFound)
{
    testsupport::ScriptedAnswers answers;
    table->open();
    TDlgLocate* w = openOn(QStringLiteral("PARTNER_NAZEV"));
    ASSERT_TRUE(w);
    QTest::mouseClick(w->CaseSensitiveCheckBox, Qt::LeftButton);
    typeValue(w, QStringLiteral("bio"));
    QTest::mouseClick(w->QELSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(messages(answers), QStringList{"Výraz nebyl nalezen"});

    QTest::mouseClick(w->ExactMatchBtn, Qt::LeftButton);
    typeValue(w, QStringLiteral("Vlastní firma"));
    QTest::mouseClick(w->QELSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(currentPartner(), -5);
    typeValue(w, QStringLiteral("Vlastní"));
    QTest::mouseClick(w->QELSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(currentPartner(), -5);
}

// A letter the database's code page has no place for is refused as a field value is, not
// searched for with '?' in its place.
TEST_F(LocateDialog, AValueTheCodePageCannotHoldIsRefused)
{
    testsupport::ScriptedAnswers answers;
    testsupport::CapturedErrors errors;
    table->open();
    TDlgLocate* w = openOn(QStringLiteral("PARTNER_NAZEV"));
    ASSERT_TRUE(w);
    const int before = currentPartner();
    typeValue(w, QStringLiteral("Bjørn"));
    QTest::mouseClick(w->QELSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(messages(answers), QStringList());
    EXPECT_EQ(errors.messages,
              QStringList{"'Bjørn' není platná hodnota ve znakové sadě windows-1250 (znak 'ø') pro položku 'PARTNER_NAZEV'"});
    EXPECT_EQ(currentPartner(), before);
}

TEST_F(LocateDialog, MissingFieldValueOrTableAreErrors)
{
    EXPECT_THROW(
        {
            try {
                locate.Execute();
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Tabulka není aktivní"));
                throw;
            }
        },
        Exception);
    EXPECT_EQ(locate.LocateForm(), nullptr);

    table->open();
    locate.Execute();
    TDlgLocate* w = locate.LocateForm();
    ASSERT_TRUE(w);
    struct Case {
        const char* name;
        QString field;
        QString value;
        QString message;
    };
    const Case cases[] = {
        {"no field", {}, QStringLiteral("x"), QStringLiteral("Není vyplněno pole pro hledání")},
        {"no value", QStringLiteral("OBEC"), {}, QStringLiteral("Není vyplněna hledaná hodnota")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->SetActiveField(c.field);
        w->SearchValue->setText(c.value);
        try {
            w->LocateValue(true);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(LocateDialog, OnlyStringAndNumericFieldsAreOffered)
{
    TQELQuery query;
    query.setDatabaseName(QStringLiteral("DestDB"));
    query.SetAliasName(QStringLiteral("QrySearch"));
    query.SetSQL({QStringLiteral("select ID_PARTNER, PARTNER_NAZEV, KOEFICIENT_L, current_date as DNES,"),
                  QStringLiteral("cast(null as blob sub_type 1) as POZNAMKA"), QStringLiteral("from PARTNER")});
    query.open();
    DataSource querySource(&query);
    locate.SetDataSource(&querySource);
    locate.Execute();
    TDlgLocate* w = locate.LocateForm();
    ASSERT_TRUE(w);
    const QStringList offered = offeredFields(w);
    EXPECT_EQ(offered, (QStringList{"ID_PARTNER", "KOEFICIENT_L", "PARTNER_NAZEV"}));
    EXPECT_EQ(w->StatusPanel->text(), QStringLiteral("QrySearch"));
    locate.SetDataSource(nullptr);
}

// A calculated or a lookup field is not offered, even a visible text field: the partners'
// calculated address and looked-up group are left out.
TEST_F(LocateDialog, CalculatedAndLookupFieldsAreNotOffered)
{
    PartnerCalcFields calc(QStringLiteral("DestDB"));
    calc.openShowing(*table, {"PARTNER", "SKUPINA", "ADRESA"});
    locate.Execute();
    TDlgLocate* w = locate.LocateForm();
    ASSERT_TRUE(w);
    EXPECT_EQ(offeredFields(w), QStringList{"PARTNER"});
}

// The window lists the fields the user sees, by their labels (a field without one by its
// name); two fields with the same label are each searched as themselves.
TEST_F(LocateDialog, FieldsAreOfferedByTheirLabelsAndTheChosenOneIsSearched)
{
    testsupport::ScriptedAnswers answers;
    table->open();
    for (int i = 0; i < table->fieldCount(); ++i)
        table->field(i)->setVisible(false);
    const struct {
        const char* field;
        const char* label;
    } shown[] = {{"PARTNER", ""}, {"PARTNER_NAZEV", "Název"}, {"ULICE", "Adresa"}, {"OBEC", "Adresa"}};
    for (const auto& f : shown) {
        table->fieldByName(QLatin1String(f.field)).setVisible(true);
        table->fieldByName(QLatin1String(f.field)).setDisplayLabel(QString::fromUtf8(f.label));
    }
    locate.Execute();
    TDlgLocate* w = locate.LocateForm();
    ASSERT_TRUE(w);
    const QStringList offered = offeredFields(w);
    EXPECT_EQ(offered, (QStringList{"Adresa", "Adresa", "Název", "PARTNER"}));

    // The second "Adresa" is the town (the street comes first in the table).
    w->FieldNameComboBox->setFocus();
    QTest::keyClick(w->FieldNameComboBox, Qt::Key_Down);
    QTest::keyClick(w->FieldNameComboBox, Qt::Key_Down);
    ASSERT_EQ(w->FieldNameComboBox->currentIndex(), 1);
    EXPECT_EQ(locate.GetActiveField(), QStringLiteral("OBEC"));
    typeValue(w, QStringLiteral("Pardubice"));
    QTest::mouseClick(w->QELSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(currentPartner(), 2);
    EXPECT_TRUE(answers.shown.empty()) << messages(answers).join(u'|').toStdString();

    // A field given by name selects its own item; a hidden one is not searched.
    locate.SetActiveField(QStringLiteral("ULICE"));
    EXPECT_EQ(w->FieldNameComboBox->currentIndex(), 0);
    EXPECT_EQ(locate.GetActiveField(), QStringLiteral("ULICE"));
    locate.SetActiveField(QStringLiteral("PSC"));
    EXPECT_EQ(locate.GetActiveField(), QString());
}

TEST_F(LocateDialog, WithoutAStoreTheFirstStayOnTopChoiceKeepsTheWindowOnTop)
{
    table->open();
    locate.Execute();
    TDlgLocate* w = locate.LocateForm();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w->MnuStayOnTop->isChecked());
    w->MnuStayOnTop->trigger();
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->MnuStayOnTop->isChecked());
    w->MnuStayOnTop->trigger();
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w->MnuStayOnTop->isChecked());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(LocateDialog, PlacementAndStayOnTopAreKeptInTheStoreAndOnAVisibleScreen)
{
    TQELRegConfig config;
    config.SetPath(QStringLiteral("Software\\Dromal\\Kelvor"));
    EXPECT_THROW(locate.SetUseConfig(true), Exception);
    locate.SetConfig(&config);
    locate.SetUseConfig(true);
    table->open();

    locate.Execute();
    TDlgLocate* w = locate.LocateForm();
    ASSERT_TRUE(w);
    // Nothing stored: an ordinary window; the item puts it on top.
    EXPECT_FALSE(w->StayOnTop);
    EXPECT_FALSE(w->MnuStayOnTop->isChecked());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    w->MnuStayOnTop->trigger();
    EXPECT_TRUE(w->StayOnTop);
    EXPECT_TRUE(w->MnuStayOnTop->isChecked());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    w->move(100, 120);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(locate.LocateForm(), nullptr);

    struct Case {
        const char* name;
        int top, left;
        QPoint expected;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const Case cases[] = {
        {"as it was left", 120, 100, {100, 120}},
        {"a top of -1 is still applied", -1, 100, {100, -1}},
        {"far off every screen", 30000, 30000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TConfigActivation open(&config);
            config.OpenKey(QStringLiteral("DlgLocate"));
            config.WriteInteger(QStringLiteral("Top"), c.top);
            config.WriteInteger(QStringLiteral("Left"), c.left);
        }
        locate.Execute();
        w = locate.LocateForm();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->StayOnTop);
        EXPECT_TRUE(w->MnuStayOnTop->isChecked());
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        if (c.expected.isNull())
            EXPECT_TRUE(screen.contains(w->geometry().topLeft())) << w->x() << "," << w->y();
        else
            EXPECT_EQ(w->pos(), c.expected);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LocateDialog, ANewWindowAppearsCentredOnTheScreen)
{
    table->open();
    testsupport::ShowWatcher<TDlgLocate> watcher;
    locate.Execute();
    TDlgLocate* w = locate.LocateForm();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_EQ(watcher.shownAt.size(), 1);
    const QRect shown = watcher.shownAt[0].first;
    EXPECT_TRUE(testsupport::centredOnScreen(watcher.shownAt[0], w->screen()->geometry()))
        << "shown at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_TRUE(testsupport::centredOnScreen({w->frameGeometry(), w->geometry()}, w->screen()->geometry()))
        << "and it stays there";
    w->close();
}

TEST_F(LocateDialog, AStoreThatGoesAwayIsForgottenAndTheWindowOpensWithoutIt)
{
    // A store taken off earlier may go without effect.
    auto earlier = std::make_unique<TQELRegConfig>();
    locate.SetConfig(earlier.get());
    auto config = std::make_unique<TQELRegConfig>();
    config->SetPath(QStringLiteral("Software\\Dromal\\Kelvor"));
    locate.SetConfig(config.get());
    locate.SetUseConfig(true);
    earlier.reset();
    EXPECT_EQ(locate.GetConfig(), config.get());
    EXPECT_TRUE(locate.GetUseConfig());
    config.reset();
    EXPECT_EQ(locate.GetConfig(), nullptr);
    EXPECT_FALSE(locate.GetUseConfig());

    table->open();
    TDlgLocate* w = openOn(QStringLiteral("PARTNER"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->GetUseConfig());
    typeValue(w, QStringLiteral("BIO"));
    QTest::mouseClick(w->QELSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(currentPartner(), 2);
    w->close();
}

TEST_F(LocateDialog, AWindowThatCouldNotBeBuiltIsNotKept)
{
    testsupport::ScriptedAnswers answers;
    TQELRegConfig config;   // no key path yet: the placement cannot be read
    locate.SetConfig(&config);
    locate.SetUseConfig(true);
    table->open();
    try {
        locate.Execute();
        ADD_FAILURE() << "the placement could not be read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Settings key path is empty"));
    }
    EXPECT_EQ(locate.LocateForm(), nullptr);
    EXPECT_EQ(testsupport::liveWindows<TDlgLocate>(), 0);
    EXPECT_TRUE(answers.shown.empty()) << "one error, raised to the caller";

    // The store mended, the next locate builds a whole window.
    config.SetPath(QStringLiteral("Software\\Dromal\\Kelvor"));
    TDlgLocate* w = openOn(QStringLiteral("PARTNER"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(testsupport::liveWindows<TDlgLocate>(), 1);
    EXPECT_EQ(w->StatusPanel->text(), table->GetAliasName());
    typeValue(w, QStringLiteral("ŽIV"));
    QTest::mouseClick(w->QELSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(currentPartner(), 3);
    w->close();
}
