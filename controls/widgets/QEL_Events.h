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

// Dragging a control inside the program (QEL_Drag.h): a target is asked whether Source may be
// dropped on it (Accept starts True when the target has a handler), is told of the drop, and
// the source is told where the drag ended (Target none: nowhere, or cancelled). X and Y are in
// the control told.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(QObject* Sender, QObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(QObject* Sender, QObject* Target, int X, int Y)>;
