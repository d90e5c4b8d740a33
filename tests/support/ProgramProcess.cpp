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
    int width = 0;
    int height = 0;
    bool formatSet = false;

    QByteArray read(qsizetype n)
    {
        QByteArray bytes;
        QDeadlineTimer deadline(10000);
        while (bytes.size() < n && !deadline.hasExpired()) {
            pollfd p{socket, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(socket, buffer, size_t(qMin<qsizetype>(n - bytes.size(), sizeof buffer)));
            if (got <= 0)
                break;
            bytes.append(buffer, got);
        }
        return bytes;
    }
    // A program that has ended meanwhile makes this fail, not raise SIGPIPE in the test.
    bool write(const QByteArray& bytes)
    {
        return ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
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
    d->width = qFromBigEndian<quint16>(init.constData());
    d->height = qFromBigEndian<quint16>(init.constData() + 2);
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

QImage VncKeyboard::screen()
{
    if (!connected_)
        return {};
    if (!d->formatSet) {
        // 32 bits a pixel, 0x00RRGGBB in little-endian order; raw rectangles only.
        QByteArray format(20, '\0');
        format[4] = 32;
        format[5] = 24;
        format[6] = 0;
        format[7] = 1;
        qToBigEndian<quint16>(255, format.data() + 8);
        qToBigEndian<quint16>(255, format.data() + 10);
        qToBigEndian<quint16>(255, format.data() + 12);
        format[14] = 16;
        format[15] = 8;
        format[16] = 0;
        QByteArray encodings(8, '\0');
        encodings[0] = 2;
        qToBigEndian<quint16>(1, encodings.data() + 2);
        d->write(format + encodings);
        d->formatSet = true;
    }
    QByteArray request(10, '\0');
    request[0] = 3;   // FramebufferUpdateRequest, not incremental: the whole screen
    qToBigEndian<quint16>(quint16(d->width), request.data() + 6);
    qToBigEndian<quint16>(quint16(d->height), request.data() + 8);
    d->write(request);

    QImage image(d->width, d->height, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QByteArray head = d->read(4);
    if (head.size() != 4 || head.at(0) != 0)
        return {};
    const int rectangles = qFromBigEndian<quint16>(head.constData() + 2);
    for (int r = 0; r < rectangles; ++r) {
        const QByteArray rect = d->read(12);
        if (rect.size() != 12 || qFromBigEndian<qint32>(rect.constData() + 8) != 0)
            return {};
        const int x = qFromBigEndian<quint16>(rect.constData());
        const int y = qFromBigEndian<quint16>(rect.constData() + 2);
        const int w = qFromBigEndian<quint16>(rect.constData() + 4);
        const int h = qFromBigEndian<quint16>(rect.constData() + 6);
        const QByteArray pixels = d->read(qsizetype(w) * h * 4);
        if (pixels.size() != qsizetype(w) * h * 4)
            return {};
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                if (image.valid(x + col, y + row))
                    image.setPixel(x + col, y + row,
                                   0xff000000u | qFromLittleEndian<quint32>(pixels.constData() + (qsizetype(row) * w + col) * 4));
    }
    return image;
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
