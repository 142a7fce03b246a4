/*
 * Checks how the data folder is chosen, where resources are found relative to the program's
 * folder, and how Create makes a missing folder. Environment sets HOME, the folder variable and
 * XDG_DATA_HOME for each table case and restores them when it goes out of scope, so cases do not
 * leak into each other or into later tests.
 */
#include "platform/datafolder.h"

#include "persistence/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>

#include "support/testsupport.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment
{
public:
    // Restores every variable touched, setting saved values back and unsetting those that were
    // unset before.
    ~Environment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

    void Set(const char *name, const char *value)
    {
        // Only the first Set of a name records its value, so the destructor returns to the state
        // before the object existed, not to an intermediate one.
        if (!m_saved.contains(name))
            m_saved.emplace(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

private:
    // nullopt marks a variable that was unset, kept apart from one set to an empty string.
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// Builds the absolute form expected for a relative input, resolved against the current folder,
// with cleanPath dropping doubled or trailing slashes.
QString Cwd(const QString &rel)
{
    return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + rel);
}

// A non-empty command-line folder wins over the variable, which wins over XDG_DATA_HOME;
// XDG_DATA_HOME counts only when absolute and non-empty, and otherwise HOME plus .local/share is
// used. Results come back cleaned, as the doubled and trailing slashes of the command-line case
// show.
TEST(DataFolderTest, ChoiceFollowsCommandLineThenVariableThenXdgRules)
{
    const struct
    {
        const char *what;
        QString given;
        const char *variable;
        const char *xdgDataHome;
        QString expected;
    } cases[] = {
        { "the default", {}, nullptr, nullptr, QStringLiteral("/home/someone/.local/share/orvella") },
        { "XDG_DATA_HOME", {}, nullptr, "/xdg/data/", QStringLiteral("/xdg/data/orvella") },
        { "an empty XDG_DATA_HOME", {}, nullptr, "", QStringLiteral("/home/someone/.local/share/orvella") },
        { "a relative XDG_DATA_HOME is ignored", {}, nullptr, "rel/data",
            QStringLiteral("/home/someone/.local/share/orvella") },
        { "the variable", {}, "/portable/data", "/xdg/data", QStringLiteral("/portable/data") },
        { "a relative variable", {}, "here/data", nullptr, Cwd(QStringLiteral("here/data")) },
        { "the command line", QStringLiteral("/given//folder/"), "/portable/data", "/xdg/data",
            QStringLiteral("/given/folder") },
        { "a relative command line", QStringLiteral("mine"), nullptr, nullptr, Cwd(QStringLiteral("mine")) },
    };
    for (const auto &c : cases) {
        Environment env;
        env.Set("HOME", "/home/someone");
        env.Set(QvDataFolder::EnvironmentVariable, c.variable);
        env.Set("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(QvDataFolder::Choose(c.given), c.expected) << c.what;
    }
}

TEST(DataFolderTest, ResourcesAreBesideTheProgramOrInItsPrefixShare)
{
    TestAppFolder root;
    QDir(root.Path()).mkpath(QStringLiteral("usr/bin"));
    QDir(root.Path()).mkpath(QStringLiteral("build/bin"));
    QDir(root.Path()).mkpath(QStringLiteral("usr/share/orvella"));
    // An installed layout maps a bin folder to the program's folder under share of the same
    // prefix, when that folder exists.
    EXPECT_EQ(QvDataFolder::ResourceFolder(root.File(QStringLiteral("usr/bin"))),
        root.File(QStringLiteral("usr/share/orvella")));
    // A build folder has no such share folder beside it, so the program folder itself is returned.
    EXPECT_EQ(
        QvDataFolder::ResourceFolder(root.File(QStringLiteral("build/bin"))), root.File(QStringLiteral("build/bin")))
        << "a build's runnable folder holds its resources itself";
    EXPECT_EQ(QvDataFolder::ResourceFolder(root.File(QStringLiteral("usr/share/orvella"))),
        root.File(QStringLiteral("usr/share/orvella")));
}

TEST(DataFolderTest, CreatedPrivateOnlyWhereItIsMissing)
{
    TestAppFolder root;
    const QString data = root.File(QStringLiteral("share/deeper/orvella"));
    QvDataFolder::Create(data);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &info), 0);
    // The newly made deepest folder gets read, write and search permission for its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder the user chose keeps its mode.
    const QString shared = root.File(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    // Create on an existing folder changes nothing, so its 0755 mode stays.
    QvDataFolder::Create(shared);
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    root.Write(QStringLiteral("a file"), "x");
    // A plain file in the folder's place fails with one message, and a path under that file, which
    // cannot be made, fails with another; both name the full path.
    EXPECT_EQ(ErrorOf([&] { QvDataFolder::Create(root.File(QStringLiteral("a file"))); }),
        QStringLiteral("The data folder %1 is not a folder.").arg(root.File(QStringLiteral("a file"))));
    EXPECT_EQ(ErrorOf([&] { QvDataFolder::Create(root.File(QStringLiteral("a file/orvella"))); }),
        QStringLiteral("The data folder %1 cannot be created.").arg(root.File(QStringLiteral("a file/orvella"))));
}

}
