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
    return RUN_ALL_TESTS();
}
