#pragma once

#include <QByteArray>
#include <QFile>

// The language file the program ships, as bytes.
inline QByteArray ShippedLanguageFile()
{
    QFile f(QStringLiteral(ORVELLA_SOURCE_DIR "/resources/Language/Default.qvlp"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
