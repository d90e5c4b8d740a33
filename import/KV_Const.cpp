#include "import/KV_Const.h"

#include <QCoreApplication>

QString SDataNotFound()
{
    return QCoreApplication::translate("KV_Const", "Data nebyla nalezena. Neplatná cesta:\r%s");
}

QString FormatDataNotFound(const QString& Directory)
{
    // Replaced in the template only: a directory that holds "%s" stays as it is.
    QString text = SDataNotFound();
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, Directory);
    return text;
}
