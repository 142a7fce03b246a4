#pragma once

#include <QByteArray>
#include <QString>

// Every data file of the program is read and written here.
namespace QvFileStore {

// Replaces the file atomically: a temporary file in the same folder is renamed over it, so a
// failed save leaves the previous content byte for byte. Fails with an error that names the file.
void WriteFile(const QString &path, const QByteArray &bytes);

// Reads a whole file; fails with an error that names the file when it cannot be opened or read,
// or when it is larger than maxSize.
inline constexpr qint64 DefaultMaxSize = qint64(256) * 1024 * 1024;
QByteArray ReadFile(const QString &path, qint64 maxSize = DefaultMaxSize);

}
