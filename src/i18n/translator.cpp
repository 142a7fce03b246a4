#include "i18n/translator.h"

#include "persistence/error.h"
#include "platform/inifile.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

const QString StringsSection = QStringLiteral("Strings");

// Replaces every two-character pattern `from` by `to` in one pass from left to right.
QString SwapPairs(QString text, QStringView from, QStringView to)
{
    // The pair test needs i + 1 inside the text. The loop moves on by one after a swap, so "#R#R"
    // becomes CR LF CR LF: the swapped "\n" at index 1 fails to match "#", and index 2 matches
    // again.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == from[0] && text[i + 1] == from[1]) {
            text[i] = to[0];
            text[i + 1] = to[1];
        }
    }
    return text;
}

// Only these integer types count, so a bool or char argument for d, u, x, p or "*" raises
// EQvError.
bool IsInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool IsFloat(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Unsigned arguments are taken at full value by UnsignedArg, without the 32-bit wrap that signed
// ones get.
bool IsUnsignedType(const QVariant &value)
{
    return value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong
        || value.typeId() == QMetaType::ULong || value.typeId() == QMetaType::UShort;
}

// Widths and precisions above this are refused: a language file must not make a huge string.
constexpr int MaxFieldSize = 4096;

// Holds references to the format and arguments, so it must not outlive them; FormatText builds it
// and calls Run in the same expression.
class Formatter final
{
public:
    Formatter(const QString &format, const QVariantList &args)
        : m_format(format)
        , m_args(args)
    { }

    QString Run()
    {
        QString result;
        result.reserve(m_format.size());
        while (m_pos < m_format.size()) {
            const QChar c = m_format[m_pos++];
            if (c != u'%') {
                result += c;
                continue;
            }
            // "%%" gives a single "%" and no argument is used.
            if (Peek() == u'%') {
                ++m_pos;
                result += c;
                continue;
            }
            result += Placeholder();
        }
        return result;
    }

private:
    [[noreturn]] void Invalid() const
    {
        throw EQvError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(m_format));
    }

    // At the end this gives a null QChar, which matches none of the tested characters, so parsing
    // stops there.
    QChar Peek() const { return m_pos < m_format.size() ? m_format[m_pos] : QChar(); }

    const QVariant &NextArg()
    {
        if (m_next >= m_args.size())
            Invalid();
        return m_args[m_next++];
    }

    qint64 IntegerArg()
    {
        const QVariant &arg = NextArg();
        if (!IsInteger(arg))
            Invalid();
        return arg.toLongLong();
    }

    // A decimal number or "*"; -1 when neither is there.
    int Number()
    {
        if (Peek() == u'*') {
            ++m_pos;
            // Clamped to -1..4097: a negative value counts as no number, and an oversized one
            // stays above MaxFieldSize so Placeholder rejects it.
            return int(std::clamp<qint64>(IntegerArg(), -1, MaxFieldSize + 1));
        }
        int n = -1;
        // Only ASCII digits are read. The value is capped at 4097, so "99999999" cannot overflow
        // and is rejected later.
        while (Peek().isDigit() && Peek().unicode() < 128) {
            n = std::min((n < 0 ? 0 : n) * 10 + (m_format[m_pos++].unicode() - u'0'), MaxFieldSize + 1);
        }
        return n;
    }

    QString Placeholder()
    {
        bool left = false;
        int width = -1;
        // A leading "-" rules out an index, so "%-1:d" fails at the ":".
        if (Peek() == u'-') {
            ++m_pos;
            left = true;
        } else {
            width = Number();
            if (Peek() == u':') {
                ++m_pos;
                // The index is zero-based: "%1:d" with args {a, b} reads b, and later placeholders
                // go on from there. An index equal to the count passes this check but fails in
                // NextArg.
                if (width < 0 || width > m_args.size())
                    Invalid();
                m_next = width;
                width = -1;
                if (Peek() == u'-') {
                    ++m_pos;
                    left = true;
                }
            }
        }
        if (width < 0)
            width = Number();
        int precision = -1;
        if (Peek() == u'.') {
            ++m_pos;
            // A "." with no digits means precision 0.
            precision = std::max(Number(), 0);
        }
        // A format ending right after "%" or its modifiers has no type letter and is invalid.
        if (width > MaxFieldSize || precision > MaxFieldSize || m_pos >= m_format.size())
            Invalid();
        // The type is lower-cased, so "%D" works like "%d".
        const QString text = Convert(m_format[m_pos++].toLower().unicode(), precision);
        if (width <= text.size())
            return text;
        const QString padding(width - text.size(), u' ');
        return left ? text + padding : padding + text;
    }

    QString Convert(char16_t type, int precision)
    {
        switch (type) {
        case u'd': {
            const qint64 v = IntegerArg();
            // The magnitude is taken as unsigned, so even the lowest qint64 has no positive
            // overflow. Example: -42 with precision 5 gives "-00042".
            const QString digits = ZeroPadded(QString::number(v < 0 ? 0 - quint64(v) : quint64(v)), precision);
            return v < 0 ? QLatin1Char('-') + digits : digits;
        }
        case u'u':
            return ZeroPadded(QString::number(UnsignedArg()), precision);
        case u'x':
            return ZeroPadded(QString::number(UnsignedArg(), 16).toUpper(), precision);
        case u'p':
            // p ignores the precision and always shows at least 8 hexadecimal digits.
            return ZeroPadded(QString::number(UnsignedArg(), 16).toUpper(), 8);
        case u's': {
            const QVariant &arg = NextArg();
            // s accepts only text or a single character; numbers are refused rather than
            // converted.
            if (arg.typeId() != QMetaType::QString && arg.typeId() != QMetaType::QChar)
                Invalid();
            const QString text = arg.toString();
            return precision >= 0 ? text.left(precision) : text;
        }
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm':
            return FloatText(type, FloatArg(), precision);
        default:
            Invalid();
        }
    }

    // An integer as the unsigned number of its own width: -1 is FFFFFFFF as a 32-bit value.
    quint64 UnsignedArg()
    {
        const QVariant &arg = NextArg();
        if (!IsInteger(arg))
            Invalid();
        if (IsUnsignedType(arg))
            return arg.toULongLong();
        const qint64 v = arg.toLongLong();
        // Example: Int -1 has size 4 and gives 4294967295 (FFFFFFFF); LongLong -1 gives
        // 18446744073709551615.
        return QMetaType(arg.typeId()).sizeOf() <= 4 ? quint64(quint32(v)) : quint64(v);
    }

    double FloatArg()
    {
        const QVariant &arg = NextArg();
        // Integers are refused for float types; they are not widened.
        if (!IsFloat(arg))
            Invalid();
        return arg.toDouble();
    }

    static QString ZeroPadded(const QString &digits, int precision)
    {
        // The precision counts digits only; d adds the sign afterwards.
        return precision > digits.size() ? QString(precision - digits.size(), u'0') + digits : digits;
    }

    static QString FloatText(char16_t type, double v, int precision)
    {
        // NaN and infinity get fixed texts, ahead of any locale formatting.
        if (std::isnan(v))
            return QStringLiteral("NAN");
        if (std::isinf(v))
            return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
        QLocale locale;
        // Grouping is off for e, f and g; n and m switch it back on.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        switch (type) {
        case u'e':
            return Scientific(locale, v, std::clamp(precision < 0 ? 15 : precision, 1, 18), false);
        case u'f':
            return locale.toString(v, 'f', std::min(precision < 0 ? 2 : precision, 18));
        case u'n':
            locale.setNumberOptions(QLocale::DefaultNumberOptions);
            return locale.toString(v, 'f', std::min(precision < 0 ? 2 : precision, 18));
        case u'm':
            locale.setNumberOptions(QLocale::DefaultNumberOptions);
            return locale.toCurrencyString(v, locale.currencySymbol(), std::min(precision < 0 ? 2 : precision, 18));
        default:
            return General(locale, v, std::clamp(precision < 0 ? 15 : precision, 1, 18));
        }
    }

    // d.ddd...E+ddd with digits significant digits; trimmed drops trailing zeros of the mantissa.
    static QString Scientific(const QLocale &locale, double v, int digits, bool trimmed)
    {
        // Without a locale this gives e.g. "1.2345e+03" for 1234.5 with 5 digits, which becomes
        // "1.2345E+003".
        const QString plain = QString::number(v, 'e', digits - 1);
        const qsizetype e = plain.indexOf(u'e');
        QString mantissa = plain.first(e);
        if (trimmed && mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        // The decimal point is replaced after trimming, because trimming looks for ".".
        mantissa.replace(u'.', locale.decimalPoint());
        const int exponent = plain.sliced(e + 1).toInt();
        return mantissa + QStringLiteral("E") + (exponent < 0 ? u'-' : u'+')
            + QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QLatin1Char('0'));
    }

    // Fixed while the digits before the point fit the precision and the value is at least
    // 0.00001, else scientific; no trailing zeros either way.
    static QString General(const QLocale &locale, double v, int digits)
    {
        if (v == 0.0)
            return QStringLiteral("0");
        // The exponent is read after rounding to digits: 9.99 with 2 digits rounds to 1.0e+01,
        // exponent 1.
        const QString rounded = QString::number(v, 'e', digits - 1);
        const int exponent = rounded.sliced(rounded.indexOf(u'e') + 1).toInt();
        // Example: 123456 with 5 digits has exponent 5, which needs 6 places, so it gives
        // "1.2346E+005".
        if (exponent + 1 > digits || std::abs(v) < 0.00001)
            return Scientific(locale, v, digits, true);
        // Decimals are digits - 1 - exponent: 0.5 with 15 digits has exponent -1 and gets 15
        // decimals before the zeros are trimmed.
        QString fixed = QString::number(v, 'f', std::max(0, digits - 1 - exponent));
        if (fixed.contains(u'.')) {
            while (fixed.endsWith(u'0'))
                fixed.chop(1);
            if (fixed.endsWith(u'.'))
                fixed.chop(1);
        }
        return fixed.replace(u'.', locale.decimalPoint());
    }

    const QString &m_format;
    const QVariantList &m_args;
    // m_pos indexes the next format character; m_next indexes the next argument.
    qsizetype m_pos = 0;
    qsizetype m_next = 0;
};

}

TQvTranslator::TQvTranslator(QObject *owner, std::function<QString()> languageFile)
    : TQvComponent(owner)
    , m_languageFile(std::move(languageFile))
{ }

QString TQvTranslator::Translate(const QString &key) const
{
    // The path is asked on every call, so a language change applies to the next lookup.
    const QString path = m_languageFile ? m_languageFile() : QString();
    if (path.isEmpty())
        return key;
    try {
        // The key doubles as the default, so a missing key returns itself.
        return DecodeLineBreaks(m_cache.File(path).ReadString(StringsSection, key, key));
    } catch (const EQvError &) {
        // A file that cannot be read is as good as a missing one: the keys stand in for the texts.
        return key;
    }
}

QString TQvTranslator::DecodeLineBreaks(const QString &text)
{
    return SwapPairs(text, u"#R", u"\r\n");
}

QString TQvTranslator::EncodeLineBreaks(const QString &text)
{
    return SwapPairs(text, u"\r\n", u"#R");
}

QString TQvTranslator::FontToText(const TQvFontDesc &font)
{
    // Set flags are written as -1, cleared ones as 0.
    const auto flag = [](bool set) { return set ? QStringLiteral("-1") : QStringLiteral("0"); };
    return QStringList { font.name, QString::number(font.pointSize), flag(font.bold), flag(font.italic),
        flag(font.underline), flag(font.strikeOut) }
        .join(QLatin1StringView("\r\n"));
}

QString TQvTranslator::FormatText(const QString &format, const QVariantList &args)
{
    return Formatter(format, args).Run();
}

QString TQvTranslator::FormatMessage(const QString &format, const QVariantList &args)
{
    try {
        return FormatText(format, args);
    } catch (const EQvError &) {
        // Example: "Saved %s to %d" with {"a"} gives "Saved %s to %d a".
        QString text = format;
        for (const QVariant &arg : args)
            text += QLatin1Char(' ') + arg.toString();
        return text;
    }
}
