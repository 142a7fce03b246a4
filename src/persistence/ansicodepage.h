#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The ANSI code page of the file formats: Windows-1252.
namespace QvAnsi {

// Decodes Windows-1252 bytes. The five undefined bytes (81, 8D, 8F, 90, 9D) map to the
// control characters of the same value, as the system conversion does.
QString ToUnicode(QByteArrayView bytes);

// Encodes to Windows-1252; characters the code page lacks become '?'.
QByteArray FromUnicode(const QString &text);

// The Windows-1252 byte of one character, -1 when the code page lacks it.
int ByteOf(char16_t c);

// True when every character of text has a Windows-1252 byte.
bool IsRepresentable(const QString &text);

}
