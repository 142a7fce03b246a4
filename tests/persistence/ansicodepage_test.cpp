#include "persistence/ansicodepage.h"

#include <gtest/gtest.h>

namespace {

struct Mapping
{
    unsigned char byte;
    char16_t unicode;
};

// Where Windows-1252 differs from Latin-1, plus a few bytes on each side of that range.
constexpr Mapping Mappings[] = {
    { 0x00, 0x0000 },
    { 0x41, u'A' },
    { 0x7F, 0x007F },
    { 0x80, 0x20AC },
    { 0x82, 0x201A },
    { 0x8A, 0x0160 },
    { 0x8C, 0x0152 },
    { 0x8E, 0x017D },
    { 0x91, 0x2018 },
    { 0x96, 0x2013 },
    { 0x99, 0x2122 },
    { 0x9C, 0x0153 },
    { 0x9F, 0x0178 },
    { 0xA0, 0x00A0 },
    { 0xA4, 0x00A4 },
    { 0xE9, 0x00E9 },
    { 0xFF, 0x00FF },
};

// Bytes the code page leaves undefined; the system conversion maps them to the same C1 control.
constexpr unsigned char Undefined[] = { 0x81, 0x8D, 0x8F, 0x90, 0x9D };

}

TEST(AnsiCodePageTest, MapsBytesBothWays)
{
    for (const Mapping &m : Mappings) {
        SCOPED_TRACE(int(m.byte));
        const QByteArray byte(1, char(m.byte));
        EXPECT_EQ(QvAnsi::ToUnicode(byte), QString(QChar(m.unicode)));
        EXPECT_EQ(QvAnsi::FromUnicode(QString(QChar(m.unicode))), byte);
        EXPECT_TRUE(QvAnsi::IsRepresentable(QString(QChar(m.unicode))));
    }
}

TEST(AnsiCodePageTest, UndefinedBytesRoundTripAsControls)
{
    for (unsigned char b : Undefined) {
        SCOPED_TRACE(int(b));
        const QString decoded = QvAnsi::ToUnicode(QByteArray(1, char(b)));
        EXPECT_EQ(decoded, QString(QChar(b)));
        EXPECT_EQ(QvAnsi::FromUnicode(decoded), QByteArray(1, char(b)));
    }
}

TEST(AnsiCodePageTest, EveryByteDecodesToItsOwnCharacterAndBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString decoded = QvAnsi::ToUnicode(all);
    ASSERT_EQ(decoded.size(), 256);
    EXPECT_TRUE(QvAnsi::IsRepresentable(decoded));
    EXPECT_EQ(QvAnsi::FromUnicode(decoded), all);
}

TEST(AnsiCodePageTest, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // U+0080 and U+009F are C1 controls whose bytes the code page gives to the euro sign and Ÿ.
    const QString text = QStringLiteral("a\u0080b\u009Fc\u263Ad\u4E2De\u0100");
    EXPECT_EQ(QvAnsi::FromUnicode(text), QByteArray("a?b?c?d?e?"));
    EXPECT_FALSE(QvAnsi::IsRepresentable(text));
    for (QChar c : { QChar(0x0080), QChar(0x009F), QChar(0x263A), QChar(0x0100) })
        EXPECT_FALSE(QvAnsi::IsRepresentable(QString(c))) << int(c.unicode());
    EXPECT_TRUE(QvAnsi::IsRepresentable(QStringLiteral("Café € “quoted” Œuvre")));
    EXPECT_TRUE(QvAnsi::IsRepresentable(QString()));
}
