#include "platform/ui/OpenWithDesktop.h"

#include "platform/ui/MessageService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {
DesktopOpener& opener()
{
    static DesktopOpener instance;
    return instance;
}
} // namespace

bool OpenWithDesktop(const QString& fileName, QWidget* parent)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        MessageService::warning(QStringLiteral("Soubor %1 nelze otevřít: soubor neexistuje.").arg(QDir::toNativeSeparators(path)), parent);
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageService::warning(QStringLiteral("Soubor %1 nelze otevřít: žádný program jej neotevřel.").arg(QDir::toNativeSeparators(path)), parent);
    return opened;
}

DesktopOpener SetDesktopOpener(DesktopOpener o)
{
    DesktopOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}
