#include "platform/db/desktop/TableReader.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFileInfo>

std::unique_ptr<TableReader> openTableReader(const QString& path, DirectoryCache* files)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0)
        return openDbfReader(path, files);
    if (suffix.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0)
        return openParadoxReader(path);
    throw EDatabaseError(QStringLiteral("%1 není soubor tabulky (.DBF nebo .DB)").arg(QDir::toNativeSeparators(path)));
}
