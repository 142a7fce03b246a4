#include "persistence/filestore.h"

#include "persistence/error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace QvFileStore {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    auto fail = [&](const QString &reason) {
        file.cancelWriting();
        throw EQvError(QStringLiteral("Cannot write file %1: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        throw EQvError(
            QStringLiteral("Cannot write file %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

QByteArray ReadFile(const QString &path, qint64 maxSize)
{
    QFile file(path);
    auto fail = [&](const QString &reason) {
        throw EQvError(QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    if (file.size() > maxSize)
        fail(QStringLiteral("the file is too large"));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    return bytes;
}

}
