/*
 * Shows the counts from the last import: eight labelled numbers, four for notes and four for
 * categories, a paragraph explaining "similar", and one Close button. SetCounts copies the import
 * result into the value labels in the order of CaptionTexts and then calls FitWidth, which is also
 * run after building and in PrepareLayout. The title bar's close, maximise and minimise parts are
 * hidden, so the Close button or Escape closes the window, both with the cancel result.
 */
#include "dialogs/formimportresult.h"

#include "exchange/importer.h"
#include "persistence/windowservices.h"
#include "windows/glyphlabel.h"
#include "windows/look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The designed width; FitWidth never sets the window narrower than this.
constexpr int FormWidth = 314;
constexpr int FormHeight = 366;
// The same margin on both sides, 4 pixels less at the top and bottom.
constexpr int Margin = 16;
constexpr int SimilarIndent = 16;
constexpr int GroupGap = 10;
constexpr int IconSide = 32;
using QvLook::SecondaryText;

// Index i must match position i of the counts array in SetCounts, because caption i and value i
// form one row.
const std::array<const char *, 8> CaptionTexts = {
    "Notes discovered in the package:",
    "Notes successfully imported:",
    "Notes that are similar to existing ones:",
    "Notes already existed and not imported:",
    "Categories discovered in the package:",
    "Categories successfully imported:",
    "Categories that are similar to existing ones:",
    "Categories already existed and not imported:",
};

}

TFormImportResult::TFormImportResult(TQvAppObj *appObj)
    : TQvForm(appObj)
{
    setObjectName(QStringLiteral("FormImportResult"));
    BuildDesign();
}

TFormImportResult::~TFormImportResult()
{
    FormDestroy();
}

void TFormImportResult::BuildDesign()
{
    resize(FormWidth, FormHeight);
    SetCaption(QStringLiteral("Import Result"));
    SetSubTitle(QStringLiteral("The Result of last import action."));
    for (QWidget *part : { static_cast<QWidget *>(LabelClose()), static_cast<QWidget *>(LabelMaximize()),
             static_cast<QWidget *>(LabelMinimize()) })
        part->hide();

    auto *column = new QVBoxLayout(PanelClient());
    column->setContentsMargins(Margin, Margin - 4, Margin, Margin - 4);
    column->setSpacing(0);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 1);
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 8; ++i) {
        auto *caption = new QLabel(QLatin1StringView(CaptionTexts[size_t(i)]), PanelClient());
        // Object names run Label1 to Label8 for captions and LabelV1 to LabelV8 for values.
        caption->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // The two "similar" lines belong to the line above them.
        if (i == 2 || i == 6)
            caption->setIndent(SimilarIndent);
        auto *value = new QLabel(QStringLiteral("0"), PanelClient());
        value->setObjectName(QStringLiteral("LabelV%1").arg(i + 1));
        value->setFont(bold);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The second group starts a little lower.
        const int row = i < 4 ? i : i + 1;
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        m_captions[size_t(i)] = caption;
        m_values[size_t(i)] = value;
    }
    // Rows 0 to 3 hold the notes and rows 5 to 8 the categories. The empty row 4 gets GroupGap
    // pixels of height; caption index 4 lands in row 5.
    grid->setRowMinimumHeight(4, GroupGap);
    column->addLayout(grid);
    column->addSpacing(GroupGap + 4);

    m_labelExplain = new QLabel(
        QStringLiteral("Similar notes (categories) means two notes (categories) share the same key used internally "
                       "for identification, but they are not exactly the same. The most possible reason for this is "
                       "they were the same note but one was edited before re-importing."),
        PanelClient());
    m_labelExplain->setObjectName(QStringLiteral("LabelExplain"));
    m_labelExplain->setWordWrap(true);
    QPalette explainPalette = m_labelExplain->palette();
    explainPalette.setColor(QPalette::WindowText, SecondaryText);
    m_labelExplain->setPalette(explainPalette);
    column->addWidget(m_labelExplain);
    column->addStretch(1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_buttonClose = new QPushButton(QStringLiteral("&Close"), PanelClient());
    m_buttonClose->setObjectName(QStringLiteral("ButtonClose"));
    m_buttonClose->setDefault(true);
    m_buttonClose->setAutoDefault(true);
    connect(m_buttonClose, &QPushButton::clicked, this, [this] { SetModalResult(QvDialog::IdCancel); });
    buttonRow->addWidget(m_buttonClose);
    column->addLayout(buttonRow);
    // Run once here so the designed texts fit before any counts are set.
    FitWidth();
}

void TFormImportResult::FitWidth()
{
    // The designed width, or more where the texts and counts need it: no line is cut.
    // The background spans the window and holds the client with its layout; the layouts on the way
    // learn of the new texts only at their next event, so they are asked afresh, with the fonts the
    // window shows them in.
    ensurePolished();
    // Walks up from the client panel to, but not including, the form, dropping each cached layout
    // size.
    for (QWidget *w = PanelClient(); w && w != this; w = w->parentWidget()) {
        if (QLayout *layout = w->layout())
            layout->invalidate();
    }
    // The width is the larger of 314 and the background layout's minimum. If that minimum is 340
    // the window becomes 340 wide; if it is 280, the window is 314 wide.
    const int target = std::max(FormWidth, PanelBackground()->layout()->minimumSize().width());
    if (target != width())
        resize(target, height());
}

void TFormImportResult::InitDefaults()
{
    TQvForm::InitDefaults();
    SetFormPriority(2);
    SetAutoHide(false);
    SetAutoFade(false);
}

void TFormImportResult::PrepareLayout()
{
    TQvForm::PrepareLayout();
    FitWidth();
    const QRect screen = PrimaryScreenRect();
    // Centres the window on the primary screen. On a 1920-pixel-wide screen at width 314, left is
    // 803 plus the screen's left edge.
    move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
    // Focus on Close so Enter or Space closes at once.
    m_buttonClose->setFocus();
}

void TFormImportResult::SetCounts(const TQvImportResult &result)
{
    // Discovered and added come from methods, similar and existing from fields. The order follows
    // CaptionTexts.
    const std::array<int, 8> counts = {
        result.NotesDiscovered(),
        result.NotesAdded(),
        result.notesSimilar,
        result.notesExisting,
        result.CategoriesDiscovered(),
        result.CategoriesAdded(),
        result.categoriesSimilar,
        result.categoriesExisting,
    };
    for (size_t i = 0; i < counts.size(); ++i)
        m_values[i]->setText(QString::number(counts[i]));
    FitWidth();
}

void TFormImportResult::showEvent(QShowEvent *event)
{
    TQvForm::showEvent(event);
    // The icon is set only on the first show, at 32 pixels, from the style's information icon.
    if (m_iconSet)
        return;
    m_iconSet = true;
    ImageIcon()->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(IconSide));
}

void TFormImportResult::keyPressEvent(QKeyEvent *event)
{
    // The one button is also the cancel button.
    if (event->key() == Qt::Key_Escape) {
        // Runs the same handler as the button, giving the cancel result.
        m_buttonClose->click();
        event->accept();
        return;
    }
    TQvForm::keyPressEvent(event);
}
