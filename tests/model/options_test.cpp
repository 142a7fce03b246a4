/*
 * Tests of the options file, the autostart entry and the application object's layout. OptionsTest
 * points XDG_CONFIG_HOME at a temporary folder for the test's lifetime, so autostart entries land
 * there, and it restores the earlier value in its destructor. Unlike ModelTest, its application
 * object gets no language file, window services or loaded defaults unless a test asks for them.
 * The checks cover the byte layout and property order of a saved file and how absent, unknown and
 * newly added properties read back. They also cover which calls create or remove the autostart
 * entry and how failures are reported.
 */
#include "persistence/objectstream.h"
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "model/modelfixture.h"

namespace {

class OptionsTest : public ::testing::Test
{
protected:
    // The member config already exists here, so its path can be exported before any test code
    // runs.
    OptionsTest() { qputenv("XDG_CONFIG_HOME", config.Path().toUtf8()); }
    ~OptionsTest() override { qputenv("XDG_CONFIG_HOME", previousConfig); }

    QString Entry() const { return config.File(QStringLiteral("autostart/orvella.desktop")); }

    // Captured during member initialisation, before the constructor body overwrites the variable.
    QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    TestAppFolder config;
    TestAppFolder folder;
    TQvAppObj app { folder.Path() };
};

TEST_F(OptionsTest, FirstStartWritesEveryDefaultInOrder)
{
    TQvOptions &options = *app.Options();
    options.LoadDefaults();
    options.Save();
    const QByteArray bytes = folder.Read(QStringLiteral("Options.qvod"));
    // The explicit length of 17 is needed because the literal ends in a NUL byte: 4 for TPF0, 1
    // length byte, 11 for the class name, 1 NUL.
    ASSERT_TRUE(bytes.startsWith(QByteArray("TPF0\x0BTQvSettings\x00", 17)));
    // 0x13 is 19, the length of HighlightBackground; the literal is split because "\x09c" would be
    // read as one hex escape.
    EXPECT_TRUE(bytes.contains(QByteArray("\x13HighlightBackground\x07\x09"
                                          "clSkyBlue")));

    const char *order[] = { "AlarmHighlightColor", "HighlightBackground", "HighlightColor", "DeadlineHighlightColor",
        "SelectedColor", "BlendAnimationSpeed", "LanguageFileName", "AlarmFile", "SnapSensitivity", "NoteFadeEffect",
        "SortBy", "SortDown", "AlarmShown", "ShowMainWindow", "NoteDefaultOnDesktop", "StartAtWinStartup",
        "SnoozeAmout", "SnoozeUnit", "InListNoteHeight", "FirstStart" };
    qsizetype at = 0;
    for (const char *name : order) {
        // Each name is searched as its length byte followed by the name (6 then "SortBy"),
        // starting from the previous match, so each must come after the one before.
        const qsizetype next = bytes.indexOf(QByteArray(1, char(qstrlen(name))) + name, at);
        EXPECT_GT(next, at) << name;
        at = next;
    }

    TQvAppObj other(folder.Path());
    other.Options()->Load();
    const TQvSettings &s = *other.Options()->Settings();
    EXPECT_EQ(s.AlarmHighlightColor(), TColor(0xFF));
    EXPECT_EQ(s.HighlightBackground(), TColor(0xF0CAA6));
    EXPECT_EQ(s.HighlightColor(), TColor(0xFF00000D));
    EXPECT_EQ(s.DeadlineHighlightColor(), TColor(0xFF));
    EXPECT_EQ(s.SelectedColor(), TColor(0xFF00000D));
    EXPECT_EQ(s.BlendAnimationSpeed(), 40);
    EXPECT_EQ(s.LanguageFileName(), QStringLiteral("Default.qvlp"));
    // The default alarm file is a full path inside the application's folder.
    EXPECT_EQ(s.AlarmFile(), folder.File(QStringLiteral("alarm.wav")));
    EXPECT_EQ(s.SnapSensitivity(), 500);
    EXPECT_EQ(s.NoteFadeEffect(), 160);
    EXPECT_EQ(s.SortBy(), 0);
    EXPECT_EQ(s.SortDown(), 0);
    EXPECT_FALSE(s.AlarmShown());
    EXPECT_TRUE(s.ShowMainWindow());
    EXPECT_FALSE(s.NoteDefaultOnDesktop());
    EXPECT_TRUE(s.StartAtWinStartup());
    EXPECT_EQ(s.SnoozeAmout(), 10);
    EXPECT_EQ(s.SnoozeUnit(), 0);
    EXPECT_EQ(s.InListNoteHeight(), 120);
    EXPECT_TRUE(s.FirstStart());
    EXPECT_EQ(other.Options()->FileName(), folder.File(QStringLiteral("Options.qvod")));
}

// The colour scheme came after the first option files: a file of a user who never chose one is written
// as before, and such a file (as every older one) reads as "follow the desktop".
TEST_F(OptionsTest, TheColorSchemeIsWrittenOnlyOnceChosen)
{
    TQvOptions &options = *app.Options();
    options.LoadDefaults();
    options.Save();
    const QByteArray unchosen = folder.Read(QStringLiteral("Options.qvod"));
    EXPECT_FALSE(unchosen.contains("ColorScheme"));
    // The unchosen file ends with FirstStart: 1 length byte, 10 name bytes, one more byte and two
    // NULs, 14 in all.
    EXPECT_TRUE(unchosen.endsWith(QByteArray("\x0A"
                                             "FirstStart\x09\x00\x00",
        14)));

    for (const int scheme : { 1, 2 }) {
        options.Settings()->SetColorScheme(scheme);
        options.Save();
        // Length 11 for ColorScheme and a 13-byte prefix, then the scheme's own value as one byte.
        EXPECT_TRUE(folder.Read(QStringLiteral("Options.qvod"))
                        .contains(QByteArray("\x0B"
                                             "ColorScheme\x02",
                                      13)
                            + char(scheme)));
        TQvAppObj other(folder.Path());
        other.Options()->Load();
        EXPECT_EQ(other.Options()->Settings()->ColorScheme(), scheme);
    }

    // The file saved before any choice stands in for an older one.
    folder.Write(QStringLiteral("Options.qvod"), unchosen);
    TQvAppObj older(folder.Path());
    older.Options()->Load();
    EXPECT_EQ(older.Options()->Settings()->ColorScheme(), 0);
    EXPECT_EQ(older.Options()->Settings()->InListNoteHeight(), 120);
}

TEST_F(OptionsTest, AbsentPropertiesKeepTheirValuesAndUnknownOnesFail)
{
    // Settings built directly, without defaults, so the file holds the bare values: an empty
    // language file name and a blend speed of 0.
    TQvSettings written;
    written.SetSnapSensitivity(250);
    folder.Write(QStringLiteral("Options.qvod"), [&] {
        QByteArray b;
        WriteObject(b, written);
        return b;
    }());
    // Set before the load so that the file's 0 visibly replaces it.
    app.Options()->Settings()->SetBlendAnimationSpeed(33);
    app.Options()->Load();
    EXPECT_EQ(app.Options()->Settings()->SnapSensitivity(), 250);
    EXPECT_TRUE(app.Options()->Settings()->LanguageFileName().isEmpty());
    EXPECT_EQ(app.Options()->Settings()->BlendAnimationSpeed(), 0) << "written as 0, read back as 0";

    QByteArray bad = folder.Read(QStringLiteral("Options.qvod"));
    // Same-length rename, so only the property lookup fails.
    bad.replace("SnapSensitivity", "SnapSensitivitx");
    folder.Write(QStringLiteral("Options.qvod"), bad);
    try {
        app.Options()->Load();
        ADD_FAILURE();
    } catch (const EQvError &e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Error reading TQvSettings.SnapSensitivitx: Property SnapSensitivitx does not exist"));
    }
    // A header cut inside the class name must also fail with EQvError.
    folder.Write(QStringLiteral("Options.qvod"), "TPF0\x0BTQvSett");
    EXPECT_THROW(app.Options()->Load(), EQvError);
}

// Only the application's own options, when saved, mirror the setting into the session: defaults,
// loads and scratch copies (a dialog showing the defaults, a tool) leave the entry alone.
TEST_F(OptionsTest, OnlySavingTheApplicationsOptionsTouchesTheAutostartEntry)
{
    TQvOptions &options = *app.Options();
    options.LoadDefaults();
    EXPECT_FALSE(QFile::exists(Entry()));

    // A second options object under the same application, used as a scratch copy.
    TQvOptions scratch(&app);
    scratch.LoadDefaults();
    scratch.SaveToFile(folder.File(QStringLiteral("Scratch.qvod")));
    scratch.LoadFromFile(folder.File(QStringLiteral("Scratch.qvod")));
    options.LoadFromFile(folder.File(QStringLiteral("Scratch.qvod")));
    EXPECT_FALSE(QFile::exists(Entry()));

    // StartAtWinStartup defaults to true, so this first Save of the application's own options
    // writes the entry.
    options.Save();
    ASSERT_TRUE(QFile::exists(Entry()));
    QFile f(Entry());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Desktop Entry]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + QvAutoStart::ExecValue(QvAutoStart::ExecutablePath())));
    // The running executable is the test binary, so the Exec line points at it.
    EXPECT_TRUE(QvAutoStart::ExecutablePath().endsWith(QStringLiteral("orvella_core_tests")));

    // Switched off ("Default" then "Cancel" in a dialog never gets this far): gone at the save.
    options.Settings()->SetStartAtWinStartup(false);
    // Switching the setting off does not touch the entry before a save.
    EXPECT_TRUE(QFile::exists(Entry()));
    scratch.SaveToFile(folder.File(QStringLiteral("Scratch.qvod")));
    EXPECT_TRUE(QFile::exists(Entry()));
    options.Save();
    EXPECT_FALSE(QFile::exists(Entry()));
    scratch.Settings()->SetStartAtWinStartup(false);
    // Defaults on a scratch copy do not recreate the entry either.
    scratch.LoadDefaults();
    EXPECT_FALSE(QFile::exists(Entry()));
}

TEST_F(OptionsTest, AutostartFailures)
{
    app.Options()->LoadDefaults();
    // A folder that cannot be created is skipped silently.
    config.Write(QStringLiteral("autostart"), "a file where the folder should be");
    EXPECT_NO_THROW(app.Options()->Save());

    // An entry that cannot be written is reported.
    QFile::remove(config.File(QStringLiteral("autostart")));
    // A directory at the entry's path makes the write fail, which Save reports as an EQvError.
    QDir().mkpath(Entry());
    try {
        app.Options()->Save();
        ADD_FAILURE();
    } catch (const EQvError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Failed to set data for 'Orvella'"));
    }
}

// An options file that is not a regular file fails its load with a message that names it.
TEST_F(OptionsTest, OptionsThatAreNoFileFailToLoad)
{
    const QString path = folder.File(QStringLiteral("Options.qvod"));
    // A named pipe stands where the options file belongs; Load rejects it by file type and names
    // the path in its message.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { app.Options()->Load(); }),
        QStringLiteral("Cannot read file %1: it is not a regular file").arg(path));
}

TEST(AutoStartTest, ExecValueQuotesAsDesktopEntriesRequire)
{
    const struct
    {
        const char *path;
        const char *exec;
    } cases[] = {
        { "/opt/orvella/orvella", "\"/opt/orvella/orvella\"" },
        { "/home/a b/orvella", "\"/home/a b/orvella\"" },
        { "/x/\"q\"/o", "\"/x/\\\\\"q\\\\\"/o\"" },
        { "/x/$HOME/o", "\"/x/\\\\$HOME/o\"" },
        { "/x/100%/o", "\"/x/100%%/o\"" },
        { "/x/back\\slash", "\"/x/back\\\\\\\\slash\"" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(QvAutoStart::ExecValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST(AppObjTest, OwnsTheManagersInOrderAndComponentsFindIt)
{
    TestAppFolder folder;
    TQvAppObj app(folder.Path());
    QStringList order;
    // QObject keeps children in the order they were added, so this list is the order in which the
    // application created its parts.
    for (QObject *child : app.children())
        order.append(QString::fromLatin1(child->metaObject()->className()));
    EXPECT_EQ(
        order, (QStringList { "TQvOptions", "TQvTranslator", "TQvNoteManager", "TQvUtilities", "TQvCategoryManager" }));
    EXPECT_EQ(app.DataPath(), folder.Path());
    EXPECT_EQ(app.ResourcePath(), folder.Path()) << "one folder given serves for both";
    EXPECT_EQ(app.Options()->Settings()->GetAppObj(), &app);
    EXPECT_EQ(app.NoteManager()->GetAppObj(), &app);
    TQvComponent outside;
    // A component made outside any application has no application object.
    EXPECT_EQ(outside.GetAppObj(), nullptr);
    // A trailing slash is added to the given folder.
    EXPECT_EQ(TQvAppObj(QStringLiteral("/some/folder")).DataPath(), QStringLiteral("/some/folder/"));
    const TQvAppObj split(QStringLiteral("/data"), QStringLiteral("/usr/share/orvella"));
    EXPECT_EQ(split.DataPath(), QStringLiteral("/data/"));
    EXPECT_EQ(split.ResourcePath(), QStringLiteral("/usr/share/orvella/"));
}

}
