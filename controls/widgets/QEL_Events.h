#pragma once
// Event types shared by the library's controls.

#include "foundation/QEL_System_Utilities.h"

#include <Qt>
#include <functional>

class QObject;

// Mouse events: the sender, the button, the modifiers and the point in the sender.
using TMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
