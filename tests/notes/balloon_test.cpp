/*
 * Checks TQvBalloon::Place, which picks the top-left corner for a balloon of a given size beside a
 * tray icon rectangle within a screen's free area. Every result must also lie wholly inside that
 * area.
 */
#include "notes/balloon.h"

#include <gtest/gtest.h>

namespace {

// A 1280 x 800 screen with a panel of 24 pixels at the top; the balloon is 320 x 90.
TEST(BalloonTest, StandsBesideTheIconInsideTheFreeArea)
{
    // The screen minus the top panel: from y 24 down to y 800, full width.
    const QRect free(0, 24, 1280, 776);
    const QSize size(320, 90);
    // Each case names its situation, the icon rectangle and the expected corner.
    const struct
    {
        const char *where;
        QRect icon;
        QPoint at;
    } cases[] = {
        { "top panel, middle", QRect(600, 0, 24, 24), QPoint(452, 28) },
        { "top panel, right end: moved in", QRect(1250, 0, 24, 24), QPoint(960, 28) },
        { "bottom panel, left end", QRect(4, 776, 24, 24), QPoint(0, 682) },
        { "bottom panel, middle", QRect(700, 776, 24, 24), QPoint(552, 682) },
        { "icon under a panel that reserves no space", QRect(600, 2, 20, 20), QPoint(450, 26) },
        { "no icon: foot of the free area, centred", QRect(), QPoint(480, 706) },
    };
    // The expected corners centre the balloon on the icon with a 4-pixel gap. Icon (600, 0, 24,
    // 24) has centre x 612, so x = 612 - 160 = 452 and y = 24 + 4 = 28. At the right end, 1262 -
    // 160 = 1102 would overflow and is pulled in to 1280 - 320 = 960. Below the balloon, y = 776 -
    // 90 - 4 = 682. With no icon, x = (1280 - 320) / 2 = 480 and y = 800 - 90 - 4 = 706.
    for (const auto &c : cases) {
        const QPoint at = TQvBalloon::Place(size, c.icon, free);
        EXPECT_EQ(at, c.at) << c.where << ": " << at.x() << "," << at.y();
        // Containment is checked on its own, so a wrong expected corner cannot hide a balloon that
        // spills out of the free area.
        EXPECT_TRUE(free.contains(QRect(at, size))) << c.where;
    }
}

}
