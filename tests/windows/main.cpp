#include "notes/desktopnotifications.h"
#include "windows/traywatch.h"

#include "notes/fakenotificationbus.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widgets need an application object; listing the tests (at build time, without a display) does not.
int main(int argc, char *argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvella"));
    // The windows meet the desktop most users have, with a tray; the offscreen platform has none.
    // Tests of a desktop without one say so. No test talks to the machine's own session bus.
    TQvTrayWatch::SetProbe([] { return true; });
    TQvDesktopNotifications::SetBusFactory([] { return new TFakeNotificationBus(false); });
    return RUN_ALL_TESTS();
}
