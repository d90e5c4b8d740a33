#include "ProgramProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <QtEndian>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

ProgramProcess::ProgramProcess(const QString& program, const QStringList& arguments, const QString& workDir,
                               const QString& settingsDir, const QString& platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVOR_SETTINGS_DIR"), settingsDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(workDir);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
    // As a desktop starts a program: no signal ignored or blocked, whatever this process has.
    process_.setChildProcessModifier([] {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            ::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    process_.start(program, arguments);
    started_ = process_.waitForStarted(10000);
}

ProgramProcess::~ProgramProcess()
{
    if (running()) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool ProgramProcess::waitUntil(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        if (!running())
            return false;
        process_.waitForFinished(20);
    }
    return condition();
}

bool ProgramProcess::holdsOpen(const QString& file) const
{
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid()));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

void ProgramProcess::sendSignal(int signal)
{
    if (running())
        ::kill(pid_t(pid()), signal);
}

int ProgramProcess::waitForExit(int ms)
{
    if (running() && !process_.waitForFinished(ms)) {
        process_.kill();
        process_.waitForFinished(10000);
        return -1;
    }
    return process_.exitStatus() == QProcess::CrashExit ? -2 : process_.exitCode();
}

QString ProgramProcess::errorOutput()
{
    errors_ += process_.readAllStandardError();
    return QString::fromLocal8Bit(errors_);
}

namespace {

sockaddr_in localhost(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = localhost(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

QString programCopy(const QString& program, const QString& folder)
{
    const QString copy = QDir(folder).filePath(QFileInfo(program).fileName());
    QDir().mkpath(folder);
    QFile::remove(copy);
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(copy).constData()) != 0)
        QFile::copy(program, copy);
    return copy;
}

struct VncKeyboard::Impl {
    int socket = -1;

    QByteArray read(qsizetype n)
    {
        QByteArray bytes;
        QDeadlineTimer deadline(10000);
        while (bytes.size() < n && !deadline.hasExpired()) {
            pollfd p{socket, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[256];
            const ssize_t got = ::read(socket, buffer, size_t(qMin<qsizetype>(n - bytes.size(), sizeof buffer)));
            if (got <= 0)
                break;
            bytes.append(buffer, got);
        }
        return bytes;
    }
    bool write(const QByteArray& bytes) { return ::write(socket, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
};

VncKeyboard::VncKeyboard(int port, int ms) : d(new Impl)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        d->socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = localhost(port);
        if (::connect(d->socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        ::close(d->socket);
        d->socket = -1;
        QThread::msleep(50);
    }
    if (d->socket < 0)
        return;
    // The protocol version the server offers, taken as it is.
    const QByteArray version = d->read(12);
    if (!version.startsWith("RFB "))
        return;
    d->write(version);
    if (version >= "RFB 003.007") {
        const QByteArray count = d->read(1);
        if (count.isEmpty() || count.at(0) == 0)
            return;
        const QByteArray types = d->read(quint8(count.at(0)));
        if (!types.contains(char(1)))
            return;
        d->write(QByteArray(1, char(1)));   // no authentication
        if (version >= "RFB 003.008" && d->read(4) != QByteArray(4, '\0'))
            return;
    } else if (d->read(4) != QByteArray("\0\0\0\1", 4)) {
        return;
    }
    d->write(QByteArray(1, char(1)));   // share the desktop
    const QByteArray init = d->read(24);
    if (init.size() != 24)
        return;
    d->read(qFromBigEndian<quint32>(init.constData() + 20));   // the desktop's name
    connected_ = true;
}

VncKeyboard::~VncKeyboard()
{
    if (d->socket >= 0)
        ::close(d->socket);
    delete d;
}

void VncKeyboard::key(quint32 keysym, bool down)
{
    QByteArray event(8, '\0');
    event[0] = 4;   // KeyEvent
    event[1] = down ? 1 : 0;
    qToBigEndian(keysym, event.data() + 4);
    d->write(event);
    QThread::msleep(10);
}

void VncKeyboard::press(quint32 keysym)
{
    key(keysym, true);
    key(keysym, false);
}

void VncKeyboard::chord(quint32 modifier, quint32 keysym)
{
    key(modifier, true);
    press(keysym);
    key(modifier, false);
}

void VncKeyboard::type(const QString& text)
{
    for (const QChar c : text)
        press(c.unicode());
}

int pressUntilExit(ProgramProcess& program, VncKeyboard& keys, quint32 keysym, const std::function<bool()>& ready, int ms)
{
    if (program.waitUntil(ready, ms))
        // The dialog comes at once; a program that does not end by then waits for something else.
        for (const QDeadlineTimer deadline(60000); program.running() && !deadline.hasExpired();) {
            keys.press(keysym);
            program.waitUntil([&] { return !program.running(); }, 200);
        }
    return program.waitForExit(0);
}

} // namespace testsupport
