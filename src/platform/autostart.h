#pragma once

#include <QString>

// Starting the program with the user's session: on Linux the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/orvella.desktop, on Windows the "Orvella" Run value of the registry.
namespace QvAutoStart {

// Only an installed program writes the entry: a copy run from a build folder (or tried out anywhere
// else) must not make the session start it at the next login. The installer and the package put
// this marker into the program's resource folder.
inline constexpr char InstalledMarker[] = ".orvella-installed";

// Brings the system entry in line with enabled, for the installed program; a program that is not
// installed leaves it alone. A location that cannot be opened or created is skipped silently; a
// failed write into an opened one raises "Failed to set data for 'Orvella'".
void Apply(bool enabled);
void Apply(bool enabled, const QString &executablePath);

// The program the entry starts: executable when resourceFolder carries the marker, else empty.
QString InstalledProgram(const QString &resourceFolder, const QString &executable);
// That of the running program, or the one a test set in its place.
QString InstalledProgram();
// Tests stand in an installed program (empty: none is installed); Reset goes back to the real one.
void SetInstalledProgram(const QString &executablePath);
void ResetInstalledProgram();

// The entry's path on this system (Linux).
QString EntryPath();
// The Exec value for an executable path, quoted as desktop entries require.
QString ExecValue(const QString &executablePath);
// The full path of the running executable.
QString ExecutablePath();

// Tools that read and write data files must not change the user's session: they switch this off.
void SetSuppressed(bool suppressed);
bool Suppressed();

}
