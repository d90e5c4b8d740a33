// The lookup button: its three-dots glyph from the library's resources, its inner speed button
// covering it, and what a press and a click of the user do.

#include "controls/lookupedit/QEL_DB_Controls_LookupButton.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "support/GTestPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A form with an edit and a lookup button beside it, shown and active.
struct Form {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    TLookupButton* button = new TLookupButton(&window);
    int clicks = 0;

    Form()
    {
        window.resize(200, 60);
        edit->setGeometry(0, 0, 100, 20);
        other->setGeometry(0, 30, 100, 20);
        button->move(100, 0);
        button->SetOnButtonClick([this](QObject* sender) {
            EXPECT_EQ(sender, button);
            ++clicks;
        });
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }
    void click() { QTest::mouseClick(button->Button(), Qt::LeftButton, {}, QPoint(5, 5)); }
};

} // namespace

TEST(LookupButton, TriTeckyIsThreeBlackDotsOnTransparent)
{
    const QImage image = QELGlyph(QStringLiteral("TRI_TECKY")).toImage();
    ASSERT_EQ(image.size(), QSize(10, 10));
    QString drawn;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const QColor c = image.pixelColor(x, y);
            drawn += c.alpha() == 0 ? ' ' : (c == QColor(Qt::black) ? '.' : '?');
        }
        drawn += '\n';
    }
    EXPECT_EQ(drawn, QStringLiteral("          \n          \n          \n          \n          \n          \n"
                                    " .. .. .. \n .. .. .. \n          \n          \n"));
    EXPECT_TRUE(QELGlyph(QStringLiteral("NO_SUCH_GLYPH")).isNull());
}

TEST(LookupButton, NewButtonShowsTheThreeDotsAndStaysOutOfTheTabOrder)
{
    TLookupButton button;
    EXPECT_EQ(button.size(), QSize(20, 20));
    EXPECT_FALSE(button.GetTabStop());
    EXPECT_EQ(button.GetGlyph().toImage(), QELGlyph(QStringLiteral("TRI_TECKY")).toImage());
    EXPECT_EQ(button.Button()->GetNumGlyphs(), 1);
}

TEST(LookupButton, InnerButtonCoversTheWholeButton)
{
    Form form;
    form.button->resize(30, 18);
    EXPECT_EQ(form.button->Button()->geometry(), QRect(0, 0, 30, 18));
}

TEST(LookupButton, ClickOfTheUserRunsOnButtonClickUnlessDisabled)
{
    Form form;
    form.click();
    EXPECT_EQ(form.clicks, 1);
    form.button->SetEnabled(false);
    form.click();
    EXPECT_EQ(form.clicks, 1);
    form.button->SetEnabled(true);
    form.click();
    EXPECT_EQ(form.clicks, 2);
}

TEST(LookupButton, PressGivesTheFocusToTheFocusControlElseToATabStopButton)
{
    {
        Form form;
        form.button->SetFocusControl(form.edit);
        QTest::mousePress(form.button->Button(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(form.edit->hasFocus());
        QTest::mouseRelease(form.button->Button(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(form.clicks, 1);
    }
    {
        // A focus control that Tab never reaches does not take the focus; the button takes it
        // when it has TabStop.
        Form form;
        form.edit->setFocusPolicy(Qt::ClickFocus);
        form.button->SetFocusControl(form.edit);
        form.button->SetTabStop(true);
        form.click();
        EXPECT_FALSE(form.edit->hasFocus());
        EXPECT_TRUE(form.button->hasFocus());
    }
    {
        Form form;
        form.click();
        EXPECT_TRUE(form.other->hasFocus());
    }
}

TEST(LookupButton, GlyphTwiceAsWideAsHighIsTwoGlyphsAndNoGlyphIsIgnored)
{
    TLookupButton button;
    QPixmap two(20, 10);
    two.fill(Qt::blue);
    button.SetGlyph(two);
    EXPECT_EQ(button.Button()->GetNumGlyphs(), 2);
    QPixmap three(30, 10);
    three.fill(Qt::blue);
    button.SetGlyph(three);
    EXPECT_EQ(button.Button()->GetNumGlyphs(), 1);
    button.SetGlyph(QPixmap());
    EXPECT_EQ(button.GetGlyph().size(), QSize(30, 10));
}
