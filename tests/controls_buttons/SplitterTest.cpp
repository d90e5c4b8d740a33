// The splitter's bar as painted, for its border lines, bevel styles and orientations.

#include "controls/widgets/QEL_Ext_Controls.h"
#include "support/GTestPrinters.h"

#include <QApplication>
#include <QSplitterHandle>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QColor face(200, 200, 200), text(0, 0, 0), shadow(100, 100, 100), light(255, 255, 255);

// The colours across the bar (top to bottom of a horizontal one, left to right of a vertical
// one) as letters: F face, T text, S shadow, L light; "?" when a line across is not one colour.
QString across(TQELSplitter& splitter)
{
    QSplitterHandle* handle = splitter.handle(1);
    const QImage image = handle->grab().toImage();
    const QRect bar = handle->contentsRect();
    const bool vertical = splitter.orientation() == Qt::Horizontal;
    const int thickness = vertical ? bar.width() : bar.height();
    const int length = vertical ? bar.height() : bar.width();
    QString letters;
    for (int i = 0; i < thickness; ++i) {
        QColor first;
        bool same = true;
        for (int j = 0; j < length; ++j) {
            const QPoint p = vertical ? QPoint(bar.left() + i, bar.top() + j) : QPoint(bar.left() + j, bar.top() + i);
            const QColor c = image.pixelColor(p);
            if (j == 0)
                first = c;
            else if (c != first)
                same = false;
        }
        if (!same)
            letters += '?';
        else if (first == face)
            letters += 'F';
        else if (first == text)
            letters += 'T';
        else if (first == shadow)
            letters += 'S';
        else if (first == light)
            letters += 'L';
        else
            letters += 'x';
    }
    return letters;
}

} // namespace

TEST(Splitter, NewSplitterIsAPlainHorizontalBarThreePixelsHigh)
{
    TQELSplitter splitter;
    EXPECT_EQ(splitter.GetAlign(), TQELSplitter::alTop);
    EXPECT_EQ(splitter.GetBorderLine(), TQELSplitter::blNone);
    EXPECT_EQ(splitter.GetStyle(), TQELSplitter::bsLowered);
    EXPECT_EQ(splitter.orientation(), Qt::Vertical);
    EXPECT_EQ(splitter.handleWidth(), 3);
}

TEST(Splitter, BarPaintsBorderLinesAndBevel)
{
    struct Case {
        TQELSplitter::TAlign align;
        TQELSplitter::TBorderLine border;
        bool beveled;
        TQELSplitter::TBevelStyle style;
        const char* expected;
    };
    const Case cases[] = {
        {TQELSplitter::alBottom, TQELSplitter::blNone, false, TQELSplitter::bsLowered, "FFF"},
        {TQELSplitter::alBottom, TQELSplitter::blStart, false, TQELSplitter::bsLowered, "TFF"},
        {TQELSplitter::alBottom, TQELSplitter::blEnd, false, TQELSplitter::bsLowered, "FFT"},
        {TQELSplitter::alBottom, TQELSplitter::blBoth, false, TQELSplitter::bsLowered, "TFT"},
        {TQELSplitter::alBottom, TQELSplitter::blNone, true, TQELSplitter::bsLowered, "SFL"},
        {TQELSplitter::alBottom, TQELSplitter::blNone, true, TQELSplitter::bsRaised, "LFS"},
        {TQELSplitter::alBottom, TQELSplitter::blStart, true, TQELSplitter::bsLowered, "TSL"},
        {TQELSplitter::alBottom, TQELSplitter::blEnd, true, TQELSplitter::bsLowered, "SLT"},
        {TQELSplitter::alBottom, TQELSplitter::blBoth, true, TQELSplitter::bsLowered, "TLT"},
        {TQELSplitter::alLeft, TQELSplitter::blNone, true, TQELSplitter::bsLowered, "SFL"},
        {TQELSplitter::alLeft, TQELSplitter::blBoth, false, TQELSplitter::bsLowered, "TFT"},
        {TQELSplitter::alRight, TQELSplitter::blStart, true, TQELSplitter::bsRaised, "TLS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.align << " " << c.border << " " << c.beveled << " " << c.style);
        QWidget form;
        auto* splitter = new TQELSplitter(&form);
        splitter->resize(120, 120);
        QPalette palette = splitter->palette();
        palette.setColor(QPalette::Button, face);
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::Dark, shadow);
        palette.setColor(QPalette::Light, light);
        splitter->setPalette(palette);
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        splitter->SetAlign(c.align);
        splitter->SetBorderLine(c.border);
        splitter->SetBeveled(c.beveled);
        splitter->SetStyle(c.style);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(across(*splitter), QString::fromLatin1(c.expected));
    }
}

TEST(Splitter, DraggingTheBarResizesTheControlsAndReachesTheMouseEvents)
{
    QWidget form;
    auto* splitter = new TQELSplitter(&form);
    splitter->SetAlign(TQELSplitter::alBottom);
    splitter->resize(100, 203);
    auto* grid = new QWidget;
    auto* detail = new QWidget;
    splitter->addWidget(grid);
    splitter->addWidget(detail);
    splitter->setSizes({100, 100});
    QStringList events;
    splitter->OnMouseDown = [&](QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        events << QStringLiteral("down:") + QString::fromLatin1(sender->metaObject()->className());
    };
    splitter->OnMouseUp = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events << "up"; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint start = handle->contentsRect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, -40)), handle->mapToGlobal(QPointF(start + QPoint(0, -40))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, -40));
    // The bar follows the pointer (give or take the pixel where it was caught).
    EXPECT_NEAR(grid->height(), 60, 1);
    EXPECT_NEAR(detail->height(), 140, 1);
    EXPECT_EQ(events, (QStringList{"down:TQELSplitter", "up"}));
}
