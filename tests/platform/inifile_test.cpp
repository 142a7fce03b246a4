/*
 * Exercises IniFile and KeptIniFile. IniFile reads a profile-style file at construction, answers
 * look-ups from memory, and keeps WriteString, EraseSection and AppendLines changes pending until
 * UpdateFile writes the whole file. KeptIniFile hands out one IniFile per path and re-reads or
 * saves it. The fixture gives each test its own temporary folder, with helpers that put raw bytes
 * on disk and read them back, so tests can state exact file contents before and after.
 */
#include "platform/inifile.h"

#include "persistence/error.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // With an empty name this gives the temporary folder itself, which the missing-file test uses
    // to make a subfolder.
    QString Path(const QString &name = QStringLiteral("test.ini")) const { return m_dir.filePath(name); }

    // Truncate replaces any earlier content; the ASSERTs end only this helper, not the test.
    void WriteBytes(const QByteArray &bytes) const
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A missing or unreadable file gives empty bytes, so tests that must tell it from an empty
    // file check QFile::exists.
    QByteArray ReadBytes() const
    {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Writes one change through a fresh object and returns the file's bytes afterwards.
    QByteArray AfterWrite(const QByteArray &before, const QString &section, const QString &key, const QString &value)
    {
        // Each call opens a fresh IniFile after writing the bytes, so nothing pending from an
        // earlier call carries over.
        WriteBytes(before);
        IniFile ini(Path());
        ini.WriteString(section, key, value);
        ini.UpdateFile();
        return ReadBytes();
    }

private:
    // Each fixture instance owns its own folder, removed along with it.
    QTemporaryDir m_dir;
};

// Checks that the message of an EQvError raised by f names the file.
template <typename F> void ExpectErrorNaming(const QString &fileName, F f)
{
    // Any exception other than EQvError passes through and fails the test.
    try {
        f();
        ADD_FAILURE() << "no error raised";
    } catch (const EQvError &e) {
        // The message must contain the path in its native-separator form.
        EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(fileName))) << e.what();
    }
}

// Holds the traps a reader meets: an entry before any section, a key given twice with padding, an
// empty value, and matched, unmatched and lone quotes. It also has a commented-out key, a line
// without '=', a header padded with blanks, and a second section whose name differs only in case.
const QByteArray Sample = "; placements\r\n"
                          "orphan=before any section\r\n"
                          "[Main]\r\n"
                          "Size = 300200 \r\n"
                          "  pos=\t12\r\n"
                          "Size=999\r\n"
                          "empty=\r\n"
                          "quoted=\"  in quotes  \"\r\n"
                          "single='x'\r\n"
                          "half=\"open\r\n"
                          "lone=\"\r\n"
                          "; Hidden=1\r\n"
                          "no equals sign\r\n"
                          "\r\n"
                          "[ Other ]\r\n"
                          "Key=a=b\r\n"
                          "[main]\r\n"
                          "Size=111\r\n"
                          "Extra=from the second section\r\n";

}

using IniFileReadTest = IniFileTest;

TEST_F(IniFileReadTest, LooksUpLikeTheProfileFunctions)
{
    WriteBytes(Sample);
    const IniFile ini(Path());
    struct Case
    {
        const char *section, *key, *expected;
    };
    const Case cases[] = {
        { "Main", "Size", "300200" }, // trimmed, and the first of two keys
        { "MAIN", "size", "300200" }, // names ignore case
        { " Main ", " Pos ", "12" }, // surrounding blanks of names and values ignored
        { "Main", "empty", "" }, // an empty value is a value, not the default
        { "Main", "quoted", "  in quotes  " }, // matching quotes removed, the text between them kept
        { "Main", "single", "x" },
        { "Main", "half", "\"open" }, // no closing quote: kept
        { "Main", "lone", "\"" },
        { "Main", "; Hidden", "default" }, // comments are not entries
        { "Main", "no equals sign", "default" },
        { "Main", "Extra", "default" }, // only the first section of a name counts
        { "Main", "orphan", "default" }, // entries before any section belong to none
        { "Other", "Key", "a=b" }, // the first '=' splits
        { "Missing", "Size", "default" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("default")),
            QString::fromUtf8(c.expected));
    }
}

TEST_F(IniFileReadTest, ReadsIntegersLikeTheProfileFunctions)
{
    WriteBytes("[N]\r\nplain=42\r\nneg=-7\r\nplus=+5\r\ntrail=12abc\r\nword=abc\r\nempty=\r\n");
    const IniFile ini(Path());
    // Only leading digits count, so "12abc" gives 12 and "abc" gives 0. An empty value, unlike in
    // ReadString, falls back to the default 99 just as a missing key does.
    const struct
    {
        const char *key;
        int expected;
    } cases[] = { { "plain", 42 }, { "neg", -7 }, { "plus", 5 }, { "trail", 12 }, { "word", 0 }, { "empty", 99 },
        { "missing", 99 } };
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("N"), QString::fromUtf8(c.key), 99), c.expected) << c.key;
}

TEST_F(IniFileReadTest, ListsSectionsAndKeysOnceInFileOrder)
{
    WriteBytes(Sample);
    const IniFile ini(Path());
    // "[main]" adds no second entry and the first spelling, "Main", is the one listed; the blanks
    // of " Other " are trimmed.
    EXPECT_EQ(ini.Sections(), QStringList({ "Main", "Other" }));
    // Keys come from the first section only, in file order. The repeated Size is listed once, and
    // the comment and the line without '=' are left out.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("main")),
        QStringList({ "Size", "pos", "empty", "quoted", "single", "half", "lone" }));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("OTHER")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Missing")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Missing")).isEmpty());
}

TEST_F(IniFileReadTest, SectionWithoutKeysExists)
{
    WriteBytes("[Empty]\r\n[Full]\r\nk=v\r\n");
    const IniFile ini(Path());
    // A header alone makes a section exist, even with no keys under it.
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Empty")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Empty")).isEmpty());
}

TEST_F(IniFileReadTest, MissingFileReadsAsEmptyAndIsNotCreated)
{
    // A folder in the file's place (say, a language file setting that is still empty) counts as missing too.
    ASSERT_TRUE(QDir(Path(QString())).mkdir(QStringLiteral("folder")));
    for (const QString &path : { Path(), Path(QStringLiteral("folder")) }) {
        SCOPED_TRACE(path.toStdString());
        const IniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_TRUE(ini.Sections().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(IniFileReadTest, AcceptsEveryLineEnd)
{
    // CRLF, LF without a final line end, lone CR, and CRLF mixed with LF in one file.
    const QByteArray files[] = { "[S]\r\na=1\r\nb=2\r\n", "[S]\na=1\nb=2", "[S]\ra=1\rb=2\r", "[S]\r\na=1\nb=2" };
    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        WriteBytes(bytes);
        const IniFile ini(Path());
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("a"), {}), QStringLiteral("1"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("b"), {}), QStringLiteral("2"));
    }
}

TEST_F(IniFileReadTest, DetectsTheEncoding)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString expected;
    };
    // In the mixed case, one invalid UTF-8 byte turns the whole file to Windows-1252, so k's two
    // bytes read as two characters. The UTF-16LE case passes its length, 20, because its zero
    // bytes would otherwise end the literal early.
    const Case cases[] = {
        { "UTF-8", "[S]\r\nk=Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\r\n", QStringLiteral("Café € 中") },
        { "UTF-8 with BOM", "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n", QStringLiteral("é") },
        // Not valid UTF-8, so the bytes are Windows-1252.
        { "Windows-1252", "[S]\r\nk=Caf\xE9 \x80 \x9F\r\n", QStringLiteral("Café € Ÿ") },
        // One stray byte makes the whole file Windows-1252, also the bytes that looked like UTF-8.
        { "mixed", "[S]\r\nk=\xC3\xA9\r\nj=\xE9\r\n", QStringLiteral("Ã©") },
        { "UTF-16LE", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\xAC\x20", 20), QStringLiteral("é€") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.bytes);
        const IniFile ini(Path());
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), {}), c.expected);
    }
}

TEST_F(IniFileReadTest, RefusesAnOversizedFile)
{
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize extends the file with zero bytes to one past the limit; only the size matters.
        ASSERT_TRUE(f.resize(IniFile::MaxFileSize + 1));
    }
    // The error comes from the constructor, so the size is checked when the file is read, before
    // any look-up.
    ExpectErrorNaming(Path(), [&] { IniFile ini(Path()); });
}

using IniFileWriteTest = IniFileTest;

TEST_F(IniFileWriteTest, ChangesOnlyTheLineOfTheKey)
{
    const QByteArray before = "; comment\r\n[A]\r\n  x = 1 \r\nKey=old\r\nfree text\r\n\r\n[B]\r\nKey=other\r\n";
    // The section and key match despite case, and only the value changes. The key keeps its
    // spelling in the file, and every other line, padding and comment included, stays byte for
    // byte.
    EXPECT_EQ(AfterWrite(before, QStringLiteral("a"), QStringLiteral("KEY"), QStringLiteral("new")),
        QByteArray("; comment\r\n[A]\r\n  x = 1 \r\nKey=new\r\nfree text\r\n\r\n[B]\r\nKey=other\r\n"));
}

TEST_F(IniFileWriteTest, PlacesNewKeysAndSections)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        const char *section;
        QByteArray after;
    };
    // A new key goes into the first section of its name, after the last entry or comment there and
    // ahead of trailing blank lines. A new section is appended at the end of the file, and a last
    // line without a line end gets CRLF.
    const Case cases[] = {
        { "key at the end of its section, before the blank line", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A",
            "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n" },
        { "key after a comment that ends the section", "[A]\r\nx=1\r\n; end of A\r\n[B]\r\n", "A",
            "[A]\r\nx=1\r\n; end of A\r\nk=v\r\n[B]\r\n" },
        { "key into an empty section", "[A]\r\n\r\n[B]\r\n", "A", "[A]\r\nk=v\r\n\r\n[B]\r\n" },
        { "key into the first of two sections", "[A]\r\nx=1\r\n[B]\r\n[a]\r\nk=2\r\n", "A",
            "[A]\r\nx=1\r\nk=v\r\n[B]\r\n[a]\r\nk=2\r\n" },
        { "section at the end", "[A]\r\nx=1\r\n", "New", "[A]\r\nx=1\r\n[New]\r\nk=v\r\n" },
        { "section after a last line without line end", "[A]\nx=1", "New", "[A]\r\nx=1\r\n[New]\r\nk=v\r\n" },
        { "empty file", {}, "New", "[New]\r\nk=v\r\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            AfterWrite(c.before, QString::fromUtf8(c.section), QStringLiteral("k"), QStringLiteral("v")), c.after);
    }
}

TEST_F(IniFileWriteTest, CreatesAMissingFile)
{
    IniFile ini(Path());
    // Keys land in the order written, under one header made for the new section.
    ini.WriteString(QStringLiteral("FMF5"), QStringLiteral("Size"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("FMF5"), QStringLiteral("Pos"), QStringLiteral("2"));
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(), QByteArray("[FMF5]\r\nSize=1\r\nPos=2\r\n"));
}

TEST_F(IniFileWriteTest, KeepsChangesInMemoryUntilUpdateFile)
{
    const QByteArray before = "[A]\r\nk=1\r\n";
    WriteBytes(before);
    {
        IniFile ini(Path());
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
        // Erasing drops the pending k=2 along with the section, and reads see the pending state at
        // once.
        ini.EraseSection(QStringLiteral("A"));
        ini.WriteString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("3"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("k"), {}), QStringLiteral("3"));
        EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
        EXPECT_EQ(ReadBytes(), before);
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(), QByteArray("[B]\r\nk=3\r\n"));
        // This change is still pending when the object is destroyed, and the destructor writes
        // nothing.
        ini.WriteString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("4"));
    }
    // Dropped: the object went away without UpdateFile.
    EXPECT_EQ(ReadBytes(), QByteArray("[B]\r\nk=3\r\n"));
}

TEST_F(IniFileWriteTest, ValuesReadBackAsTheProfileFunctionsReturnThem)
{
    struct Case
    {
        QString written, read;
    };
    // Blanks and surrounding quotes are lost on read-back. Characters that open comments or
    // sections, and further '=' signs, survive inside a value, and an empty value reads as empty,
    // not as the default.
    const Case cases[] = {
        { QStringLiteral("plain"), QStringLiteral("plain") },
        { QStringLiteral("  padded  "), QStringLiteral("padded") },
        { QStringLiteral("\"quoted\""), QStringLiteral("quoted") },
        { QStringLiteral("#R and ; and [x] and a=b"), QStringLiteral("#R and ; and [x] and a=b") },
        { QStringLiteral("Café € 中"), QStringLiteral("Café € 中") },
        { QString(), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        AfterWrite({}, QStringLiteral("S"), QStringLiteral("k"), c.written);
        const IniFile ini(Path());
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("default")), c.read);
    }
}

TEST_F(IniFileWriteTest, RewritesInUtf8WithCrLf)
{
    struct Case
    {
        const char *name;
        QByteArray before, after;
    };
    // Any rewrite re-encodes Windows-1252 text as UTF-8 and turns every line end into CRLF; a
    // UTF-8 byte-order mark present before is written again.
    const Case cases[] = {
        { "Windows-1252", "[A]\nt=Caf\xE9 \x80\n", "[A]\r\nt=Caf\xC3\xA9 \xE2\x82\xAC\r\nk=v\r\n" },
        { "UTF-8 with BOM keeps its BOM", "\xEF\xBB\xBF[A]\nt=\xC3\xA9\n", "\xEF\xBB\xBF[A]\r\nt=\xC3\xA9\r\nk=v\r\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfterWrite(c.before, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")), c.after);
    }
}

TEST_F(IniFileWriteTest, LeavesTheFileAloneWhenNothingChanged)
{
    // Windows-1252 and LF line ends: any rewrite would show.
    const QByteArray before = "[A]\nk=Caf\xE9\n";
    WriteBytes(before);
    IniFile ini(Path());
    // The value equals what the file already decodes to, and the section to erase does not exist,
    // so neither counts as a change and UpdateFile leaves the bytes as they were.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("Café"));
    ini.EraseSection(QStringLiteral("Missing"));
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(), before);
}

TEST_F(IniFileWriteTest, EraseSectionRemovesEverySectionOfTheName)
{
    // Two sections match FMF5 despite case; the comment and blank line under the first belong to
    // it.
    WriteBytes("[FMF5]\r\nSize=1\r\n; note\r\n\r\n[Main]\r\nSize=2\r\n[fmf5]\r\nSize=3\r\n[Last]\r\nk=v\r\n");
    IniFile ini(Path());
    ini.EraseSection(QStringLiteral("FMF5"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("FMF5")));
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("FMF5"), QStringLiteral("Size"), QStringLiteral("none")), QStringLiteral("none"));
    ini.UpdateFile();
    // Each erased section goes with all its lines up to the next header, so "; note" and the blank
    // line vanish too.
    EXPECT_EQ(ReadBytes(), QByteArray("[Main]\r\nSize=2\r\n[Last]\r\nk=v\r\n"));
}

TEST_F(IniFileWriteTest, RefusesWhatDoesNotFitOnALine)
{
    struct Case
    {
        QString section, key, value;
    };
    // Each of these is refused with an error naming the file: a value with any line break, a key
    // with '=', a key of only blanks or starting with ';' or '[', a section name with a line
    // break, and an empty section name.
    const Case cases[] = {
        { QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two\r\nlines") },
        { QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("lone\nLF") },
        { QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("lone\rCR") },
        { QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v") },
        { QStringLiteral("S"), QStringLiteral("  "), QStringLiteral("v") },
        { QStringLiteral("S"), QStringLiteral(";k"), QStringLiteral("v") },
        { QStringLiteral("S"), QStringLiteral("[k]"), QStringLiteral("v") },
        { QStringLiteral("S\nT"), QStringLiteral("k"), QStringLiteral("v") },
        { QString(), QStringLiteral("k"), QStringLiteral("v") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.section + u'|' + c.key + u'|' + c.value).toStdString());
        IniFile ini(Path());
        ExpectErrorNaming(Path(), [&] { ini.WriteString(c.section, c.key, c.value); });
        // A refused write leaves nothing pending, so UpdateFile creates no file.
        ini.UpdateFile();
        EXPECT_FALSE(QFile::exists(Path()));
    }
}

TEST_F(IniFileWriteTest, FailsNamingTheFileWhenItsFolderIsMissing)
{
    const QString path = Path(QStringLiteral("missing/test.ini"));
    IniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ExpectErrorNaming(path, [&] { ini.UpdateFile(); });
    // The missing folder is not created on the way.
    EXPECT_FALSE(QDir(Path(QStringLiteral("missing"))).exists());
}

// The section look-up kept while lines come and go finds what a fresh read of the written file
// finds: the first section of each name, whatever the case, after keys, sections and whole
// appended sections were added and sections erased in any order.
TEST_F(IniFileWriteTest, LookUpsAfterManyChangesMatchAFreshRead)
{
    // A non-ASCII name appears here and in the list in spellings that differ only in case, so case
    // folding beyond ASCII must agree with a fresh read too.
    WriteBytes("; head\r\n[A]\r\nk=0\r\n\r\n[b]\r\nk=1\r\n[a]\r\nk=2\r\n[\u00C4x]\r\nk=3\r\n");
    IniFile ini(Path());
    const QStringList names { "A", "a", "B", "c", "D", "\u00E4X", "\u00C4x" };
    const QStringList keys { "k", "K", "n", "m" };
    // A fixed seed makes the 400 steps repeat identically from run to run.
    std::mt19937 random(15);
    const auto pick = [&random](const QStringList &from) { return from[int(random() % from.size())]; };
    for (int step = 0; step < 400; ++step) {
        const QString name = pick(names);
        // Two of the five outcomes erase or append a section, and the other three write a key.
        switch (random() % 5) {
        case 0:
            ini.EraseSection(name);
            break;
        case 1:
            ini.AppendLines(QStringLiteral("[%1]\r\nk=appended %2\r\n").arg(name).arg(step));
            break;
        default:
            ini.WriteString(name, pick(keys), QString::number(step));
            break;
        }
        // Writing after every step lets a fresh IniFile read what this object should now hold.
        ini.UpdateFile();
        const IniFile fresh(Path());
        for (const QString &section : names) {
            ASSERT_EQ(ini.SectionExists(section), fresh.SectionExists(section)) << step;
            for (const QString &key : keys)
                ASSERT_EQ(ini.ReadString(section, key, "-"), fresh.ReadString(section, key, "-")) << step;
        }
    }
}

using KeptIniFileTest = IniFileTest;

TEST_F(KeptIniFileTest, ReadsAgainOnlyWhenTheFileChangedAndNothingWaits)
{
    WriteBytes("[S]\r\nk=1\r\n");
    KeptIniFile kept;
    IniFile &first = kept.File(Path());
    EXPECT_EQ(first.ReadString("S", "k", {}), "1");

    // Another writer replaced it: read again, into the same object.
    WriteBytes("[S]\r\nk=22\r\n");
    EXPECT_EQ(&kept.File(Path()), &first);
    // The changed file was read into the object handed out earlier, so a held reference stays
    // valid.
    EXPECT_EQ(first.ReadString("S", "k", {}), "22");

    // A change waits: the file on disk does not overwrite it, and the change is what is written.
    first.WriteString("S", "mine", "3");
    WriteBytes("[S]\r\nk=4444\r\n");
    // With a change pending the file is not re-read, so the other writer's 4444 is not seen.
    EXPECT_EQ(kept.File(Path()).ReadString("S", "mine", {}), "3");
    kept.Save();
    // Save writes the pending state over the other writer's content, and Modified is false
    // afterwards.
    EXPECT_EQ(ReadBytes(), QByteArray("[S]\r\nk=22\r\nmine=3\r\n"));
    EXPECT_FALSE(first.Modified());
}

TEST_F(KeptIniFileTest, SavesOnlyChangesAndKeepsThemWhenTheWriteFails)
{
    WriteBytes("[S]\r\nk=1\r\n");
    KeptIniFile kept;
    // Writing the value already stored makes no change, so Save writes nothing.
    kept.File(Path()).WriteString("S", "k", "1");
    kept.Save();
    EXPECT_EQ(ReadBytes(), QByteArray("[S]\r\nk=1\r\n")) << "the same value is no change";

    kept.File(Path()).WriteString("S", "k", QString(5000, u'x'));
    {
        // The limit lives only in this block, and Save fails while it is in force.
        const FileSizeLimit limit(100);
        EXPECT_THROW(kept.Save(), EQvError);
    }
    // The failed Save leaves the file as it was and keeps the change pending.
    EXPECT_EQ(ReadBytes(), QByteArray("[S]\r\nk=1\r\n"));
    EXPECT_TRUE(kept.File(Path()).Modified());
    kept.Save();
    // The file is 5009 bytes: "[S]\r\n" is 5, "k=" is 2, the value is 5000 and the line end is 2.
    EXPECT_EQ(ReadBytes().size(), 5009);
}
