#pragma once

#include "persistence/component.h"

#include <QString>

class QIODevice;

// A component that knows its file: load and save through a file or a stream.
class TQvStorableComp : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvStorableComp)

public:
    explicit TQvStorableComp(QObject *owner = nullptr);

    // The path of the last successful load from a file; empty before.
    QString FileName() const { return m_fileName; }

    // The full path of the component's file: the loaded path, else its default path.
    virtual QString GetFileName() const = 0;
    virtual void LoadFromStream(QIODevice &stream) = 0;
    // The whole content in memory; by default through a stream.
    virtual void LoadFromBytes(const QByteArray &bytes);
    virtual void LoadFromFile(const QString &fileName);
    // Fails with "File not found: " and the path when the file is missing.
    virtual void Load();
    virtual void SaveToStream(QIODevice &stream) = 0;
    virtual QByteArray SaveToBytes() const;
    // Replaces the file atomically; a failed save leaves the old file as it was.
    virtual void SaveToFile(const QString &fileName);
    virtual void Save();

protected:
    // The loaded path, else the data folder + name (the user's files), or the program folder + name
    // (its read-only resources).
    enum class Folder { Data, Resources };
    QString FileNameOr(QLatin1StringView defaultName, Folder folder = Folder::Data) const;

private:
    QString m_fileName;
};
