#pragma once
// The folder where the embedded engine keeps its lock files (the environment variable
// FIREBIRD_LOCK).
//
// Firebird's default folder, /tmp/firebird, belongs to the first user who ran the engine on
// the machine (mode 0770): once root made it, every other user's attach fails with
// "Permission denied". So each user gets a folder of their own. That does not weaken the
// exclusive access the engine needs to a database file: the engine also locks the file
// itself, so a second process (of any user, with any lock folder) cannot open a database
// that one process has open ("Database already opened with engine instance").

#include <QString>

namespace fb {

// FIREBIRD_LOCK when it is set; otherwise "firebird" in the user's runtime folder
// (XDG_RUNTIME_DIR), or "firebird-<user id>" in the system's temporary folder.
QString embeddedLockFolder();

// Sets FIREBIRD_LOCK to embeddedLockFolder() for this process (and the programs it starts)
// and makes the folder, readable by its owner only. A folder that exists and belongs to
// another user, or that others may write to, is refused: raises EDatabaseError naming it.
// Call before the engine's first attach; later calls do nothing.
void prepareEmbeddedLockFolder();

// Makes the folder (mode 0700) when missing and checks that it is the user's own and that
// nobody else may write to it. Raises EDatabaseError naming the folder.
void makeLockFolder(const QString& folder);

} // namespace fb
