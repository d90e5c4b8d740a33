// The speed button as a user meets it: held down with auto-repeat, clicked in groups, with
// glyph strips and an action.

#include "controls/widgets/QEL_Buttons.h"
#include "support/CapturedErrors.h"
#include "support/GTestPrinters.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A form with speed buttons at 30-pixel steps.
struct Form {
    QWidget window;
    QList<TQELSpeedButton*> buttons;
    QStringList clicks;   // object names, in the order of the clicks

    explicit Form(int count)
    {
        window.resize(200, 40);
        for (int i = 0; i < count; ++i) {
            auto* button = new TQELSpeedButton(&window);
            button->setObjectName(QStringLiteral("B%1").arg(i));
            button->move(30 * i, 0);
            button->OnClick = [this](QObject* sender) { clicks << sender->objectName(); };
            buttons << button;
        }
        window.show();
    }
};

QStringList downButtons(const Form& form)
{
    QStringList down;
    for (TQELSpeedButton* b : form.buttons)
        if (b->GetDown())
            down << b->objectName();
    return down;
}

} // namespace

TEST(SpeedButton, NewButtonHasTheLibrarySizeAndHintDefaults)
{
    QWidget parent;
    TQELSpeedButton button(&parent);
    EXPECT_EQ(button.size(), QSize(24, 23));
    EXPECT_TRUE(button.GetShowHint());
    EXPECT_FALSE(button.ParentShowHint);
    EXPECT_EQ(button.GetNumGlyphs(), 2);
    EXPECT_EQ(button.GetSpacing(), -1);
    EXPECT_EQ(button.GetMargin(), -1);
    EXPECT_TRUE(button.StoredGlyph);
    EXPECT_TRUE(button.StoredHint);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.GetTimer()->InitRepeatPause, 400);
    EXPECT_EQ(button.GetTimer()->RepeatPause, 100);
    EXPECT_FALSE(button.GetTimer()->Enabled);

    button.SetHint(QStringLiteral("Nápověda"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Nápověda"));
    button.SetShowHint(false);
    EXPECT_TRUE(button.toolTip().isEmpty());
    EXPECT_EQ(button.GetHint(), QStringLiteral("Nápověda"));
}

TEST(SpeedButton, HeldButtonRepeatsItsClickAfterTheInitialPauseThenFaster)
{
    Form form(1);
    TQELSpeedButton* button = form.buttons[0];
    button->GetTimer()->Enabled = true;
    QElapsedTimer clock;
    QList<qint64> at;
    button->OnClick = [&](QObject*) { at << clock.elapsed(); };

    clock.start();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(300);
    EXPECT_TRUE(at.isEmpty()) << "a click before the initial pause";
    QTRY_VERIFY_WITH_TIMEOUT(at.size() >= 3, 5000);
    const QList<qint64> repeated = at;
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_GE(repeated.size(), 3);
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(repeated[0], 380);
    for (int i = 1; i < repeated.size(); ++i) {
        EXPECT_GE(repeated[i] - repeated[i - 1], 95) << i;
        EXPECT_LT(repeated[i] - repeated[i - 1], 380) << "the repeat did not speed up, " << i;
    }
    // The release over the button adds the normal click, and nothing repeats after it.
    EXPECT_EQ(at.size(), repeated.size() + 1);
    QTest::qWait(250);
    EXPECT_EQ(at.size(), repeated.size() + 1);
}

TEST(SpeedButton, WithoutRepeatAHeldButtonClicksOnlyOnRelease)
{
    Form form(1);
    TQELSpeedButton* button = form.buttons[0];
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(600);
    EXPECT_TRUE(form.clicks.isEmpty());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form.clicks, QStringList{"B0"});
}

// A fast-repeating button whose third click either fails or disables the button (a "next
// record" button at the last record): the repeat stops there; a failure reaches the error box.
TEST(SpeedButton, RepeatStopsWhenAClickFailsOrDisablesTheButton)
{
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the click fails" : "the click disables the button");
        testsupport::CapturedErrors errors;
        Form form(1);
        TQELSpeedButton* button = form.buttons[0];
        button->GetTimer()->Enabled = true;
        button->GetTimer()->InitRepeatPause = 50;
        button->GetTimer()->RepeatPause = 20;
        int clicks = 0;
        button->OnClick = [&](QObject*) {
            if (++clicks != 3)
                return;
            if (fails)
                throw std::runtime_error("Záznam nelze uložit");
            button->setEnabled(false);
        };
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE_WITH_TIMEOUT(clicks, 3, 5000);
        QTest::qWait(200);
        EXPECT_EQ(clicks, 3) << "the repeat went on";
        EXPECT_EQ(errors.messages, fails ? QStringList{"Záznam nelze uložit"} : QStringList{});
        button->setEnabled(true);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        // The release of a button that stayed enabled is its normal click.
        EXPECT_EQ(clicks, fails ? 4 : 3);
    }
}

TEST(SpeedButton, AssigningATimerCopiesItsSettings)
{
    TQELSpeedButton a, b;
    a.GetTimer()->InitRepeatPause = 250;
    a.GetTimer()->RepeatPause = 30;
    a.GetTimer()->Enabled = true;
    b.SetTimer(a.GetTimer());
    EXPECT_EQ(b.GetTimer()->InitRepeatPause, 250);
    EXPECT_EQ(b.GetTimer()->RepeatPause, 30);
    EXPECT_TRUE(b.GetTimer()->Enabled);
    EXPECT_NE(b.GetTimer(), a.GetTimer());
}

// Clicks by the user on buttons of one group; each step names the button clicked and the
// buttons down afterwards.
TEST(SpeedButton, GroupKeepsOneButtonDown)
{
    struct Step {
        int click;
        QStringList down;
    };
    struct Case {
        const char* name;
        bool allowAllUp;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"without AllowAllUp", false, {{0, {"B0"}}, {1, {"B1"}}, {1, {"B1"}}, {0, {"B0"}}, {2, {"B0", "B2"}}}},
        {"with AllowAllUp", true, {{0, {"B0"}}, {1, {"B1"}}, {1, {}}, {1, {"B1"}}, {2, {"B1", "B2"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form(3);
        form.buttons[0]->SetGroupIndex(1);
        form.buttons[1]->SetGroupIndex(1);
        form.buttons[2]->SetGroupIndex(2);   // a group of its own
        // AllowAllUp set on one button holds for its group.
        form.buttons[0]->SetAllowAllUp(c.allowAllUp);
        EXPECT_EQ(form.buttons[1]->GetAllowAllUp(), c.allowAllUp);
        QStringList clicked;
        for (const Step& step : c.steps) {
            QTest::mouseClick(form.buttons[step.click], Qt::LeftButton, {}, QPoint(5, 5));
            clicked << QStringLiteral("B%1").arg(step.click);
            EXPECT_EQ(downButtons(form), step.down) << "after clicking B" << step.click;
        }
        // Every click runs OnClick, also one that leaves the button down.
        EXPECT_EQ(form.clicks, clicked);
    }
}

TEST(SpeedButton, DownOutsideAGroupStaysUpAndDownInAGroupRaisesTheOthers)
{
    Form form(3);
    form.buttons[0]->SetDown(true);
    QTest::mouseClick(form.buttons[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(downButtons(form).isEmpty());

    for (TQELSpeedButton* b : form.buttons)
        b->SetGroupIndex(5);
    form.buttons[1]->SetDown(true);
    form.buttons[2]->SetDown(true);
    EXPECT_EQ(downButtons(form), QStringList{"B2"});
    form.buttons[2]->SetDown(false);   // no AllowAllUp: the button down stays down
    EXPECT_EQ(downButtons(form), QStringList{"B2"});
    form.buttons[2]->SetGroupIndex(0);
    EXPECT_TRUE(downButtons(form).isEmpty());
    EXPECT_EQ(form.clicks, QStringList{"B0"});
}

TEST(SpeedButton, GlyphStripGivesTheImageOfTheButtonsState)
{
    // Four 10 x 10 images: red, grey, blue, green, with a transparent corner (a picture with
    // transparency keeps its colours).
    QImage strip(40, 10, QImage::Format_ARGB32);
    const QList<QColor> colours = {Qt::red, Qt::gray, Qt::blue, Qt::green};
    for (int i = 0; i < 4; ++i)
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                strip.setPixelColor(10 * i + x, y, colours[i]);
    strip.setPixelColor(0, 9, Qt::transparent);
    Form form(1);
    TQELSpeedButton* button = form.buttons[0];
    button->SetGlyph(QPixmap::fromImage(strip));
    EXPECT_EQ(button->GetNumGlyphs(), 4);
    auto centre = [&] { return button->CurrentGlyphImage().toImage().pixelColor(5, 5); };
    EXPECT_EQ(centre(), QColor(Qt::red));
    button->SetGroupIndex(1);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(centre(), QColor(Qt::green));
    button->setEnabled(false);
    EXPECT_EQ(centre(), QColor(Qt::gray));

    // One square picture is one glyph; its bottom left colour is transparent.
    QImage single(10, 10, QImage::Format_RGB32);
    single.fill(Qt::yellow);
    single.setPixelColor(0, 9, Qt::magenta);
    single.setPixelColor(3, 3, Qt::magenta);
    button->SetGlyph(QPixmap::fromImage(single));
    EXPECT_EQ(button->GetNumGlyphs(), 1);
    button->setEnabled(true);
    const QImage shown = button->CurrentGlyphImage().toImage();
    EXPECT_EQ(shown.pixelColor(3, 3).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::yellow));
}

TEST(SpeedButton, ActionGivesStateAndClickButNeverItsCaption)
{
    Form form(1);
    TQELSpeedButton* button = form.buttons[0];
    button->OnClick = nullptr;
    button->SetCaption(QStringLiteral("x"));
    QAction action(QStringLiteral("Vložit"));
    action.setToolTip(QStringLiteral("Vložit záznam"));
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    button->SetAction(&action);
    EXPECT_TRUE(button->GetCaption().isEmpty());
    EXPECT_EQ(button->GetHint(), QStringLiteral("Vložit záznam"));
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    action.setEnabled(true);
    action.setText(QStringLiteral("Jiný"));
    EXPECT_TRUE(button->GetCaption().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(triggered, 1);
}
