/*
 * Converts between Unicode and Windows-1252 at one byte per character, so the output always has as
 * many units as the input. Characters below 0x80 and from 0xA0 to 0xFF map to themselves. Only
 * bytes 0x80..0x9F go through the High table, which is searched linearly when encoding.
 */
#include "persistence/ansicodepage.h"

#include <array>

namespace {

// Bytes 80..9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

}

namespace QvAnsi {

int ByteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // A match at index i gives byte 0x80 + i, so characters 0x80..0x9F that the table lacks return
    // -1.
    for (size_t i = 0; i < High.size(); ++i) {
        if (High[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

QString ToUnicode(QByteArrayView bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(High[b - 0x80]) : QChar(b);
    }
    return result;
}

QByteArray FromUnicode(const QString &text)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = ByteOf(text[i].unicode());
        // The '?' replacement keeps one byte per character, so positions line up with the text.
        result[i] = b < 0 ? '?' : char(b);
    }
    return result;
}

bool IsRepresentable(const QString &text)
{
    for (QChar c : text) {
        if (ByteOf(c.unicode()) < 0)
            return false;
    }
    return true;
}

}
