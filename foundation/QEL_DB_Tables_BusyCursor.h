#pragma once
// The hourglass while a dataset reapplies its parameters or searches; nothing in a process
// without a GUI application. Scopes nest.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

class TBusyCursor {
public:
    TBusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TBusyCursor()
    {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool on_;
};
