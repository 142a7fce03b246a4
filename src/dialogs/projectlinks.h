#pragma once

#include <QString>

// The project's own web address, which the about dialog and the tour link to besides the help page.
// It is chosen when the program is built (the CMake cache variable ORVELLA_PROJECT_URL); a build that
// chose none shows no address at all rather than a made-up one.
namespace QvProjectLinks {
QString Home();
// Replaces the build's address for the dialogs made afterwards.
void SetHome(const QString &address);
}
