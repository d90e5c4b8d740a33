#include "platform/ui/ErrorBox.h"

#include "platform/Exception.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtTranslations.h"

void ShowErrorBox(const QString& message, QWidget* parent)
{
    MessageService::show({QMessageBox::Critical, {}, message, QMessageBox::Ok, QMessageBox::Ok}, parent);
}

QString ExceptionMessage(const std::exception& e)
{
    if (const auto* ours = dynamic_cast<const Exception*>(&e))
        return ours->message();
    return QString::fromUtf8(e.what());
}

void ShowCurrentException(QWidget* parent)
{
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowErrorBox(ExceptionMessage(e), parent);
    } catch (...) {
        ShowErrorBox(QStringLiteral("Neznámá chyba"), parent);
    }
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallQtTranslations(*this);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}
