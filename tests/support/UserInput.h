#pragma once
// What a user does with the keyboard in widget tests, key by key.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

// Types the text key by key, also the letters that have no key of their own in the test's
// key map.
inline void typeInto(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Empties the edit as a user does (select all, Delete) and types the text.
inline void retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeInto(edit, text);
}

// Lets the pending events run and makes the window active again (after a modal window it
// opened has closed).
inline void activateAgain(QWidget& window)
{
    QApplication::processEvents();
    if (window.isVisible() && !window.isActiveWindow()) {
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
}

} // namespace testsupport
