// The lookup button dragged with the mouse onto another lookup button and elsewhere, as a
// form offers it, and its pop-up menu on the right button.

#include "controls/lookupedit/QEL_DB_Controls_LookupButton.h"
#include "support/GTestPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Over {
    QObject* source;
    QPoint at;
    TDragState state;
    Qt::CursorShape cursor;   // the mouse's shape when the target was asked
};

// A form with two lookup buttons and an edit: `dragged` can be dragged, `target` takes what is
// dropped on it from `dragged` only.
struct DragForm {
    QWidget window;
    TLookupButton* dragged = new TLookupButton(&window);
    TLookupButton* target = new TLookupButton(&window);
    QLineEdit* edit = new QLineEdit(&window);
    QList<Over> overs;
    QList<QPair<QObject*, QPoint>> drops;
    QList<QObject*> ends;   // the targets OnEndDrag got
    int clicks = 0;

    DragForm()
    {
        window.resize(300, 100);
        dragged->setGeometry(10, 10, 30, 30);
        target->setGeometry(200, 10, 30, 30);
        edit->setGeometry(10, 60, 120, 22);
        dragged->SetDragMode(dmAutomatic);
        dragged->SetDragCursor(Qt::DragCopyCursor);
        dragged->SetOnButtonClick([this](QObject*) { ++clicks; });
        dragged->OnEndDrag = [this](QObject* sender, QObject* t, int, int) {
            EXPECT_EQ(sender, dragged);
            ends << t;
        };
        target->OnDragOver = [this](QObject* sender, QObject* source, int x, int y, TDragState state, bool& accept) {
            EXPECT_EQ(sender, target);
            EXPECT_TRUE(accept) << "a handler starts from yes";
            overs << Over{source, {x, y}, state, cursor()};
            accept = source == dragged;
        };
        target->OnDragDrop = [this](QObject* sender, QObject* source, int x, int y) {
            EXPECT_EQ(sender, target);
            drops << qMakePair(source, QPoint(x, y));
        };
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The mouse as the window gets it (a pressed button keeps the mouse to itself): the left
    // button pressed on `from`, moved in steps over `via` and let go on its last point.
    QPoint inWindow(QWidget* w, const QPoint& at) const { return w->mapTo(&window, at); }
    void press(QWidget* w, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window.windowHandle(), button, {}, inWindow(w, at));
    }
    void move(QWidget* w, const QPoint& at) { QTest::mouseMove(window.windowHandle(), inWindow(w, at)); }
    void release(QWidget* w, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window.windowHandle(), button, {}, inWindow(w, at));
    }
    void drag(TLookupButton* from, const QList<QPair<QWidget*, QPoint>>& via)
    {
        press(from->Button(), QPoint(5, 5));
        for (const auto& [widget, at] : via)
            move(widget, at);
        release(via.back().first, via.back().second);
    }
    Qt::CursorShape cursor() const
    {
        return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    }
};

} // namespace

TEST(LookupButtonDrag, DroppedOnAButtonThatTakesItAndTheSourceIsTold)
{
    DragForm form;
    form.drag(form.dragged, {{form.dragged->Button(), {12, 5}}, {form.target, {10, 10}}, {form.target, {15, 12}}});
    ASSERT_GE(form.overs.size(), 2);
    EXPECT_EQ(form.overs[0].state, dsDragEnter);
    EXPECT_EQ(form.overs[0].source, form.dragged);
    EXPECT_EQ(form.overs[0].at, QPoint(10, 10));
    EXPECT_EQ(form.overs[1].state, dsDragMove);
    EXPECT_EQ(form.overs[1].cursor, Qt::DragCopyCursor) << "the target took it on entering";
    ASSERT_EQ(form.drops.size(), 1);
    EXPECT_EQ(form.drops[0].first, form.dragged);
    EXPECT_EQ(form.drops[0].second, QPoint(15, 12));
    EXPECT_EQ(form.ends, QList<QObject*>{form.target});
    EXPECT_EQ(form.clicks, 0) << "a drag is no click";
    EXPECT_EQ(form.cursor(), Qt::ArrowCursor) << "the mouse is itself again";
    EXPECT_FALSE(form.dragged->Dragging());

    // Dragged out and let go on itself: no click either, and nothing took it.
    form.drag(form.dragged, {{form.target, {10, 10}}, {form.dragged->Button(), {6, 6}}});
    EXPECT_EQ(form.clicks, 0);
    EXPECT_EQ(form.ends, (QList<QObject*>{form.target, nullptr}));

    // A press let go where it was is a click and no drag.
    form.press(form.dragged->Button(), QPoint(5, 5));
    form.release(form.dragged->Button(), QPoint(5, 5));
    EXPECT_EQ(form.clicks, 1);
    EXPECT_EQ(form.ends.size(), 2);
}

TEST(LookupButtonDrag, NotDroppedWhereNothingTakesIt)
{
    DragForm form;
    // Over the target, then off to the edit: the target is left, the edit takes nothing.
    form.drag(form.dragged, {{form.target, {10, 10}}, {form.edit, {20, 10}}});
    ASSERT_EQ(form.overs.size(), 2);
    EXPECT_EQ(form.overs[1].state, dsDragLeave);
    EXPECT_TRUE(form.drops.isEmpty());
    EXPECT_EQ(form.ends, QList<QObject*>{nullptr});
    EXPECT_EQ(form.clicks, 0);

    // A target that refuses: the "no drop" mouse, no drop.
    form.target->SetDragMode(dmAutomatic);
    form.overs.clear();
    form.drag(form.target, {{form.dragged, {10, 10}}, {form.target, {12, 12}}, {form.target, {14, 12}}});
    ASSERT_EQ(form.overs.size(), 3);
    EXPECT_EQ(form.overs[1].state, dsDragMove);
    EXPECT_EQ(form.overs[1].cursor, Qt::ForbiddenCursor);
    EXPECT_TRUE(form.drops.isEmpty());

    // Escape cancels: the target is left and the source told of no target.
    form.ends.clear();
    form.press(form.dragged->Button(), QPoint(5, 5));
    form.move(form.target, QPoint(10, 10));
    ASSERT_TRUE(form.dragged->Dragging());
    QTest::keyClick(form.edit, Qt::Key_Escape);
    EXPECT_FALSE(form.dragged->Dragging());
    EXPECT_EQ(form.overs.last().state, dsDragLeave);
    form.release(form.target, QPoint(10, 10));
    EXPECT_EQ(form.ends, QList<QObject*>{nullptr});
    EXPECT_TRUE(form.drops.isEmpty());
    EXPECT_EQ(form.clicks, 0);
    EXPECT_EQ(form.cursor(), Qt::ArrowCursor);
}

TEST(LookupButtonDrag, AManualButtonIsDraggedOnlyWhenAFormBeginsIt)
{
    DragForm form;
    form.dragged->SetDragMode(dmManual);
    form.drag(form.dragged, {{form.target, {10, 10}}});
    EXPECT_TRUE(form.overs.isEmpty());
    EXPECT_TRUE(form.ends.isEmpty());

    // A form's handler of the press begins it.
    form.dragged->Button()->OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        form.dragged->BeginDrag(true);
    };
    form.drag(form.dragged, {{form.target, {10, 10}}});
    EXPECT_EQ(form.drops.size(), 1);
    EXPECT_EQ(form.ends, QList<QObject*>{form.target});
}

TEST(LookupButtonDrag, TheRightButtonShowsThePopupMenu)
{
    DragForm form;
    form.press(form.dragged->Button(), QPoint(5, 5), Qt::RightButton);
    form.release(form.dragged->Button(), QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu set";
    QMenu menu;
    menu.addAction(QStringLiteral("Vymazat"));
    form.dragged->SetPopupMenu(&menu);
    form.press(form.dragged->Button(), QPoint(5, 5), Qt::RightButton);
    form.release(form.dragged->Button(), QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), &menu);
    menu.close();
    EXPECT_EQ(form.clicks, 0);
}
