#include "ForkedCall.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

QString callForked(const std::function<QString()>& call, int seconds)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "cannot create a pipe";
        return {};
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        ADD_FAILURE() << "cannot fork";
        return {};
    }
    if (child == 0) {
        ::close(fds[0]);
        QByteArray text;
        try {
            text = call().toUtf8();
        } catch (const std::exception& e) {
            text = QByteArray("<exception> ") + e.what();
        } catch (...) {
            text = "<exception>";
        }
        for (qsizetype done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.constData() + done, size_t(text.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray output;
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    bool hung = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready == 0) {
            hung = true;
            break;
        }
        if (ready < 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, n);
    }
    ::close(fds[0]);
    if (hung)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (hung) {
        ADD_FAILURE() << "the call did not finish within " << seconds << " s";
        return QStringLiteral("<hung>");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the call crashed (wait status " << status << ")";
        return QStringLiteral("<crashed>");
    }
    return QString::fromUtf8(output);
}

} // namespace testsupport
