/*
 * Tests how a data folder is filled at start and where language files are looked for.
 * FillEmptyFolder copies the default notes and categories from the program folder into an empty
 * data folder, copies all data files of an earlier version found beside the program, or does
 * nothing once the folder holds any data file, and tells which of these it did. The fixture gives
 * the program folder default notes, categories, a clock file and a language file. The last test
 * makes an application object with both folders and follows its language paths.
 */
#include "model/datafiles.h"

#include "model/appobj.h"
#include "model/options.h"
#include "model/settings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

class DataFolderFillTest : public ::testing::Test
{
protected:
    DataFolderFillTest()
    {
        program.Write(QStringLiteral("Notes.qvnl"), "default notes");
        program.Write(QStringLiteral("Categories.qvcl"), "default categories");
        program.Write(QStringLiteral("DefClock.qvcp"), "clock");
        program.Write(QStringLiteral("Language/Default.qvlp"), "texts");
    }

    // Hidden files are included and the names sorted, so a lock file or a stray file would show in
    // the comparison.
    QStringList DataNames() const { return QDir(data.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    TestAppFolder program;
    TestAppFolder data;
};

TEST_F(DataFolderFillTest, AnEmptyFolderGetsTheDefaultsOnceAndNothingElse)
{
    EXPECT_EQ(QvDataFiles::FillEmptyFolder(data.Path(), program.Path()), QvDataFiles::Filled::Defaults);
    // Only notes and categories are copied; the clock and language files stay in the program
    // folder.
    EXPECT_EQ(DataNames(), (QStringList { "Categories.qvcl", "Notes.qvnl" }));
    EXPECT_EQ(data.Read(QStringLiteral("Notes.qvnl")), "default notes");
    EXPECT_EQ(data.Read(QStringLiteral("Categories.qvcl")), "default categories");

    // The user's notes are never replaced by the defaults again, whatever else is missing.
    data.Write(QStringLiteral("Notes.qvnl"), "the user's notes");
    QFile::remove(data.File(QStringLiteral("Categories.qvcl")));
    // With the user's notes present the call does nothing, even though the categories file is
    // missing and is not put back.
    EXPECT_EQ(QvDataFiles::FillEmptyFolder(data.Path(), program.Path()), QvDataFiles::Filled::Nothing);
    EXPECT_EQ(DataNames(), QStringList { "Notes.qvnl" });
    EXPECT_EQ(data.Read(QStringLiteral("Notes.qvnl")), "the user's notes");
}

TEST_F(DataFolderFillTest, AnyDataFileMakesTheFolderTheUsers)
{
    // A folder holding just one data file and a lock file is left as it is, for each data file
    // name.
    for (const QString &name : QvDataFiles::Names()) {
        TestAppFolder own;
        own.Write(name, "the user's");
        own.Write(QStringLiteral(".orvella.lock"), "");
        EXPECT_EQ(QvDataFiles::FillEmptyFolder(own.Path(), program.Path()), QvDataFiles::Filled::Nothing)
            << name.toStdString();
        EXPECT_EQ(QDir(own.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList { QStringLiteral(".orvella.lock"), name }))
            << name.toStdString();
    }
    // A portable copy keeps its data beside the program: nothing to copy.
    QFile::remove(program.File(QStringLiteral("Notes.qvnl")));
    // Data and program folder are the same here: the call copies nothing, so no notes file
    // appears.
    EXPECT_EQ(QvDataFiles::FillEmptyFolder(program.Path(), program.Path()), QvDataFiles::Filled::Nothing);
    EXPECT_FALSE(QFile::exists(program.File(QStringLiteral("Notes.qvnl"))));
}

TEST_F(DataFolderFillTest, DataOfAnEarlierVersionBesideTheProgramIsCopiedOnceAndKept)
{
    // The earlier notes and categories overwrite the program's defaults, so the copies can be told
    // from the default files.
    const QStringList earlier { "Notes.qvnl", "Categories.qvcl", "Options.qvod", "FormStat.qvfs", "Import.qvij" };
    for (const QString &name : earlier)
        program.Write(name, "earlier " + name.toUtf8());

    EXPECT_EQ(QvDataFiles::FillEmptyFolder(data.Path(), program.Path()), QvDataFiles::Filled::Migrated);
    QStringList sorted = earlier;
    sorted.sort();
    EXPECT_EQ(DataNames(), sorted);
    for (const QString &name : earlier) {
        EXPECT_EQ(data.Read(name), "earlier " + name.toUtf8()) << name.toStdString();
        EXPECT_EQ(program.Read(name), "earlier " + name.toUtf8()) << "the original stays: " << name.toStdString();
    }
    data.Write(QStringLiteral("Notes.qvnl"), "changed since");
    // Once the data folder holds data, a later call neither copies again nor overwrites the
    // changed notes.
    EXPECT_EQ(QvDataFiles::FillEmptyFolder(data.Path(), program.Path()), QvDataFiles::Filled::Nothing);
    EXPECT_EQ(data.Read(QStringLiteral("Notes.qvnl")), "changed since");
}

TEST_F(DataFolderFillTest, AFailedCopyIsReportedAndLeavesNoHalfFile)
{
    {
        // As on a full disk: the first copy cannot be written whole.
        const FileSizeLimit limit(4);
        // The error names the categories file, the first copy made; the limit ends with the block.
        EXPECT_TRUE(ErrorOf([&] {
            QvDataFiles::FillEmptyFolder(data.Path(), program.Path());
        }).contains(data.File(QStringLiteral("Categories.qvcl"))));
    }
    // No file, whole or partial, is left behind, so the next call finds the folder empty and
    // copies the defaults.
    EXPECT_TRUE(DataNames().isEmpty()) << DataNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QvDataFiles::FillEmptyFolder(data.Path(), program.Path()), QvDataFiles::Filled::Defaults)
        << "the folder still counts as empty";
}

// A language the user adds to the data folder wins over the program's, and a changed language file
// is written there, never into the program folder.
TEST_F(DataFolderFillTest, LanguagesAreSearchedInTheDataFolderFirst)
{
    TQvAppObj app(data.Path(), program.Path());
    app.Options()->LoadDefaults();
    const QString shipped = program.File(QStringLiteral("Language/Default.qvlp"));
    // With no language file in the data folder, the program's file is used.
    EXPECT_EQ(app.LanguageFilePath(), shipped);

    app.Options()->Settings()->SetLanguageFileName(QStringLiteral("Mine.qvlp"));
    EXPECT_EQ(app.LanguageFilePath(), program.File(QStringLiteral("Language/Mine.qvlp")))
        << "a language nobody has is looked for where the program's are";
    data.Write(QStringLiteral("Language/Mine.qvlp"), "mine");
    EXPECT_EQ(app.LanguageFilePath(), data.File(QStringLiteral("Language/Mine.qvlp")));

    app.Options()->Settings()->SetLanguageFileName(QStringLiteral("Default.qvlp"));
    // The program's file is copied into the data folder and that copy's path is returned.
    const QString writable = app.WritableLanguageFilePath();
    EXPECT_EQ(writable, data.File(QStringLiteral("Language/Default.qvlp")));
    EXPECT_EQ(data.Read(QStringLiteral("Language/Default.qvlp")), "texts") << "it starts as the program's file";
    EXPECT_EQ(app.LanguageFilePath(), writable);
    data.Write(QStringLiteral("Language/Default.qvlp"), "changed");
    // A second call keeps the file already there, with its changed content, and the program's file
    // stays untouched.
    EXPECT_EQ(app.WritableLanguageFilePath(), writable);
    EXPECT_EQ(data.Read(QStringLiteral("Language/Default.qvlp")), "changed") << "an own file is not replaced";
    EXPECT_EQ(program.Read(QStringLiteral("Language/Default.qvlp")), "texts");
}

}
