/*
 * Resolves the folder the user's data lives in, creates it on demand, and finds the read-only
 * resource folder for an executable. Choose and Create work on the data folder; ResourceFolder
 * stands apart from both.
 */
#include "platform/datafolder.h"

#include "persistence/error.h"

#include <QDir>
#include <QFileInfo>

namespace QvDataFolder {

namespace {

QString Absolute(const QString &folder)
{
    // A relative path is taken from the process's current folder and then cleaned, so ./x/../data
    // run in /home/u gives /home/u/data.
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

}

QString Choose(const QString &given)
{
    if (!given.isEmpty())
        return Absolute(given);
    const QString fromEnvironment = qEnvironmentVariable(EnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return Absolute(fromEnvironment);
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset XDG_DATA_HOME is empty, which is not absolute, so it falls back like a relative
    // one.
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/orvella"));
}

QString ResourceFolder(const QString &executableFolder)
{
    const QDir folder(executableFolder);
    // Only a folder named exactly bin is checked: /usr/bin gives /usr/share/orvella when that
    // folder exists, and /usr/bin otherwise.
    if (folder.dirName() == QLatin1String("bin")) {
        const QString shared = QDir::cleanPath(folder.filePath(QStringLiteral("../share/orvella")));
        if (QFileInfo(shared).isDir())
            return shared;
    }
    return QDir::cleanPath(executableFolder);
}

void Create(const QString &dataFolder)
{
    const QFileInfo info(dataFolder);
    if (info.isDir())
        return;
    const QString where = QDir::toNativeSeparators(dataFolder);
    // A file of that name is refused rather than replaced.
    if (info.exists())
        throw EQvError(QStringLiteral("The data folder %1 is not a folder.").arg(where));
    const QString parent = info.absolutePath();
    // The parents get default permissions; only the last folder is owner-only, and a failure of
    // either step gives the same message.
    if (!QDir().mkpath(parent) || !QDir().mkdir(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw EQvError(QStringLiteral("The data folder %1 cannot be created.").arg(where));
}

}
