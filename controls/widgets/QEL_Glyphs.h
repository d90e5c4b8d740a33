#pragma once
// The library's glyphs: pictures of our own drawing in the Qt resource file QEL_Glyphs.qrc,
// each under the name of the bitmap resource it stands for ("TRI_TECKY", ...).
//
// To add one: draw it as a text XPM in controls/widgets/glyphs/ (colour "None" is transparent; a
// strip of several images side by side for a speed button's states) and add a line
// <file alias="NAME">glyphs/NAME.xpm</file> to QEL_Glyphs.qrc.

#include <QPixmap>
#include <QString>

// The glyph of that resource name; Qt's pixmap cache shares it between its users. A name
// that the resource file does not hold gives a null pixmap.
QPixmap QELGlyph(const QString& Name);
