/*
 * Builds and runs the program's own message box: a word-wrapped message, an optional column of
 * radio options and one of six button panels. The constructor creates all six panels once, hidden.
 * Setup picks a panel by the button-set argument, stacks the message, options and buttons from
 * MessageTop downward, sizes the window to fit and sets the icon. Execute creates a dialog, shows
 * it modally, frees it and writes the chosen option index back through the options list.
 * InstallMessageDialog makes Execute the window manager's message dialog handler.
 */
#include "windows/formmsg.h"

#include "i18n/translator.h"
#include "model/appobj.h"
#include "persistence/windowservices.h"
#include "windows/controltag.h"
#include "windows/formmanager.h"
#include "windows/glyphlabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// Client layout in pixels; the message, the options and the button panels all start at ContentLeft
// and share ContentWidth.
constexpr int ClientWidth = 368;
constexpr int ContentLeft = 28;
constexpr int ContentWidth = 313;
constexpr int MessageTop = 20;
constexpr int Gap = 16;
constexpr int OptionHeight = 24;
constexpr int ButtonPanelHeight = 37;
constexpr int ButtonTop = 4;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonSpacing = 8;
constexpr int CaptionPixels = 21;
constexpr int IconSide = 32;
const QColor Cream(255, 251, 240);

struct ButtonDesign
{
    // Caption text, where & marks the mnemonic letter.
    const char *caption;
    // The modal result that the button sets when pressed.
    int result;
};

struct ButtonSetDesign
{
    const char *panel;
    // The panel's control tag; its buttons take tag+1, tag+2 and so on, also in their object
    // names. Example: the Yes/No/Cancel set with tag 60 gives Button61, Button62 and Button63.
    int tag;
    QList<ButtonDesign> buttons;
    // Index of the button Escape presses; -1 for none.
    int cancel;
};

// By the button-set argument. The panels are numbered differently from the sets.
const std::array<ButtonSetDesign, 6> &ButtonSetDesigns()
{
    using namespace QvDialog;
    // Setup indexes this table with its buttons argument: 0 is OK, 1 OK/Cancel, 2
    // Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No and 5 Retry/Cancel. Sets with cancel -1 ignore
    // Escape.
    static const std::array<ButtonSetDesign, 6> designs { {
        { "Panel2", 20, { { "&OK", IdOk } }, 0 },
        { "Panel3", 30, { { "&OK", IdOk }, { "&Cancel", IdCancel } }, 1 },
        { "Panel1", 10, { { "Abort", IdAbort }, { "&Retry", IdRetry }, { "&Ignore", IdIgnore } }, -1 },
        { "Panel6", 60, { { "&Yes", IdYes }, { "&No", IdNo }, { "&Cancel", IdCancel } }, 2 },
        { "Panel5", 50, { { "&Yes", IdYes }, { "&No", IdNo } }, -1 },
        { "Panel4", 40, { { "&Retry", IdRetry }, { "&Cancel", IdCancel } }, 1 },
    } };
    return designs;
}

QFont PixelFont(const QFont &base, int pixels)
{
    QFont font(base);
    font.setPixelSize(pixels);
    return font;
}

}

TFormMsg::TFormMsg(TQvAppObj *appObj)
    : TQvForm(appObj)
{
    // All widgets exist from construction on; Setup only fills and places them, so one instance
    // can be set up more than once.
    BuildDesign();
}

TFormMsg::~TFormMsg()
{
    FormDestroy();
}

void TFormMsg::BuildDesign()
{
    // Only the width is fixed here; Setup sets the height once the content is known.
    resize(ClientWidth, height());

    QFont captionFont = PixelFont(font(), CaptionPixels);
    captionFont.setWeight(QFont::DemiBold);
    LabelCaption()->setFont(captionFont);
    QPalette namePalette = LabelAppName()->palette();
    namePalette.setColor(QPalette::WindowText, Cream);
    LabelAppName()->setPalette(namePalette);
    // The title bar offers no close, maximize or minimize buttons and no subtitle.
    for (QWidget *part : { static_cast<QWidget *>(LabelClose()), static_cast<QWidget *>(LabelMaximize()),
             static_cast<QWidget *>(LabelMinimize()), static_cast<QWidget *>(LabelSubTitle()) })
        part->hide();

    QFrame *client = PanelClient();
    m_panelMsg = new QFrame(client);
    m_panelMsg->setObjectName(QStringLiteral("PanelMsg"));
    m_panelMsg->setFrameStyle(QFrame::NoFrame);
    m_panelMsg->setGeometry(ContentLeft, MessageTop, ContentWidth, 0);
    m_labelMsg = new QLabel(m_panelMsg);
    m_labelMsg->setObjectName(QStringLiteral("LabelMsg"));
    m_labelMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelMsg->setWordWrap(true);
    m_labelMsg->setTextFormat(Qt::PlainText);
    QvControlTag::Set(m_labelMsg, -1);

    // Stays hidden until Setup receives options.
    m_radioGroupOptions = new QGroupBox(QStringLiteral("Please Select"), client);
    m_radioGroupOptions->setObjectName(QStringLiteral("RadioGroupOptions"));
    m_radioGroupOptions->setGeometry(ContentLeft, 0, ContentWidth, 0);
    auto *optionColumn = new QVBoxLayout(m_radioGroupOptions);
    // The group's height is set from the number of options; the options share it evenly.
    optionColumn->setSizeConstraint(QLayout::SetNoConstraint);
    optionColumn->setContentsMargins(8, 0, 8, 0);
    optionColumn->setSpacing(0);
    m_optionButtons = new QButtonGroup(m_radioGroupOptions);
    m_radioGroupOptions->hide();

    const auto &designs = ButtonSetDesigns();
    for (size_t set = 0; set < designs.size(); ++set) {
        const ButtonSetDesign &design = designs[set];
        ButtonSet &buttons = m_buttonSets[set];
        buttons.panel = new QFrame(client);
        buttons.panel->setObjectName(QLatin1StringView(design.panel));
        buttons.panel->setFrameStyle(QFrame::NoFrame);
        buttons.panel->setGeometry(ContentLeft, 0, ContentWidth, ButtonPanelHeight);
        QvControlTag::Set(buttons.panel, design.tag);
        buttons.panel->hide();

        const int count = int(design.buttons.size());
        const int rowWidth = count * ButtonWidth + (count - 1) * ButtonSpacing;
        // Buttons are centred in the panel: three buttons take 3*75+2*8 = 241 pixels, so the first
        // starts at (313-241)/2 = 36 and the next at 36+83 = 119.
        int left = (ContentWidth - rowWidth) / 2;
        for (int i = 0; i < count; ++i) {
            const int tag = design.tag + i + 1;
            const int result = design.buttons[i].result;
            auto *button = new QPushButton(QString::fromLatin1(design.buttons[i].caption), buttons.panel);
            button->setObjectName(QStringLiteral("Button%1").arg(tag));
            button->setGeometry(left, ButtonTop, ButtonWidth, ButtonHeight);
            // Enter presses the focused button, as in the system's message box.
            button->setAutoDefault(true);
            QvControlTag::Set(button, tag);
            // Each button only hands its result to SetModalResult.
            connect(button, &QPushButton::clicked, this, [this, result] { SetModalResult(result); });
            buttons.buttons.append(button);
            left += ButtonWidth + ButtonSpacing;
        }
        // Resolved once per set, so keyPressEvent needs no search.
        if (design.cancel >= 0)
            buttons.cancel = buttons.buttons[design.cancel];
    }
}

bool TFormMsg::IsSizeable() const
{
    // The width is always ClientWidth and Setup computes the height, so the user never resizes.
    return false;
}

void TFormMsg::InitDefaults()
{
    // The base defaults run first so that the three settings below override them.
    TQvForm::InitDefaults();
    SetFormPriority(2);
    SetAutoHide(false);
    SetAutoFade(false);
}

void TFormMsg::PrepareLayout()
{
    TQvForm::PrepareLayout();
    // Setup chooses the button; marking it default and focusing it waits until layout, so Enter
    // and the focus start on it.
    if (m_defaultButton) {
        m_defaultButton->setDefault(true);
        m_defaultButton->setFocus();
    }
}

void TFormMsg::Setup(const QString &msg, quint32 buttons, int icon, const QString &caption, int defaultButton,
    const QStringList *options)
{
    // The window base leaves out the watermark where the caption already is the program's name.
    SetCaption(caption);

    m_labelMsg->setText(msg);
    // The label's height follows from word wrapping at the fixed width. The panel takes that
    // height, and y then runs downward, placing each part Gap pixels below the one before.
    m_labelMsg->setGeometry(0, 0, ContentWidth, m_labelMsg->heightForWidth(ContentWidth));
    m_panelMsg->setGeometry(ContentLeft, MessageTop, ContentWidth, m_labelMsg->height());
    int y = m_panelMsg->y() + m_panelMsg->height() + Gap;

    if (options && !options->isEmpty()) {
        SetOptions(*options);
        // Each option gets OptionHeight, so three options make a group 72 pixels high.
        m_radioGroupOptions->setGeometry(ContentLeft, y, ContentWidth, OptionHeight * int(options->size()));
        m_radioGroupOptions->show();
        y += m_radioGroupOptions->height() + Gap;
    } else {
        SetOptions({});
        m_radioGroupOptions->hide();
    }

    for (ButtonSet &set : m_buttonSets)
        set.panel->hide();
    // A buttons value beyond the last set falls back to the single OK set.
    m_buttonSet = buttons < m_buttonSets.size() ? int(buttons) : 0;
    const ButtonSet &set = m_buttonSets[m_buttonSet];
    set.panel->move(ContentLeft, y);
    set.panel->setFrameStyle(QFrame::NoFrame);
    set.panel->show();

    // A dialog set up again does not keep the old default flag on a button of another set.
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    // defaultButton counts from 1 within the set, and out of range picks the first button.
    // Example: Yes/No/Cancel with 3 picks Cancel; with 0 or 4 it picks Yes.
    const bool inSet = defaultButton >= 1 && defaultButton <= set.buttons.size();
    m_defaultButton = set.buttons[inSet ? defaultButton - 1 : 0];

    // Height: the bottom of the button panel, one more gap, and the height of PanelTop.
    resize(ClientWidth, y + set.panel->height() + Gap + PanelTop()->height());
    CentreOnScreen();

    SetIcon(icon);
}

void TFormMsg::SetOptions(const QStringList &lines)
{
    // Old radio buttons are removed and deleted, so setting up again does not stack options. New
    // ids follow the line index, and SelectedOption returns them.
    for (QAbstractButton *old : m_optionButtons->buttons()) {
        m_optionButtons->removeButton(old);
        delete old;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto *option = new QRadioButton(lines[i], m_radioGroupOptions);
        m_optionButtons->addButton(option, int(i));
        m_radioGroupOptions->layout()->addWidget(option);
    }
    // The first option starts checked, so SelectedOption gives 0 unless the user changes it, and
    // -1 when there are no options.
    if (QAbstractButton *first = m_optionButtons->button(0))
        first->setChecked(true);
}

void TFormMsg::SetIcon(int icon)
{
    QLabel *image = ImageIcon();
    image->clear();
    const char *name = nullptr;
    switch (icon) {
    case QvDialog::IconError:
        name = "error";
        break;
    case QvDialog::IconQuestion:
        name = "question";
        break;
    case QvDialog::IconWarning:
        name = "warning";
        break;
    case QvDialog::IconInformation:
        name = "information";
        break;
    // An unknown icon value leaves the image empty.
    default:
        image->update();
        return;
    }
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(QLatin1StringView(name)));
    // Rendering at the device pixel ratio keeps the icon sharp: at ratio 2 the pixmap has 64x64
    // device pixels but lays out as 32x32.
    const qreal ratio = devicePixelRatio();
    QPixmap picture(QSize(IconSide, IconSide) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(0, 0, IconSide, IconSide));
    painter.end();
    image->setPixmap(picture);
    image->update();
}

QFrame *TFormMsg::ButtonPanel() const
{
    return m_buttonSets[m_buttonSet].panel;
}

QList<QPushButton *> TFormMsg::Buttons() const
{
    return m_buttonSets[m_buttonSet].buttons;
}

int TFormMsg::SelectedOption() const
{
    return m_optionButtons->checkedId();
}

void TFormMsg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Sets without a cancel button cannot be dismissed: the question must be answered.
        if (QPushButton *cancel = m_buttonSets[m_buttonSet].cancel)
            cancel->click();
        // Accepted in every case, so Escape never reaches the base class.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Reaches the dialog only when no button has the focus (an option has).
        if (m_defaultButton)
            m_defaultButton->click();
        event->accept();
        return;
    default:
        TQvForm::keyPressEvent(event);
    }
}

int TFormMsg::Execute(TQvAppObj *app, const QString &msg, quint32 buttons, int icon, const QString &caption,
    int defaultButton, QStringList *options)
{
    // Freed on every way out; the window manager may already have freed it (FreeAllForms at shut-down).
    QPointer<TFormMsg> dialog = new TFormMsg(app);
    // The guard also runs when Setup or ShowModal throws; the guarded-pointer check keeps it from
    // freeing the dialog twice.
    const auto release = qScopeGuard([&dialog] {
        if (dialog)
            TQvFormDeleter()(dialog.data());
    });

    QString shown = caption;
    // An empty caption becomes a translated default, but only when there is an application object.
    if (shown.isEmpty() && app)
        shown = app->Translator()->Translate(QStringLiteral("S002"));
    dialog->Setup(msg, buttons, icon, shown, defaultButton, options);
    QApplication::beep();
    const int result = dialog->ShowModal();
    if (options)
        *options = QStringList { QString::number(dialog ? dialog->SelectedOption() : -1) };
    return result;
}

void InstallMessageDialog(TQvFormManager &manager)
{
    // The manager stores this handler itself, so the captured reference stays valid for as long as
    // the handler can be called.
    manager.SetMessageDialogHandler([&manager](const QString &message, quint32 buttons, int icon,
                                        const QString &caption, int defaultButton, QStringList *options) {
        return TFormMsg::Execute(manager.GetAppObj(), message, buttons, icon, caption, defaultButton, options);
    });
}
