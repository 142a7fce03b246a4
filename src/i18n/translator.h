#pragma once

#include "persistence/component.h"
#include "platform/inifile.h"

#include <QLatin1StringView>
#include <QString>
#include <QVariantList>
#include <functional>

// A font as the language file describes it.
struct TQvFontDesc
{
    QString name;
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// Stands for a text property that a component lacks or that is empty; such a property is not written.
inline constexpr QLatin1StringView QvTranslatorAbsentMarker("=$@E@!=");

// Looks up the texts of the language keys (languagekeys.h) in the current language file.
class TQvTranslator final : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvTranslator)

public:
    // languageFile gives the path of the current language file; it is asked on every lookup, so a
    // change of the language setting applies at once. Without it every text is its key.
    explicit TQvTranslator(QObject *owner, std::function<QString()> languageFile = {});

    // The text of key in section "Strings" of the language file, with its line breaks decoded. A change
    // of the file applies at once: the parsed file is kept only while its time stamp and size stay. A missing file,
    // section or key gives the key itself, and so does a file that cannot be read or is too large: a language file
    // never stops the program.
    QString Translate(const QString &key) const;

    // "#R" stands for a line break in the file, whose values are single lines. Both directions work in
    // one pass and keep the length, so "#R#R" decodes to two line breaks; "#r" is not an escape, and a
    // lone CR or LF is left as it is.
    static QString DecodeLineBreaks(const QString &text);
    static QString EncodeLineBreaks(const QString &text);

    // Name, point size, then bold, italic, underline, strike-out as -1 (set) or 0, joined by CR LF.
    static QString FontToText(const TQvFontDesc &font);

    // Fills the placeholders of a language text with args. A placeholder is
    //   "%" [index ":"] ["-"] [width] ["." precision] type
    // where index, width and precision are decimal numbers or "*" (taken from the next argument, an
    // integer). An index picks the argument, and the placeholders after it go on from there. Width
    // pads with blanks on the left, or on the right after "-". Types, in either case:
    //   d  integer; precision = least number of digits, zero-padded
    //   u  integer as unsigned; x  integer in upper-case hexadecimal (both as d with precision)
    //   e  float as d.ddd...E+ddd; precision = number of digits, default 15
    //   f  float as ddd.ddd; precision = digits after the decimal point, default 2
    //   g  float, the shorter of f and e; precision = significant digits, default 15
    //   n  as f, with thousands separators;  m  money, precision default 2
    //   p  integer as an address of 8 or more hexadecimal digits
    //   s  text; precision = most characters shown
    // "%%" gives "%". Separators and the money form follow the default locale. Arguments beyond the
    // placeholders are ignored. Anything else, an argument of the wrong kind or too few arguments
    // raise EQvError "Format '...' invalid or incompatible with argument".
    static QString FormatText(const QString &format, const QVariantList &args);

    // FormatText for a message that is about to be shown: a format that does not fit its arguments
    // (a faulty language file) gives the format with the arguments appended instead of an error.
    static QString FormatMessage(const QString &format, const QVariantList &args);

private:
    std::function<QString()> m_languageFile;
    // The last language file read; thousands of look-ups (a copy of every note in a batch translates
    // its default texts) must not each parse the whole file again.
    mutable KeptIniFile m_cache;
};
