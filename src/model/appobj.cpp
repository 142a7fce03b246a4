#include "model/appobj.h"

#include "i18n/filenames.h"
#include "i18n/translator.h"
#include "model/options.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString WithSeparator(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

}

TQvAppObj::TQvAppObj(const QString &appPath, QObject *owner)
    : QObject(owner)
    , m_appPath(appPath)
{
    m_options = new TQvOptions(this);
    m_translator = new TQvTranslator(this);
}

TQvAppObj::~TQvAppObj() = default;

QString TQvAppObj::AppPath() const
{
    if (!m_appPath.isEmpty())
        return WithSeparator(m_appPath);
    return WithSeparator(QCoreApplication::applicationDirPath());
}

QString TQvAppObj::LanguageFilePath() const
{
    return AppPath() + QvFileNames::LanguageFolder + m_options->Settings()->LanguageFileName();
}
