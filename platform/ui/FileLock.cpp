#include "platform/ui/FileLock.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::unique_ptr<FileLock> FileLock::tryLock(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Složku %1 nelze vytvořit").arg(QDir::toNativeSeparators(folder)));
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw EInOutError(QStringLiteral("Soubor %1 nelze otevřít: %2")
                              .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(errno))));
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return std::unique_ptr<FileLock>(new FileLock(fd));
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return nullptr;
    throw EInOutError(QStringLiteral("Soubor %1 nelze zamknout: %2")
                          .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(error))));
}

FileLock::~FileLock()
{
    ::close(fd_);
}
