#pragma once

#include <QString>

// Starting the program with the user's session: on Linux the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/orvella.desktop, on Windows the "Orvella" Run value of the registry.
namespace QvAutoStart {

// Brings the system entry in line with enabled. A location that cannot be opened or created is
// skipped silently; a failed write into an opened one raises "Failed to set data for 'Orvella'".
void Apply(bool enabled);
void Apply(bool enabled, const QString &executablePath);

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
