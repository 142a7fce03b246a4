/*
 * Checks the import result dialog: SetCounts turns a TQvImportResult into eight bold value labels
 * under their captions, and the window shows as a fixed, centred, priority-2 modal that its Close
 * button or Escape dismisses with IdCancel.
 */
#include "dialogs/formimportresult.h"

#include "exchange/importer.h"
#include "windows/glyphlabel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "windows/formfixture.h"

namespace {

using FormImportResultTest = FormFixture;

TEST_F(FormImportResultTest, ShowsEachCounterUnderItsLabel)
{
    TFormImportResult window(&app);
    TQvImportResult result;
    result.notesImported = 1;
    result.notesSimilar = 20;
    result.notesExisting = 300;
    result.categoriesImported = 4;
    result.categoriesSimilar = 50;
    result.categoriesExisting = 600;

    window.SetCounts(result);

    const QStringList labels = {
        "Notes discovered in the package:",
        "Notes successfully imported:",
        "Notes that are similar to existing ones:",
        "Notes already existed and not imported:",
        "Categories discovered in the package:",
        "Categories successfully imported:",
        "Categories that are similar to existing ones:",
        "Categories already existed and not imported:",
    };
    // Discovered is the sum of the three counters, and imported counts the similar ones too: notes
    // give 1+20+300 = 321 and 1+20 = 21, categories 4+50+600 = 654 and 4+50 = 54.
    const QStringList counts = { "321", "21", "20", "300", "654", "54", "50", "600" };
    // LabelV and LabelCaptionOf take numbers from 1, hence the n - 1 into the lists.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(window.LabelCaptionOf(n)->text(), labels[n - 1]);
        EXPECT_EQ(window.LabelV(n)->text(), counts[n - 1]);
        EXPECT_EQ(window.LabelV(n)->objectName(), QStringLiteral("LabelV%1").arg(n));
        EXPECT_TRUE(window.LabelV(n)->font().bold());
        // The "similar" lines are indented under the line they belong to.
        EXPECT_EQ(window.LabelCaptionOf(n)->indent() > 0, n == 3 || n == 7) << n;
    }
}

TEST_F(FormImportResultTest, IsAFixedTopMostWindowInTheMiddleClosedByItsButtonOrEscape)
{
    std::unique_ptr<TFormImportResult, TQvFormDeleter> window(new TFormImportResult(&app));
    EXPECT_EQ(window->LabelCaption()->text(), "Import Result");
    EXPECT_EQ(window->LabelSubTitle()->text(), "The Result of last import action.");
    EXPECT_FALSE(window->IsSizeable());
    EXPECT_TRUE(window->LabelClose()->isHidden());

    struct Seen
    {
        QSize size;
        QPoint centreOffset;
        int priority = 0;
        bool autoHide = true;
        bool icon = false;
        bool defaultButton = false;
    } seen;
    // ShowModal runs its own event loop, so the zero-delay timer fires inside it once the window
    // is up; it records how the shown window looks, closes it with the given action, and
    // ShowModal's result is returned.
    const auto closeBy = [&](const std::function<void(TFormImportResult &)> &close) {
        QTimer::singleShot(0, &app, [&] {
            seen.size = window->size();
            seen.centreOffset = window->geometry().center() - TQvForm::PrimaryScreenRect().center();
            seen.priority = window->FormPriority();
            seen.autoHide = window->AutoHide();
            seen.icon = !window->ImageIcon()->pixmap().isNull();
            seen.defaultButton = window->ButtonClose()->isDefault();
            close(*window);
        });
        return window->ShowModal();
    };

    EXPECT_EQ(closeBy([](TFormImportResult &w) { w.ButtonClose()->click(); }), QvDialog::IdCancel);
    // The designed size, wider only where the font's texts need it.
    EXPECT_EQ(seen.size.height(), 366);
    EXPECT_GE(seen.size.width(), 314);
    EXPECT_LE(std::abs(seen.centreOffset.x()) + std::abs(seen.centreOffset.y()), 2);
    EXPECT_EQ(seen.priority, 2);
    EXPECT_FALSE(seen.autoHide);
    EXPECT_TRUE(seen.icon);
    EXPECT_TRUE(seen.defaultButton);
    EXPECT_FALSE(window->isVisible());

    // The same window object is shown a second time, this time closed by Escape.
    EXPECT_EQ(closeBy([](TFormImportResult &w) { QTest::keyClick(&w, Qt::Key_Escape); }), QvDialog::IdCancel);
    EXPECT_FALSE(window->isVisible());
}

}
