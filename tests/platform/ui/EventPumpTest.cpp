// The paced event pump: the events of a long run on the user-interface thread are processed
// on the first row and then whenever the interval passed, not on every row.

#include "platform/ui/EventPump.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(PacedEventPump, PumpsOnTheFirstOfferAndThenOncePerInterval)
{
    qint64 clock = 1000;
    PacedEventPump pump(20, [&clock] { return clock; });
    int fired = 0;
    auto post = [&fired] { QTimer::singleShot(0, [&fired] { ++fired; }); };

    struct Step {
        qint64 at;
        bool pumps;
    } steps[] = {{1000, true}, {1001, false}, {1019, false}, {1020, true}, {1039, false}, {1100, true}, {1100, false}};
    int expected = 0;
    for (const Step& step : steps) {
        clock = step.at;
        post();
        EXPECT_EQ(pump.offer(), step.pumps) << step.at;
        if (step.pumps)
            expected = int(&step - steps) + 1;   // every event posted so far has run
        EXPECT_EQ(fired, expected) << step.at;
    }
}
