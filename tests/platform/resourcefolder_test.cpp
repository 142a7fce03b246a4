/*
 * Checks QvResourceFolder::For against folder layouts built in a fresh temporary root for each
 * case. A program in a bin folder gets the program's folder under its prefix's share, if that
 * entry is a real folder; otherwise the program folder itself comes back. A folder not named bin
 * keeps its own folder even with a share folder beside its parent, and each result ends with a
 * slash.
 */
#include "platform/resourcefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ResourceCase
{
    const char *name;
    // Folders made under the temporary root ("+" marks a plain file instead of a folder).
    std::initializer_list<const char *> made;
    const char *programFolder;
    const char *expected;
};

TEST(ResourceFolderTest, SharedFolderOfAPrefixOtherwiseTheProgramFolder)
{
    const ResourceCase cases[] = {
        { "build folder", { "build/bin" }, "build/bin", "build/bin/" },
        { "installed under a prefix", { "usr/bin", "usr/share/orvella" }, "usr/bin", "usr/share/orvella/" },
        { "prefix given with a trailing slash and a dot", { "usr/bin", "usr/share/orvella" }, "usr/./bin/",
            "usr/share/orvella/" },
        { "prefix without the shared folder", { "usr/bin", "usr/share" }, "usr/bin", "usr/bin/" },
        { "shared name is a file", { "usr/bin", "usr/share", "+usr/share/orvella" }, "usr/bin", "usr/bin/" },
        { "copied folder not named bin beside another copy's resources", { "opt/orvella", "opt/share/orvella" },
            "opt/orvella", "opt/orvella/" },
    };
    for (const ResourceCase &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (const char *made : c.made) {
            const QString name = QString::fromLatin1(made);
            // A leading '+' makes an empty plain file instead, taking the folder's name.
            if (name.startsWith(QLatin1Char('+'))) {
                QFile file(root.filePath(name.mid(1)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
            } else {
                ASSERT_TRUE(QDir(root.path()).mkpath(name)) << c.name;
            }
        }
        // The root is canonicalized so that links in the temporary path read the same in the input
        // and the result.
        const QString base = QDir(root.path()).canonicalPath() + QLatin1Char('/');
        EXPECT_EQ(QvResourceFolder::For(base + QString::fromLatin1(c.programFolder)),
            base + QString::fromLatin1(c.expected))
            << c.name;
    }
}

}
