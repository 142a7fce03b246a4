#pragma once

#include <QString>

// The user's data (notes, categories, options, window placements, the import journal, the folder's
// lock) lives in a data folder of the user's own; the program folder holds only read-only resources
// (the default notes and categories, languages, the clock theme, the alarm sound, help, icons), so
// that an installed copy works from a folder the user cannot write and a rebuild never touches the
// user's notes.
namespace QvDataFolder {

// Chooses another data folder than the usual one.
inline constexpr char EnvironmentVariable[] = "ORVELLA_DATA_DIR";

// The data folder, absolute and cleaned: the one given (the command line), else $ORVELLA_DATA_DIR,
// else $XDG_DATA_HOME/orvella, else ~/.local/share/orvella. A relative XDG_DATA_HOME is ignored, as
// the XDG rules say; a relative folder given by the user is taken from the current folder.
QString Choose(const QString &given = {});

// The program's read-only resources for an executable in executableFolder: beside it, or, for a
// program installed under a prefix (bin/orvella), in that prefix's share/orvella.
QString ResourceFolder(const QString &executableFolder);

// Makes the data folder when it is missing: the folders above it as usual, the folder itself with
// mode 0700 (only the user may enter it). Fails with an error that names the folder.
void Create(const QString &dataFolder);

}
