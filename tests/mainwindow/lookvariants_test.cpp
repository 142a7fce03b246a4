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
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "dialogs/dialogfixture.h"
#include "mainwindow/textcheck.h"

namespace {

using Part = TFrameNote::Part;

// The colour most pixels of a part of the shot have: what a text there is written on.
QColor Ground(const QImage &shot, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect r = area & shot.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

// The strongest contrast a pixel of the area has with the ground: the ink of a painted text.
double InkContrast(const QImage &shot, const QRect &area, const QColor &ground)
{
    double best = 1.0;
    const QRect r = area & shot.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, QvLook::Contrast(QColor::fromRgb(line[x]), ground));
    }
    return best;
}

// Every shown text of the window whose colour, as its palette (or style sheet) gives it, stands out
// less than 4.5:1 from what the window really has under it; and every painted note text whose darkest
// or lightest pixel does.
QStringList Unreadable(QWidget *window)
{
    QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    const auto inShot = [window, ratio](const QWidget *w, const QRect &local) {
        const QRect r(w->mapTo(window, local.topLeft()), local.size());
        return QRect((r.topLeft().toPointF() * ratio).toPoint(), (r.size().toSizeF() * ratio).toSize());
    };
    QStringList faults;
    const auto check = [&](const QWidget *w, const QString &text, const QColor &ink, const QRect &local) {
        const QColor ground = Ground(shot, inShot(w, local));
        const double contrast = QvLook::Contrast(ink, ground);
        if (contrast < 4.5)
            faults.append(QStringLiteral("%1 \"%2\": %3 on %4 is %5:1")
                              .arg(w->objectName(), text, ink.name(), ground.name())
                              .arg(contrast, 0, 'f', 2));
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        const QColor ink = w->palette().color(w->foregroundRole());
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty()) {
            check(label, label->text(), ink, label->rect());
            if (label->text().contains(QStringLiteral("<a ")))
                check(label, label->text(), label->palette().color(QPalette::Link), label->rect());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()) {
            check(button, button->text(), ink, button->rect());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->text().isEmpty()) {
            check(edit, edit->text(), ink, edit->rect());
        } else if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->currentText().isEmpty()) {
            check(combo, combo->currentText(), ink, combo->rect());
        } else if (auto *group = qobject_cast<QGroupBox *>(w); group && !group->title().isEmpty()) {
            check(group, group->title(), ink, QRect(0, 0, group->width(), group->fontMetrics().height()));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs, tabs->tabText(i), ink, tabs->tabRect(i));
        } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = tree->topLevelItem(i);
                for (int column = 0; column < tree->columnCount(); ++column) {
                    const QRect cell = tree->visualItemRect(item) & tree->viewport()->rect();
                    if (item->text(column).isEmpty() || tree->isColumnHidden(column) || cell.isEmpty()
                        || item->isSelected())
                        continue;
                    const QBrush brush = item->foreground(column);
                    const QColor itemInk
                        = brush.style() == Qt::NoBrush ? tree->palette().color(QPalette::Text) : brush.color();
                    const QRect columnCell(
                        tree->columnViewportPosition(column), cell.top(), tree->columnWidth(column), cell.height());
                    check(tree->viewport(), item->text(column), itemInk, columnCell);
                }
            }
        } else if (auto *frame = qobject_cast<TFrameNote *>(w)) {
            for (const Part part :
                { Part::LabelCaption, Part::LabelCategory, Part::LabelDLTitle, Part::LabelDeadline }) {
                if (!frame->PartVisible(part) || frame->ShownPartText(part).isEmpty())
                    continue;
                const QRect area = inShot(frame, frame->PartRect(part));
                const QColor ground = Ground(shot, area);
                const double contrast = InkContrast(shot, area, ground);
                if (contrast < 4.5)
                    faults.append(QStringLiteral("note part \"%1\" on %2 is %3:1")
                                      .arg(frame->ShownPartText(part), ground.name())
                                      .arg(contrast, 0, 'f', 2));
            }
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
    ~LookVariantTest() override { QvLook::SetVariant(QvLook::Variant::Light); }

    void ExpectReadable(QWidget *window, const QString &what)
    {
        window->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(Unreadable(window).join(QLatin1Char('\n')).toStdString(), "") << what.toStdString();
        EXPECT_EQ(CutTexts(window).join(QLatin1Char('\n')).toStdString(), "") << what.toStdString();
    }

    TQvNote *AddNote(const QString &caption, bool onDesktop)
    {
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
    options->show();
    auto *pages = options->findChild<QTabWidget *>(QStringLiteral("PageControlSettings"));
    ASSERT_NE(pages, nullptr);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        ExpectReadable(options, QStringLiteral("preferences page %1").arg(page + 1));
    }

    auto *categories = new TFormCategory(&app);
    ExpectReadable(categories, QStringLiteral("categories"));

    auto *tour = new TFormFirstStart(&app);
    tour->show();
    for (int page = 0; page < tour->PageControlWelcome()->count(); ++page) {
        tour->PageControlWelcome()->setCurrentIndex(page);
        ExpectReadable(tour, QStringLiteral("tour page %1").arg(page + 1));
    }

    auto *result = new TFormImportResult(&app);
    result->SetCounts({ 3, 1, 0, 2, 0, 1 });
    ExpectReadable(result, QStringLiteral("import result"));

    auto *busy = new TFormWorking(&app);
    ExpectReadable(busy, QStringLiteral("busy window"));

    auto *message = new TFormMsg(&app);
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
