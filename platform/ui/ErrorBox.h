#pragma once
// The application's error box: what the user sees of an exception that nothing else caught.
//
// GuardedApplication catches an exception that leaves an event handler or a slot on its way
// back to the event loop and shows its message in the error box; the program then goes on,
// as a window whose button handler failed stays open. RunGuarded does the same for work
// started outside the event loop. It also speaks Czech in Qt's own dialogs and buttons
// (InstallQtTranslations).

#include <QApplication>
#include <QString>
#include <exception>

class QWidget;

// The error box with the message (through MessageService, so tests can answer it).
void ShowErrorBox(const QString& message, QWidget* parent = nullptr);
// The message of an exception: the system's text for our exceptions, what() otherwise.
QString ExceptionMessage(const std::exception& e);
// Shows the message of the exception in flight (call from a catch block); a silent abort
// (EAbort) shows nothing.
void ShowCurrentException(QWidget* parent = nullptr);

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs f; an exception it raises is shown in the error box. True when f ended normally.
template <class F>
bool RunGuarded(F&& f, QWidget* parent = nullptr)
{
    try {
        f();
        return true;
    } catch (...) {
        ShowCurrentException(parent);
        return false;
    }
}
