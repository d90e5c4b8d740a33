// The embedded engine's lock folder: the user's own, and the database file still opens in
// one process only.

#include "FbFixture.h"
#include "platform/Exception.h"
#include "platform/db/firebird/FbLockFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FbLockFolder = FbTest;

// Once a database is open, the engine keeps its lock files in a folder that is this user's
// alone, named by FIREBIRD_LOCK (which the tools the programs start inherit).
TEST_F(FbLockFolder, TheEngineLocksInTheUsersOwnFolder)
{
    const QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(fb::embeddedLockFolder(), folder);
    EXPECT_NE(QDir::cleanPath(folder), QStringLiteral("/tmp/firebird"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("fb_init"))));
}

// A second process with another lock folder cannot open the database this one holds: the
// engine locks the file itself, so separate lock folders never share a database.
TEST_F(FbLockFolder, ADatabaseOpenHereDoesNotOpenInAProcessWithAnotherLockFolder)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // isql on the database, with the other lock folder; its exit code and what it wrote.
    auto query = [&](QString& output) {
        QProcess isql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), other.path());
        isql.setProcessEnvironment(env);
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                               QStringLiteral("SYSDBA"), dir.filePath(QStringLiteral("test.fdb"))});
        if (!isql.waitForStarted(30000))
            return -1;
        isql.write("select count(*) from rdb$database;\n");
        isql.closeWriteChannel();
        isql.waitForFinished(60000);
        output = QString::fromLocal8Bit(isql.readAllStandardOutput() + isql.readAllStandardError());
        return isql.exitStatus() == QProcess::NormalExit ? isql.exitCode() : -1;
    };
    QString output;
    EXPECT_NE(query(output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Database already opened with engine instance"))) << output.toStdString();

    // Closed here, the file opens there.
    db.reset();
    EXPECT_EQ(query(output), 0) << output.toStdString();
}

// A lock folder that others may write to, or that is not a folder, is refused with its name.
TEST(FbLockFolderCheck, AFolderOthersMayWriteToIsRefused)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString open = base.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString file = base.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    for (const QString& folder : {open, file}) {
        try {
            fb::makeLockFolder(folder);
            ADD_FAILURE() << "accepted " << folder.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(folder)) << e.message().toStdString();
        }
    }
    const QString fresh = base.filePath(QStringLiteral("fresh"));
    EXPECT_NO_THROW(fb::makeLockFolder(fresh));
    EXPECT_EQ(QFileInfo(fresh).permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_NO_THROW(fb::makeLockFolder(fresh));   // made before: used again
}

} // namespace
