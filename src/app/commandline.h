#pragma once

#include <QString>
#include <QStringList>

// The program's command line. --help, --version and mistakes are answered without a display; the
// commands for a running program (--new-note, --show, --quit) go over the single-instance socket,
// as a second start does.
namespace QvCommandLine {

enum class Action {
    // Start, or bring the running program forward.
    Start,
    Help,
    Version,
    // The running program (started when none runs) opens a new note, as "New Note" in its tray menu.
    NewNote,
    // The running program (started when none runs) shows its main window.
    Show,
    // The running program shuts down in order; nothing starts when none runs.
    Quit,
    // The arguments make no sense: Error says why, and the program ends with UsageStatus.
    Invalid,
};

// The exit status of a command line that makes no sense.
inline constexpr int UsageStatus = 2;

struct Request
{
    Action action = Action::Start;
    // The folder --data-dir gave, as written; empty without it.
    QString dataDir;
    QString error;
};

// arguments: as main receives them, the program's name first.
Request Parse(const QStringList &arguments);

QString HelpText();
QString VersionText();

}
