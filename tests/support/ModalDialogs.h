#pragma once
// Modal dialogs opened by the code under test, handled as a user would while it waits.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// While `during` runs, does `act` on the first modal dialog of type T that opens; true
// when one did. act must close the dialog; one it leaves open fails the test and is
// rejected, so that nothing waits for a user.
template <class T>
bool onModal(const std::function<void(T*)>& act, const std::function<void()>& during)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen)
            return;
        if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            seen = true;
            act(dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog " << dialog->metaObject()->className() << " stayed open";
                dialog->reject();
            }
        }
    });
    poll.start();
    during();
    return seen;
}

} // namespace testsupport
