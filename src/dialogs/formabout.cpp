/*
 * Builds the about window in code and runs its thanks animation. The names and reasons sit in two
 * hidden plain-text edits, one per line, and are read back at each change of name. The hidden
 * LabelThanks holds the heading format with two placeholders. AfterShow resets level, step and
 * index and starts a 125 ms timer. Each tick moves the level, swaps in the next name once the text
 * has fully faded into the background, and recolours the thanks label with ThanksColor.
 */
#include "dialogs/formabout.h"

#include "dialogs/dialogstyle.h"
#include "dialogs/headerbar.h"
#include "dialogs/linkbutton.h"
#include "dialogs/projectlinks.h"
#include "dialogs/roundhalfeven.h"
#include "i18n/translator.h"
#include "persistence/error.h"
#include "persistence/windowservices.h"
#include "windows/captionart.h"
#include "windows/help.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr QSize WindowSize(373, 460);
constexpr QSize ThanksLabelSize(325, 43);
// Timer period in milliseconds: 18 ticks fading in at step 2 and 36 fading out at step 1 make 54 ×
// 125 = 6750 ms per name.
constexpr int ThanksInterval = 125;
// Two below MaxLevel, so the first tick reaches 36 and shows the first name at once.
constexpr int FirstLevel = 34;
// Logical side of the product icon; the picture is drawn at twice this and marked with ratio 2.
constexpr int IconSide = 48;

const QStringList &ThankedNames()
{
    static const QStringList names = {
        QStringLiteral("The Qt Project"),
        QStringLiteral("zlib"),
        QStringLiteral("GoogleTest"),
        QStringLiteral("CMake and Ninja"),
        QStringLiteral("GCC and Debian"),
    };
    return names;
}

const QStringList &ThanksReasons()
{
    // Paired with the names by position; reasons.value gives an empty reason when this list is the
    // shorter one.
    static const QStringList reasons = {
        QStringLiteral("for the windows, the pictures, the timers and the alarm sound"),
        QStringLiteral("for packing the clock themes"),
        QStringLiteral("for the tests that keep every part honest"),
        QStringLiteral("for building Orvella from its sources"),
        QStringLiteral("for the compiler and the system Orvella is made on"),
    };
    return reasons;
}

// Each list becomes one hidden edit with one item per line; Lines reverses the join.
QPlainTextEdit *HiddenMemo(const char *name, const QStringList &lines, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(lines.join(QLatin1Char('\n')), parent);
    memo->setObjectName(QLatin1StringView(name));
    memo->hide();
    return memo;
}

QStringList Lines(const QPlainTextEdit *memo)
{
    // An empty memo still yields one empty line, so the count of names is never zero.
    return memo->toPlainText().split(QLatin1Char('\n'));
}

}

TFormAbout::TFormAbout(TQvAppObj *appObj)
    : TQvDialogForm(appObj, WindowSize)
{
    setObjectName(QStringLiteral("FormAbout"));
    BuildDesign();
}

TFormAbout::~TFormAbout()
{
    FormDestroy();
}

void TFormAbout::BuildDesign()
{
    SetCaption(QStringLiteral("About Orvella"));
    SetSubTitle(QStringLiteral("Learn more behind Orvella."));

    QFrame *client = PanelClient();
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(8);

    auto *product = new QHBoxLayout;
    product->setSpacing(12);
    auto *icon = new QLabel(client);
    icon->setObjectName(QStringLiteral("ImageProduct"));
    // Drawn at 96 pixels and marked as ratio 2, so it shows as 48 logical pixels and stays sharp
    // on high-density screens.
    QPixmap picture = QvCaptionArt::IconPicture(IconSide * 2);
    picture.setDevicePixelRatio(2.0);
    icon->setPixmap(picture);
    icon->setFixedSize(IconSide, IconSide);
    product->addWidget(icon, 0, Qt::AlignTop);
    auto *facts = new QVBoxLayout;
    facts->setSpacing(2);
    auto *name = new QLabel(QStringLiteral("Orvella"), client);
    name->setObjectName(QStringLiteral("LabelProduct"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(19);
    nameFont.setBold(true);
    name->setFont(nameFont);
    facts->addWidget(name);
    m_labelVersion = new QLabel(QStringLiteral("Version ") + QStringLiteral(ORVELLA_VERSION), client);
    m_labelVersion->setObjectName(QStringLiteral("LabelVersion"));
    facts->addWidget(m_labelVersion);
    auto *purpose = new QLabel(QStringLiteral("Desktop notes with deadlines and alarms."), client);
    purpose->setObjectName(QStringLiteral("LabelPurpose"));
    facts->addWidget(purpose);
    auto *rights = new QLabel(
        QStringLiteral("Copyright \u00A9 the Orvella developers. Free software, built on free software."), client);
    rights->setObjectName(QStringLiteral("LabelRights"));
    rights->setWordWrap(true);
    QvDialogStyle::MakeSecondary(rights);
    facts->addWidget(rights);
    product->addLayout(facts, 1);
    column->addLayout(product);
    column->addSpacing(6);

    auto *thanksHeader = new TQvHeaderBar(QStringLiteral("Special Thanks"), client);
    thanksHeader->setObjectName(QStringLiteral("ToolBarThanks"));
    m_labelCap2 = thanksHeader->TitleLabel();
    m_labelCap2->setObjectName(QStringLiteral("LabelCap2"));
    column->addWidget(thanksHeader);
    m_labelSpecialThanks = new QLabel(client);
    m_labelSpecialThanks->setObjectName(QStringLiteral("LabelSpecialThanks"));
    m_labelSpecialThanks->setFixedSize(ThanksLabelSize);
    m_labelSpecialThanks->setAlignment(Qt::AlignCenter);
    m_labelSpecialThanks->setWordWrap(true);
    QvDialogStyle::MakeBold(m_labelSpecialThanks);
    column->addWidget(m_labelSpecialThanks, 0, Qt::AlignHCenter);
    auto *without = new QLabel(QStringLiteral("Without them, there would be no Orvella."), client);
    without->setObjectName(QStringLiteral("LabelWithout"));
    without->setAlignment(Qt::AlignCenter);
    QvDialogStyle::MakeBold(without);
    column->addWidget(without);
    column->addSpacing(6);

    auto *websiteHeader = new TQvHeaderBar(QStringLiteral("Help and Website"), client);
    websiteHeader->setObjectName(QStringLiteral("ToolBarWebsite"));
    websiteHeader->TitleLabel()->setObjectName(QStringLiteral("LabelCap4"));
    column->addWidget(websiteHeader);
    // The help page is a local file path, turned into a file URL for the link button.
    const QString helpPage = QUrl::fromLocalFile(QvHelp::PageFile(AppObj())).toString();
    m_sbTbHome = new TQvLinkButton(QStringLiteral("Orvella Help"), helpPage, client);
    m_sbTbHome->setObjectName(QStringLiteral("SBTbHome"));
    column->addWidget(m_sbTbHome, 0, Qt::AlignLeft);
    // The project's address only when the build was given one.
    const QString home = QvProjectLinks::Home();
    m_sbOvHome = new TQvLinkButton(QStringLiteral("Project home - ") + home, home, client);
    m_sbOvHome->setObjectName(QStringLiteral("SBOVHome"));
    m_sbOvHome->setVisible(!home.isEmpty());
    column->addWidget(m_sbOvHome, 0, Qt::AlignLeft);
    column->addStretch(1);

    m_btnClose = new QPushButton(QStringLiteral("&Close"), client);
    m_btnClose->setObjectName(QStringLiteral("BitBtnClose"));
    m_btnClose->setFixedSize(75, 25);
    // Close ends the modal run with the OK result, and it is also the Enter and Escape target.
    connect(m_btnClose, &QPushButton::clicked, this, [this] { SetModalResult(QvDialog::IdOk); });
    column->addWidget(m_btnClose, 0, Qt::AlignRight);
    SetDefaultButton(m_btnClose);
    SetCancelButton(m_btnClose);
    SetTabChain({ m_sbTbHome, m_sbOvHome, m_btnClose });

    // The heading format with two %d placeholders; FormatText fills in the position and the count
    // on each change of name.
    m_labelThanks = new QLabel(QStringLiteral("Special Thanks - %d of %d"), client);
    m_labelThanks->setObjectName(QStringLiteral("LabelThanks"));
    m_labelThanks->hide();
    m_memoThanks1 = HiddenMemo("MemoThanks1", ThankedNames(), client);
    m_memoThanks2 = HiddenMemo("MemoThanks2", ThanksReasons(), client);

    // Started only by AfterShow, so nothing animates before the window is shown.
    m_timerThanks = new QTimer(this);
    m_timerThanks->setObjectName(QStringLiteral("TimerThanks"));
    m_timerThanks->setInterval(ThanksInterval);
    connect(m_timerThanks, &QTimer::timeout, this, &TFormAbout::TimerThanksTimer);
}

void TFormAbout::AfterShow()
{
    TQvDialogForm::AfterShow();
    // Each showing starts the cycle afresh, with the first tick lifting the level to 36.
    m_level = FirstLevel;
    m_step = 2;
    m_index = -1;
    m_timerThanks->start();
}

QColor TFormAbout::ThanksColor(const QColor &background, const QColor &text, int level)
{
    // Example with MaxLevel 36: text 0, background 255 and level 18 give RoundHalfEven(0 + 255 ×
    // 18, 36) = 127.5, rounded to 128.
    const auto channel
        = [level](int t, int f) { return int(QvMath::RoundHalfEven(t * MaxLevel + (f - t) * level, MaxLevel)); };
    return QColor(channel(text.red(), background.red()), channel(text.green(), background.green()),
        channel(text.blue(), background.blue()));
}

void TFormAbout::TimerThanksTimer()
{
    // The level always lands exactly on 36 or 0: up from 34 by 2, up from 0 by 1, and down from 36
    // by 2 through even values, so it stays within 0..36.
    m_level += m_step;
    // At 36 the name is invisible, so the next name is swapped in here and the fade back towards
    // the text colour begins.
    if (m_level == MaxLevel) {
        const QStringList names = Lines(m_memoThanks1);
        const QStringList reasons = Lines(m_memoThanks2);
        ++m_index;
        // Wraps to the first name after the last; the memos are read again each time, so changes
        // to them take effect.
        if (m_index == names.size())
            m_index = 0;
        m_labelSpecialThanks->setText(names.value(m_index) + QLatin1Char('\n') + reasons.value(m_index));
        m_step = -2;
        try {
            // Example: the third of five names passes 3 and 5 into the heading.
            m_labelCap2->setText(TQvTranslator::FormatText(m_labelThanks->text(), { m_index + 1, int(names.size()) }));
        } catch (const EQvError &) {
            // A translated heading without its two numbers: it is shown as it stands.
            m_labelCap2->setText(m_labelThanks->text());
        }
    }
    // Fully visible: from here the name fades out one level per tick.
    if (m_level == 0)
        m_step = 1;
    const QPalette &body = PanelClient()->palette();
    QPalette palette = m_labelSpecialThanks->palette();
    palette.setColor(
        QPalette::WindowText, ThanksColor(body.color(QPalette::Window), body.color(QPalette::WindowText), m_level));
    m_labelSpecialThanks->setPalette(palette);
    // repaint draws at once instead of waiting for the event loop.
    m_labelSpecialThanks->repaint();
}
