// The file-copy animation: still folders while it stands, a sheet flying between them while it
// plays, frame after frame on its own timer, round from the stop frame back to the first.

#include "platform/ui/FileCopyAnimation.h"

#include <QImage>
#include <QMap>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage picture(TAnimate& a)
{
    return a.grab().toImage();
}

TEST(FileCopyAnimation, PlaysItsFramesInALoopWhileActiveAndStandsStillWhenStopped)
{
    TAnimate a;
    a.StopFrame = 3;
    a.resize(272, 60);
    a.show();
    const QImage standing = picture(a);
    EXPECT_FALSE(a.Active());

    a.SetActive(true);
    EXPECT_TRUE(a.Active());
    // The timer moves it through every frame and round again to the first.
    QSet<int> seen;
    bool wrapped = false;
    int last = a.Frame();
    QMap<int, QImage> frames;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int f = a.Frame();
            seen.insert(f);
            if (!frames.contains(f))
                frames.insert(f, picture(a));
            wrapped = wrapped || (last == a.StopFrame && f == 0);
            last = f;
            return wrapped && seen.size() == 4;
        },
        10000));
    EXPECT_EQ(seen, (QSet<int>{0, 1, 2, 3}));
    // Each frame draws the sheet somewhere else, over the folders standing alone.
    for (int f = 0; f <= 3; ++f) {
        EXPECT_NE(frames[f], standing) << f;
        for (int g = f + 1; g <= 3; ++g)
            EXPECT_NE(frames[f], frames[g]) << f << " " << g;
    }

    a.SetActive(false);
    EXPECT_FALSE(a.Active());
    EXPECT_EQ(picture(a), standing);
}

} // namespace
