#include "platform/resourcefolder.h"

#include <QDir>
#include <QFileInfo>

QString QvResourceFolder::For(const QString &programFolder)
{
    const QDir program(QDir::cleanPath(QDir::fromNativeSeparators(programFolder)));
    // Only a prefix's bin folder: a copied program folder whose parent happens to hold a
    // share/orvella of some other copy must keep its own resources.
    if (program.dirName() == QLatin1String("bin")) {
        const QString shared = QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/orvella")));
        if (QFileInfo(shared).isDir())
            return shared + QLatin1Char('/');
    }
    return program.absolutePath() + QLatin1Char('/');
}
