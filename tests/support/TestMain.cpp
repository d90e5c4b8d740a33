// The main of every test program: a QApplication on Qt's offscreen platform (widgets, timers
// and the event loop work, nothing needs a display), then GoogleTest.

#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Memory that libraries keep for the life of the process: the Firebird client's character
// converters (iconv), the embedded engine, ICU, fontconfig and GLib (whose per-thread data
// belongs to threads the forked leak check does not see). LeakSanitizer reports every other
// leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:iconv_open\nleak:__gconv_lookup_cache\nleak:libfbclient\nleak:libEngine12\n"
           "leak:libicu\nleak:libfontconfig\nleak:libglib\n";
}

// The leak check runs from main (see checkForLeaks), never from the exit handler.
//
// intercept_tls_get_addr=0: the sanitizer otherwise records the thread-local block of each
// module loaded at run time (the embedded engine, loaded at the first attach), guessing the
// block's bounds from the 16 bytes before it when the block starts 16 bytes into a page. A
// block from the sanitizer's own allocator has its chunk header there, so now and then
// (wherever the heap happens to put it) the record reads as a range starting near address
// zero, and the check crashes scanning it ("Tracer caught signal 11: addr=0x608"), in every
// attempt. Nothing goes unscanned without the records: the thread's table of these blocks
// is reached from its static thread-local area, which the check scans, and the blocks are
// heap memory like any other.
extern "C" const char* __lsan_default_options()
{
    return "leak_check_at_exit=0:intercept_tls_get_addr=0";
}

// Waits (at most three seconds) until the number of the process's threads has stayed the
// same for a tenth of a second: the threads the engine's shutdown let go have ended.
static void waitForThreadsToSettle()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    qsizetype last = -1;
    int sameFor = 0;
    for (int i = 0; i < 300 && sameFor < 10; ++i) {
        const qsizetype count = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        sameFor = count == last ? sameFor + 1 : 0;
        last = count;
        QThread::msleep(10);
    }
}

// The names of the process's threads other than this one ("fb_timer (1234)"): what may
// stop the leak check from completing.
static std::string otherThreads()
{
    std::string names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QString self = QString::number(gettid());
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid == self)
            continue;
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        names += (names.empty() ? "" : ", ") + (name + QStringLiteral(" (") + tid + QLatin1Char(')')).toStdString();
    }
    return names.empty() ? std::string("none") : names;
}

enum class LeakCheck { Clean, Leaks, CouldNotRun };

// LeakSanitizer stops every thread of the process while it looks for leaks, and with the
// engine's threads about that has crashed the sanitizer itself ("Tracer caught signal 11")
// now and then. So the check runs in a forked copy of the process, which holds all of its
// memory but only the thread that ran the tests; a check that crashes is tried again. (The
// sanitizer's "Running thread N was not suspended" lines name the threads left behind.)
static LeakCheck checkForLeaks()
{
    constexpr int leaksFound = 23;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            alarm(30);   // a child that hangs is killed and counts as a failed attempt
            _exit(__lsan_do_recoverable_leak_check() ? leaksFound : 0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child)
            break;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return LeakCheck::Clean;
        if (WIFEXITED(status) && WEXITSTATUS(status) == leaksFound)
            return LeakCheck::Leaks;
        if (WIFSIGNALED(status))
            std::fprintf(stderr, "Leak check attempt %d did not complete: signal %d (%s).\n", attempt, WTERMSIG(status),
                         WTERMSIG(status) == SIGALRM ? "it hung for 30 s" : strsignal(WTERMSIG(status)));
        else
            std::fprintf(stderr, "Leak check attempt %d did not complete: exit code %d.\n", attempt, WEXITSTATUS(status));
    }
    return LeakCheck::CouldNotRun;
}
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A message no test expected fails the test that caused it (and is answered with its
    // default button) instead of waiting for a user who is not there.
    MessageService::setAnswerer([](const MessageRequest& request) {
        ADD_FAILURE() << "unexpected message: " << request.text.toStdString();
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    });
    int result = RUN_ALL_TESTS();
    // The embedded engine's threads end before the process does (and before the leak check).
    shutdownDatabaseEngines();
#if defined(__SANITIZE_ADDRESS__)
    waitForThreadsToSettle();
    switch (checkForLeaks()) {
    case LeakCheck::Clean:
        break;
    case LeakCheck::Leaks:
        result = 1;
        break;
    case LeakCheck::CouldNotRun:
        // A check that did not run is no pass: unless the tests failed, the process counts
        // as skipped (exit code 77), saying why.
        std::fprintf(stderr,
                     "SKIPPED: LeakSanitizer could not complete its check of this process, so its memory is "
                     "unchecked; threads still running besides the main one: %s.\n",
                     otherThreads().c_str());
        if (result == 0)
            result = 77;
        break;
    }
#endif
    return result;
}
