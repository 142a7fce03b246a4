#include "persistence/error.h"
#include "persistence/filestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/testsupport.h"

namespace {

TEST(FileStoreTest, WritesReplaceTheFileAndReadBack)
{
    TestAppFolder folder;
    const QString path = folder.File(QStringLiteral("data.bin"));
    QvFileStore::WriteFile(path, "first version, longer");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QvFileStore::WriteFile(path, "second");
    EXPECT_EQ(QvFileStore::ReadFile(path), QByteArray("second"));
    EXPECT_EQ(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // No temporary file is left behind.
    EXPECT_EQ(AllEntries(folder.Path()), QStringList { QStringLiteral("data.bin") });
}

// A full disk fails a write part-way (or the flush at the end, for a small file); the old file
// must stay as it was and no temporary file may be left.
TEST(FileStoreTest, WriteThatFailsPartWayKeepsTheOldFile)
{
    TestAppFolder folder;
    const QString path = folder.File(QStringLiteral("Categories.qvcl"));
    folder.Write(QStringLiteral("Categories.qvcl"), "precious");
    for (const qsizetype size : { qsizetype(1500), qsizetype(4000), qsizetype(100000) }) {
        SCOPED_TRACE(size);
        QString error, errorOfNew;
        {
            const FileSizeLimit limit(1000);
            error = ErrorOf([&] { QvFileStore::WriteFile(path, QByteArray(size, 'x')); });
            errorOfNew = ErrorOf(
                [&] { QvFileStore::WriteFile(folder.File(QStringLiteral("Notes.qvnl")), QByteArray(size, 'y')); });
        }
        EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("Categories.qvcl"))) << error.toStdString();
        EXPECT_TRUE(errorOfNew.contains(QStringLiteral("Notes.qvnl"))) << errorOfNew.toStdString();
        EXPECT_EQ(QvFileStore::ReadFile(path), QByteArray("precious"));
        EXPECT_EQ(AllEntries(folder.Path()), QStringList { QStringLiteral("Categories.qvcl") });
    }
}

// The temporary file takes a shortened name where the target's name is already as long as a name
// can be.
TEST(FileStoreTest, TheLongestNamesAreWrittenAndReplaced)
{
    TestAppFolder folder;
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".qvnl");
    const QString path = folder.File(name);
    QvFileStore::WriteFile(path, "first");
    QvFileStore::WriteFile(path, "second");
    EXPECT_EQ(QvFileStore::ReadFile(path), QByteArray("second"));
    EXPECT_EQ(AllEntries(folder.Path()), QStringList { name });
}

TEST(FileStoreTest, ReadsAreBoundedAndFailuresNameTheFile)
{
    TestAppFolder folder;
    const QString path = folder.File(QStringLiteral("big.bin"));
    folder.Write(QStringLiteral("big.bin"), QByteArray(1000, 'x'));
    EXPECT_EQ(QvFileStore::ReadFile(path, 1000).size(), 1000);
    EXPECT_THROW(QvFileStore::ReadFile(path, 999), EQvError);
    EXPECT_EQ(QvFileStore::ReadFile(path, 999, QvFileStore::TooLarge::ReadAsEmpty), QByteArray());
    try {
        QvFileStore::ReadFile(folder.File(QStringLiteral("missing.bin")));
        ADD_FAILURE();
    } catch (const EQvError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing.bin")));
    }
}

// A pipe would block the reader until a writer comes, a device may never end: only regular files
// are read, and the message names the file.
TEST(FileStoreTest, ReadsOnlyRegularFiles)
{
    TestAppFolder folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.File(QStringLiteral("Notes.qvnl"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder.File(QStringLiteral("Options.qvod"))));
    ASSERT_TRUE(QDir(folder.Path()).mkdir(QStringLiteral("Categories.qvcl")));
    for (const char *name : { "Notes.qvnl", "Options.qvod", "Categories.qvcl" }) {
        const QString path = folder.File(QString::fromUtf8(name));
        EXPECT_EQ(ErrorOf([&] { QvFileStore::ReadFile(path); }),
            QStringLiteral("Cannot read file %1: it is not a regular file").arg(path));
    }
}

// A save never goes into anything but a regular file: through a link to a full device it would be
// renamed over the device (where the folder lets it) or its bytes would go nowhere, and a pipe or
// folder would be taken away. The node stays what it was and the message names the file.
TEST(FileStoreTest, WritesOnlyRegularFiles)
{
    TestAppFolder folder;
    LinkToFullDevice(folder, QStringLiteral("full.ovl"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.File(QStringLiteral("pipe.ovl"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder.Path()).mkdir(QStringLiteral("folder.ovl")));
    const QStringList before = AllEntries(folder.Path());
    for (const char *name : { "full.ovl", "pipe.ovl", "folder.ovl" }) {
        const QString path = folder.File(QString::fromUtf8(name));
        EXPECT_EQ(ErrorOf([&] { QvFileStore::WriteFile(path, "library"); }),
            QStringLiteral("Cannot write file %1: it is not a regular file").arg(path));
    }
    EXPECT_EQ(AllEntries(folder.Path()), before);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.File(QStringLiteral("full.ovl"))).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(folder.File(QStringLiteral("pipe.ovl"))).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("folder.ovl"))).isDir());
}

}

namespace {

// Saves the file in a child process that the file size limit's signal kills part-way through its
// write, as a kill or a crash would: the temporary file stays behind.
void KilledSave(const QString &path)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit noCore = { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        const struct rlimit limit = { 1000, 1000 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            QvFileStore::WriteFile(path, QByteArray(100000, 'x'));
        } catch (...) { }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

}

// The next start removes what killed saves left in the data folder, and nothing else: not what only
// looks like one, not another program's file, not a link or a folder, not a file in a folder below.
TEST(FileStoreTest, StaleTemporariesOfKilledSavesAreRemovedAndNothingElse)
{
    TestAppFolder folder;
    const QStringList ours { QStringLiteral("Notes.qvnl"), QStringLiteral("Options.qvod"),
        QStringLiteral("Categories.qvcl"), QStringLiteral("FormStat.qvfs") };
    folder.Write(QStringLiteral("Notes.qvnl"), "kept");
    const QStringList untouched = AllEntries(folder.Path());
    KilledSave(folder.File(QStringLiteral("Notes.qvnl")));
    KilledSave(folder.File(QStringLiteral("Options.qvod")));
    QStringList stale = AllEntries(folder.Path());
    for (const QString &name : untouched)
        stale.removeOne(name);
    ASSERT_EQ(stale.size(), 2) << stale.join(' ').toStdString();

    const QStringList lookAlikes { QStringLiteral("Notes.qvnl.tmp"), QStringLiteral("Notes.qvnl.1ABC.tmp"),
        QStringLiteral("Notes.qvnl.01ab.tmp"), QStringLiteral("Notes.qvnl.x-y.tmp"),
        QStringLiteral("Notes.qvnlx.1ab.tmp"), QStringLiteral("other.txt.1ab.tmp"),
        QStringLiteral("Notes.qvnl.1ab.tmp.old"), QStringLiteral("sub/Notes.qvnl.1ab.tmp") };
    for (const QString &name : lookAlikes)
        folder.Write(name, "not ours");
    ASSERT_TRUE(
        QFile::link(folder.File(QStringLiteral("Notes.qvnl")), folder.File(QStringLiteral("Categories.qvcl.5z.tmp"))));
    ASSERT_TRUE(QDir().mkdir(folder.File(QStringLiteral("FormStat.qvfs.7k.tmp"))));
    QStringList expectedLeft = AllEntries(folder.Path());
    for (const QString &name : stale)
        expectedLeft.removeOne(name);

    QStringList removed = QvFileStore::RemoveStaleTemporaries(folder.Path(), ours);
    removed.sort();
    stale.sort();
    EXPECT_EQ(removed, stale);
    EXPECT_EQ(AllEntries(folder.Path()), expectedLeft);
    EXPECT_EQ(QvFileStore::ReadFile(folder.File(QStringLiteral("Notes.qvnl"))), QByteArray("kept"));
}
