/*
 * Turns the program's arguments into one Request and supplies the help and version texts. Parse
 * checks the arguments in a fixed order: parse errors, stray positional words, --help, --version,
 * --data-dir, then the three commands. An argument list that passes every check yields
 * Action::Start, or the single command given, together with any folder. Each rejection comes back
 * as Action::Invalid carrying a readable error.
 */
#include "app/commandline.h"

#include <QCommandLineParser>

namespace QvCommandLine {

namespace {

// The same constants name the options in addOptions and look them up in isSet and values, so a
// spelling can only differ in one place.
const QString HelpName = QStringLiteral("help");
const QString VersionName = QStringLiteral("version");
const QString DataDirName = QStringLiteral("data-dir");
const QString NewNoteName = QStringLiteral("new-note");
const QString ShowName = QStringLiteral("show");
const QString QuitName = QStringLiteral("quit");

// A rejected request carries no folder, only the reason.
Request Invalid(const QString &error)
{
    return { Action::Invalid, QString(), error };
}

}

Request Parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Only --data-dir takes a value, shown as DIR; the descriptions stay empty because HelpText
    // writes the help by hand.
    parser.addOptions({
        { { QStringLiteral("h"), HelpName }, QString() },
        { { QStringLiteral("v"), VersionName }, QString() },
        { DataDirName, QString(), QStringLiteral("DIR") },
        { NewNoteName, QString() },
        { ShowName, QString() },
        { QuitName, QString() },
    });
    // parse, unlike process, reports an unknown option as an error instead of ending the program
    // itself.
    if (!parser.parse(arguments))
        return Invalid(parser.errorText());
    // "orvella foo --show" is rejected with "Unexpected argument 'foo'." before --help or --show
    // are looked at.
    if (!parser.positionalArguments().isEmpty())
        return Invalid(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    // Help wins over every later check: "--help --quit --quit" answers Help, while "--help
    // --version" also gives Help.
    if (parser.isSet(HelpName))
        return { Action::Help, QString(), QString() };
    if (parser.isSet(VersionName))
        return { Action::Version, QString(), QString() };

    Request request;
    if (parser.isSet(DataDirName)) {
        const QStringList folders = parser.values(DataDirName);
        // values returns one entry per occurrence, so "--data-dir a --data-dir a" is refused even
        // though both are equal.
        if (folders.size() > 1)
            return Invalid(QStringLiteral("--data-dir is given more than once."));
        request.dataDir = folders.constFirst();
        // "--data-dir=" passes the parser with an empty value and is refused here.
        if (request.dataDir.isEmpty())
            return Invalid(QStringLiteral("--data-dir needs a folder."));
    }
    // The references point at the namespace-wide names, which outlive the array.
    const std::pair<const QString &, Action> commands[] = {
        { NewNoteName, Action::NewNote },
        { ShowName, Action::Show },
        { QuitName, Action::Quit },
    };
    for (const auto &[name, action] : commands) {
        if (!parser.isSet(name))
            continue;
        // The action starts as Start, so the second command found sees it changed: "--show --quit"
        // sets Show, then fails on --quit.
        if (request.action != Action::Start)
            return Invalid(QStringLiteral("Only one of --new-note, --show and --quit can be given."));
        request.action = action;
    }
    return request;
}

QString HelpText()
{
    return QStringLiteral("Usage: orvella [--data-dir DIR] [--new-note | --show | --quit]\n"
                          "       orvella --help | --version\n"
                          "\n"
                          "Orvella keeps notes with deadlines and alarms on the desktop and in its tray.\n"
                          "Started while it runs, it brings the running program forward.\n"
                          "\n"
                          "Options:\n"
                          "  --new-note      The running Orvella opens a new note (it starts when none runs).\n"
                          "  --show          The running Orvella shows its main window (it starts when none runs).\n"
                          "  --quit          The running Orvella shuts down in order, as \"Shut Down Orvella\" in its\n"
                          "                  tray menu does; this waits until it has ended.\n"
                          "  --data-dir DIR  Keep the notes, categories, options and window places in DIR.\n"
                          "  -h, --help      Show this help and end.\n"
                          "  -v, --version   Show the version and end.\n"
                          "\n"
                          "Files:\n"
                          "  The data folder is $ORVELLA_DATA_DIR when it is set, else $XDG_DATA_HOME/orvella,\n"
                          "  else ~/.local/share/orvella. An empty data folder gets the default notes and\n"
                          "  categories at the first start. Languages added to its Language folder are found\n"
                          "  before those of the program.\n"
                          "\n"
                          "Exit status:\n"
                          "  0 when all went well (also --quit when Orvella was not running), 1 when the program\n"
                          "  could not start or the running one did not answer, 2 for a command line that makes\n"
                          "  no sense.\n");
}

QString VersionText()
{
    return QStringLiteral("Orvella %1\n").arg(QStringLiteral(ORVELLA_VERSION));
}

}
