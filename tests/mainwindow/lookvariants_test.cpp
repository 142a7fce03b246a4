/*
 * Checks that every window of the program keeps its texts readable and uncut, once in the light
 * variant of the look and once in the dark. Each test builds a window, shows it and lets pending
 * events run, then checks the window as grabbed. Unreadable finds where each text sits: through
 * TextArea for ordinary controls, and through tab, tree-cell and note-frame geometry for the rest.
 * Measure then reads the background and ink colours from the pixels, and a contrast below 4.5:1 is
 * reported. CutTexts, from the shared header, then reports labels that are cut or overlap. The
 * fixture sets the variant before any window exists, and its destructor sets the light variant
 * again for whatever runs next.
 */
#include "mainwindow/orva_formmain.h"

#include "app/formworking.h"
#include "dialogs/formabout.h"
#include "dialogs/formcategory.h"
#include "dialogs/formfirststart.h"
#include "dialogs/formimportresult.h"
#include "dialogs/formoptions.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "notes/formnote.h"
#include "notes/framenote.h"
#include "notes/notesframemanager.h"
#include "persistence/colors.h"
#include "persistence/datetime.h"
#include "windows/formmsg.h"
#include "windows/look.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "dialogs/dialogfixture.h"
#include "mainwindow/textcheck.h"

namespace {

using Part = TFrameNote::Part;

// What a text is written on and in, measured in the pixels the window really shows: the colour most
// pixels of the text's area have, and the pixel of the area that stands out most from it.
struct TInk
{
    // The colour with the most pixels in the area, taken as what the text is written on.
    QColor ground;
    // The pixel colour with the highest contrast against ground; it stays equal to ground when no
    // colour beats a contrast of 1.0.
    QColor ink;
    double Contrast() const { return QvLook::Contrast(ink, ground); }
};

// Builds a histogram of the area's colours, takes the most frequent as ground, then picks as ink
// the colour that stands out most from it. For example, 70 white, 25 black and 5 grey pixels give
// white ground and black ink.
TInk Measure(const QImage &shot, const QRect &area)
{
    QHash<QRgb, int> counts;
    // Clipped to the image, so an area reaching past the grab never reads outside a scanline.
    const QRect r = area & shot.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Reading scanlines as QRgb needs a 32-bit format; Unreadable converts the grab to RGB32
        // before calling.
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QRgb most = 0;
    // Starts below any count, so the first entry always takes the lead.
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // On a tie, the first key the hash yields wins; QHash gives no order.
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    TInk measured { QColor::fromRgb(most), QColor::fromRgb(most) };
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor c = QColor::fromRgb(it.key());
        const double contrast = QvLook::Contrast(c, measured.ground);
        if (contrast > best) {
            best = contrast;
            measured.ink = c;
        }
    }
    return measured;
}

// The area a control's own text takes, in the control's coordinates, without its frame, its box or
// its arrow (they would count as ink); an empty rect for a control without a text.
QRect TextArea(QWidget *w)
{
    QStyle *style = w->style();
    // A label's text box is where its alignment places the needed size, clipped to the contents so
    // the frame is left out.
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text().isEmpty() ? QRect() : TextRect(label) & label->contentsRect();
    // The style's contents rect leaves out the check indicator, which would otherwise count as
    // ink.
    if (auto *check = qobject_cast<QCheckBox *>(w); check && !check->text().isEmpty()) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    }
    if (auto *radio = qobject_cast<QRadioButton *>(w); radio && !radio->text().isEmpty()) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    }
    if (auto *button = qobject_cast<QPushButton *>(w); button && !button->text().isEmpty()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // Inside the bevel, whose edge is drawn in the border's colour.
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).adjusted(1, 1, -1, -1);
    }
    // Other buttons with a text get no style query, only a 3-pixel inset from their edges.
    if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty())
        return button->rect().adjusted(3, 3, -3, -3);
    if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->text().isEmpty())
        return edit->rect().adjusted(3, 3, -3, -3);
    // Only the edit field of the combo box, which leaves out the arrow and the frame; the option
    // carries just what the geometry depends on.
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->currentText().isEmpty()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        return style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .adjusted(1, 1, -1, -1);
    }
    if (auto *group = qobject_cast<QGroupBox *>(w); group && !group->title().isEmpty()) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.lineWidth = 1;
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // A checkable group box puts its check box beside the label, which moves the label's rect.
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        return style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    }
    // An empty rect makes the check skip the control.
    return {};
}

// Every text of the window that stands out less than 4.5:1 from what it is written on, in the window
// as grabbed: labels, buttons, check and radio boxes, edits, combo boxes, group titles, tabs, the
// items of tree lists and the texts the note frames paint themselves. Disabled controls may be dim.
QStringList Unreadable(QWidget *window)
{
    // RGB32 is the format Measure expects.
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Areas are in logical pixels and the grab is in device pixels. With a ratio of 2, an area at
    // (10, 20) of 30 x 8 becomes (20, 40) of 60 x 16.
    const qreal ratio = shot.devicePixelRatio();
    QStringList faults;
    // area in w's coordinates.
    const auto check = [&](const QWidget *w, const QString &text, const QRect &area) {
        if (area.isEmpty())
            return;
        // The area's corner is moved into window coordinates; the size needs no change.
        const QRect inWindow(w->mapTo(window, area.topLeft()), area.size());
        const QRect inShot(
            (inWindow.topLeft().toPointF() * ratio).toPoint(), (inWindow.size().toSizeF() * ratio).toSize());
        const TInk measured = Measure(shot, inShot);
        if (measured.Contrast() < 4.5)
            faults.append(QStringLiteral("%1 \"%2\": %3 on %4 is %5:1")
                              .arg(w->objectName(), text, measured.ink.name(), measured.ground.name())
                              .arg(measured.Contrast(), 0, 'f', 2));
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Hidden controls are not in the grab, and disabled ones may be dim.
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        // Labels inside a scroll area are left out, as CutTexts also leaves them out.
        if (auto *label = qobject_cast<QLabel *>(w); label && InScrollArea(label, window))
            continue;
        // The program's name watermarked into a caption bar may be lighter than the caption.
        if (w->objectName() == QStringLiteral("LabelAppName"))
            continue;
        // Each enabled tab is checked by its own rect, inset by 4 pixels so the tab's edge stays
        // out.
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabEnabled(i))
                    check(tabs, tabs->tabText(i), tabs->tabRect(i).adjusted(4, 4, -4, -4));
            }
        } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = tree->topLevelItem(i);
                // Row rects are in viewport coordinates, so the cells are checked against the
                // viewport and not the tree.
                const QRect row = tree->visualItemRect(item);
                for (int column = 0; column < tree->columnCount(); ++column) {
                    // Only the text of a cell: a picture beside it would count as ink.
                    if (item->text(column).isEmpty() || tree->isColumnHidden(column) || !item->icon(column).isNull())
                        continue;
                    // A cell is its column's span across the row, inset by a pixel and clipped to
                    // what the viewport shows.
                    const QRect cell = QRect(tree->columnViewportPosition(column), row.top(), tree->columnWidth(column),
                                           row.height())
                                           .adjusted(1, 1, -1, -1)
                        & tree->viewport()->rect();
                    check(tree->viewport(), item->text(column), cell);
                }
            }
        } else if (auto *frame = qobject_cast<TFrameNote *>(w)) {
            // A note frame paints these texts itself, so their places come from the frame and not
            // from child widgets.
            for (const Part part :
                { Part::LabelCaption, Part::LabelCategory, Part::LabelDLTitle, Part::LabelDeadline, Part::LabelText }) {
                if (frame->PartVisible(part) && !frame->ShownPartText(part).isEmpty())
                    check(frame, frame->ShownPartText(part), frame->PartRect(part));
            }
        } else {
            // The text is only for the fault message; TextArea alone decides which pixels are
            // measured.
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            else if (auto *edit = qobject_cast<QLineEdit *>(w))
                text = edit->text();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                text = combo->currentText();
            else if (auto *group = qobject_cast<QGroupBox *>(w))
                text = group->title();
            check(w, text, TextArea(w));
        }
    }
    return faults;
}

// Each window of the program in both variants: every text readable and no label cut.
class LookVariantTest : public DialogFixture, public testing::WithParamInterface<QvLook::Variant>
{
protected:
    LookVariantTest()
    {
        // Set before any window exists, so every window is built in the variant under test.
        QvLook::SetVariant(GetParam());
        // Not a first start: the tour would wait for a click.
        app.Options()->Settings()->SetFirstStart(false);
        app.Options()->Save();
        // A category in a dark colour of the user's: the notes and the lists move it to be read.
        m_category = app.CategoryManager()->NewCategory();
        m_category->SetCaption(QStringLiteral("Work"));
        m_category->SetColor(TColor(0x800000)); // navy
        app.CategoryManager()->Add(m_category);
    }
    // Puts the light variant back so later tests do not inherit the dark one.
    ~LookVariantTest() override { QvLook::SetVariant(QvLook::Variant::Light); }

    void ExpectReadable(QWidget *window, const QString &what)
    {
        // Showing and processing events lets layout and painting settle before the grab.
        window->show();
        QCoreApplication::processEvents();
        // Faults are joined so that an empty string means none, and a failure lists each one on
        // its own line.
        EXPECT_EQ(Unreadable(window).join(QLatin1Char('\n')).toStdString(), "") << what.toStdString();
        EXPECT_EQ(CutTexts(window).join(QLatin1Char('\n')).toStdString(), "") << what.toStdString();
    }

    TQvNote *AddNote(const QString &caption, bool onDesktop)
    {
        // Every note gets the same text, a fixed deadline and the dark category, so only caption
        // and placement differ.
        TQvNote *note = app.NoteManager()->NewNote();
        note->SetNoteCaption(caption);
        note->SetNoteText(QStringLiteral("Bring the papers for the meeting."));
        note->SetDeadline(QvDateTime::EncodeDateTime(2031, 3, 14, 9, 30, 0));
        note->SetShowOnDesktop(onDesktop);
        note->SetCategoryKey(m_category->Key());
        app.NoteManager()->Add(note);
        return note;
    }

    TQvCategory *m_category = nullptr;
};

TEST_P(LookVariantTest, MainWindowAndADesktopNote)
{
    AddNote(QStringLiteral("In the list"), false);
    // Only this note is shown on the desktop, so only it should have a desktop window to check.
    TQvNote *pinned = AddNote(QStringLiteral("On the desktop"), true);
    auto *main
        = qobject_cast<TORVA_FormMain *>(manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
    main->EnsureInitialized();
    ExpectReadable(main, QStringLiteral("main window"));

    TFrameNote *frame = main->NotesManager()->FrameByKey(pinned->Key());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->DesktopWindow(), nullptr);
    ExpectReadable(frame->DesktopWindow(), QStringLiteral("desktop note"));
}

TEST_P(LookVariantTest, EveryDialog)
{
    auto *about = new TFormAbout(&app);
    ExpectReadable(about, QStringLiteral("about"));

    auto *options = new TFormOptions(&app);
    // Shown before the loop so the pages are laid out when each one becomes current.
    options->show();
    auto *pages = options->findChild<QTabWidget *>(QStringLiteral("PageControlSettings"));
    ASSERT_NE(pages, nullptr);
    // Only the current page is visible, and Unreadable skips hidden controls, so each page needs
    // its own check.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        ExpectReadable(options, QStringLiteral("preferences page %1").arg(page + 1));
    }

    auto *categories = new TFormCategory(&app);
    ExpectReadable(categories, QStringLiteral("categories"));

    auto *tour = new TFormFirstStart(&app);
    tour->show();
    // Each tour page is made current and checked in turn, as with the preferences pages.
    for (int page = 0; page < tour->PageControlWelcome()->count(); ++page) {
        tour->PageControlWelcome()->setCurrentIndex(page);
        ExpectReadable(tour, QStringLiteral("tour page %1").arg(page + 1));
    }

    auto *result = new TFormImportResult(&app);
    // Non-zero counts, so the result rows show numbers.
    result->SetCounts({ 3, 1, 0, 2, 0, 1 });
    ExpectReadable(result, QStringLiteral("import result"));

    auto *busy = new TFormWorking(&app);
    ExpectReadable(busy, QStringLiteral("busy window"));

    auto *message = new TFormMsg(&app);
    // Extra choices and a long question, so the message box has more text and more buttons to
    // check.
    const QStringList choices { QStringLiteral("Keep both"), QStringLiteral("Replace the note") };
    message->Setup(QStringLiteral("The note already exists. What should happen?"), QvDialog::ButtonsYesNoCancel,
        QvDialog::IconQuestion, QString(), 1, &choices);
    ExpectReadable(message, QStringLiteral("message box"));
}

INSTANTIATE_TEST_SUITE_P(Variants, LookVariantTest, testing::Values(QvLook::Variant::Light, QvLook::Variant::Dark),
    [](const testing::TestParamInfo<QvLook::Variant> &info) {
        return std::string(info.param == QvLook::Variant::Light ? "Light" : "Dark");
    });

}
