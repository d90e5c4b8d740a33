// The main of every test program: a QApplication on Qt's offscreen platform (widgets, timers
// and the event loop work, nothing needs a display), then GoogleTest.

#include "platform/db/Database.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// Memory that libraries keep for the life of the process: the Firebird client's character
// converters (iconv), the embedded engine, ICU and fontconfig. LeakSanitizer reports every
// other leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:iconv_open\nleak:__gconv_lookup_cache\nleak:libfbclient\nleak:libEngine12\n"
           "leak:libicu\nleak:libfontconfig\n";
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
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The embedded engine's threads end before the process does (and before the leak check).
    shutdownDatabaseEngines();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check runs here rather than at exit: the client library wakes a thread of its
    // own from its exit-time destructor, and a thread on its way out while LeakSanitizer
    // stops the world crashes the sanitizer. Here every thread left is parked or gone.
    waitForThreadsToSettle();
    __lsan_do_leak_check();
#endif
    return result;
}
