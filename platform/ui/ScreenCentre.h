#pragma once
// Placing a window in the middle of its screen before it is shown, so that it appears there
// and does not jump.

class QWidget;

// Moves the top-level window so that its outer frame is centred on its screen (the primary
// screen while it has none); a window larger than the screen keeps its top left corner on
// the screen. The window is first given its preferred size when nothing sized it yet.
void CentreOnScreen(QWidget* Window);
