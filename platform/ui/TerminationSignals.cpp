#include "platform/ui/TerminationSignals.h"

#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler, and the dispositions found before.
int writeEnd = -1;
int readEnd = -1;
std::array<struct sigaction, kSignals.size()> previous{};
TerminationSignals* current = nullptr;

// Async-signal-safe: one write of one byte, errno as it was.
extern "C" void onSignal(int signal)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

QMessageBox::StandardButton declined(const MessageRequest& request)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(request.text));
    for (const QMessageBox::StandardButton b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::Ok})
        if (request.buttons & b)
            return b;
    return request.defaultButton;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;   // no pipe, no handler: the signals end the program as they did
    readEnd = ends[0];
    writeEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        // A signal the program was started to ignore stays ignored ("nohup", a background job).
        ::sigaction(kSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
    current = this;
}

TerminationSignals::~TerminationSignals()
{
    if (current != this)
        return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    current = nullptr;
    delete notifier_;
    ::close(readEnd);
    ::close(writeEnd);
    readEnd = writeEnd = -1;
}

TerminationSignals* TerminationSignals::instance()
{
    return current;
}

void TerminationSignals::quitApplication() const
{
    const int status = exitStatus();
    QCoreApplication::exit(status);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    int first = 0;
    while (::read(readEnd, &byte, 1) == 1)
        if (!first)
            first = byte;
    if (!first || signal_)
        return;
    signal_ = first;
    MessageService::setAnswerer(declined);
    emit requested(signal_);
    // The modal windows open now (a question, a file dialog, the result) end as cancelled; a
    // window that refuses to close ends with the event loops the program leaves.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->close())
            break;
    }
}
