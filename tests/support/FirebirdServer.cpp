#include "support/FirebirdServer.h"

#include "support/ProgramProcess.h"
#include "support/TestDatabases.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The installed server and the folder of its engine's files (found when the build was
// configured; scripts/setup.sh installs firebird3.0-server).
const QString kServerProgram = QStringLiteral(FIREBIRD_SERVER_PROGRAM);
const QString kServerRoot = QStringLiteral(FIREBIRD_ROOT_DIR);

QString sqlText(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool listening(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

} // namespace

FirebirdServer::FirebirdServer(const QString& sysdbaPassword) : password_(sysdbaPassword)
{
    if (!prepare(sysdbaPassword))
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), dir_.filePath(QStringLiteral("root")));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir_.filePath(QStringLiteral("lock")));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("server.out")));
    // A test process that ends without the destructor (killed, crashed) takes its server along.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start(kServerProgram, {});
    if (!process_.waitForStarted(10000)) {
        fail(QStringLiteral("%1 did not start: %2").arg(kServerProgram, process_.errorString()));
        return;
    }
    const QDeadlineTimer deadline(30000);
    while (!listening(port_)) {
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) {
            QFile out(dir_.filePath(QStringLiteral("server.out")));
            out.open(QIODevice::ReadOnly);
            fail(QStringLiteral("the server does not listen on port %1: %2").arg(port_).arg(QString::fromLocal8Bit(out.readAll())));
            return;
        }
        process_.waitForFinished(20);
    }
    started_ = true;
}

FirebirdServer::~FirebirdServer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(20000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool FirebirdServer::fail(const QString& why)
{
    failure_ = why;
    return false;
}

bool FirebirdServer::prepare(const QString& password)
{
    if (!dir_.isValid())
        return fail(QStringLiteral("no temporary folder"));
    if (!QFileInfo(kServerProgram).isExecutable() || !QFileInfo(kServerRoot).isDir())
        return fail(QStringLiteral("no Firebird server installed (%1, %2): run scripts/setup.sh and configure the build again")
                        .arg(kServerProgram, kServerRoot));
    const QString root = dir_.filePath(QStringLiteral("root"));
    const QString lock = dir_.filePath(QStringLiteral("lock"));
    if (!QDir().mkpath(root) || !QDir().mkpath(lock) || !QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return fail(QStringLiteral("cannot make the server's folders in %1").arg(dir_.path()));

    // The engine's files as installed (messages, plugins) linked, and a configuration of this
    // instance's own. The character sets are copied: the engine finds its module again by the
    // name it configured under this folder, which a link to elsewhere does not keep.
    const QStringList own = {QStringLiteral("firebird.conf"), QStringLiteral("databases.conf")};
    const QDir installed(kServerRoot);
    for (const QFileInfo& entry : installed.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = QDir(root).filePath(entry.fileName());
        if (own.contains(entry.fileName()))
            continue;
        if (entry.fileName() == u"intl") {
            if (!QDir().mkpath(target))
                return fail(QStringLiteral("cannot make %1").arg(target));
            for (const QFileInfo& file : QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files))
                if (!QFile::copy(file.absoluteFilePath(), QDir(target).filePath(file.fileName())))
                    return fail(QStringLiteral("cannot copy %1").arg(file.absoluteFilePath()));
        } else if (!QFile::link(entry.absoluteFilePath(), target)) {
            return fail(QStringLiteral("cannot link %1").arg(entry.absoluteFilePath()));
        }
    }
    port_ = freePort();
    if (port_ <= 0)
        return fail(QStringLiteral("no free port"));
    const QString security = QDir(root).filePath(QStringLiteral("security3.fdb"));
    QFile conf(QDir(root).filePath(QStringLiteral("firebird.conf")));
    QFile aliases(QDir(root).filePath(QStringLiteral("databases.conf")));
    if (!conf.open(QIODevice::WriteOnly) || !aliases.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write the server's configuration"));
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n")
                   .arg(port_)
                   .arg(security)
                   .toUtf8());
    aliases.write(QStringLiteral("security.db = %1\n").arg(security).toUtf8());
    conf.close();
    aliases.close();

    // The security database, made by the embedded engine under this configuration: it is its
    // own security database, so SYSDBA is created in it.
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8")});
    if (!isql.waitForStarted(30000))
        return fail(QStringLiteral("cannot start isql-fb"));
    isql.write(QStringLiteral("create database %1 user 'SYSDBA';\ncreate user SYSDBA password %2;\ncommit;\n")
                   .arg(sqlText(security), sqlText(password))
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        return fail(QStringLiteral("the security database was not made: %1").arg(QString::fromLocal8Bit(isql.readAll())));
    return true;
}

QString FirebirdServer::databaseName(const QString& file) const
{
    return QStringLiteral("localhost/%1:%2").arg(port_).arg(file);
}

fb::ConnectParams FirebirdServer::params(const QString& file) const
{
    fb::ConnectParams p;
    p.database = databaseName(file);
    p.password = password_;
    return p;
}

QList<QVariantList> FirebirdServer::rows(const QString& file, const QString& select) const
{
    return connectionRows(params(file), select);
}

QVariant FirebirdServer::value(const QString& file, const QString& select) const
{
    const QList<QVariantList> r = rows(file, select);
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

void FirebirdServer::execute(const QString& file, const QString& sql) const
{
    fb::Connection c(params(file));
    c.executeImmediate(sql);
    c.commit();
}

qint64 FirebirdServer::attachmentsOf(const QString& file, qint64 pid) const
{
    return value(file, QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$REMOTE_PID = %1").arg(pid)).toLongLong();
}

void writeAdminPassword(const QString& settingsDir, const QString& password)
{
    QSettings settings(QDir(settingsDir).filePath(QStringLiteral("DataTools.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Database/AdminPassword"), password);
    settings.sync();
}

} // namespace testsupport
