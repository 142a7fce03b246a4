#pragma once

#include <QString>
#include <QStringList>

// The user's data files in the data folder (see QvDataFolder), and what an empty data folder gets.
namespace QvDataFiles {

// The names of the files that make up the user's data.
QStringList Names();

enum class Filled {
    Nothing,
    // The default notes and categories of the program folder were copied.
    Defaults,
    // The data files an earlier version kept beside the program were copied (the originals stay).
    Migrated,
};

// Gives a data folder that holds none of the data files its first content: when the program folder
// holds an options file (which only an earlier version that kept its data there wrote) its data
// files are copied, else the default notes and categories. A folder that holds any data file, or
// that is the program folder itself, is left as it is. Call it while holding the data folder's lock.
// A failed copy fails with an error that names the file and leaves no half-written file.
Filled FillEmptyFolder(const QString &dataFolder, const QString &programFolder);

}
