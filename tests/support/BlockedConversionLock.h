#pragma once
// A conversion lock file that cannot be opened, as one another user owns refuses this user:
// a folder stands where the lock file of `database`'s conversion lies. Gone with the object.

#include "import/KV_InactiveTriggers.h"
#include "platform/ui/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

class BlockedConversionLock {
public:
    explicit BlockedConversionLock(const QString& database)
    {
        const QDir folder = QFileInfo(SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor"))->fileName()).absoluteDir();
        const QStringList before = folder.entryList({QStringLiteral("*.lock")}, QDir::Files);
        { TConversionLock made(database); }
        QStringList made = folder.entryList({QStringLiteral("*.lock")}, QDir::Files);
        for (const QString& name : before)
            made.removeAll(name);
        if (made.size() != 1)
            return;
        path_ = folder.filePath(made.first());
        blocked_ = QFile::remove(path_) && QDir().mkpath(QDir(path_).filePath(QStringLiteral("inside")));
    }
    ~BlockedConversionLock()
    {
        if (blocked_)
            QDir(path_).removeRecursively();
    }
    BlockedConversionLock(const BlockedConversionLock&) = delete;
    BlockedConversionLock& operator=(const BlockedConversionLock&) = delete;

    bool blocked() const { return blocked_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    bool blocked_ = false;
};

} // namespace testsupport
