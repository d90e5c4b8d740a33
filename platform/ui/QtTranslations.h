#pragma once
// Qt's own texts in Czech: the standard buttons ("Ano", "Ne", "Storno"), the file dialogs and
// the other dialogs Qt draws itself. The programs speak Czech whatever the desktop's locale.

class QCoreApplication;

// Loads Qt's Czech translations (Debian's qt6-translations-l10n, in Qt's translations folder)
// into the application. False, after a line on the error output naming the folder, when they
// are not installed: the program then goes on with Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app);
