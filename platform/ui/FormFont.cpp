#include "platform/ui/FormFont.h"

#include <QStringList>
#include <QWidget>

QFont FormFont(int pixelSize)
{
    QFont font;
    font.setFamilies(QStringList() << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo") << QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

int ScreenPixelsPerInch(const QWidget* widget)
{
    bool ok = false;
    const int forced = qEnvironmentVariableIntValue("QT_FONT_DPI", &ok);
    if (ok && forced > 0)
        return forced;
    return widget->logicalDpiY();
}
