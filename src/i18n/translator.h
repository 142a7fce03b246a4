#pragma once

#include "persistence/component.h"

#include <QLatin1StringView>
#include <QString>
#include <QVariantList>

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
    explicit TQvTranslator(QObject *owner);

    // The text of key in section "Strings" of the language file, with its line breaks decoded. The file
    // is read on every call, so a change of language applies at once. A missing file, section or key
    // gives the key itself; a file that exists but cannot be read raises EQvError.
    QString Translate(const QString &key) const;

    // "#R" stands for a line break in the file, whose values are single lines. Both directions work in
    // one pass and keep the length, so "#R#R" decodes to two line breaks; "#r" is not an escape, and a
    // lone CR or LF is left as it is.
    static QString DecodeLineBreaks(const QString &text);
    static QString EncodeLineBreaks(const QString &text);

    // Name, point size, then bold, italic, underline, strike-out as -1 (set) or 0, joined by CR LF.
    static QString FontToText(const TQvFontDesc &font);

    // Fills the "%s" (text) and "%d" (integer) placeholders of a language text with args in order;
    // "%%" gives "%". Arguments beyond the placeholders are ignored. An unknown placeholder, an
    // argument of the wrong kind or too few arguments raise EQvError.
    static QString FormatText(const QString &format, const QVariantList &args);
};
