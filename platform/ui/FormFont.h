#pragma once
// The font of the windows whose controls have fixed positions and sizes in pixels (made for
// an 8 point sans serif on a 96 dpi screen).

#include <QFont>

class QWidget;

// Liberation Sans (Debian's fonts-liberation, metric-compatible with Arial, which is
// narrower than the usual Linux sans serif fonts), 11 pixels high: 8 points at 96 dpi, and
// in pixels so that a screen's other logical dpi does not make the texts outgrow their
// controls. A window whose texts need it takes a smaller size.
QFont FormFont(int pixelSize = 11);

// The pixels per inch the desktop sets for texts on the widget's screen: QT_FONT_DPI when it is
// set (the desktop's override, which Qt itself takes on X11), else the screen's logical dpi.
// Windows whose layout differs on a 120 dpi screen ask it.
int ScreenPixelsPerInch(const QWidget* widget);
