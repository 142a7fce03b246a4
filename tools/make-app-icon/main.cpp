// Writes the program's icon as PNG files in the icon theme's layout (<folder>/<n>x<n>/apps/orvella.png),
// drawn by the same code as the caption bar's and the tray's icon, for the launcher of an installation.

#include "windows/captionart.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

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
    return 0;
}
