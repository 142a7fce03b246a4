#include "persistence/storablecomp.h"

#include "model/appobj.h"
#include "persistence/error.h"
#include "persistence/filestore.h"

#include <QBuffer>
#include <QFileInfo>

TQvStorableComp::TQvStorableComp(QObject *owner)
    : TQvComponent(owner)
{ }

void TQvStorableComp::LoadFromFile(const QString &fileName)
{
    QByteArray bytes = QvFileStore::ReadFile(fileName);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
    m_fileName = fileName;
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    buffer.close();
    QvFileStore::WriteFile(fileName, bytes);
}

void TQvStorableComp::Save()
{
    SaveToFile(GetFileName());
}

QString TQvStorableComp::FileNameOr(QLatin1StringView defaultName) const
{
    if (!m_fileName.isEmpty())
        return m_fileName;
    const TQvAppObj *app = GetAppObj();
    return (app ? app->AppPath() : QString()) + defaultName;
}
