#include "platform/ui/ScreenCentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void CentreOnScreen(QWidget* Window)
{
    QScreen* screen = Window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Showing a window that nobody sized gives it its preferred size: centre that one.
    if (!Window->isVisible() && !Window->testAttribute(Qt::WA_Resized))
        Window->adjustSize();
    const QRect area = screen->geometry();
    const QSize frame = Window->frameGeometry().size().expandedTo(Window->size());
    Window->move(std::max(area.left(), area.left() + (area.width() - frame.width()) / 2),
                 std::max(area.top(), area.top() + (area.height() - frame.height()) / 2));
}
