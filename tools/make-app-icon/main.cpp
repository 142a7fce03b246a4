// Writes the program's icon in the icon theme's layout: PNG files (<folder>/<n>x<n>/apps/orvella.png)
// and an SVG file (<folder>/scalable/apps/orvella.svg), drawn by the same code as the caption bar's
// and the tray's icon, for the launcher of an installation and the package.

#include "windows/captionart.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>

#include <cstdio>

namespace {

bool WriteSvg(const QString &file)
{
    // The drawing's own units: 32 to a side, as at its design size.
    constexpr int side = 32;
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(side, side));
    svg.setViewBox(QRect(0, 0, side, side));
    svg.setTitle(QStringLiteral("Orvella"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    QvCaptionArt::PaintIcon(p, side);
    return p.end();
}

}

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make-app-icon FOLDER\n");
        return 2;
    }
    // Drawing needs no screen: the build may run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const int side : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(side);
        const QString file = sizeFolder + QStringLiteral("/orvella.png");
        if (!QDir().mkpath(sizeFolder) || !QvCaptionArt::IconPicture(side).save(file, "PNG")) {
            std::fprintf(stderr, "make-app-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    const QString scalable = folder + QStringLiteral("/scalable/apps");
    const QString svgFile = scalable + QStringLiteral("/orvella.svg");
    if (!QDir().mkpath(scalable) || !WriteSvg(svgFile)) {
        std::fprintf(stderr, "make-app-icon: cannot write %s\n", qPrintable(svgFile));
        return 1;
    }
    return 0;
}
