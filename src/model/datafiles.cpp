/*
 * Gives an empty data folder its first files by copying them from the program folder, choosing
 * between the full set of data files and only the default notes and categories.
 */
#include "model/datafiles.h"

#include "i18n/filenames.h"
#include "persistence/filestore.h"

#include <QDir>
#include <QFileInfo>

namespace QvDataFiles {

namespace {

bool SameFolder(const QString &a, const QString &b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    // A path that does not exist has an empty canonical path, so it never counts as the same
    // folder.
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

void CopyInto(const QString &from, const QString &to, const QStringList &names)
{
    for (const QString &name : names) {
        const QString source = QDir(from).filePath(name);
        // Missing source files are skipped; each file is read whole and then written.
        if (QFileInfo::exists(source))
            QvFileStore::WriteFile(QDir(to).filePath(name), QvFileStore::ReadFile(source));
    }
}

}

QStringList Names()
{
    return { QvFileNames::Notes, QvFileNames::Categories, QvFileNames::Options, QvFileNames::FormStatus,
        QvFileNames::ImportJournal };
}

Filled FillEmptyFolder(const QString &dataFolder, const QString &programFolder)
{
    if (SameFolder(dataFolder, programFolder))
        return Filled::Nothing;
    const QDir data(dataFolder);
    // Any one data file already present leaves the folder untouched.
    for (const QString &name : Names()) {
        if (QFileInfo::exists(data.filePath(name)))
            return Filled::Nothing;
    }
    // Each file arrives whole; a copy cut off part-way leaves a folder whose missing file the next
    // start names, and the originals are still where they were.
    if (QFileInfo::exists(QDir(programFolder).filePath(QvFileNames::Options))) {
        CopyInto(programFolder, dataFolder,
            { QvFileNames::Categories, QvFileNames::FormStatus, QvFileNames::ImportJournal, QvFileNames::Options,
                QvFileNames::Notes });
        return Filled::Migrated;
    }
    // Without an options file only notes and categories are copied, each only if present.
    CopyInto(programFolder, dataFolder, { QvFileNames::Categories, QvFileNames::Notes });
    return Filled::Defaults;
}

}
