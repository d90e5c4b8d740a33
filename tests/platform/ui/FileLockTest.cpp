// The advisory lock on a file: one holder at a time, in one process as in two; free again
// when the holder goes, also when its process is killed; the file and its folder are made.

#include "platform/Exception.h"
#include "platform/ui/FileLock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(FileLock, OneHolderAtATimeUntilItGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/b/x.lock"));
    std::unique_ptr<FileLock> first = FileLock::tryLock(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_FALSE(FileLock::tryLock(path));
    first.reset();
    EXPECT_TRUE(FileLock::tryLock(path));
}

TEST(FileLock, ALockOfAKilledProcessIsFree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::unique_ptr<FileLock> held = FileLock::tryLock(path);
        const char c = held ? '1' : '0';
        (void)::write(ready[1], &c, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(c, '1');
    EXPECT_FALSE(FileLock::tryLock(path));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(FileLock::tryLock(path));
}

TEST(FileLock, AFileThatCannotBeOpenedIsNamed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("x.lock"));
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        FileLock::tryLock(folder);
        ADD_FAILURE() << "a folder was locked";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Soubor %1 nelze otevřít: ").arg(folder))) << e.what();
    }
}

} // namespace
