// The icon files the build writes for the launcher and the package (tools/make-app-icon).

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const QString Icons = QStringLiteral(ORVELLA_RUN_DIR "/icons/hicolor/");

QImage Png(int side)
{
    return QImage(Icons + QStringLiteral("%1x%1/apps/orvella.png").arg(side)).convertToFormat(QImage::Format_ARGB32);
}

TEST(AppIconTest, EverySizeOfTheThemeIsDrawnAtItsSize)
{
    for (const int side : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        const QImage picture = Png(side);
        EXPECT_EQ(picture.size(), QSize(side, side)) << side;
    }
}

// The scalable icon is the same picture as the drawn ones: rendered at a size of the theme it
// matches that size's PNG, pixel by pixel within the differences of anti-aliasing.
TEST(AppIconTest, ScalableIconIsTheSamePicture)
{
    QSvgRenderer svg(Icons + QStringLiteral("scalable/apps/orvella.svg"));
    ASSERT_TRUE(svg.isValid());
    for (const int side : { 48, 256 }) {
        const QImage expected = Png(side);
        ASSERT_FALSE(expected.isNull()) << side;
        QImage rendered(side, side, QImage::Format_ARGB32);
        rendered.fill(Qt::transparent);
        QPainter p(&rendered);
        svg.render(&p, QRectF(0, 0, side, side));
        p.end();

        int opaque = 0;
        int differing = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QColor a = expected.pixelColor(x, y);
                const QColor b = rendered.pixelColor(x, y);
                opaque += a.alpha() > 128;
                const int difference = std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                    std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha()) });
                differing += difference > 48;
            }
        }
        // The sheet covers most of the square; an empty or shifted picture differs in whole areas.
        EXPECT_GT(opaque, side * side / 2) << side;
        EXPECT_LT(differing, side * side / 50) << side;
    }
}

}
