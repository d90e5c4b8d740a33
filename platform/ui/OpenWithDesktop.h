#pragma once
// Opening a file with the program the desktop associates with it, as a double click would.

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Opens the file; a relative name is taken in the process's current directory. When the file
// does not exist or no program takes it, the user gets a message saying so (MessageService)
// and the result is false.
bool OpenWithDesktop(const QString& fileName, QWidget* parent = nullptr);

// What hands the file's URL to the desktop (QDesktopServices::openUrl by default). Tests
// install their own so that no program is started; an empty one restores the default.
using DesktopOpener = std::function<bool(const QUrl&)>;
DesktopOpener SetDesktopOpener(DesktopOpener opener);
