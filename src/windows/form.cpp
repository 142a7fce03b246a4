#include "windows/form.h"

#include "i18n/filenames.h"
#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"
#include "platform/inifile.h"
#include "windows/accessibility.h"
#include "windows/captionart.h"
#include "windows/controlhint.h"
#include "windows/controltag.h"
#include "windows/formmanager.h"
#include "windows/formtexts.h"
#include "windows/glyphlabel.h"
#include "windows/help.h"
#include "windows/look.h"
#include "windows/obscuredwatch.h"
#include "windows/windowstate.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtMath>
#include <cstdlib>
#include <utility>

namespace {

constexpr int DesignClientWidth = 367;
constexpr int DesignClientHeight = 302;
constexpr int CaptionBarHeight = 50;
constexpr int IconSide = 32;
constexpr QPoint IconPos(18, 14);
constexpr QPoint CaptionPos(60, 10);
constexpr QPoint SubTitlePos(60, 32);
constexpr int CaptionPixels = 19;
constexpr int SubTitlePixels = 13;
constexpr int AppNamePixels = 27;
constexpr int MinAppNamePixels = 16;
constexpr int CaptionButtonSize = 16;
constexpr int CaptionButtonTop = 3;
constexpr int AnchorStripWidth = 2;
// Room kept between the texts of the caption bar and whatever lies right of them.
constexpr int CaptionTextMargin = 6;

constexpr int AfterShowDelay = 100;
constexpr int ResizeDelay = 200;
constexpr int FirstAutoHideInterval = 200;
constexpr int DefaultSnapSensitivity = 500;
// Slides move 30 pixels a step and leave a 3-pixel strip on screen. A step every 10 ms keeps a
// slide quick (a 300-pixel window takes about 0.1 s) while the window is repainted between steps.
constexpr int SlideStep = 30;
constexpr int VisibleStrip = 3;
constexpr int SlideStepInterval = 10;
// Sizeable windows have no system frame; the outer pixels of the window act as one.
constexpr int ResizeGrip = 4;

const QColor Maroon(128, 0, 0);

QFont PixelFont(const QFont &base, int pixels)
{
    QFont font(base);
    font.setPixelSize(pixels);
    return font;
}

void SetTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// A caption button's hint by the symbol it shows. The same language text names the button for a
// screen reader, looked up when asked: a window made before the language file is known (the start's
// splash) still reads in words later.
void HintCaptionButton(TQvGlyphLabel *button, const TQvAppObj *app)
{
    const QString glyph = button->text();
    const QLatin1StringView key = glyph == QLatin1StringView("0") ? QvKeys::S060
        : glyph == QLatin1StringView("1")                         ? QvKeys::S061
        : glyph == QLatin1StringView("2")                         ? QvKeys::S062
                                                                  : QvKeys::S063;
    QvAccessibility::SetNameKey(button, key);
    // Without a language file yet, no hint: the key is no text to show.
    const QString hint = app ? app->Translate(QString(key)) : QString();
    button->setToolTip(hint == key ? QString() : hint);
}

void AppendFinal(TQvSlide &slide, int position)
{
    if (slide.positions.isEmpty() || slide.positions.last() != position)
        slide.positions.append(position);
}

void Offset(TQvSlide &slide, int origin)
{
    for (int &position : slide.positions)
        position += origin;
}

Qt::CursorShape ResizeCursor(Qt::Edges edges)
{
    const bool left = edges & Qt::LeftEdge;
    const bool right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge;
    const bool bottom = edges & Qt::BottomEdge;
    if ((left && top) || (right && bottom))
        return Qt::SizeFDiagCursor;
    if ((right && top) || (left && bottom))
        return Qt::SizeBDiagCursor;
    return (left || right) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}

TQvForm::TQvForm(TQvAppObj *appObj)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    QvAccessibility::EnsureInstalled();
    // No maximum: a window that needs one sets its own.
    resize(DesignClientWidth, DesignClientHeight);
    BuildDesign();

    const auto timer = [this](const char *name, int interval, void (TQvForm::*tick)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1StringView(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, tick);
        return t;
    };
    m_timerAfterShow = timer("TimerAfterShow", AfterShowDelay, &TQvForm::AfterShowTick);
    m_timerResize = timer("TimerResize", ResizeDelay, &TQvForm::ResizeTick);
    m_timerAutoHide = timer("TimerAutoHide", FirstAutoHideInterval, &TQvForm::AutoHideTick);
    m_timerSlide = timer("TimerSlide", SlideStepInterval, &TQvForm::SlideTick);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &TQvForm::FollowPrimaryScreen);
    FollowPrimaryScreen(QGuiApplication::primaryScreen());

    // F1 opens the help from every window, whichever part of it has the focus.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("ShortcutHelp"));
    connect(help, &QShortcut::activated, this, [this] { QvHelp::Show(*this); });

    if (appObj) {
        m_appObj = appObj;
        if (TQvFormManager *manager = TQvFormManager::Of(appObj))
            manager->RegisterForm(this);
    }
}

TQvForm::~TQvForm()
{
    FormDestroy();
    delete m_buttonSaveMe;
}

void TQvForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    try {
        SaveState();
    } catch (const std::exception &e) {
        // A placement that cannot be written must not keep the window from closing.
        qWarning("%s", e.what());
    }
    for (QTimer *t : findChildren<QTimer *>())
        t->stop();
    QvObscuredWatch::Unwatch(std::exchange(m_obscuredWatch, 0));
    if (m_modalLoop)
        m_modalLoop->quit();
    if (TQvAppObj *app = AppObj()) {
        if (TQvFormManager *manager = TQvFormManager::Of(app))
            manager->UnregisterForm(this);
    }
}

void TQvFormDeleter::operator()(TQvForm *form) const
{
    if (!form)
        return;
    form->FormDestroy();
    delete form;
}

namespace {

QFrame *NewPanel(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1StringView(name));
    return frame;
}

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1StringView(name));
    return l;
}

// One picture for every window's caption icon: a label shares it rather than holding a copy. Qt's
// pixmap cache keeps it and lets it go with the application.
QPixmap SharedIconPicture(int side)
{
    const QString key = QStringLiteral("orvella-caption-icon-%1").arg(side);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QvCaptionArt::IconPicture(side);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

}

void TQvForm::BuildDesign()
{
    m_panelResizeBorder = NewPanel(this, "PanelResizeBorder");
    // The window's flat 1-pixel border; the caption bar covers it at the top.
    m_panelResizeBorder->setFrameStyle(QFrame::Box | QFrame::Plain);
    SetTextColor(m_panelResizeBorder, QvLook::Border);
    m_panelBackground = NewPanel(this, "PanelBackground");
    auto *column = new QVBoxLayout(m_panelBackground);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_panelTop = new QWidget(m_panelBackground);
    m_panelTop->setObjectName(QStringLiteral("PanelTop"));
    m_panelTop->setFixedHeight(CaptionBarHeight);
    column->addWidget(m_panelTop);
    m_panelTop->installEventFilter(this);

    m_panelImageBack = NewPanel(m_panelBackground, "PanelImageBack");
    column->addWidget(m_panelImageBack, 1);
    auto *fill = new QVBoxLayout(m_panelImageBack);
    fill->setContentsMargins(0, 0, 0, 0);
    m_panelClient = NewPanel(m_panelImageBack, "PanelClient");
    fill->addWidget(m_panelClient);

    LayoutFrameParts();
}

void TQvForm::EnsureCaptionBar() const
{
    if (!m_labelCaption)
        const_cast<TQvForm *>(this)->BuildCaptionBar();
}

void TQvForm::BuildCaptionBar()
{
    m_imageTitle = NewLabel(m_panelTop, "ImageTitle");
    m_imageTitle->setScaledContents(true);
    m_imageIcon = NewLabel(m_panelTop, "ImageIcon");
    m_imageIcon->setGeometry(QRect(IconPos, QSize(IconSide, IconSide)));
    m_imageIcon->setScaledContents(true);
    m_imageIcon->setPixmap(SharedIconPicture(qCeil(IconSide * devicePixelRatio())));
    m_labelAppName = NewLabel(m_panelTop, "LabelAppName", QStringLiteral("Orvella "));
    m_labelAppName->setFont(PixelFont(font(), AppNamePixels));
    m_labelAppName->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    SetTextColor(m_labelAppName, QvLook::Watermark);
    m_labelCapShadow = NewLabel(m_panelTop, "LabelCapShadow");
    QvControlTag::Set(m_labelCapShadow, -1);
    // It repeats the caption, which a screen reader reads once.
    QvAccessibility::HideFromReader(m_labelCapShadow);
    m_labelCaption = NewLabel(m_panelTop, "LabelCaption", m_caption);
    QFont captionFont = PixelFont(font(), CaptionPixels);
    captionFont.setWeight(QFont::DemiBold);
    m_labelCaption->setFont(captionFont);
    m_labelCaption->move(CaptionPos);
    SetTextColor(m_labelCaption, QvLook::CaptionText);
    m_labelSubTitle = NewLabel(m_panelTop, "LabelSubTitle");
    m_labelSubTitle->setFont(PixelFont(font(), SubTitlePixels));
    m_labelSubTitle->move(SubTitlePos);
    SetTextColor(m_labelSubTitle, QvLook::CaptionText);

    const auto button = [this](const char *name, const char *glyph) {
        auto *b = new TQvGlyphLabel(QLatin1StringView(glyph), m_panelTop);
        b->setObjectName(QLatin1StringView(name));
        b->resize(CaptionButtonSize, CaptionButtonSize);
        b->setFont(PixelFont(font(), SubTitlePixels));
        SetTextColor(b, QvLook::CaptionText);
        QvControlTag::Set(b, -1);
        b->installEventFilter(this);
        HintCaptionButton(b, AppObj());
        return b;
    };
    m_labelMinimize = button("LabelMinimize", "0");
    m_labelMaximize = button("LabelMaximize", "1");
    m_labelClose = button("LabelClose", "r");

    // Keeps the caption buttons' colours: its own colour is the hover colour, its text colour the normal one.
    m_labelCapBtnClrSaver = NewLabel(m_panelTop, "LabelCapBtnClrSaver");
    QPalette keeper = m_labelCapBtnClrSaver->palette();
    keeper.setColor(QPalette::Window, QvLook::CaptionButtonHover);
    keeper.setColor(QPalette::WindowText, QvLook::CaptionText);
    m_labelCapBtnClrSaver->setPalette(keeper);
    m_labelCapBtnClrSaver->hide();
    QvControlTag::Set(m_labelCapBtnClrSaver, -1);

    for (QWidget *part : { static_cast<QWidget *>(m_imageTitle), static_cast<QWidget *>(m_imageIcon),
             static_cast<QWidget *>(m_labelAppName), static_cast<QWidget *>(m_labelCaption),
             static_cast<QWidget *>(m_labelCapShadow), static_cast<QWidget *>(m_labelSubTitle) })
        part->installEventFilter(this);
    // Parts added to a bar already on screen show only when told to.
    if (m_panelTop->isVisible()) {
        for (QWidget *part : m_panelTop->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (part != m_labelCapBtnClrSaver)
                part->show();
        }
    }
    SyncCaptionShadow();
    m_labelCapShadow->raise();
    m_labelCaption->raise();
    LayoutCaptionBar();
}

void TQvForm::BuildAnchorStrips()
{
    const auto strip = [this](const char *name) {
        QFrame *s = NewPanel(this, name);
        s->setAutoFillBackground(true);
        QPalette palette = s->palette();
        palette.setColor(QPalette::Window, Maroon);
        s->setPalette(palette);
        s->hide();
        QvControlTag::Set(s, -1);
        return s;
    };
    m_panelLeftAnchor = strip("PanelLeftAnchor");
    m_panelTopAnchor = strip("PanelTopAnchor");
    m_panelBottomAnchor = strip("PanelBottomAnchor");
    m_panelRightAnchor = strip("PanelRightAnchor");
    LayoutFrameParts();
}

QLabel *TQvForm::ImageIcon() const
{
    EnsureCaptionBar();
    return m_imageIcon;
}

QLabel *TQvForm::LabelAppName() const
{
    EnsureCaptionBar();
    return m_labelAppName;
}

QLabel *TQvForm::LabelCaption() const
{
    EnsureCaptionBar();
    return m_labelCaption;
}

QLabel *TQvForm::LabelSubTitle() const
{
    EnsureCaptionBar();
    return m_labelSubTitle;
}

TQvGlyphLabel *TQvForm::LabelMinimize() const
{
    EnsureCaptionBar();
    return m_labelMinimize;
}

TQvGlyphLabel *TQvForm::LabelMaximize() const
{
    EnsureCaptionBar();
    return m_labelMaximize;
}

TQvGlyphLabel *TQvForm::LabelClose() const
{
    EnsureCaptionBar();
    return m_labelClose;
}

QPushButton *TQvForm::ButtonSaveMe() const
{
    if (!m_buttonSaveMe) {
        // A developer's button that is never shown: kept out of the window's widgets, so that neither
        // the Tab chain nor a screen reader ever meets it.
        auto *self = const_cast<TQvForm *>(this);
        self->m_buttonSaveMe = new QPushButton(QStringLiteral("Save LF"));
        m_buttonSaveMe->setObjectName(QStringLiteral("ButtonSaveMe"));
        m_buttonSaveMe->setFocusPolicy(Qt::NoFocus);
        QvControlTag::Set(m_buttonSaveMe, -1);
        connect(m_buttonSaveMe, &QPushButton::clicked, self, &TQvForm::ButtonSaveMeClick);
    }
    return m_buttonSaveMe;
}

QString TQvForm::ClassName() const
{
    return QString::fromLatin1(metaObject()->className());
}

TQvAppObj *TQvForm::AppObj() const
{
    return m_appObj.data();
}

void TQvForm::SetAppObj(TQvAppObj *appObj)
{
    m_appObj = appObj;
}

QLabel *TQvForm::HintLabel() const
{
    return m_hintLabel.data();
}

void TQvForm::SetHintLabel(QLabel *label)
{
    m_hintLabel = label;
    m_hintControl = nullptr;
}

// ---- Hooks ----

bool TQvForm::IsSingleton() const
{
    return false;
}

bool TQvForm::StoresPlacement() const
{
    return false;
}

bool TQvForm::IsSizeable() const
{
    return true;
}

bool TQvForm::PreparesBeforeNativeWindow() const
{
    return false;
}

void TQvForm::InitDefaults()
{
    SetFormPriority(1);
    SetAutoHide(false);
    m_autoFade = false;
}

void TQvForm::InitOnce()
{
    LoadPlacement();
}

void TQvForm::PrepareLayout()
{
    EnsureInitialized();
    m_snapped = false;
    FitBackground();
    // A window shows its caption bar unless it has hidden it by now.
    if (m_panelTop->isHidden()) {
        LayoutCaptionBar();
    } else if (!m_labelCaption) {
        BuildCaptionBar();
    } else {
        SyncCaptionShadow();
        m_labelCapShadow->raise();
        m_labelCaption->raise();
        LayoutCaptionBar();
    }
    if (AppObj())
        m_timerAutoHide->setInterval(SnapInterval());
    if (IsSizeable()) {
        // Follows the window through TimerResize and FitBackground, 200 ms after the last resize.
        m_backgroundAligned = false;
        m_panelBackground->move(0, 0);
        m_panelBackground->setFrameStyle(QFrame::NoFrame);
    } else {
        // Flat: the window's own border frames it.
        m_backgroundAligned = true;
        m_panelBackground->setFrameStyle(QFrame::NoFrame);
        m_panelBackground->setGeometry(rect());
    }
}

void TQvForm::AfterShow() { }

void TQvForm::SaveState()
{
    EnsureInitialized();
    SavePlacement();
}

void TQvForm::SettingsChanged() { }

void TQvForm::LoadPlacement()
{
    TQvAppObj *app = AppObj();
    if (!StoresPlacement() || !app || objectName().isEmpty())
        return;
    const IniFile &store = app->PlacementStore();
    const QString section = objectName();
    const int size = store.ReadInteger(section, QStringLiteral("Size"), GetPackedSize());
    const int position = store.ReadInteger(section, QStringLiteral("Pos"), TQvUtilities::PackPoint(QPoint(x(), y())));
    const int priority = store.ReadInteger(section, QStringLiteral("Priority"), m_formPriority);
    const bool autoHide = store.ReadInteger(section, QStringLiteral("AutoHide"), m_autoHide ? 1 : 0) != 0;

    move(TQvUtilities::UnpackPoint(position));
    // A size that cannot be a window's (a negative packed value) leaves the current one.
    const QPoint packedSize = TQvUtilities::UnpackPoint(size);
    if (packedSize.x() > 0 && packedSize.y() > 0)
        ApplyStoredSize(packedSize.x(), packedSize.y());
    SetAutoHide(autoHide);
    SetFormPriority(priority);
}

void TQvForm::SavePlacement()
{
    TQvAppObj *app = AppObj();
    if (!StoresPlacement() || !app || objectName().isEmpty())
        return;
    // Into the application object's store; it is written once for all windows (at shut-down and
    // when the session asks to save), not once per window.
    IniFile &store = app->PlacementStore();
    const QString section = objectName();
    store.WriteString(section, QStringLiteral("Size"), QString::number(GetPackedSize()));
    store.WriteString(section, QStringLiteral("Pos"), QString::number(TQvUtilities::PackPoint(QPoint(x(), y()))));
    store.WriteString(section, QStringLiteral("Priority"), QString::number(m_formPriority));
    store.WriteString(section, QStringLiteral("AutoHide"), m_autoHide ? QStringLiteral("1") : QStringLiteral("0"));
}

int TQvForm::GetPackedSize() const
{
    return TQvUtilities::PackPoint(QPoint(width(), height()));
}

void TQvForm::ApplyStoredSize(int width, int height)
{
    resize(width, height);
    FormResize();
}

void TQvForm::AutoHideChanged(bool)
{
    if (!m_autoHide)
        HideAnchorStrips();
}

void TQvForm::FormPriorityChanged(int) { }

void TQvForm::UnlockAutoHide()
{
    ++m_hideable;
    UpdateAutoHideTimer();
}

void TQvForm::LockAutoHide()
{
    --m_hideable;
    UpdateAutoHideTimer();
}

void TQvForm::PushFormPriority(int value)
{
    m_priorityPushed = true;
    m_savedPriority = m_formPriority;
    SetFormPriority(value);
}

void TQvForm::PopFormPriority()
{
    // Without a push there is nothing to restore: the window keeps its own priority instead of
    // taking a remembered value that was never set.
    if (!m_priorityPushed)
        return;
    SetFormPriority(m_savedPriority);
    m_priorityPushed = false;
}

qint64 TQvForm::WindowMessage(quint32 message, qint64, qint64)
{
    if (message == QvMessages::SettingsChanged)
        SettingsChanged();
    return 0;
}

void TQvForm::FormActivate()
{
    if (TQvAppObj *app = AppObj()) {
        if (TQvFormManager *manager = TQvFormManager::Of(app))
            manager->SetActiveForm(this);
    }
}

void TQvForm::FormDeactivate() { }

// ---- Properties ----

void TQvForm::SetAutoHide(bool value)
{
    // Switching auto-hide off while scrolled out would leave the window parked off screen, with no
    // way back: it comes back in first.
    if (!value && m_snapped)
        ScrollIn();
    m_autoHide = value;
    SetScrollOutArmed(value);
    AutoHideChanged(value);
    UpdateAutoHideTimer();
}

void TQvForm::SetFormPriority(int value)
{
    m_formPriority = value;
    if (value == 1)
        ApplyStaysOnTop(false);
    else if (value == 2)
        ApplyStaysOnTop(true);
    if (!m_priorityPushed)
        FormPriorityChanged(value);
}

void TQvForm::ApplyStaysOnTop(bool onTop)
{
    Qt::WindowFlags flags = windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // QWidget::setWindowFlags re-creates a shown window, which hides it and shows it again: the
    // widget only records the new flags, and a native window made later is made with them.
    overrideWindowFlags(flags);
    QWindow *window = windowHandle();
    if (!window)
        return;
    // A mapped window changes its stacking state in place, through the window manager. New flags on
    // its native window would have Qt re-create it at the next show and write every property again;
    // they follow before that show (SyncNativeFlags).
    if (!window->isVisible() || !QvWindowState::RequestAbove(*window, onTop))
        window->setFlags(flags);
    if (onTop && isVisible())
        raise();
}

void TQvForm::SyncNativeFlags()
{
    QWindow *window = windowHandle();
    if (window && !window->isVisible() && window->flags() != windowFlags())
        window->setFlags(windowFlags());
}

void TQvForm::SetScrollOutArmed(bool value)
{
    m_scrollOutArmed = value;
    if (!value)
        ScrollIn();
    UpdateAutoHideTimer();
}

void TQvForm::EnsureInitialized()
{
    if (m_initialized)
        return;
    InitDefaults();
    InitOnce();
    m_initialized = true;
}

// ---- Layout ----

void TQvForm::FitBackground()
{
    // Repainting is held back while the panel changes size, so the content does not flicker.
    m_panelBackground->setUpdatesEnabled(false);
    m_panelBackground->resize(size());
    m_panelBackground->setUpdatesEnabled(true);
    Q_EMIT ResizeUp();
}

void TQvForm::LayoutFrameParts()
{
    m_panelResizeBorder->setGeometry(rect());
    m_panelResizeBorder->lower();
    if (m_backgroundAligned)
        m_panelBackground->setGeometry(rect());
    if (!m_panelLeftAnchor)
        return;
    const int w = width();
    const int h = height();
    m_panelLeftAnchor->setGeometry(0, 0, AnchorStripWidth, h);
    m_panelTopAnchor->setGeometry(0, 0, w, AnchorStripWidth);
    m_panelRightAnchor->setGeometry(w - AnchorStripWidth, 0, AnchorStripWidth, h);
    m_panelBottomAnchor->setGeometry(0, h - AnchorStripWidth, w, AnchorStripWidth);
}

void TQvForm::LayoutCaptionBar()
{
    if (!m_labelCaption)
        return;
    const int w = m_panelTop->width();
    const int h = m_panelTop->height();
    // A hidden bar's picture would never be seen: it is drawn when the bar shows.
    if (m_panelTop->isHidden()) {
        m_imageTitle->clear();
    } else if (m_imageTitle->size() != m_panelTop->size() || m_imageTitle->pixmap().isNull()) {
        m_imageTitle->setGeometry(0, 0, w, h);
        m_imageTitle->setPixmap(QvCaptionArt::TitlePicture(QSize(w, h), devicePixelRatio()));
    }
    m_labelClose->move(w - m_labelClose->width(), CaptionButtonTop);
    m_labelMaximize->move(m_labelClose->x() - m_labelMaximize->width(), CaptionButtonTop);
    m_labelMinimize->move(m_labelMaximize->x() - m_labelMinimize->width(), CaptionButtonTop);
    FitCaptionTexts();
}

void TQvForm::FitCaptionTexts()
{
    if (!m_labelCaption)
        return;
    // The bar spans the window; before the first layout only the window knows its width.
    const int w = width();
    const QFontMetrics metrics(m_labelSubTitle->font());
    const QString shown
        = metrics.elidedText(m_subTitle, Qt::ElideRight, std::max(0, w - m_labelSubTitle->x() - CaptionTextMargin));
    if (m_labelSubTitle->text() != shown) {
        m_labelSubTitle->setText(shown);
        m_labelSubTitle->adjustSize();
    }
    m_labelSubTitle->setToolTip(shown == m_subTitle ? QString() : m_subTitle);
    // The faint name is decoration: where the caption or the subtitle would run into it, it takes a
    // smaller size, and where even the smallest does not fit, it gives way.
    int textRight = 0;
    for (const QLabel *label : { m_labelCaption, m_labelSubTitle }) {
        if (!label->text().isEmpty() && !label->isHidden())
            textRight = std::max(textRight, label->x() + label->fontMetrics().horizontalAdvance(label->text()));
    }
    const int room = w - textRight - CaptionTextMargin;
    int pixels = AppNamePixels;
    while (pixels > MinAppNamePixels
        && QFontMetrics(PixelFont(font(), pixels)).horizontalAdvance(m_labelAppName->text()) > room)
        --pixels;
    if (m_labelAppName->font().pixelSize() != pixels)
        m_labelAppName->setFont(PixelFont(font(), pixels));
    const int nameWidth = m_labelAppName->sizeHint().width();
    m_labelAppName->setGeometry(w - nameWidth, 0, nameWidth, m_panelTop->height());
    // The program's name shows once: a caption that is the name itself needs no watermark.
    const bool nameIsCaption = m_labelCaption->text().trimmed() == m_labelAppName->text().trimmed();
    m_labelAppName->setVisible(nameWidth <= room && !nameIsCaption);
}

void TQvForm::SyncCaptionShadow()
{
    if (!m_labelCaption)
        return;
    m_labelCaption->adjustSize();
    m_labelCapShadow->setText(m_labelCaption->text());
    m_labelCapShadow->setFont(m_labelCaption->font());
    SetTextColor(m_labelCapShadow, QvLook::CaptionShadow);
    m_labelCapShadow->adjustSize();
    m_labelCapShadow->move(m_labelCaption->pos() + QPoint(1, 1));
    FitCaptionTexts();
}

void TQvForm::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
    m_caption = caption;
    if (!m_labelCaption)
        return;
    m_labelCaption->setText(caption);
    SyncCaptionShadow();
}

void TQvForm::SetSubTitle(const QString &subTitle)
{
    m_subTitle = subTitle;
    FitCaptionTexts();
}

void TQvForm::ShowAnchorStrips()
{
    if (!m_autoHide || !m_hideAnchors)
        return;
    if (!m_panelLeftAnchor)
        BuildAnchorStrips();
    const std::pair<TQvAnchor, QFrame *> strips[] = {
        { TQvAnchor::Left, m_panelLeftAnchor },
        { TQvAnchor::Top, m_panelTopAnchor },
        { TQvAnchor::Bottom, m_panelBottomAnchor },
        { TQvAnchor::Right, m_panelRightAnchor },
    };
    for (const auto &[anchor, strip] : strips) {
        if (m_hideAnchors.testFlag(anchor)) {
            strip->show();
            strip->raise();
        }
    }
}

void TQvForm::HideAnchorStrips()
{
    if (!m_panelLeftAnchor)
        return;
    for (QFrame *strip : { m_panelLeftAnchor, m_panelTopAnchor, m_panelBottomAnchor, m_panelRightAnchor })
        strip->hide();
}

void TQvForm::FormResize()
{
    m_timerResize->stop();
    m_timerResize->start();
}

// ---- Screen edges and sliding ----

QRect TQvForm::PrimaryScreenRect()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return {};
}

void TQvForm::CentreOnScreen()
{
    const QRect screen = PrimaryScreenRect();
    if (screen.isValid())
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
}

TQvAnchors TQvForm::ClampRect(TQvEdges &edges, const QSize &windowSize, const QRect &screen)
{
    TQvAnchors anchors;
    const int w = windowSize.width();
    const int h = windowSize.height();
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();
    if (w <= screen.width() && h <= screen.height()) {
        int l = qMax(screen.left(), edges.left);
        int t = qMax(screen.top(), edges.top);
        int r = qMin(screenRight, edges.right);
        int b = qMin(screenBottom, edges.bottom);
        if (l == screen.left()) {
            anchors |= TQvAnchor::Left;
            r = l + w;
        }
        if (r == screenRight) {
            anchors |= TQvAnchor::Right;
            l = r - w;
        }
        if (t == screen.top()) {
            anchors |= TQvAnchor::Top;
            b = t + h;
        }
        if (b == screenBottom) {
            anchors |= TQvAnchor::Bottom;
            t = b - h;
        }
        edges = { l, t, r, b };
    }
    if (anchors & (TQvAnchor::Left | TQvAnchor::Right)) {
        anchors.setFlag(TQvAnchor::Top, false);
        anchors.setFlag(TQvAnchor::Bottom, false);
    }
    return anchors;
}

// The slides are computed relative to the screen's top-left corner. Sliding out to the right or the
// bottom stops at the primary screen's edge, where the 3-pixel strip must stay for the cursor to
// find it, also when further screens extend the desktop beyond it.
TQvSlide TQvForm::ScrollOutSlide(TQvAnchors anchors, const QRect &window, const QRect &screen)
{
    TQvSlide slide;
    const int w = window.width();
    const int h = window.height();
    if (anchors & TQvAnchor::Left) {
        int x = window.left() - screen.left();
        do {
            slide.positions.append(x);
            x -= SlideStep;
        } while (std::abs(x) <= w - VisibleStrip);
        AppendFinal(slide, VisibleStrip - w);
        Offset(slide, screen.left());
    } else if (anchors & TQvAnchor::Right) {
        int x = window.left() - screen.left();
        do {
            slide.positions.append(x);
            x += SlideStep;
        } while (x <= screen.width() - VisibleStrip);
        AppendFinal(slide, screen.width() - VisibleStrip);
        Offset(slide, screen.left());
    } else if (anchors & TQvAnchor::Top) {
        slide.vertical = true;
        int y = window.top() - screen.top();
        do {
            slide.positions.append(y);
            y -= SlideStep;
        } while (std::abs(y) <= h - VisibleStrip);
        AppendFinal(slide, VisibleStrip - h);
        Offset(slide, screen.top());
    } else if (anchors & TQvAnchor::Bottom) {
        slide.vertical = true;
        int y = window.top() - screen.top();
        do {
            slide.positions.append(y);
            y += SlideStep;
        } while (y <= screen.height() - VisibleStrip);
        AppendFinal(slide, screen.height() - VisibleStrip);
        Offset(slide, screen.top());
    }
    return slide;
}

TQvSlide TQvForm::ScrollInSlide(TQvAnchors anchors, const QRect &window, const QRect &screen)
{
    TQvSlide slide;
    const int w = window.width();
    const int h = window.height();
    if (anchors & TQvAnchor::Left) {
        int x = VisibleStrip - w;
        do {
            slide.positions.append(x);
            x += SlideStep;
        } while (x <= 0);
        AppendFinal(slide, 0);
        Offset(slide, screen.left());
    } else if (anchors & TQvAnchor::Right) {
        int x = screen.width() - VisibleStrip;
        do {
            slide.positions.append(x);
            x -= SlideStep;
        } while (x >= screen.width() - w);
        AppendFinal(slide, screen.width() - w);
        Offset(slide, screen.left());
    } else if (anchors & TQvAnchor::Top) {
        slide.vertical = true;
        int y = VisibleStrip - h;
        do {
            slide.positions.append(y);
            y += SlideStep;
        } while (y <= 0);
        AppendFinal(slide, 0);
        Offset(slide, screen.top());
    } else if (anchors & TQvAnchor::Bottom) {
        slide.vertical = true;
        int y = screen.height() - VisibleStrip;
        do {
            slide.positions.append(y);
            y -= SlideStep;
        } while (y >= screen.height() - h);
        AppendFinal(slide, screen.height() - h);
        Offset(slide, screen.top());
    }
    return slide;
}

QList<TQvScreenArea> TQvForm::ScreenAreas()
{
    QList<TQvScreenArea> areas;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append({ primary->geometry(), primary->availableGeometry() });
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append({ screen->geometry(), screen->availableGeometry() });
    }
    return areas;
}

QRect TQvForm::FitOnScreen(const QRect &window, const QList<TQvScreenArea> &screens)
{
    if (screens.isEmpty())
        return window;
    const auto area = [](const QRect &r) { return r.isEmpty() ? qint64(0) : qint64(r.width()) * r.height(); };
    qsizetype best = 0;
    for (qsizetype i = 1; i < screens.size(); ++i) {
        if (area(screens[i].geometry & window) > area(screens[best].geometry & window))
            best = i;
    }
    const QRect screen = screens[best].geometry;
    const QRect free = screens[best].available.isEmpty() ? screen : screens[best].available & screen;
    const QRect fitted(window.topLeft(), window.size().boundedTo(free.size()));
    if (screen.contains(fitted))
        return fitted;
    const int left = qBound(free.left(), fitted.left(), free.right() + 1 - fitted.width());
    const int top = qBound(free.top(), fitted.top(), free.bottom() + 1 - fitted.height());
    return { QPoint(left, top), fitted.size() };
}

QPoint TQvForm::NewWindowPlace(const QPoint &wanted, const QSize &size, const QRect &area)
{
    const auto place = [](int wanted, int length, int begin, int room) {
        if (length + 2 * SnapDistance > room)
            return begin + (room - length) / 2;
        return qBound(begin + SnapDistance, wanted, begin + room - length - SnapDistance);
    };
    return { place(wanted.x(), size.width(), area.left(), area.width()),
        place(wanted.y(), size.height(), area.top(), area.height()) };
}

void TQvForm::KeepOnScreen()
{
    const QRect fitted = FitOnScreen(geometry(), ScreenAreas());
    // A minimum size larger than the screen gives way, or the window could not fit.
    if (const QSize minimum = minimumSize().boundedTo(fitted.size()); minimum != minimumSize())
        setMinimumSize(minimum);
    if (fitted.size() != size()) {
        resize(fitted.size());
        FormResize();
    }
    move(fitted.topLeft());
}

bool TQvForm::CursorInside(const QRect &window, const QPoint &cursor)
{
    const int left = window.left();
    const int top = window.top();
    return left - 1 <= cursor.x() && cursor.x() <= left + window.width() + 1 && top - 1 <= cursor.y()
        && cursor.y() <= top + window.height() + 1;
}

void TQvForm::ClampToScreen(int &left, int &right, int &top, int &bottom)
{
    if (!m_autoHide)
        return;
    const TQvAnchors old = m_hideAnchors;
    TQvEdges edges { left, top, right, bottom };
    m_hideAnchors = ClampRect(edges, size(), PrimaryScreenRect());
    left = edges.left;
    top = edges.top;
    right = edges.right;
    bottom = edges.bottom;
    ShowAnchorStrips();
    if (m_hideAnchors != old) {
        HideAnchorStrips();
        ShowAnchorStrips();
    }
}

void TQvForm::ScrollOut()
{
    if (!m_autoHide || m_snapped || m_hideable < 0)
        return;
    FinishSlide();
    m_snapped = true;
    const TQvSlide slide = ScrollOutSlide(m_hideAnchors, QRect(pos(), size()), PrimaryScreenRect());
    if (!slide.positions.isEmpty())
        SetBypassManager(true);
    StartSlide(slide);
    UpdateAutoHideTimer();
}

void TQvForm::ScrollIn()
{
    if (!m_autoHide || !m_snapped)
        return;
    FinishSlide();
    m_snapped = false;
    UpdateInSight();
    StartSlide(ScrollInSlide(m_hideAnchors, QRect(pos(), size()), PrimaryScreenRect()));
    UpdateAutoHideTimer();
}

void TQvForm::StartSlide(const TQvSlide &slide)
{
    m_slide = slide;
    m_slideIndex = 0;
    if (m_slide.positions.isEmpty()) {
        SlideEnded();
        return;
    }
    SlideTick();
    if (m_slideIndex < m_slide.positions.size())
        m_timerSlide->start();
}

void TQvForm::SlideTick()
{
    if (m_slideIndex < m_slide.positions.size())
        MoveAxis(m_slide.vertical, m_slide.positions[m_slideIndex++]);
    if (m_slideIndex >= m_slide.positions.size()) {
        m_timerSlide->stop();
        SlideEnded();
    }
}

void TQvForm::SlideEnded()
{
    if (!m_snapped)
        SetBypassManager(false);
    UpdateInSight();
    UpdateAutoHideTimer();
}

bool TQvForm::InSight() const
{
    return isVisible() && !isMinimized() && !(m_snapped && m_bypassing);
}

void TQvForm::UpdateInSight()
{
    const bool inSight = InSight() && !m_destroyed;
    if (inSight == m_inSight)
        return;
    m_inSight = inSight;
    InSightChanged(inSight);
}

void TQvForm::InSightChanged(bool) { }

// The window's enter and leave events tell where the cursor is; the tick looks at the cursor itself
// only while a decision to slide out is pending: the window is in, armed and free to go, and the
// cursor has left it (or no event has said it is inside), so the tick slides it out or finds the
// cursor back (within the one pixel of slack, or over another window that covers this one). Slid
// out or only marked out, the cursor touching the window is an enter event; while it rests inside,
// leaving is a leave event. So an idle window, in or out, wakes nobody.
void TQvForm::UpdateAutoHideTimer()
{
    const bool pending = m_autoHide && m_scrollOutArmed && !m_snapped && !m_cursorInside && m_hideable >= 0
        && !m_captionHeld && !Sliding() && isVisible() && !isMinimized() && !m_destroyed;
    if (pending) {
        if (!m_timerAutoHide->isActive())
            m_timerAutoHide->start();
    } else {
        m_timerAutoHide->stop();
    }
}

// Window managers keep the windows they manage on screen: openbox refuses any position that leaves
// less than 30 pixels of a window visible, and the common desktop managers have rules of the same
// kind. A window that slides out to a 3-pixel strip therefore leaves the manager's care for as long
// as it is out (on X11 an override-redirect window, which the manager neither moves nor stacks) and
// comes back under it, with its stacking and focus rules, once it is fully in again.
void TQvForm::SetBypassManager(bool bypass)
{
    if (m_bypassing == bypass)
        return;
    m_bypassing = bypass;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::X11BypassWindowManagerHint, bypass);
    overrideWindowFlags(flags);
    if (!isVisible() || !windowHandle()) {
        if (QWindow *window = windowHandle())
            window->setFlags(flags);
        return;
    }
    // The manager takes a window on, or lets it go, only when it is mapped; a window it has just seen
    // unmapped may still be in its hands for a moment. A new native window has no such past.
    m_remapping = true;
    QvObscuredWatch::Unwatch(std::exchange(m_obscuredWatch, 0));
    const bool withoutActivating = testAttribute(Qt::WA_ShowWithoutActivating);
    // Coming back must not take the keyboard from the program the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    const QPoint at = pos();
    hide();
    destroy();
    move(at);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, withoutActivating);
    m_remapping = false;
    // The new native window hears of the cursor over it from an enter event of its own.
    m_cursorInside = false;
    if (bypass)
        m_obscuredWatch = QvObscuredWatch::Watch(windowHandle(), [this] { OutWindowCovered(); });
    if (m_formPriority == 2)
        raise();
}

// Out of the manager's care, an out window is kept above the others by the program itself: raised
// when something covers it, at most once in SnapSensitivity, so that two out windows over each
// other do not take turns without end.
void TQvForm::OutWindowCovered()
{
    if (!m_snapped || !m_bypassing || m_formPriority != 2 || !isVisible() || m_destroyed)
        return;
    const qint64 wait = m_lastOutRaise.isValid() ? SnapInterval() - m_lastOutRaise.elapsed() : 0;
    if (wait <= 0) {
        m_lastOutRaise.start();
        QvObscuredWatch::RaiseNow(windowHandle());
    } else if (!m_outRaiseDue) {
        m_outRaiseDue = true;
        QTimer::singleShot(int(wait), this, [this] {
            m_outRaiseDue = false;
            OutWindowCovered();
        });
    }
}

bool TQvForm::Sliding() const
{
    return m_timerSlide->isActive();
}

void TQvForm::FinishSlide()
{
    if (!Sliding())
        return;
    m_timerSlide->stop();
    m_slideIndex = m_slide.positions.size();
    MoveAxis(m_slide.vertical, m_slide.positions.last());
    SlideEnded();
}

void TQvForm::MoveAxis(bool vertical, int position)
{
    move(vertical ? QPoint(x(), position) : QPoint(position, y()));
    // Paint the whole window at once: the part that has just come onto the screen would otherwise
    // show what lay there before until the next paint.
    repaint();
}

int TQvForm::SnapInterval() const
{
    const TQvAppObj *app = AppObj();
    const int interval = app ? app->Options()->Settings()->SnapSensitivity() : 0;
    // A zero or negative setting (a damaged options file) would make the timer spin.
    return interval > 0 ? interval : DefaultSnapSensitivity;
}

void TQvForm::CursorCameIn()
{
    ScrollIn();
    SetScrollOutArmed(m_autoHide);
}

void TQvForm::ClampInPlace()
{
    int left = x();
    int top = y();
    int right = left + width();
    int bottom = top + height();
    ClampToScreen(left, right, top, bottom);
    if (QPoint(left, top) != pos())
        move(left, top);
}

void TQvForm::PrimaryScreenResized()
{
    // Nothing else moves a window that stays in while the cursor rests elsewhere.
    if (m_autoHide && !m_snapped && !Sliding() && isVisible())
        ClampInPlace();
}

void TQvForm::FollowPrimaryScreen(QScreen *screen)
{
    disconnect(m_primaryScreenConnection);
    if (screen)
        m_primaryScreenConnection = connect(screen, &QScreen::geometryChanged, this, &TQvForm::PrimaryScreenResized);
    PrimaryScreenResized();
}

void TQvForm::CheckAutoHide(const QPoint &cursor)
{
    // A window held by its caption goes where the cursor takes it, a moment after the cursor: a tick
    // in between sees the cursor outside, and must neither slide it out nor mark it out where it
    // is, which would leave it parked at the edge it is dragged to.
    if (!m_autoHide || Sliding() || m_captionHeld)
        return;
    // Keeps the window on the screen and its anchors up to date (a window manager may have moved it).
    if (!m_snapped)
        ClampInPlace();
    if (CursorInside(QRect(pos(), size()), cursor)) {
        CursorCameIn();
    } else if (m_scrollOutArmed) {
        ScrollOut();
    }
}

// ---- Timers: a failing tick neither stops its timer nor reaches the user, so each swallows its errors ----

void TQvForm::AfterShowTick()
{
    try {
        m_timerAfterShow->stop();
        AfterShow();
    } catch (...) {
        // Swallowed on purpose: see above.
    }
}

void TQvForm::ResizeTick()
{
    try {
        if (width() != m_panelBackground->width() || height() != m_panelBackground->height())
            FitBackground();
        m_timerResize->stop();
    } catch (...) {
        // Swallowed on purpose: the next tick tries again.
    }
}

void TQvForm::AutoHideTick()
{
    try {
        CheckAutoHide(QCursor::pos());
    } catch (...) {
        // Swallowed on purpose: see above.
    }
}

// ---- Modal show ----

int TQvForm::ShowModal()
{
    TQvAppObj *app = AppObj();
    if (!app)
        return 0;
    QPointer<TQvFormManager> manager = TQvFormManager::Of(app);
    if (m_modalLoop) {
        raise();
        activateWindow();
        return -1;
    }
    if (IsSingleton() && manager && manager->CountByClassName(ClassName()) > 1) {
        for (TQvForm *other : manager->Forms()) {
            if (other == this || other->ClassName() != ClassName())
                continue;
            other->raise();
            if (other->isEnabled())
                other->activateWindow();
            break;
        }
        return -1;
    }

    const int savedPriority = m_formPriority;
    SetFormPriority(2);
    const QString key = manager ? manager->GetFormKey(this) : QString();
    if (manager)
        manager->BeginModal(this);

    QPointer<TQvForm> self(this);
    QEventLoop loop;
    m_modalLoop = &loop;
    m_modalResult = 0;
    // Modal to nothing but itself: the manager has disabled every window of the program already, and
    // the tray icon (no window of ours) must still take clicks.
    if (!isVisible())
        setWindowModality(Qt::WindowModal);
    show();
    raise();
    activateWindow();
    if (self && m_modalResult == 0 && isVisible())
        loop.exec(QEventLoop::DialogExec);

    if (!self) {
        // Freed while it was up: the windows it disabled must still come back.
        if (manager)
            manager->EndModalByKey(key);
        return QvDialog::IdCancel;
    }
    m_modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    if (manager)
        manager->EndModalByKey(key);
    SetFormPriority(savedPriority);
    return m_modalResult;
}

void TQvForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != 0 && m_modalLoop)
        m_modalLoop->quit();
}

// ---- Events ----

bool TQvForm::event(QEvent *event)
{
    // deleteLater() and close-to-delete arrive here while the whole window, overrides included, exists.
    if (event->type() == QEvent::DeferredDelete)
        FormDestroy();
    return QWidget::event(event);
}

void TQvForm::setVisible(bool visible)
{
    if (visible && !isVisible() && !m_remapping) {
        if (m_firstShow && PreparesBeforeNativeWindow())
            PrepareFirstShow();
        SyncNativeFlags();
    }
    QWidget::setVisible(visible);
}

void TQvForm::PrepareFirstShow()
{
    m_firstShow = false;
    // Fonts and styles as the window will show them, for what the preparation measures.
    ensurePolished();
    try {
        PrepareLayout();
    } catch (const std::exception &e) {
        // The window shows with its designed placement rather than not at all.
        qWarning("%s", e.what());
    }
    // Wherever the placement came from (stored, designed, a note's own place), all of the window is
    // on a screen when it appears.
    KeepOnScreen();
    m_timerAfterShow->start();
}

void TQvForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by a way that passed setVisible by: prepared now, after the native window was made.
    if (m_firstShow && !m_remapping)
        PrepareFirstShow();
    UpdateAutoHideTimer();
    UpdateInSight();
    if (windowHandle() != m_filteredWindow) {
        if (m_filteredWindow)
            m_filteredWindow->removeEventFilter(this);
        m_filteredWindow = windowHandle();
        if (m_filteredWindow)
            m_filteredWindow->installEventFilter(this);
    }
}

void TQvForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_remapping)
        return;
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->quit();
    // A window shown again hears of the cursor over it from an enter event.
    m_cursorInside = false;
    UpdateAutoHideTimer();
    UpdateInSight();
}

void TQvForm::closeEvent(QCloseEvent *event)
{
    if (m_modalLoop && m_modalResult == 0)
        m_modalResult = QvDialog::IdCancel;
    QWidget::closeEvent(event);
}

void TQvForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutFrameParts();
    FormResize();
}

void TQvForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        UpdateAutoHideTimer();
        UpdateInSight();
    }
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

bool TQvForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filteredWindow && WindowEvent(event))
        return true;
    if (watched == m_panelTop) {
        if (event->type() == QEvent::Show && !m_labelCaption)
            BuildCaptionBar();
        else if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            LayoutCaptionBar();
        return false;
    }
    if (TQvGlyphLabel *button = CaptionButton(watched))
        return CaptionButtonEvent(button, event);
    if (IsCaptionBarPart(watched))
        return CaptionBarEvent(static_cast<QWidget *>(watched), event);
    return QWidget::eventFilter(watched, event);
}

bool TQvForm::IsCaptionBarPart(const QObject *o) const
{
    return o == m_imageTitle || o == m_imageIcon || o == m_labelAppName || o == m_labelCaption || o == m_labelCapShadow
        || o == m_labelSubTitle;
}

TQvGlyphLabel *TQvForm::CaptionButton(const QObject *o) const
{
    for (TQvGlyphLabel *button : { m_labelMinimize, m_labelMaximize, m_labelClose }) {
        if (o == button)
            return button;
    }
    return nullptr;
}

bool TQvForm::CaptionBarEvent(QWidget *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragOrigin = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton) {
            m_captionHeld = true;
            // Pressed on the caption, the cursor is inside: a window only marked out is in again.
            CursorCameIn();
        }
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_captionHeld && !(mouse->buttons() & Qt::LeftButton))
            LetCaptionGo();
        if (!m_enableMove || !(mouse->buttons() & Qt::LeftButton))
            return false;
        FinishSlide();
        const QPoint at = mouse->position().toPoint();
        int left = at.x() + x() - m_dragOrigin.x();
        int top = at.y() + y() - m_dragOrigin.y();
        int right = left + width();
        int bottom = top + height();
        ClampToScreen(left, right, top, bottom);
        move(left, top);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            LetCaptionGo();
        return true;
    case QEvent::MouseButtonDblClick:
        CaptionBarDblClick();
        return true;
    default:
        return false;
    }
}

bool TQvForm::CaptionButtonEvent(TQvGlyphLabel *button, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        SetTextColor(button, m_labelCapBtnClrSaver->palette().color(QPalette::Window));
        return false;
    case QEvent::Leave:
        SetTextColor(button, m_labelCapBtnClrSaver->palette().color(QPalette::WindowText));
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_pressedButton) {
            m_pressedButton = button;
            button->move(button->pos() + QPoint(1, 1));
        }
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_pressedButton != button)
            return true;
        m_pressedButton = nullptr;
        button->move(button->pos() - QPoint(1, 1));
        if (!button->rect().contains(mouse->position().toPoint()))
            return true;
        if (button == m_labelClose)
            close();
        else if (button == m_labelMaximize)
            LabelMaximizeClick();
        else
            LabelMinimizeClick();
        return true;
    }
    default:
        return false;
    }
}

void TQvForm::LetCaptionGo()
{
    m_captionHeld = false;
    // Let go away from where it was held (a drag lags behind the cursor), the window decides again.
    UpdateAutoHideTimer();
}

void TQvForm::CaptionBarDblClick()
{
    if (m_labelMaximize && !m_labelMaximize->isHidden() && m_labelMaximize->isEnabled())
        LabelMaximizeClick();
}

void TQvForm::LabelMinimizeClick()
{
    showMinimized();
}

void TQvForm::LabelMaximizeClick()
{
    EnsureCaptionBar();
    if (m_labelMaximize->text() == QLatin1StringView("1")) {
        m_labelMaximize->setText(QStringLiteral("2"));
        showMaximized();
    } else {
        m_labelMaximize->setText(QStringLiteral("1"));
        showNormal();
    }
    HintCaptionButton(m_labelMaximize, AppObj());
    update();
}

void TQvForm::ButtonSaveMeClick()
{
    TQvAppObj *app = AppObj();
    if (!app)
        return;
    // The caption bar's texts are the window's too, also where the bar is not shown.
    EnsureCaptionBar();
    try {
        QvFormTexts::SaveFormTexts(this, app->WritableLanguageFilePath());
    } catch (const EQvError &e) {
        try {
            app->MessageDialog(e.Message(), QvDialog::ButtonsOk, QvDialog::IconError, QString(), 1, nullptr);
        } catch (const EQvError &) {
            // Not even the dialog's caption can be read: the developer gets the message on the console.
            qWarning("%s", e.what());
        }
    }
}

// ---- The native window: resizing by the outer pixels, and the hint line ----

bool TQvForm::WindowEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release that never arrived (taken by a grab elsewhere) ends the resize at the next move.
        if (m_resizeEdges && !(mouse->buttons() & Qt::LeftButton))
            m_resizeEdges = {};
        if (m_resizeEdges) {
            ResizeBy(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->buttons() == Qt::NoButton) {
            const QPoint at = mouse->position().toPoint();
            UpdateResizeCursor(at);
            QWidget *control = childAt(at);
            ShowHintOf(control ? control : this);
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A disabled window (under a modal one) is not resized either.
        if (mouse->button() != Qt::LeftButton || !isEnabled())
            return false;
        const Qt::Edges edges = ResizeEdgesAt(mouse->position().toPoint());
        if (!edges)
            return false;
        // The program resizes the window itself rather than hand the pointer to the window manager:
        // a click shorter than the manager's grab would leave the manager's resize following the
        // pointer until the next click. Pressed, the pointer is ours until the release.
        m_resizeEdges = edges;
        m_resizeStartGeometry = geometry();
        m_resizeStartCursor = mouse->globalPosition().toPoint();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_resizeEdges)
            return false;
        m_resizeEdges = {};
        return true;
    case QEvent::Enter:
        // The cursor came in: a window slid out to its strip or only marked out comes back, one
        // disarmed is armed again, and the decision to slide out waits for the leave event.
        m_cursorInside = true;
        if (m_autoHide && !m_remapping)
            CursorCameIn();
        UpdateAutoHideTimer();
        return false;
    case QEvent::Leave: {
        if (m_resizeCursorShown) {
            windowHandle()->unsetCursor();
            m_resizeCursorShown = false;
        }
        // Leaving proves the cursor was inside, also for a window disarmed while it was: it is armed
        // as when the cursor came in, and the tick decides.
        const bool wasInside = std::exchange(m_cursorInside, false);
        if (wasInside && m_autoHide && !m_snapped && !m_remapping)
            m_scrollOutArmed = true;
        UpdateAutoHideTimer();
        return false;
    }
    default:
        return false;
    }
}

Qt::Edges TQvForm::ResizeEdgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    if (!IsSizeable() || isMaximized() || isFullScreen())
        return edges;
    if (pos.x() < ResizeGrip)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - ResizeGrip)
        edges |= Qt::RightEdge;
    if (pos.y() < ResizeGrip)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - ResizeGrip)
        edges |= Qt::BottomEdge;
    return edges;
}

void TQvForm::UpdateResizeCursor(const QPoint &pos)
{
    const Qt::Edges edges = ResizeEdgesAt(pos);
    if (edges) {
        windowHandle()->setCursor(ResizeCursor(edges));
        m_resizeCursorShown = true;
    } else if (m_resizeCursorShown) {
        const QWidget *control = childAt(pos);
        windowHandle()->setCursor(control ? control->cursor() : cursor());
        m_resizeCursorShown = false;
    }
}

void TQvForm::ResizeBy(const QPoint &globalPos)
{
    const QPoint delta = globalPos - m_resizeStartCursor;
    const int minWidth = qMax(minimumWidth(), 3 * CaptionButtonSize);
    const int minHeight = qMax(minimumHeight(), 2 * ResizeGrip + 1);
    int left = m_resizeStartGeometry.left();
    int top = m_resizeStartGeometry.top();
    int w = m_resizeStartGeometry.width();
    int h = m_resizeStartGeometry.height();
    if (m_resizeEdges & Qt::LeftEdge) {
        const int newWidth = qBound(minWidth, w - delta.x(), maximumWidth());
        left += w - newWidth;
        w = newWidth;
    } else if (m_resizeEdges & Qt::RightEdge) {
        w = qBound(minWidth, w + delta.x(), maximumWidth());
    }
    if (m_resizeEdges & Qt::TopEdge) {
        const int newHeight = qBound(minHeight, h - delta.y(), maximumHeight());
        top += h - newHeight;
        h = newHeight;
    } else if (m_resizeEdges & Qt::BottomEdge) {
        h = qBound(minHeight, h + delta.y(), maximumHeight());
    }
    setGeometry(left, top, w, h);
}

void TQvForm::ControlHintChanged(QWidget *control)
{
    if (control != m_hintControl)
        return;
    m_hintControl = nullptr;
    ShowHintOf(control);
}

void TQvForm::ShowHintOf(QWidget *control)
{
    if (!m_hintLabel || control == m_hintControl)
        return;
    m_hintControl = control;
    QString hint;
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        hint = QvControlHint::Of(w);
        if (!hint.isEmpty())
            break;
        if (w == this)
            break;
    }
    if (!hint.isEmpty()) {
        m_hintLabel->setText(hint);
        SetTextColor(m_hintLabel, QvLook::Text);
        return;
    }
    QString none = QStringLiteral("S003");
    if (const TQvAppObj *app = AppObj()) {
        try {
            none = app->Translator()->Translate(none);
        } catch (const EQvError &) {
            // An unreadable language file shows the key, as a missing one does.
        }
    }
    m_hintLabel->setText(none);
    SetTextColor(m_hintLabel, QvLook::SecondaryText);
}
