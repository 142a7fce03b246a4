#include "app/forminit.h"

#include "app/splashart.h"
#include "clock/clockrender.h"
#include "clock/theme/cclock.h"
#include "exchange/importer.h"
#include "i18n/filenames.h"
#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "mainwindow/orva_formmain.h"
#include "model/appobj.h"
#include "model/categorymanager.h"
#include "model/datafiles.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "persistence/interruption.h"
#include "windows/colorscheme.h"
#include "windows/controltag.h"
#include "windows/exclusiveloopsoundplayer.h"
#include "windows/formmanager.h"
#include "windows/formmsg.h"
#include "windows/sessionbus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

namespace {

// The product word of the critical error is fixed: it must show even without a language file.
const QString Product = QStringLiteral("Orvella");

}

TFormInit::TFormInit(const QString &dataPath, const QString &resourcePath)
    : TQvForm(nullptr)
    , m_dataPath(dataPath)
    , m_resourcePath(resourcePath)
    , m_imageSplash(new QLabel(PanelClient()))
    , m_labelVersion(new QLabel(PanelClient()))
    , m_labelStatus(new QLabel(PanelClient()))
{
    setObjectName(QStringLiteral("FormInit"));
    SetCaption(QStringLiteral("Starting Orvella..."));
    SetSubTitle(QStringLiteral("Please wait a minute while Orvella is starting..."));
    PanelTop()->hide();

    m_imageSplash->setObjectName(QStringLiteral("ImageSplash"));
    m_imageSplash->setPixmap(QvSplashArt::SplashPicture(devicePixelRatio()));
    m_imageSplash->resize(m_imageSplash->pixmap().deviceIndependentSize().toSize());
    m_imageSplash->move(0, 0);

    m_labelVersion->setObjectName(QStringLiteral("LabelVersion"));
    m_labelVersion->setText(QStringLiteral("1.0.0.1413"));
    m_labelVersion->setAttribute(Qt::WA_TranslucentBackground);
    m_labelVersion->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 200); font-size: 11px;"));
    m_labelVersion->adjustSize();
    m_labelVersion->move(272, 156);

    m_labelStatus->setObjectName(QStringLiteral("LabelStatus"));
    m_labelStatus->setAlignment(Qt::AlignCenter);
    QvControlTag::Set(m_labelStatus, -1);
    m_labelStatus->move(270, 18);
    m_labelStatus->hide();
}

TFormInit::~TFormInit()
{
    FormDestroy();
}

void TFormInit::InitDefaults()
{
    TQvForm::InitDefaults();
    SetFormPriority(2);
}

void TFormInit::PrepareLayout()
{
    TQvForm::PrepareLayout();
    // No frame of its own: the window is the picture, rounded corners included.
    PanelBackground()->setFrameStyle(QFrame::NoFrame);
    const QSize picture = m_imageSplash->size();
    resize(picture);
    setMask(QRegion(QvSplashArt::SplashShape().toFillPolygon().toPolygon()));
    CentreOnScreen();
}

void TFormInit::AfterShow()
{
    TQvForm::AfterShow();
    // An end signal that stopped the stages ends the program from the message loop, in order.
    if (!RunStartup() && !m_interrupted)
        QCoreApplication::exit(1);
    hide();
}

void TFormInit::SetStage(const QString &text)
{
    // The stages hold the message loop, which would hear an end signal only after the last of them.
    QvInterruption::Poll();
    m_stage = text;
    m_labelStatus->setText(text);
    // The stages block the message loop: paint now so the window shows before the next step.
    repaint();
}

QString TFormInit::CriticalErrorCaption()
{
    return Product + QStringLiteral(" Critical Error");
}

QString TFormInit::CriticalErrorText(const QString &message, const QString &stage, const QString &dataFolder)
{
    return Product + QStringLiteral(" cannot be initialized properly.\r\n\r\n") + QStringLiteral("Error message:\r\n")
        + message + QStringLiteral("\r\n") + QStringLiteral("At the stage:\r\n") + stage + QStringLiteral("\r\n\r\n")
        + QStringLiteral("We are very sorry to bring you such trouble.\r\n")
        + QStringLiteral("Your notes and settings are kept in the folder %1. Orvella will now close.")
              .arg(QDir::toNativeSeparators(QDir::cleanPath(dataFolder)));
}

void TFormInit::ShowCriticalError(const QString &text)
{
    // The splash is top-most; a window manager would keep the box, centred like it, behind it.
    hide();
    QMessageBox box(QMessageBox::Critical, CriticalErrorCaption(), text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

bool TFormInit::RunStartup()
{
    m_starting = true;
    m_interrupted = false;
    const auto done = qScopeGuard([this] { m_starting = false; });
    try {
        SetStage(QStringLiteral("Creating global application object..."));
        m_appObj = new TQvAppObj(m_dataPath, m_resourcePath);
        Q_EMIT AppObjCreated(m_appObj);
        Stages();
    } catch (const EQvError &e) {
        ShowCriticalError(CriticalErrorText(e.Message(), m_stage, m_dataPath));
        return false;
    } catch (const EQvInterrupted &) {
        m_interrupted = true;
        return false;
    }
    return true;
}

void TFormInit::Stages()
{
    TQvAppObj *app = m_appObj;
    // Before anything of this start writes into the data folder (the window manager makes an empty
    // placement store), so that an empty folder is told from one of the user's.
    SetStage(QStringLiteral("Preparing the data folder..."));
    QvDataFiles::FillEmptyFolder(app->DataPath(), app->ResourcePath());

    // The window side of the application object: the window manager, the alarm sound and the clock.
    auto *manager = new TQvFormManager(app);
    InstallMessageDialog(*manager);
    app->Utilities()->SetSoundPlayer(new TQvExclusiveLoopSoundPlayer(app->Utilities()));
    auto *clockRender = new TQvClockRender(app);
    SetAppObj(app);
    manager->RegisterForm(this);

    SetStage(QStringLiteral("Loading options..."));
    // Saves killed before their rename left their temporary files; no save of this run came yet.
    QvFileStore::RemoveStaleTemporaries(app->DataPath(),
        { QvFileNames::Options, QvFileNames::Notes, QvFileNames::Categories, QvFileNames::FormStatus });
    TQvOptions *options = app->Options();
    if (QFileInfo::exists(options->GetFileName())) {
        options->Load();
    } else {
        options->LoadDefaults();
        options->Save();
    }
    // Every window from here on takes the colours of the user's choice.
    auto *scheme = new TQvColorScheme(app, QvSessionBus::Connection());
    scheme->SetChoice(TQvColorScheme::ChoiceOf(options->Settings()->ColorScheme()));

    SetStage(QStringLiteral("Loading Notes..."));
    app->NoteManager()->Load();

    SetStage(QStringLiteral("Loading Categories..."));
    app->CategoryManager()->Load();
    // An import cut off last time is taken back before any window shows its notes.
    const std::optional<QString> cutOffImport = TQvImporter::TakeBackCutOffImport(*app);

    SetStage(QStringLiteral("Loading Clock Theme..."));
    m_clockTheme = new TQvCClock(app);
    m_clockTheme->setObjectName(QStringLiteral("DefaultClockTheme"));
    m_clockTheme->Load();
    clockRender->SetDefaultClockTheme(m_clockTheme);

    SetStage(QStringLiteral("Creating and registering forms..."));
    TQvForm *main = manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); });

    SetStage(QStringLiteral("All modules loaded. Displaying Notes..."));
    main->EnsureInitialized();
    // Without a tray the window could not be brought back: it shows whatever the setting says.
    if (app->Options()->Settings()->ShowMainWindow() || !static_cast<TORVA_FormMain *>(main)->TrayAvailable()) {
        main->show();
        main->raise();
        main->activateWindow();
    }
    if (const quint32 message = m_startMessage) {
        // As a running program takes it from the command line, once its start is over.
        QTimer::singleShot(0, main, [main, message] { main->WindowMessage(message, 0, 0); });
    }
    if (cutOffImport) {
        // Told once the start is over, so that the message stands over the main window.
        QTimer::singleShot(0, app, [app, library = *cutOffImport] {
            app->MessageDialog(TQvTranslator::FormatMessage(app->Translate(QString(QvKeys::S044)), { library }),
                QvDialog::ButtonsOk, QvDialog::IconInformation, QString(), 1, nullptr);
        });
    }
}
