/*
 * The command-line front of the data tool: it parses options, decides the data and resource
 * folders and passes each command to a DataTool. Usage errors return status 2 with a hint on
 * stderr; an EQvError thrown by a command or by the tool is caught in main and returns 1 with its
 * message. Autostart is suppressed before any options can be read.
 */
#include "datatool.h"

#include "persistence/error.h"
#include "persistence/filestore.h"
#include "platform/autostart.h"
#include "platform/datafolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>

namespace {

const char *const Help = R"(Reads and writes Orvella's data files.

Usage:
  orvella-data dump FILE [--kind K] [--pixels] [--data-dir DIR | --app-path DIR]
      Prints the content of a data file as JSON. K is notes, categories, options, library
      or clock; by default it follows the extension (.qvnl .qvcl .qvod .ovl .qvcp).
      --pixels adds the pixels of clock pictures as Base64.
  orvella-data build KIND INPUT.json OUTPUT [--data-dir DIR | --app-path DIR]
      Writes a data file from JSON of the shape dump prints. Properties the JSON leaves out
      keep their defaults. Clock pictures may be given as {"File": "dial.png",
      "Mask": "dial-mask.png"}, relative to the JSON file.
  orvella-data import LIBRARY (--data-dir DIR | --app-path DIR)
      Merges a library file into the data in DIR, as the program's import does, and prints
      the counts of the result.
  orvella-data export OUTPUT (--data-dir DIR | --app-path DIR) [--category KEY]
      Writes all notes (or the notes of one category; 0 = without category) and their
      categories of the data in DIR to a library file.

--data-dir DIR names a data folder, as the program's option of that name does (Orvella keeps its
data in ~/.local/share/orvella unless told otherwise); the language files then come from the
Language folder of DIR first, then from the one beside this tool.
--app-path DIR names a folder that holds both the data and the Language folder, as a portable
copy of the program or a test has it.
With either, the options in DIR choose the language file (their defaults when DIR has no options
file). Without them no language file is read, so default texts are their keys ("S004").
Every failure exits with a non-zero status and a message on stderr, and writes nothing.
)";

// Status 2 sets usage mistakes apart from failures of a command, which return 1.
int Usage(const QString &error)
{
    QTextStream(stderr) << error << "\nTry 'orvella-data --help'.\n";
    return 2;
}

QString KindOf(const QCommandLineParser &parser, const QString &file)
{
    // --kind overrides the extension, so a file with any name can be dumped.
    const QString kind
        = parser.isSet(QStringLiteral("kind")) ? parser.value(QStringLiteral("kind")) : DataTool::KindOfFile(file);
    // An unknown kind is thrown, not sent to Usage, so it exits with 1 and no hint.
    if (!DataTool::IsKnownKind(kind))
        throw EQvError(QStringLiteral("Cannot tell what %1 holds; give --kind").arg(file));
    return kind;
}

int Run(const QCommandLineParser &parser)
{
    // The command is itself the first positional argument, so dump FILE counts as 2.
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    const QString appPath = parser.value(QStringLiteral("app-path"));
    const QString dataDir = parser.value(QStringLiteral("data-dir"));
    if (!appPath.isEmpty() && !dataDir.isEmpty())
        return Usage(QStringLiteral("Give --data-dir or --app-path, not both"));
    // --app-path uses one folder for data and languages; --data-dir takes languages from the
    // resource folder beside the tool; with neither both stay empty and DataTool uses a temporary
    // folder.
    const DataTool::Folders folders = dataDir.isEmpty()
        ? DataTool::Folders { appPath, appPath }
        : DataTool::Folders { dataDir, QvDataFolder::ResourceFolder(QCoreApplication::applicationDirPath()) };
    const bool hasData = !folders.data.isEmpty();
    QTextStream out(stdout);

    if (command == QLatin1String("dump")) {
        if (args.size() != 2)
            return Usage(QStringLiteral("dump needs one FILE"));
        DataTool tool(folders);
        out << tool.Dump(KindOf(parser, args[1]), args[1], parser.isSet(QStringLiteral("pixels"))).ToString() << '\n';
        return 0;
    }
    if (command == QLatin1String("build")) {
        if (args.size() != 4)
            return Usage(QStringLiteral("build needs KIND, INPUT.json and OUTPUT"));
        // The kind is checked before the JSON file is read, so a wrong kind fails even if the
        // input is missing.
        if (!DataTool::IsKnownKind(args[1]))
            return Usage(QStringLiteral("Unknown kind: ") + args[1]);
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(QvFileStore::ReadFile(args[2]), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw EQvError(QStringLiteral("%1 is not a JSON object: %2").arg(args[2], error.errorString()));
        DataTool tool(folders);
        // The input's absolute folder is passed so picture File names in the JSON resolve beside
        // it, not beside the working directory.
        tool.Build(args[1], doc.object(), QFileInfo(args[2]).absolutePath(), args[3]);
        return 0;
    }
    if (command == QLatin1String("import")) {
        // Import and export need an installation; the temporary folder is refused.
        if (args.size() != 2 || !hasData)
            return Usage(QStringLiteral("import needs LIBRARY and --data-dir DIR"));
        DataTool tool(folders);
        for (const QString &line : tool.Import(args[1]))
            out << line << '\n';
        return 0;
    }
    if (command == QLatin1String("export")) {
        if (args.size() != 2 || !hasData)
            return Usage(QStringLiteral("export needs OUTPUT and --data-dir DIR"));
        std::optional<int> category;
        if (parser.isSet(QStringLiteral("category"))) {
            bool ok = false;
            // ok stays false for text that is no integer, e.g. "abc"; "0" is accepted and means
            // notes without a category.
            category = parser.value(QStringLiteral("category")).toInt(&ok);
            if (!ok)
                return Usage(QStringLiteral("--category needs a category key"));
        }
        DataTool tool(folders);
        tool.Export(args[1], category);
        return 0;
    }
    return Usage(
        command.isEmpty() ? QStringLiteral("No command given") : QStringLiteral("Unknown command: ") + command);
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvella-data"));
    // Reading options runs the autostart setter; this tool must never change the user's session.
    QvAutoStart::SetSuppressed(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Help));
    // A hand-made help option instead of addHelpOption, so --help prints the full Help text.
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Shows this help."));
    parser.addOption(help);
    parser.addOption({ QStringLiteral("kind"), QStringLiteral("The kind of the file."), QStringLiteral("K") });
    parser.addOption({ QStringLiteral("pixels"), QStringLiteral("Adds picture pixels as Base64.") });
    parser.addOption(
        { QStringLiteral("app-path"), QStringLiteral("The folder of data and languages."), QStringLiteral("DIR") });
    parser.addOption({ QStringLiteral("data-dir"), QStringLiteral("The data folder."), QStringLiteral("DIR") });
    parser.addOption(
        { QStringLiteral("category"), QStringLiteral("Exports one category's notes."), QStringLiteral("KEY") });
    // parse, unlike process, returns on an unknown option instead of exiting, so the error goes
    // through Usage.
    if (!parser.parse(QCoreApplication::arguments()))
        return Usage(parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << Help;
        return 0;
    }
    try {
        return Run(parser);
    } catch (const EQvError &e) {
        // Nothing else is printed to stdout on failure; dump writes its JSON only after Dump
        // returns.
        QTextStream(stderr) << e.Message() << '\n';
        return 1;
    }
}
