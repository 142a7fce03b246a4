#include "i18n/translator.h"

#include "model/appobj.h"
#include "persistence/error.h"
#include "platform/inifile.h"

namespace {

const QString StringsSection = QStringLiteral("Strings");

// Replaces every two-character pattern `from` by `to` in one pass from left to right.
QString SwapPairs(QString text, QStringView from, QStringView to)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == from[0] && text[i + 1] == from[1]) {
            text[i] = to[0];
            text[i + 1] = to[1];
        }
    }
    return text;
}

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

QString IntegerText(const QVariant &value)
{
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        return QString::number(value.toULongLong());
    return QString::number(value.toLongLong());
}

}

TQvTranslator::TQvTranslator(QObject *owner)
    : TQvComponent(owner)
{ }

QString TQvTranslator::Translate(const QString &key) const
{
    const TQvAppObj *app = GetAppObj();
    if (!app)
        return key;
    const IniFile file(app->LanguageFilePath());
    return DecodeLineBreaks(file.ReadString(StringsSection, key, key));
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
    const auto flag = [](bool set) { return set ? QStringLiteral("-1") : QStringLiteral("0"); };
    return QStringList { font.name, QString::number(font.pointSize), flag(font.bold), flag(font.italic),
        flag(font.underline), flag(font.strikeOut) }
        .join(QLatin1StringView("\r\n"));
}

QString TQvTranslator::FormatText(const QString &format, const QVariantList &args)
{
    const auto invalid = [&format] {
        return EQvError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    };
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            result += format[i];
            continue;
        }
        if (++i == format.size())
            throw invalid();
        const QChar kind = format[i];
        if (kind == u'%') {
            result += kind;
            continue;
        }
        if ((kind != u's' && kind != u'd') || next >= args.size())
            throw invalid();
        const QVariant &arg = args[next++];
        if (kind == u's' && arg.typeId() == QMetaType::QString)
            result += arg.toString();
        else if (kind == u'd' && IsInteger(arg))
            result += IntegerText(arg);
        else
            throw invalid();
    }
    return result;
}
