/*
 * Owns the program's managers and resolves its folders. The data folder defaults to the
 * executable's folder. The resource folder falls back to the data folder, or else to the
 * platform's resource folder. Language files are looked up in the data folder before the resource
 * folder. The placement store is one parsed file kept for every caller. Message dialogs go through
 * the window services once they are attached.
 */
#include "model/appobj.h"

#include "i18n/filenames.h"
#include "i18n/translator.h"
#include "model/categorymanager.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "persistence/filestore.h"
#include "persistence/windowservices.h"
#include "platform/datafolder.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString WithSeparator(QString path)
{
    // Converting separators first makes the slash test work on native paths: "C:\data" becomes
    // "C:/data/".
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

}

TQvAppObj::TQvAppObj(const QString &dataPath, const QString &resourcePath, QObject *owner)
    : QObject(owner)
    , m_dataPath(dataPath)
    , m_resourcePath(resourcePath.isEmpty() ? dataPath : resourcePath)
{
    // Options are created before the translator, because the translator's path callback reads the
    // settings.
    m_options = new TQvOptions(this);
    // The path is computed at each call, so a changed LanguageFileName setting takes effect.
    m_translator = new TQvTranslator(this, [this] { return LanguageFilePath(); });
    m_noteManager = new TQvNoteManager(this);
    m_utilities = new TQvUtilities(this);
    m_categoryManager = new TQvCategoryManager(this);
}

TQvAppObj::~TQvAppObj() = default;

QString TQvAppObj::DataPath() const
{
    return WithSeparator(m_dataPath.isEmpty() ? QCoreApplication::applicationDirPath() : m_dataPath);
}

QString TQvAppObj::ResourcePath() const
{
    if (!m_resourcePath.isEmpty())
        return WithSeparator(m_resourcePath);
    return WithSeparator(QvDataFolder::ResourceFolder(QCoreApplication::applicationDirPath()));
}

QString TQvAppObj::LanguageFilePath() const
{
    const QString name = QvFileNames::LanguageFolder + m_options->Settings()->LanguageFileName();
    const QString own = DataPath() + name;
    // For a file named "de.lng", the data folder's Language/de.lng is used if it exists, else the
    // resource folder's copy.
    return QFileInfo::exists(own) ? own : ResourcePath() + name;
}

QString TQvAppObj::WritableLanguageFilePath() const
{
    const QString name = QvFileNames::LanguageFolder + m_options->Settings()->LanguageFileName();
    const QString own = DataPath() + name;
    const QString shipped = ResourcePath() + name;
    // When data and resource folders are the same, own equals shipped and nothing is copied.
    // Otherwise the shipped file's content is written, or an empty file when there is none.
    if (!QFileInfo::exists(own) && own != shipped) {
        QDir().mkpath(QFileInfo(own).absolutePath());
        QvFileStore::WriteFile(own, QFileInfo::exists(shipped) ? QvFileStore::ReadFile(shipped) : QByteArray());
    }
    return own;
}

QString TQvAppObj::Translate(const QString &key) const
{
    return m_translator->Translate(key);
}

QString TQvAppObj::PlacementStorePath() const
{
    return DataPath() + QvFileNames::FormStatus;
}

IniFile &TQvAppObj::PlacementStore()
{
    return m_placementStore.File(PlacementStorePath());
}

const IniFile &TQvAppObj::PlacementStore() const
{
    return m_placementStore.File(PlacementStorePath());
}

void TQvAppObj::SavePlacementStore()
{
    m_placementStore.Save();
}

int TQvAppObj::MessageDialog(
    const QString &message, quint32 buttons, int icon, const QString &caption, int defaultButton, QStringList *options)
{
    if (!m_windowServices)
        return QvDialog::IdCancel;
    const QString shown = caption.isEmpty() ? m_translator->Translate(QStringLiteral("S002")) : caption;
    return m_windowServices->MessageDialog(message, buttons, icon, shown, defaultButton, options);
}
