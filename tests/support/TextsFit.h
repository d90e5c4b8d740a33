#pragma once
// Whether a window's texts fit the room their controls have, in the font the window uses.

#include <QStringList>

class QWidget;

namespace testsupport {

// Walks every label, check box, radio button, button (push and tool buttons) and grid cell
// (the items of tree and list views) under window, visible or not, and returns one line per
// text that needs more room than its control gives it: its name, its text, the room it needs
// and the room it has. Empty when everything fits.
QStringList textsThatDoNotFit(const QWidget* window);

} // namespace testsupport
