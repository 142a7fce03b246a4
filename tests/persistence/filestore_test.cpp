#include "persistence/error.h"
#include "persistence/filestore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

TEST(FileStoreTest, WritesReplaceTheFileAndReadBack)
{
    TestAppFolder folder;
    const QString path = folder.File(QStringLiteral("data.bin"));
    QvFileStore::WriteFile(path, "first version, longer");
    QvFileStore::WriteFile(path, "second");
    EXPECT_EQ(QvFileStore::ReadFile(path), QByteArray("second"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList { QStringLiteral("data.bin") });
}

TEST(FileStoreTest, FailedWriteKeepsTheOldFileAndNamesIt)
{
    TestAppFolder folder;
    // The longest name a file can have: the file itself exists, its temporary sibling cannot be created.
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".qvnl");
    const QString path = folder.File(name);
    folder.Write(name, "precious");
    try {
        QvFileStore::WriteFile(path, "lost");
        ADD_FAILURE() << "the write should fail";
    } catch (const EQvError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
    }
    EXPECT_EQ(QvFileStore::ReadFile(path), QByteArray("precious"));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files).size(), 1);
}

TEST(FileStoreTest, ReadsAreBoundedAndFailuresNameTheFile)
{
    TestAppFolder folder;
    const QString path = folder.File(QStringLiteral("big.bin"));
    folder.Write(QStringLiteral("big.bin"), QByteArray(1000, 'x'));
    EXPECT_EQ(QvFileStore::ReadFile(path, 1000).size(), 1000);
    EXPECT_THROW(QvFileStore::ReadFile(path, 999), EQvError);
    try {
        QvFileStore::ReadFile(folder.File(QStringLiteral("missing.bin")));
        ADD_FAILURE();
    } catch (const EQvError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing.bin")));
    }
}

}
