#pragma once
// The one way the programs put a modal message or question to the user.
//
// A real run shows a QMessageBox and waits for the answer. Tests install an answerer that is
// asked instead: it sees the message and returns the button "pressed", so nothing blocks. A
// process without a widget application (a console tool) cannot show a box: the message goes
// to the error output and the default button is the answer.

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;   // empty: the application's title (see setApplicationTitle)
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

using MessageAnswerer = std::function<QMessageBox::StandardButton(const MessageRequest&)>;

class MessageService {
public:
    // Shows the message modally (or asks the answerer) and returns the button pressed.
    static QMessageBox::StandardButton show(MessageRequest request, QWidget* parent = nullptr);

    static void information(const QString& text, QWidget* parent = nullptr);
    static void warning(const QString& text, QWidget* parent = nullptr);
    static void error(const QString& text, QWidget* parent = nullptr);
    // A Yes/No question; true for Yes.
    static bool confirm(const QString& text, QWidget* parent = nullptr);

    // The title of the boxes that name none, kept on the application object. Unlike the
    // application's display name, it is not appended to every window's caption. Without it
    // the boxes take the display name.
    static void setApplicationTitle(const QString& title);
    static QString applicationTitle();

    // Installs the answerer (an empty one restores the real message boxes) and returns the
    // previous one.
    static MessageAnswerer setAnswerer(MessageAnswerer answerer);
};

// Installs an answerer for its lifetime (tests) and puts the previous one back.
class ScopedMessageAnswerer {
public:
    explicit ScopedMessageAnswerer(MessageAnswerer answerer) : previous_(MessageService::setAnswerer(std::move(answerer))) {}
    ~ScopedMessageAnswerer() { MessageService::setAnswerer(std::move(previous_)); }
    ScopedMessageAnswerer(const ScopedMessageAnswerer&) = delete;
    ScopedMessageAnswerer& operator=(const ScopedMessageAnswerer&) = delete;

private:
    MessageAnswerer previous_;
};
