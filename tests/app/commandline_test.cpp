/*
 * Checks that parsing the command line turns each argument list into one action, an optional data
 * folder and, for a mistake, a message. It also checks that the help text names every option and
 * the default data folder, and that the version text gives the program name and the build's
 * version number. Each case's arguments follow a program name, as in the argument vector a program
 * receives.
 */
#include "app/commandline.h"

#include <gtest/gtest.h>

namespace {

using QvCommandLine::Action;

TEST(CommandLineTest, ArgumentsGiveTheirActionOrAUsageError)
{
    // Some rows pin rules down: "--quit --help" gives Help, while "--show --quit" is a mistake.
    // "--data-dir" in either form sits beside a command, and given twice it is refused.
    const struct
    {
        QStringList arguments;
        Action action;
        QString dataDir;
        // Part of the message a mistake gives.
        QString error;
    } cases[] = {
        { {}, Action::Start, {}, {} },
        { { "--help" }, Action::Help, {}, {} },
        { { "-h" }, Action::Help, {}, {} },
        { { "--version" }, Action::Version, {}, {} },
        { { "--quit", "--help" }, Action::Help, {}, {} },
        { { "--new-note" }, Action::NewNote, {}, {} },
        { { "--show" }, Action::Show, {}, {} },
        { { "--quit" }, Action::Quit, {}, {} },
        { { "--data-dir", "/tmp/d" }, Action::Start, "/tmp/d", {} },
        { { "--data-dir=rel/d", "--new-note" }, Action::NewNote, "rel/d", {} },
        { { "--quit", "--data-dir", "x" }, Action::Quit, "x", {} },
        { { "--frobnicate" }, Action::Invalid, {}, "frobnicate" },
        { { "-x" }, Action::Invalid, {}, "'x'" },
        { { "--data-dir" }, Action::Invalid, {}, "data-dir" },
        { { "--data-dir=" }, Action::Invalid, {}, "--data-dir needs a folder" },
        { { "--data-dir", "a", "--data-dir", "b" }, Action::Invalid, {}, "more than once" },
        { { "notes.txt" }, Action::Invalid, {}, "notes.txt" },
        { { "--show", "--quit" }, Action::Invalid, {}, "Only one of" },
    };
    for (const auto &c : cases) {
        const QvCommandLine::Request request
            = QvCommandLine::Parse(QStringList { QStringLiteral("orvella") } + c.arguments);
        const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(request.action, c.action) << what << ": " << request.error.toStdString();
        EXPECT_EQ(request.dataDir, c.dataDir) << what;
        // An empty expected message means none may come. Otherwise only a part is matched, so the
        // rest of the wording can change.
        if (c.error.isEmpty())
            EXPECT_TRUE(request.error.isEmpty()) << what << ": " << request.error.toStdString();
        else
            EXPECT_TRUE(request.error.contains(c.error)) << what << ": " << request.error.toStdString();
    }
}

TEST(CommandLineTest, HelpNamesEveryOptionAndTheVersionItsNumber)
{
    const QString help = QvCommandLine::HelpText();
    for (const char *option : { "--help", "--version", "--data-dir DIR", "--new-note", "--show", "--quit" })
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(help.contains(QLatin1String("~/.local/share/orvella")));
    // The expected text is the program name, the build's version number and one newline.
    EXPECT_EQ(QvCommandLine::VersionText(), QStringLiteral("Orvella " ORVELLA_VERSION_TEXT "\n"));
}

}
