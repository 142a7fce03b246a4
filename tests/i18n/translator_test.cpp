/*
 * Tests the translator that looks texts up by key in the Strings section of the language file
 * named in the settings. It also tests its static helpers, which turn "#R" escapes into CR LF and
 * back, write a font description as text, and fill printf-style placeholders from a QVariantList.
 * The fixture builds an application object over a temporary folder and sets the language file name
 * to Default.qvlp. Nothing is written there until a test writes it, so a missing file means every
 * key comes back unchanged. The last tests check that the shipped language file is UTF-8 with CR
 * LF line ends, lists each key of QvKeys::All once and in order, and gives each text the
 * placeholders its callers fill.
 */
#include "i18n/translator.h"

#include "i18n/languagekeys.h"
#include "model/appobj.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/error.h"
#include "platform/inifile.h"
#include "support/shippedlanguage.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The path is relative to the test folder, while the setting holds only the file name, so the
// translator finds the file inside the Language subfolder.
const QString LanguageFile = QStringLiteral("Language/Default.qvlp");

class TranslatorTest : public ::testing::Test
{
protected:
    // Every test starts with this name set, so tests that write LanguageFile change what the
    // translator reads without touching the settings.
    TranslatorTest() { app.Options()->Settings()->SetLanguageFileName(QStringLiteral("Default.qvlp")); }

    QString Translate(const QString &key) const { return app.Translator()->Translate(key); }

    TestAppFolder folder;
    // Declared after folder because members are built in declaration order, so the folder exists
    // before the application object is built over its path.
    TQvAppObj app { folder.Path() };
};

// The "%s" and "%d" placeholders of a text in order, as a string such as "ds"; anything else after a
// '%' (other than "%%") shows as '?'.
QString Placeholders(const QString &text)
{
    // For example, "%d of %s, 100%%" gives "ds" and "%5d" gives "?", because only the one
    // character after '%' is looked at.
    QString kinds;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        // A '%' at the very end has no next character and counts as '?'. Otherwise i moves past
        // the character read, so "%%" is taken as a pair and its second '%' never starts a new
        // placeholder.
        const QChar next = i + 1 < text.size() ? text[++i] : QChar(u'?');
        if (next != u'%')
            kinds += (next == u's' || next == u'd') ? next : QChar(u'?');
    }
    return kinds;
}

}

TEST_F(TranslatorTest, WithoutLanguageFileEveryKeyIsItsOwnText)
{
    // No file has been written, so each key of the full table must fall back to itself.
    for (QLatin1StringView key : QvKeys::All)
        EXPECT_EQ(Translate(key), QString(key));
}

TEST_F(TranslatorTest, WithoutApplicationObjectTheKeyIsReturned)
{
    // The file exists and holds S004, so the key comes back only because the translator has no
    // application object to reach the settings through.
    folder.Write(LanguageFile, "[Strings]\r\nS004=New note\r\n");
    const TQvTranslator orphan(nullptr);
    EXPECT_EQ(orphan.Translate(QStringLiteral("S004")), QStringLiteral("S004"));
}

TEST_F(TranslatorTest, LooksUpTheStringsSection)
{
    // The file mixes a comment line, a window section with the same key, a lower-case section
    // header and key, spaces around '=' and after the value, a duplicate key, and a second Strings
    // section in upper case.
    folder.Write(LanguageFile,
        "; texts\r\n"
        "[TFormOptions]\r\n"
        "S004=from a window section\r\n"
        "[strings]\r\n"
        "s004 = First  \r\n"
        "S004=Second\r\n"
        "S005=Line one#RLine two\r\n"
        "S006=#R#R\r\n"
        "S007=Keep #r as is\r\n"
        "S009=\r\n"
        "[STRINGS]\r\n"
        "S011=from the second section\r\n");
    struct Case
    {
        const char *key, *expected;
    };
    // Traced: "s004 = First  " matches S004 without regard to case and its padding is trimmed, and
    // the later S004=Second is ignored, so the first entry wins. S009 gives an empty text, not its
    // key. S011 sits in the second Strings section, which is not searched, so it falls back like
    // the unknown S999.
    const Case cases[] = {
        { "S004", "First" },
        { "S005", "Line one\r\nLine two" },
        { "S006", "\r\n\r\n" },
        { "S007", "Keep #r as is" },
        { "S009", "" },
        { "S011", "S011" },
        { "S999", "S999" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Translate(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.key;
}

TEST_F(TranslatorTest, ReadsUtf8AndWindows1252Files)
{
    // The file is rewritten between the two calls. The first content is valid UTF-8; the second is
    // not, and gives the expected text only when read as Windows-1252.
    folder.Write(LanguageFile, "[Strings]\r\nS004=Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\r\n");
    EXPECT_EQ(Translate(QStringLiteral("S004")), QStringLiteral("Café € 中"));
    folder.Write(LanguageFile, "[Strings]\r\nS004=Caf\xE9 \x80 \x93quoted\x94\r\n");
    EXPECT_EQ(Translate(QStringLiteral("S004")), QStringLiteral("Café € “quoted”"));
}

// A language file that cannot be read or is too large counts as missing: every text is its key.
TEST_F(TranslatorTest, UnreadableOrOversizedFileCountsAsMissing)
{
    folder.Write(LanguageFile, "[Strings]\r\nS004=New note\r\n");
    QFile file(folder.File(LanguageFile));
    // One byte past IniFile::MaxFileSize. The added bytes are zeros after the same Strings
    // section, so the key coming back shows that the size limit alone made the file count as
    // missing.
    ASSERT_TRUE(file.resize(IniFile::MaxFileSize + 1));
    EXPECT_EQ(Translate(QStringLiteral("S004")), QStringLiteral("S004"));

    ASSERT_TRUE(file.resize(0));
    folder.Write(LanguageFile, "[Strings]\r\nS004=New note\r\n");
    // With only the owner write bit set, the file should fail to open. Where it still opens, the
    // check is skipped, because the file is not unreadable there.
    ASSERT_TRUE(file.setPermissions(QFileDevice::WriteOwner));
    if (!file.open(QIODevice::ReadOnly))
        EXPECT_EQ(Translate(QStringLiteral("S004")), QStringLiteral("S004"));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // With read access back, the same file translates again, which shows the earlier failures left
    // nothing behind.
    EXPECT_EQ(Translate(QStringLiteral("S004")), QStringLiteral("New note"));
}

TEST_F(TranslatorTest, ReadsTheFileOnEveryCall)
{
    // No file exists yet. Each call then reads the file named in the settings at that moment, so
    // both a newly written file and a changed file name take effect on the next call.
    EXPECT_EQ(Translate(QStringLiteral("S004")), QStringLiteral("S004"));
    folder.Write(LanguageFile, "[Strings]\r\nS004=New note\r\n");
    EXPECT_EQ(Translate(QStringLiteral("S004")), QStringLiteral("New note"));
    folder.Write(QStringLiteral("Language/Other.qvlp"), "[Strings]\r\nS004=Neue Notiz\r\n");
    app.Options()->Settings()->SetLanguageFileName(QStringLiteral("Other.qvlp"));
    EXPECT_EQ(Translate(QStringLiteral("S004")), QStringLiteral("Neue Notiz"));
}

// DecodeLineBreaks turns each "#R" into CR LF, and EncodeLineBreaks does the reverse. "#r" and a
// lone '#' pass through both ways. In "##R" only the second '#' starts an escape, so it decodes to
// '#' plus CR LF and encodes back to "##R".
TEST(TranslatorLineBreaksTest, DecodesAndEncodesInOnePass)
{
    struct Case
    {
        const char *encoded, *decoded;
    };
    // Each pair converts both ways.
    const Case cases[] = {
        { "one#Rtwo", "one\r\ntwo" },
        { "#R#R", "\r\n\r\n" },
        { "#Rstart and end#R", "\r\nstart and end\r\n" },
        { "##R", "#\r\n" },
        { "#r stays", "#r stays" },
        { "no escape", "no escape" },
        { "#", "#" },
        { "", "" },
    };
    for (const Case &c : cases) {
        const QString encoded = QString::fromUtf8(c.encoded);
        const QString decoded = QString::fromUtf8(c.decoded);
        EXPECT_EQ(TQvTranslator::DecodeLineBreaks(encoded), decoded) << c.encoded;
        EXPECT_EQ(TQvTranslator::EncodeLineBreaks(decoded), encoded) << c.encoded;
    }
}

TEST(TranslatorLineBreaksTest, EncodeLeavesLoneCrAndLf)
{
    struct Case
    {
        const char *text, *encoded;
    };
    // Only a CR directly followed by an LF becomes "#R". In "\r\r\n" the first CR stands alone and
    // stays, and in "\r\n\n" the final LF stays.
    const Case cases[] = {
        { "a\rb", "a\rb" },
        { "a\nb", "a\nb" },
        { "\n\r", "\n\r" },
        { "\r\r\n", "\r#R" },
        { "\r\n\n", "#R\n" },
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString encoded = TQvTranslator::EncodeLineBreaks(text);
        EXPECT_EQ(encoded, QString::fromUtf8(c.encoded)) << c.encoded;
        // "#R" and CR LF are both two characters, so encoding never changes the length of the
        // text.
        EXPECT_EQ(encoded.size(), text.size());
    }
}

TEST(TranslatorFontTest, FontTextFitsOnOneLineWhenEncoded)
{
    struct Case
    {
        TQvFontDesc font;
        const char *line;
    };
    // FontToText writes the six fields one per line, so there are five CR LF separators. Each flag
    // is written as -1 when set and 0 when clear, as the first case's true third field shows.
    // Encoding the breaks then gives a single line.
    const Case cases[] = {
        { { QStringLiteral("Segoe UI"), 10, true, false, false, false }, "Segoe UI#R10#R-1#R0#R0#R0" },
        { { QStringLiteral("Tahoma"), 8, false, true, true, true }, "Tahoma#R8#R0#R-1#R-1#R-1" },
    };
    for (const Case &c : cases) {
        const QString text = TQvTranslator::FontToText(c.font);
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), 5);
        EXPECT_EQ(TQvTranslator::EncodeLineBreaks(text), QString::fromUtf8(c.line));
    }
}

// Numbers follow the default locale; the table is written for US English.
class TranslatorFormatTest : public ::testing::Test
{
protected:
    // FormatText follows QLocale's default, and the table's ',' thousands separator and '$'
    // currency sign need US English. The destructor restores the system locale so this default
    // does not reach later tests in the same process.
    TranslatorFormatTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~TranslatorFormatTest() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(TranslatorFormatTest, FillsEveryFormOfPlaceholder)
{
    struct Case
    {
        const char *format;
        QVariantList args;
        const char *expected;
    };
    // NaN and negative infinity print as NAN and -INF under both %f and %e.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Traced index case: "%1:s" takes b and "%0:s" takes a. The plain "%s" then goes on from index
    // 1 and takes b again. "%3:-3d" takes 9, left-justified to width 3. Star case "%*.*f" with 6,
    // 1, 2.26 gives width 6 and precision 1, so "   2.3".
    const Case cases[] = {
        { "%d notes in \"%s\"", { 3, QStringLiteral("Work") }, "3 notes in \"Work\"" },
        { "%d of %d, %s", { qint64(-12), 7U, QStringLiteral("x") }, "-12 of 7, x" },
        { "100%% done", {}, "100% done" },
        { "%%s is literal", {}, "%s is literal" },
        { "%s", { QStringLiteral("%d stays as it came") }, "%d stays as it came" },
        { "no placeholders", { 1, QStringLiteral("surplus") }, "no placeholders" },
        { "%s and %d", { QStringLiteral("a"), 1, QStringLiteral("surplus") }, "a and 1" },
        { "", {}, "" },
        // Width, left-justify and precision.
        { "%5d|%-5d|%.3d|%-6.3d|%2d", { 42, 42, 7, -7, 12345 }, "   42|42   |007|-007  |12345" },
        { "%.2s|%5s|%-5s|%.0s|",
            { QStringLiteral("abcdef"), QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("gone") },
            "ab|   ab|ab   ||" },
        // Index: the placeholders after an indexed one go on from there.
        { "%0:s %1:s %0:s %s", { QStringLiteral("a"), QStringLiteral("b") }, "a b a b" },
        { "%1:s %0:s %s %3:-3d|", { QStringLiteral("a"), QStringLiteral("b"), 0, 9 }, "b a b 9  |" },
        // Width and precision from the arguments.
        { "%*d|%-*d|%.*f|%*.*f", { 4, 5, 3, 6, 2, 1.5, 6, 1, 2.26 }, "   5|6  |1.50|   2.3" },
        // Type letters in either case.
        { "%S %D %F %X %U", { QStringLiteral("up"), 3, 2.5, 171, 8 }, "up 3 2.50 AB 8" },
        // Unsigned and hexadecimal take an integer at its own width.
        { "%u %u %u", { -1, qint64(-1), 7U }, "4294967295 18446744073709551615 7" },
        { "%x %.4x %x %x", { 255, 10, -1, qint64(-1) }, "FF 000A FFFFFFFF FFFFFFFFFFFFFFFF" },
        { "%p|%10p", { 0x1234, 0xABCDEF }, "00001234|  00ABCDEF" },
        // Floats.
        { "%f %.0f %.3f %f", { 3.14159, 2.7, -1.0, 1234567.891 }, "3.14 3 -1.000 1234567.89" },
        { "%n %.0n %.1n", { 1234567.891, 999.9, -1234.56 }, "1,234,567.89 1,000 -1,234.6" },
        { "%e|%.3e|%e", { 1234.5, -0.00012345, 0.0 }, "1.23450000000000E+003|-1.23E-004|0.00000000000000E+000" },
        { "%g %g %g %g %.3g %g %g", { 1234.5, 0.00001, 0.000001, 1e20, 1234.5, 100.0, 0.0 },
            "1234.5 0.00001 1E-006 1E+020 1.23E+003 100 0" },
        { "%m|%.0m|%m", { 1234.5, 3.0, -2.0 }, "$1,234.50|$3|($2.00)" },
        { "%f %e", { nan, -std::numeric_limits<double>::infinity() }, "NAN -INF" },
    };
    // %u and %x read an int at 32 bits and a qint64 at 64 bits, so -1 gives 4294967295 or
    // 18446744073709551615. Plain %f prints two decimals, %e prints fifteen significant digits
    // with a three-digit exponent, and %m shows a negative amount in parentheses.
    for (const Case &c : cases)
        EXPECT_EQ(TQvTranslator::FormatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected))
            << c.format;
}

TEST_F(TranslatorFormatTest, RefusesWhatDoesNotFit)
{
    struct Case
    {
        const char *format;
        QVariantList args;
    };
    // Argument types are not converted: a string for %d, an int for %s or %f, a double for %d or
    // %x, and a bool for %d are all refused. So are a missing argument, an unknown letter, an
    // index past the end, a star given a string, a '%' with no type letter, a width or precision
    // of 99999, and a trailing '%'.
    const Case cases[] = {
        { "%d", { QStringLiteral("3") } },
        { "%s", { 3 } },
        { "%d", { 2.5 } },
        { "%d", { true } },
        { "%f", { 1 } },
        { "%x", { 1.0 } },
        { "%s and %s", { QStringLiteral("only one") } },
        { "%d", {} },
        { "%k", { 1 } },
        { "%2:s", { QStringLiteral("a"), QStringLiteral("b") } },
        { "%*d", { QStringLiteral("4"), 1 } },
        { "%5", { 1 } },
        { "%99999d", { 1 } },
        { "%.99999f", { 1.0 } },
        { "trailing %", {} },
    };
    for (const Case &c : cases) {
        const QString format = QString::fromUtf8(c.format);
        try {
            TQvTranslator::FormatText(format, c.args);
            // Reached only when FormatText returned without throwing.
            ADD_FAILURE() << "no error for " << c.format;
        } catch (const EQvError &e) {
            // The message names the whole format text, so each case checks both the exception type
            // and its wording.
            EXPECT_EQ(e.Message(), QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        }
    }
}

// A message is always shown: a format that does not fit gives the text with its arguments behind.
TEST_F(TranslatorFormatTest, MessagesFallBackToTheTextWithItsArguments)
{
    // When the format fits, FormatMessage gives the same result as FormatText.
    EXPECT_EQ(TQvTranslator::FormatMessage(QStringLiteral("%d notes in %s"), { 3, QStringLiteral("Work") }),
        QStringLiteral("3 notes in Work"));
    // Here 3 cannot fill %s, so the format text is kept and each argument follows it after a
    // space: "%s notes in %d 3 Work".
    EXPECT_EQ(TQvTranslator::FormatMessage(QStringLiteral("%s notes in %d"), { 3, QStringLiteral("Work") }),
        QStringLiteral("%s notes in %d 3 Work"));
    // A key with no placeholders and no arguments passes through unchanged.
    EXPECT_EQ(TQvTranslator::FormatMessage(QStringLiteral("S013"), {}), QStringLiteral("S013"));
}

TEST(TranslatorDefaultFileTest, IsUtf8WithCrLfLineEnds)
{
    const QByteArray bytes = ShippedLanguageFile();
    ASSERT_FALSE(bytes.isEmpty());
    QStringDecoder decoder(QStringConverter::Utf8);
    // The decoded string is dropped; only the decoder's error state after reading all the bytes is
    // checked.
    decoder.decode(bytes);
    EXPECT_FALSE(decoder.hasError());
    // Every LF and every CR must belong to a CR LF pair, so neither appears alone.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST(TranslatorDefaultFileTest, HoldsEachKeyOfTheTableOnce)
{
    // Splitting on CR LF relies on the previous test's rule that no lone CR or LF appears.
    const QStringList lines = QString::fromUtf8(ShippedLanguageFile()).split(QStringLiteral("\r\n"));
    QStringList keys;
    bool inStrings = false;
    for (const QString &line : lines) {
        // Any line starting with '[' switches sections, and only a Strings header, in any case,
        // turns collecting on.
        if (line.startsWith(u'['))
            inStrings = line.compare(QStringLiteral("[Strings]"), Qt::CaseInsensitive) == 0;
        else if (inStrings && line.contains(u'=') && !line.startsWith(u';'))
            keys.append(line.section(u'=', 0, 0).trimmed().toUpper());
    }
    QStringList expected;
    for (QLatin1StringView key : QvKeys::All)
        expected.append(key);
    // Comparing whole lists means order and count must match QvKeys::All exactly, so a duplicate,
    // missing or extra key fails.
    EXPECT_EQ(keys, expected);
}

TEST_F(TranslatorTest, ShippedTextsAreCompleteAndTakeTheirArguments)
{
    folder.Write(LanguageFile, ShippedLanguageFile());
    // Placeholder kinds in order for each key that takes arguments. value() returns an empty
    // string for any other key, so those texts must have no placeholder at all.
    const QHash<QString, QString> arguments = {
        { QStringLiteral("S001"), QStringLiteral("s") },
        { QStringLiteral("S010"), QStringLiteral("ds") },
        { QStringLiteral("S012"), QStringLiteral("ds") },
        { QStringLiteral("S013"), QStringLiteral("s") },
        { QStringLiteral("S017"), QStringLiteral("s") },
        { QStringLiteral("S018"), QStringLiteral("d") },
        { QStringLiteral("S019"), QStringLiteral("dds") },
        { QStringLiteral("S023"), QStringLiteral("dd") },
        { QStringLiteral("S034"), QStringLiteral("s") },
        { QStringLiteral("S035"), QStringLiteral("s") },
        { QStringLiteral("S036"), QStringLiteral("s") },
        { QStringLiteral("S040"), QStringLiteral("s") },
        { QStringLiteral("S041"), QStringLiteral("s") },
        { QStringLiteral("S044"), QStringLiteral("s") },
        { QStringLiteral("S064"), QStringLiteral("s") },
        { QStringLiteral("E003"), QStringLiteral("s") },
        { QStringLiteral("E004"), QStringLiteral("s") },
    };
    for (QLatin1StringView key : QvKeys::All) {
        const QString text = Translate(key);
        // A shipped text equal to its key would mean the lookup failed or the key was left
        // untranslated.
        EXPECT_NE(text, QString(key));
        EXPECT_FALSE(text.trimmed().isEmpty()) << key.data();
        EXPECT_EQ(Placeholders(text), arguments.value(key)) << key.data() << ": " << text.toStdString();
    }
}
