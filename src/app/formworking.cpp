#include "app/formworking.h"

#include "app/splashart.h"

#include <QLabel>

TFormWorking::TFormWorking(TQvAppObj *appObj)
    : TQvForm(appObj)
    , m_panelOverride(new QWidget(this))
    , m_imageBackground(new QLabel(m_panelOverride))
    , m_imageWorking(new QLabel(m_panelOverride))
    , m_labelWorking(new QLabel(m_panelOverride))
    , m_labelWorkingHint(new QLabel(m_panelOverride))
{
    setObjectName(QStringLiteral("FormWorking"));
    PanelTop()->hide();
    resize(415, 95);

    m_panelOverride->setObjectName(QStringLiteral("PanelOverride"));
    m_panelOverride->setGeometry(0, 0, 415, 95);
    m_imageBackground->setObjectName(QStringLiteral("ImageBackground"));
    m_imageBackground->setGeometry(0, 0, 415, 95);
    m_imageBackground->setPixmap(QvSplashArt::WorkingBackground(QSize(415, 95)));
    m_imageWorking->setObjectName(QStringLiteral("ImageWorking"));
    m_imageWorking->setGeometry(16, 20, 48, 48);
    m_imageWorking->setPixmap(QvSplashArt::WorkingPicture());

    m_labelWorking->setObjectName(QStringLiteral("LabelWorking"));
    m_labelWorking->setText(QStringLiteral("Importing Notes..."));
    m_labelWorking->setStyleSheet(QStringLiteral("color: black; font-size: 19px;"));
    m_labelWorking->setGeometry(78, 20, 330, 24);
    m_labelWorkingHint->setObjectName(QStringLiteral("LabelWorkingHint"));
    m_labelWorkingHint->setText(QStringLiteral("Please wait a minute while Orvella is working..."));
    m_labelWorkingHint->setStyleSheet(QStringLiteral("color: navy; font-size: 13px;"));
    m_labelWorkingHint->setGeometry(78, 44, 330, 20);
}

TFormWorking::~TFormWorking()
{
    FormDestroy();
}

void TFormWorking::InitDefaults()
{
    TQvForm::InitDefaults();
    SetFormPriority(2);
}

void TFormWorking::PrepareLayout()
{
    TQvForm::PrepareLayout();
    CentreOnScreen();
}

void TFormWorking::SetTitle(const QString &title)
{
    m_labelWorking->setText(title);
    setWindowTitle(title);
}
