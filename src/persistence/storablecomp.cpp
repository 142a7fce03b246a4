/*
 * Gives a component file and memory forms of its stream loader and saver. Loading wraps the bytes
 * in a read-only buffer for LoadFromStream, and saving collects SaveToStream's output in a buffer
 * for the file store. The name of a file is remembered only after loading from it succeeds; until
 * then the default name is used, in the data or resource folder.
 */
#include "persistence/storablecomp.h"

#include "persistence/appcontext.h"
#include "persistence/error.h"
#include "persistence/filestore.h"

#include <QBuffer>
#include <QFileInfo>

TQvStorableComp::TQvStorableComp(QObject *owner)
    : TQvComponent(owner)
{ }

void TQvStorableComp::LoadFromBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TQvStorableComp::LoadFromFile(const QString &fileName)
{
    LoadFromBytes(QvFileStore::ReadFile(fileName));
    // This line is not reached when loading throws, so a failed load keeps the earlier name.
    m_fileName = fileName;
}

QByteArray TQvStorableComp::SaveToBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving does not change the component; the stream form just is not declared const.
    const_cast<TQvStorableComp *>(this)->SaveToStream(buffer);
    buffer.close();
    return bytes;
}

void TQvStorableComp::Load()
{
    const QString path = GetFileName();
    if (!QFileInfo::exists(path))
        throw EQvError(QStringLiteral("File not found: ") + path);
    LoadFromFile(path);
}

void TQvStorableComp::SaveToFile(const QString &fileName)
{
    QvFileStore::WriteFile(fileName, SaveToBytes());
}

void TQvStorableComp::Save()
{
    SaveToFile(GetFileName());
}

QString TQvStorableComp::FileNameOr(QLatin1StringView defaultName, Folder folder) const
{
    if (!m_fileName.isEmpty())
        return m_fileName;
    const IQvAppContext *app = AppContext();
    if (!app)
        return QString(defaultName);
    // The folder path is joined to the name as it is, with no separator added.
    return (folder == Folder::Data ? app->DataPath() : app->ResourcePath()) + defaultName;
}
