/*
 * Opens the shipped help page, and falls back to a warning that names the page's path.
 */
#include "windows/help.h"

#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "persistence/windowservices.h"
#include "windows/form.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

QString QvHelp::PageFile(const TQvAppObj *app)
{
    return app ? app->ResourcePath() + QStringLiteral("help/index.html") : QString();
}

void QvHelp::Show(TQvForm &form)
{
    TQvAppObj *app = form.AppObj();
    if (!app)
        return;
    const QString file = PageFile(app);
    const bool present = QFileInfo(file).isFile();
    if (present && QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return;
    // Auto-hide stays locked while the modal message is up; the scope guard unlocks it on every
    // exit, including an exception.
    form.LockAutoHide();
    const auto unlock = qScopeGuard([&form] { form.UnlockAutoHide(); });
    // S041 when the file exists but could not be opened, S040 when it is missing.
    app->MessageDialog(TQvTranslator::FormatMessage(app->Translate(QString(present ? QvKeys::S041 : QvKeys::S040)),
                           { QDir::toNativeSeparators(file) }),
        QvDialog::ButtonsOk, QvDialog::IconWarning, QString(), 1, nullptr);
}
