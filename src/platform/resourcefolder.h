#pragma once

#include <QString>

// Where the program's read-only resources are (default notes and categories, language files, the
// clock theme, the alarm sound, the help): beside the program in a build or a copied folder, and
// in the shared folder of the prefix when the program is installed into a prefix's bin folder.
namespace QvResourceFolder {

// The resource folder for a program in programFolder, with a trailing slash: programFolder's
// ../share/orvella when programFolder is a folder named "bin" and that folder exists, otherwise
// programFolder itself.
QString For(const QString &programFolder);

}
