// The main of every test program: a QApplication on Qt's offscreen platform (widgets, timers
// and the event loop work, nothing needs a display), then GoogleTest.

#include "platform/db/Database.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// Memory that libraries keep for the life of the process: the Firebird client's character
// converters (iconv), the embedded engine, ICU and fontconfig. LeakSanitizer reports every
// other leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:iconv_open\nleak:__gconv_lookup_cache\nleak:libfbclient\nleak:libEngine12\n"
           "leak:libicu\nleak:libfontconfig\n";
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
    return result;
}
