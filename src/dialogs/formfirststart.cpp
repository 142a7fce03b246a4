/*
 * Builds the getting-started tour dialog. On the left is a framed list of contents, on the right a
 * stacked widget with one page per row of Designs, and below are Previous, Next and Close buttons.
 * BuildDesign makes the contents labels first and then BuildPages fills the pages in table order,
 * so the contents label at index i+1 and the page at index i come from the same row. The helper
 * TPage lays out each page top to bottom: a heading row with a step counter, a rule, and then the
 * text, pictures and links added to it. Previous and Next only change the stacked widget's current
 * index, and UpdateNavigation then works out the button states and the marked contents entry from
 * that index.
 */
#include "dialogs/formfirststart.h"

#include "dialogs/dialogicons.h"
#include "dialogs/dialogstyle.h"
#include "dialogs/drawnpicture.h"
#include "dialogs/linkbutton.h"
#include "dialogs/projectlinks.h"
#include "dialogs/tourart.h"
#include "persistence/windowservices.h"
#include "windows/captionart.h"
#include "windows/help.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The fixed size handed to the dialog base in the constructor.
constexpr QSize WindowSize(600, 380);
// The designed size of an entry of the contents; longer entries widen the list.
constexpr QSize ContentsLabelSize(112, 20);
// Set with setPixelSize, so headings have the same pixel height whatever the font's point size is.
constexpr int HeadingPixels = 16;

// The content of one page, top to bottom.
class TPage
{
public:
    // The page widget starts with no parent; adding it to the stacked widget at the end reparents
    // and appends it, so pages take their place in the order they are constructed. Child object
    // names are built from the design name, for example TabSheetPage1Heading and
    // TabSheetPage1Step.
    TPage(QStackedWidget *pages, const char *name, const QString &heading, int number, int count)
        : m_page(new QWidget)
        , m_column(new QVBoxLayout(m_page))
    {
        m_page->setObjectName(QLatin1StringView(name));
        m_column->setContentsMargins(12, 8, 12, 4);
        m_column->setSpacing(6);
        auto *top = new QHBoxLayout;
        auto *title = new QLabel(heading, m_page);
        title->setObjectName(QLatin1StringView(name) + QStringLiteral("Heading"));
        QFont font = title->font();
        font.setPixelSize(HeadingPixels);
        title->setFont(font);
        top->addWidget(title, 1);
        // number arrives one-based, so the first page reads "Step 1 of 8".
        auto *step = new QLabel(QStringLiteral("Step %1 of %2").arg(number).arg(count), m_page);
        step->setObjectName(QLatin1StringView(name) + QStringLiteral("Step"));
        step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QvDialogStyle::MakeBold(step);
        top->addWidget(step);
        m_column->addLayout(top);
        // A three-pixel bar in the divider colour. Auto-fill is needed for the palette's Window
        // colour to be painted at all.
        auto *rule = new QFrame(m_page);
        rule->setFixedHeight(3);
        rule->setAutoFillBackground(true);
        QPalette palette = rule->palette();
        palette.setColor(QPalette::Window, QvDialogStyle::Divider);
        rule->setPalette(palette);
        m_column->addWidget(rule);
        pages->addWidget(m_page);
    }

    QWidget *Widget() const { return m_page; }
    // Lets callers add a widget with an alignment of their own, such as a centred picture.
    QVBoxLayout *Column() const { return m_column; }

    // Plain-text format keeps the text from being read as rich-text markup. Word wrap lets long
    // paragraphs fit the page width.
    static QLabel *Text(const QString &text, QWidget *parent, bool bold = false)
    {
        auto *label = new QLabel(text, parent);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        if (bold)
            QvDialogStyle::MakeBold(label);
        return label;
    }
    // Adds to the given layout, or to the page column when none is given; Beside's text column is
    // passed in this way.
    QLabel *Para(const QString &text, QVBoxLayout *into = nullptr)
    {
        QLabel *label = Text(text, m_page);
        (into ? into : m_column)->addWidget(label);
        return label;
    }
    QLabel *Bold(const QString &text, QVBoxLayout *into = nullptr)
    {
        QLabel *label = Text(text, m_page, true);
        (into ? into : m_column)->addWidget(label);
        return label;
    }
    // Made with the page as parent but not placed; the caller puts it into a layout through
    // Column, Explained or Beside.
    TQvDrawnPicture *Picture(const QSize &size, TQvDrawnPicture::Drawing drawing)
    {
        return new TQvDrawnPicture(size, std::move(drawing), m_page);
    }
    // A picture with its numbered call-outs beside it.
    void Explained(TQvDrawnPicture *picture, const QStringList &callouts)
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(picture, 0, Qt::AlignTop);
        auto *notes = new QGridLayout;
        notes->setHorizontalSpacing(6);
        notes->setVerticalSpacing(4);
        // Row i holds the badge showing i+1 and then its text, so the first callout is numbered 1.
        for (int i = 0; i < callouts.size(); ++i) {
            auto *number = new QLabel(QString::number(i + 1), m_page);
            // A fixed 18 by 18 size with the 9-pixel radius in the style sheet draws the badge as
            // a circle.
            number->setFixedSize(18, 18);
            number->setAlignment(Qt::AlignCenter);
            number->setStyleSheet(
                QStringLiteral("QLabel { background: #1f3a6e; color: white; border-radius: 9px; font-weight: bold; }"));
            notes->addWidget(number, i, 0, Qt::AlignTop);
            notes->addWidget(Text(callouts[i], m_page), i, 1);
        }
        // The stretch row after the last callout keeps the callouts packed at the top; with six
        // callouts it is row 6.
        notes->setRowStretch(int(callouts.size()), 1);
        row->addLayout(notes, 1);
        // The row takes the page's spare height. The pages built with Explained therefore have no
        // End call.
        m_column->addLayout(row, 1);
    }
    // Pictures in a column beside a column of text; returns the text column to fill.
    QVBoxLayout *Beside(const QList<TQvDrawnPicture *> &pictures, bool picturesFirst)
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *pictureColumn = new QVBoxLayout;
        for (TQvDrawnPicture *picture : pictures)
            pictureColumn->addWidget(picture);
        // Keeps the pictures at the top of their column when the text is taller.
        pictureColumn->addStretch(1);
        auto *text = new QVBoxLayout;
        text->setSpacing(6);
        // picturesFirst puts the pictures to the left of the text; otherwise they go to the right.
        if (picturesFirst)
            row->addLayout(pictureColumn);
        row->addLayout(text, 1);
        if (!picturesFirst)
            row->addLayout(pictureColumn);
        // The row has no stretch factor, so anything later added to the page column lands below
        // it.
        m_column->addLayout(row);
        return text;
    }
    void Link(const char *name, const QString &caption, const QString &address, QVBoxLayout *into = nullptr)
    {
        auto *link = new TQvLinkButton(caption, address, m_page);
        // Left alignment keeps the button at its own width instead of spanning the column.
        link->setObjectName(QLatin1StringView(name));
        (into ? into : m_column)->addWidget(link, 0, Qt::AlignLeft);
    }
    // Pushes everything above it to the top; call it after the page's last item.
    void End() { m_column->addStretch(1); }

private:
    // TPage holds only pointers, so the copy returned by the page lambda builds into the same
    // widgets.
    QWidget *m_page;
    QVBoxLayout *m_column;
};

// name becomes the page's object name, contents its entry in the left list, and heading the title
// shown on the page.
struct PageDesign
{
    const char *name;
    const char *contents;
    const char *heading;
};

// The order of the rows, not the digits in the names, sets both the page order and the contents
// order.
constexpr PageDesign Designs[] = {
    { "TabSheetPage1", "Welcome", "Welcome to Orvella!" },
    { "TabSheetPage4", "Concepts", "Orvella Concepts" },
    { "TabSheetPage2", "The Main Window", "The Main Window" },
    { "TabSheetPage3", "The Note Window", "The Note Window" },
    { "TabSheetPage8", "Awareness", "Please Be Aware" },
    { "TabSheetPage9", "Awareness - 2", "Please Be Aware - Continued" },
    { "TabSheetPage5", "Help", "Where to Find Help" },
    { "TabSheetPage6", "Thank You!", "Thank You!" },
};
// Eight rows, shown as the second number in each page's step caption.
constexpr int PageCount = int(std::size(Designs));

}

TFormFirstStart::TFormFirstStart(TQvAppObj *appObj)
    : TQvDialogForm(appObj, WindowSize)
{
    setObjectName(QStringLiteral("FormFirstStart"));
    BuildDesign();
    // Run once after building so the first page starts with Previous disabled and its contents
    // entry marked.
    UpdateNavigation();
}

TFormFirstStart::~TFormFirstStart()
{
    FormDestroy();
}

void TFormFirstStart::BuildDesign()
{
    SetCaption(QStringLiteral("Getting Started"));
    SetSubTitle(QStringLiteral("Welcome to Orvella Getting Started Tour!"));
    QPalette namePalette = LabelAppName()->palette();
    namePalette.setColor(QPalette::WindowText, QColor(0xf0, 0xe6, 0xc8));
    LabelAppName()->setPalette(namePalette);

    // All of the dialog's own layout goes inside the client panel supplied by the base form.
    QFrame *client = PanelClient();
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    auto *body = new QHBoxLayout;
    body->setSpacing(10);
    column->addLayout(body, 1);

    auto *contents = new QFrame(client);
    contents->setObjectName(QStringLiteral("PageControl1"));
    contents->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A plain box frame draws its border in WindowText, so that colour becomes the divider; Window
    // with auto-fill paints the panel background.
    QPalette border = contents->palette();
    border.setColor(QPalette::WindowText, QvDialogStyle::Divider);
    border.setColor(QPalette::Window, QvDialogStyle::Panel);
    contents->setPalette(border);
    contents->setAutoFillBackground(true);
    auto *flow = new QVBoxLayout(contents);
    flow->setObjectName(QStringLiteral("FlowPanelTb"));
    flow->setContentsMargins(8, 8, 8, 8);
    flow->setSpacing(0);
    // Each label is appended to m_contents in creation order. The heading is therefore at index 0
    // and page i's entry at i+1, which UpdateNavigation relies on.
    const auto contentsLabel = [this, contents, flow](const QString &text) {
        auto *label = new QLabel(text, contents);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QvDialogStyle::Text);
        label->setPalette(palette);
        flow->addWidget(label);
        m_contents.append(label);
        return label;
    };
    QLabel *heading = contentsLabel(QStringLiteral("Contents"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setUnderline(true);
    heading->setFont(headingFont);
    for (const PageDesign &design : Designs)
        contentsLabel(QString::fromLatin1(design.contents));
    // Every entry gets the room of the longest one in bold, as the current page's entry is shown.
    int contentsWidth = ContentsLabelSize.width();
    int contentsHeight = ContentsLabelSize.height();
    for (QLabel *label : std::as_const(m_contents)) {
        QFont bold = label->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // Each label is measured with a bold copy of its font. Width is the text advance plus
        // twice the margin plus 2, height the font height plus 2, and the size never goes below
        // 112 by 20.
        contentsWidth = std::max(contentsWidth, metrics.horizontalAdvance(label->text()) + 2 * label->margin() + 2);
        contentsHeight = std::max(contentsHeight, metrics.height() + 2);
    }
    // Fixing every label, the heading included, to one size keeps the list from shifting when the
    // bold mark moves.
    for (QLabel *label : std::as_const(m_contents))
        label->setFixedSize(contentsWidth, contentsHeight);
    // Keeps the entries at the top of the frame.
    flow->addStretch(1);
    body->addWidget(contents);

    m_pages = new QStackedWidget(client);
    m_pages->setObjectName(QStringLiteral("PageControlWelcome"));
    // Must run after m_pages exists, because every TPage adds its widget to it.
    BuildPages();
    body->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnPrev = new QPushButton(QStringLiteral("&Previous"), client);
    m_btnPrev->setObjectName(QStringLiteral("BitBtnPrev"));
    m_btnPrev->setIcon(QvDialogIcons::Icon(QvDialogIcons::Kind::Back));
    m_btnNext = new QPushButton(QStringLiteral("&Next"), client);
    m_btnNext->setObjectName(QStringLiteral("BitBtnNext"));
    m_btnNext->setIcon(QvDialogIcons::Icon(QvDialogIcons::Kind::Forward));
    // Right-to-left direction puts the button's icon after its text.
    m_btnNext->setLayoutDirection(Qt::RightToLeft);
    m_btnClose = new QPushButton(QStringLiteral("&Close"), client);
    m_btnClose->setObjectName(QStringLiteral("BitBtnClose"));
    m_btnClose->setToolTip(QStringLiteral("Close this dialog."));
    for (QPushButton *button : { m_btnPrev, m_btnNext, m_btnClose }) {
        button->setFixedSize(85, 25);
        buttons->addWidget(button);
    }
    // The layout holds the stretch, Previous, Next and Close at indexes 0 to 3. Inserting at 3
    // puts a 12-pixel gap between Next and Close.
    buttons->insertSpacing(3, 12);
    column->addLayout(buttons);
    connect(m_btnPrev, &QPushButton::clicked, this, &TFormFirstStart::BitBtnPrevClick);
    connect(m_btnNext, &QPushButton::clicked, this, &TFormFirstStart::BitBtnNextClick);
    // Close ends the dialog with the cancel result.
    connect(m_btnClose, &QPushButton::clicked, this, [this] { SetModalResult(QvDialog::IdCancel); });
    // Next is the default button and Close the cancel button, both registered with the base form.
    SetDefaultButton(m_btnNext);
    SetCancelButton(m_btnClose);
    SetTabChain({ m_btnPrev, m_btnNext, m_btnClose });
}

void TFormFirstStart::BuildPages()
{
    int number = 0;
    // Reads the next row and advances the counter before building the TPage, so the first call
    // reads row 0 and passes 1. The calls must match the rows of Designs one for one and in order,
    // or headings and step captions would pair with the wrong pages.
    const auto page = [this, &number]() {
        const PageDesign &design = Designs[number++];
        return TPage(m_pages, design.name, QString::fromLatin1(design.heading), number, PageCount);
    };

    TPage welcome = page();
    welcome.Para(QStringLiteral("Welcome to Orvella! Before using Orvella, we recommend that you take a few minutes to "
                                "view this tour. This will help you a lot in getting started more quickly."));
    welcome.Para(QStringLiteral("This tour includes introduction of several basic windows, basic concepts of Orvella "
                                "and website and contact information."));
    welcome.Bold(QStringLiteral("The Orvella tray icon"));
    welcome.Para(
        QStringLiteral("First of all, please be aware that Orvella icon is always in the system tray as shown "
                       "in the screenshot. You can double-click on it to bring out the main form of Orvella or "
                       "right-click on it to bring up the popup menu at any time."));
    // Picture does not place its widget, so it is added through Column to be centred.
    welcome.Column()->addWidget(welcome.Picture(QSize(260, 64), &QvTourArt::Tray), 0, Qt::AlignHCenter);
    welcome.End();

    TPage concepts = page();
    concepts.Para(QStringLiteral("Orvella's aim is to help you get your notes organized and help you manage your "
                                 "everyday affairs with simplicity and efficiency."));
    concepts.Para(QStringLiteral("Below are some concepts of Orvella."));
    concepts.Bold(QStringLiteral("Notes and Categories"));
    concepts.Para(QStringLiteral("Notes can be categorized into some particular categories created by you. This may "
                                 "help you manage your notes more easily."));
    concepts.Bold(QStringLiteral("Desktop Note Windows"));
    concepts.Para(QStringLiteral("Notes can be shown both in the list of the main form and separately as windows on "
                                 "the desktop. The windows displaying the notes are Desktop Note Windows."));
    concepts.Bold(QStringLiteral("Deadlines"));
    concepts.Para(QStringLiteral("A deadline can be assigned to each note. What's more, you can set an alarm or make "
                                 "the note highlighted before or after the deadline."));
    concepts.End();

    TPage main = page();
    main.Para(QStringLiteral("The main window displays all the notes existing, it provides you the most efficient way "
                             "in managing your notes."));
    main.Explained(main.Picture(QSize(170, 200), &QvTourArt::MainWindow),
        { QStringLiteral("Bring up the main menu"),
            QStringLiteral("You can also right click anywhere else to bring the main menu"),
            QStringLiteral("Know the time anytime"), QStringLiteral("Start here, add your first note"),
            QStringLiteral("Share your notes with your friends by importing and exporting them"),
            QStringLiteral("Sort and rearrange the notes by your wish") });

    TPage note = page();
    note.Para(QStringLiteral("You can show each note in separated note forms as below."));
    note.Explained(note.Picture(QSize(210, 150), &QvTourArt::NoteWindow),
        { QStringLiteral("Change the priority and category of the note."),
            QStringLiteral("Change the properties of the note"),
            QStringLiteral("Caption and text of the note, you can double-click to edit"),
            QStringLiteral("Deadline of the note, you can assign an alarm to each note"),
            QStringLiteral("Use these buttons to hide the note, to make it top-most or auto-scroll") });

    // The pictures stand left of the text, which refers to "the left".
    TPage aware = page();
    // picturesFirst is true, so both pictures stand left of the text that refers to them.
    QVBoxLayout *awareText = aware.Beside({ aware.Picture(QSize(150, 100), &QvTourArt::ScrollOutMain),
                                              aware.Picture(QSize(150, 100), &QvTourArt::ScrollOutNote) },
        true);
    aware.Bold(QStringLiteral("Auto-scroll Function"), awareText);
    aware.Para(QStringLiteral("As you can see in the screenshots, the Main Window and the Note Window can scroll out "
                              "automatically when placing at each edge of the screen."),
        awareText);
    aware.Para(QStringLiteral("The edge direction the form will be scrolling towards will be colored in dark red as in "
                              "the screenshots. The window will be automatically scrolled out as soon as your mouse "
                              "cursor moves out of it."),
        awareText);
    aware.Para(QStringLiteral("However, you can turn this function on or off to each specific window by clicking its "
                              "nail-shaped button which is circled on the left."),
        awareText);
    aware.End();

    TPage aware2 = page();
    // picturesFirst is false, so the picture stands right of the text.
    QVBoxLayout *moveText = aware2.Beside({ aware2.Picture(QSize(170, 100), &QvTourArt::MoveNote) }, false);
    aware2.Bold(QStringLiteral("Moving the Desktop Window of the Note"), moveText);
    aware2.Para(QStringLiteral("You can click anywhere except the grayed parts (actually some functional areas) as "
                               "shown in the screenshot to move a note."),
        moveText);
    // Keeps the text beside the picture at the top of its column.
    moveText->addStretch(1);
    // Passed no layout, so this heading and the paragraphs after it go into the page column, below
    // the row with the picture.
    aware2.Bold(QStringLiteral("Editing the Notes"));
    aware2.Para(
        QStringLiteral("You can simply double-click on the caption and detailed text area to edit them directly."));
    aware2.Para(QStringLiteral("Please be aware that some changes such as fold / unfold, highlight / unhighlight, "
                               "done / undone, priority and delete will apply to all the notes currently selected."));
    aware2.End();

    TPage contact = page();
    // The help page always; the project's address only when the build was given one.
    const QString home = QvProjectLinks::Home();
    contact.Para(home.isEmpty()
            ? QStringLiteral("The help page that comes with Orvella explains every window and every key; press F1 "
                             "in any window of Orvella to open it.")
            : QStringLiteral("The help page that comes with Orvella explains every window and every key; press F1 "
                             "in any window of Orvella to open it. News and new versions are on the project's "
                             "website."));
    contact.Bold(QStringLiteral("Help"));
    // The local help file path is turned into a file URL string for the link button.
    contact.Link(
        "SBHelpPage", QStringLiteral("Orvella Help"), QUrl::fromLocalFile(QvHelp::PageFile(AppObj())).toString());
    if (!home.isEmpty()) {
        contact.Bold(QStringLiteral("Website"));
        contact.Link("SBHomePage", QStringLiteral("Project home - ") + home, home);
    }
    contact.End();

    TPage thanks = page();
    thanks.Para(QStringLiteral("This is the end of the tour, thank you. And you can now start using Orvella."));
    thanks.Para(
        QStringLiteral("You can always restart this tour by clicking the 'Getting Started Tour...' menu item of "
                       "the main menu of Orvella."));
    thanks.Para(QStringLiteral("If you have any further questions, the help page answers them: press F1."));
    thanks.Column()->addWidget(thanks.Picture(QSize(64, 64),
                                   [](const QSize &size, qreal ratio) {
                                       // The icon is rendered at device pixels and tagged with the
                                       // ratio. At ratio 2 it is drawn 128 pixels wide and shows
                                       // at 64 logical pixels without being scaled up.
                                       QPixmap icon = QvCaptionArt::IconPicture(int(size.width() * ratio));
                                       icon.setDevicePixelRatio(ratio);
                                       return icon;
                                   }),
        0, Qt::AlignHCenter);
    thanks.End();
}

void TFormFirstStart::BitBtnNextClick()
{
    // Stops at the last page. The bound check matters for direct calls, since UpdateNavigation
    // disables Next there.
    if (m_pages->currentIndex() < m_pages->count() - 1)
        m_pages->setCurrentIndex(m_pages->currentIndex() + 1);
    UpdateNavigation();
}

void TFormFirstStart::BitBtnPrevClick()
{
    // Stops at the first page, as Next does at the last.
    if (m_pages->currentIndex() > 0)
        m_pages->setCurrentIndex(m_pages->currentIndex() - 1);
    UpdateNavigation();
}

void TFormFirstStart::UpdateNavigation()
{
    const int index = m_pages->currentIndex();
    m_btnPrev->setEnabled(index > 0);
    m_btnNext->setEnabled(index < m_pages->count() - 1);
    // Unmarked entries take the client panel's text colour, so they follow that panel's palette.
    const QPalette &body = PanelClient()->palette();
    // Starting at 1 skips the "Contents" heading. Entry i is current when i == index + 1, so page
    // index 2 marks m_contents[3], "The Main Window".
    for (int i = 1; i < m_contents.size(); ++i) {
        const bool current = i == index + 1;
        QLabel *label = m_contents[i];
        QPalette palette = label->palette();
        // The current entry in the link colour: the highlight itself is too dark on the dark variant's panel.
        palette.setColor(QPalette::WindowText, current ? QvDialogStyle::Link : body.color(QPalette::WindowText));
        label->setPalette(palette);
        QFont font = label->font();
        font.setBold(current);
        label->setFont(font);
    }
}
