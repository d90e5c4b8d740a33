// The row progress pacer: which of a job's row figures a window shows at once, which wait,
// and that the figures shown last are always the ones the job reported last.

#include "import/ProgressPacer.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

struct Offer {
    qint64 atMs;     // the clock when the job reports the row
    int position;
    int count;
    bool flush;      // a step caption (or the run's end) follows: the window flushes
};

struct Case {
    const char* name;
    std::vector<Offer> offers;
    QStringList shown;   // "position/count" in the order shown
};

TEST(ProgressPacer, ShowsAtAReadablePaceAndNeverLosesTheLastFigures)
{
    const Case cases[] = {
        {"the first row of a run is shown at once", {{0, 0, 100, false}}, {"0/100"}},
        {"rows within the interval wait; the next due row shows the latest",
         {{0, 0, 100, false}, {10, 1, 100, false}, {20, 2, 100, false}, {40, 3, 100, false}},
         {"0/100", "3/100"}},
        {"a flush shows the row kept last, once",
         {{0, 0, 100, false}, {10, 1, 100, false}, {20, 2, 100, true}, {30, 3, 100, true}},
         {"0/100", "2/100", "3/100"}},
        {"a flush with nothing kept shows nothing", {{0, 0, 100, false}, {50, 1, 100, true}}, {"0/100", "1/100"}},
        {"the last row of a step is shown at once", {{0, 0, 3, false}, {1, 1, 3, false}, {2, 2, 3, false}}, {"0/3", "2/3"}},
        {"the 0 of 0 that ends a step is shown at once",
         {{0, 0, 100, false}, {1, 1, 100, false}, {2, 0, 0, false}},
         {"0/100", "0/0"}},
        {"an abort (the row's figures, then the caption) shows the row it stopped at",
         {{0, 0, 100, false}, {5, 7, 100, true}},
         {"0/100", "7/100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 now = 0;
        QStringList shown;
        TProgressPacer pacer([&](int p, int n) { shown << QStringLiteral("%1/%2").arg(p).arg(n); }, 40, [&] { return now; });
        for (const Offer& o : c.offers) {
            now = o.atMs;
            pacer.Offer(o.position, o.count);
            if (o.flush)
                pacer.Flush();
        }
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace
