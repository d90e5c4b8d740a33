#include "platform/db/firebird/FbLockFolder.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fb {

QString embeddedLockFolder()
{
    const QString configured = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!configured.isEmpty())
        return configured;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Only the user's own runtime folder (not one an environment kept across "sudo").
    const QFileInfo runtimeInfo(runtime);
    if (!runtime.isEmpty() && runtimeInfo.isDir() && runtimeInfo.ownerId() == ::getuid())
        return QDir(runtime).filePath(QStringLiteral("firebird"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("firebird-%1").arg(::getuid()));
}

void makeLockFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw EDatabaseError(QStringLiteral("Složku zámků databázového stroje %1 nelze vytvořit: %2")
                                 .arg(folder, QString::fromLocal8Bit(strerror(errno))));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        throw EDatabaseError(QStringLiteral("Složku zámků databázového stroje %1 nelze použít: %2")
                                 .arg(folder, QString::fromLocal8Bit(strerror(errno))));
    // Another user's folder, or one that others may write to, could be used to disturb the
    // engine's locks: FIREBIRD_LOCK names the folder to use instead.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw EDatabaseError(QStringLiteral("Složka zámků databázového stroje %1 nepatří uživateli programu nebo do ní smějí "
                                            "zapisovat i jiní; nastavte jinou složku v proměnné prostředí FIREBIRD_LOCK.")
                                 .arg(folder));
}

void prepareEmbeddedLockFolder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString folder = embeddedLockFolder();
        // A folder the user chose is used as it is (the engine reports what it cannot use).
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            makeLockFolder(folder);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
        }
    });
}

} // namespace fb
