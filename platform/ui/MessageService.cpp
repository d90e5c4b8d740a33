#include "platform/ui/MessageService.h"

#include <QApplication>
#include <cstdio>

namespace {

MessageAnswerer& answerer()
{
    static MessageAnswerer instance;
    return instance;
}

QMessageBox::StandardButton fallbackAnswer(const MessageRequest& r)
{
    if (r.defaultButton != QMessageBox::NoButton)
        return r.defaultButton;
    // The first button of the set, in the order QMessageBox numbers them.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (r.buttons & bit)
            return QMessageBox::StandardButton(bit);
    return QMessageBox::NoButton;
}

const char* const kApplicationTitle = "applicationTitle";

} // namespace

void MessageService::setApplicationTitle(const QString& title)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(kApplicationTitle, title.isEmpty() ? QVariant() : QVariant(title));
}

QString MessageService::applicationTitle()
{
    const QCoreApplication* app = QCoreApplication::instance();
    const QString title = app ? app->property(kApplicationTitle).toString() : QString();
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

QMessageBox::StandardButton MessageService::show(MessageRequest request, QWidget* parent)
{
    if (request.title.isEmpty())
        request.title = applicationTitle();
    if (answerer())
        return answerer()(request);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(request.text));
        return fallbackAnswer(request);
    }
    // The system's texts break their lines with CR, which a Qt label would not break at.
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(request.icon, request.title, text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void MessageService::information(const QString& text, QWidget* parent)
{
    show({QMessageBox::Information, {}, text, QMessageBox::Ok, QMessageBox::Ok}, parent);
}

void MessageService::warning(const QString& text, QWidget* parent)
{
    show({QMessageBox::Warning, {}, text, QMessageBox::Ok, QMessageBox::Ok}, parent);
}

void MessageService::error(const QString& text, QWidget* parent)
{
    show({QMessageBox::Critical, {}, text, QMessageBox::Ok, QMessageBox::Ok}, parent);
}

bool MessageService::confirm(const QString& text, QWidget* parent)
{
    return show({QMessageBox::Question, {}, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes}, parent)
           == QMessageBox::Yes;
}

MessageAnswerer MessageService::setAnswerer(MessageAnswerer a)
{
    MessageAnswerer previous = std::move(answerer());
    answerer() = std::move(a);
    return previous;
}
