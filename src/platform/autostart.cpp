/*
 * Keeps a session-start entry for the program in step with an on/off setting. Apply(bool) finds
 * the installed executable through the resource-folder marker, or a test override, and passes it
 * to Apply(bool, path). That overload writes or removes a Run registry value on Windows, or an XDG
 * desktop entry elsewhere. Two pieces of namespace state steer this: the suppression flag, checked
 * by both Apply overloads, and the optional override, which when set replaces the marker lookup.
 */
#include "platform/autostart.h"

#include "persistence/error.h"
#include "persistence/filestore.h"
#include "platform/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <optional>

namespace QvAutoStart {

namespace {

const QString ValueName = QStringLiteral("Orvella");
bool g_suppressed = false;
// Unset means look up the real program; set, even to an empty string, wins over the marker, and
// empty then means none is installed.
std::optional<QString> g_installedProgram;

[[noreturn]] void ThrowSetFailed()
{
    throw EQvError(QStringLiteral("Failed to set data for '%1'").arg(ValueName));
}

QString ConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME falls back to ~/.config, so the entry never lands
    // relative to the current folder.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

#ifdef Q_OS_WIN
void ApplyRegistry(bool enabled, const QString &executablePath)
{
    static const char *const roots[] = {
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
        "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
    };
    // The machine-wide Run key is tried first and the user's second; the first writable one gets
    // the change and ends the loop, and when neither is writable nothing happens and no error is
    // raised.
    for (const char *root : roots) {
        QSettings key(QString::fromLatin1(root), QSettings::NativeFormat);
        if (!key.isWritable())
            continue;
        if (enabled)
            key.setValue(ValueName, QDir::toNativeSeparators(executablePath));
        else
            key.remove(ValueName);
        key.sync();
        if (key.status() != QSettings::NoError)
            ThrowSetFailed();
        return;
    }
}
#else
void ApplyDesktopEntry(bool enabled, const QString &executablePath)
{
    const QString path = EntryPath();
    if (!enabled) {
        // Disabling ignores whether the file existed or could be removed.
        QFile::remove(path);
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // A folder that cannot be made is skipped silently: nothing is written and nothing is raised.
    if (!QDir().mkpath(folder))
        return;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Orvella\n"
                                         "Comment=Desktop notes with deadlines and alarms\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(ExecValue(executablePath));
    try {
        QvFileStore::WriteFile(path, entry.toUtf8());
    } catch (const EQvError &) {
        ThrowSetFailed();
    }
}
#endif

}

QString EntryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/orvella.desktop");
}

QString ExecValue(const QString &executablePath)
{
    // Quoted argument: ", `, $ and \ take a backslash; then the string-value escape doubles every
    // backslash, and field codes make % into %%.
    QString quoted;
    // For /opt/a$b the loop gives /opt/a\$b, quoting gives "/opt/a\$b", and doubling then gives
    // "/opt/a\\$b"; a % in the path would become %%.
    for (QChar c : executablePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

QString ExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without a Qt application object the /proc/self/exe link is resolved; where it cannot be
    // resolved, the result is an empty string.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return self;
}

void SetSuppressed(bool suppressed)
{
    g_suppressed = suppressed;
}

bool Suppressed()
{
    return g_suppressed;
}

QString InstalledProgram(const QString &resourceFolder, const QString &executable)
{
    return QFileInfo::exists(QDir(resourceFolder).filePath(QLatin1String(InstalledMarker))) ? executable : QString();
}

QString InstalledProgram()
{
    if (g_installedProgram)
        return *g_installedProgram;
    const QString executable = ExecutablePath();
    // The marker is looked for in the resource folder of the executable's folder, so a binary in a
    // prefix's bin checks that prefix's share/orvella.
    return InstalledProgram(QvDataFolder::ResourceFolder(QFileInfo(executable).absolutePath()), executable);
}

void SetInstalledProgram(const QString &executablePath)
{
    g_installedProgram = executablePath;
}

void ResetInstalledProgram()
{
    g_installedProgram.reset();
}

void Apply(bool enabled)
{
    if (g_suppressed)
        return;
    const QString program = InstalledProgram();
    // An empty path means not installed, and the existing entry then stays as it is, whether on or
    // off.
    if (!program.isEmpty())
        Apply(enabled, program);
}

void Apply(bool enabled, const QString &executablePath)
{
    // Checked again so that callers passing a path directly are suppressed too.
    if (g_suppressed)
        return;
#ifdef Q_OS_WIN
    ApplyRegistry(enabled, executablePath);
#else
    ApplyDesktopEntry(enabled, executablePath);
#endif
}

}
