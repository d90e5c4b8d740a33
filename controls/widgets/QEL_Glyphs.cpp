#include "controls/widgets/QEL_Glyphs.h"

// The resource file is compiled into this static library, so it is registered by hand (from
// outside any namespace); Qt ignores a registration it already has.
static void registerGlyphResources()
{
    Q_INIT_RESOURCE(QEL_Glyphs);
}

QPixmap QELGlyph(const QString& Name)
{
    registerGlyphResources();
    return QPixmap(QStringLiteral(":/glyphs/") + Name);
}
