#include "platform/ui/FormFont.h"

#include <QStringList>

QFont FormFont(int pixelSize)
{
    QFont font;
    font.setFamilies(QStringList() << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo") << QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}
