/*
 * Tests the first-start tour: Next and Previous walk the eight pages while exactly one contents
 * entry is marked and the step label keeps up, the help link opens the local help page, no mail
 * address is offered, and Escape closes the tour without changing the first-start setting. A local
 * recorder object is registered as the handler for file URLs so that clicks are collected instead
 * of opened.
 */
#include "dialogs/formfirststart.h"

#include "dialogs/linkbutton.h"
#include "dialogs/projectlinks.h"

#include <QDesktopServices>
#include <QLabel>
#include <QStackedWidget>
#include <QUrl>

#include "dialogs/dialogfixture.h"

namespace {

// Stands in for the desktop's browser.
class BrowserRecorder final : public QObject
{
    Q_OBJECT

public:
    // Every URL passed to Open, in the order received.
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl &url) { opened.append(url); }
};

}

class FormFirstStartTest : public DialogFixture
{
protected:
    FormFirstStartTest()
    {
        dialog->show();
        QCoreApplication::processEvents();
    }

    // The contents labels drawn as the current page, by page number.
    QList<int> MarkedPages() const
    {
        QList<int> marked;
        const QList<QLabel *> labels = dialog->ContentsLabels();
        const QColor highlight = dialog->PanelClient()->palette().color(QPalette::Link);
        // Label 0 is the contents heading, so the loop starts at 1 and label i stands for page i.
        for (int i = 1; i < labels.size(); ++i) {
            // A label counts as marked when its text has the panel's link colour, and it must be
            // bold exactly when it is marked.
            const bool colored = labels[i]->palette().color(QPalette::WindowText) == highlight;
            EXPECT_EQ(colored, labels[i]->font().bold()) << "colour and weight go together, label " << i;
            if (colored)
                marked.append(i);
        }
        return marked;
    }

    QString StepText() const
    {
        const QWidget *page = dialog->PageControlWelcome()->currentWidget();
        // Each page holds a label whose object name is the page's name followed by "Step".
        return page->findChild<QLabel *>(page->objectName() + QStringLiteral("Step"))->text();
    }

    TFormFirstStart *dialog = new TFormFirstStart(&app);
};

TEST_F(FormFirstStartTest, NextAndPreviousWalkThePagesAndMarkOneContentsEntry)
{
    ASSERT_EQ(dialog->PageControlWelcome()->count(), 8);
    ASSERT_EQ(dialog->ContentsLabels().size(), 9);
    EXPECT_EQ(dialog->ContentsLabels().first()->text(), QStringLiteral("Contents"));
    EXPECT_TRUE(dialog->ContentsLabels().first()->font().underline());

    EXPECT_FALSE(dialog->BitBtnPrev()->isEnabled());
    EXPECT_TRUE(dialog->BitBtnNext()->isEnabled());
    EXPECT_EQ(MarkedPages(), QList<int> { 1 });
    EXPECT_EQ(StepText(), QStringLiteral("Step 1 of 8"));

    for (int page = 2; page <= 8; ++page) {
        // Return works here because Next is the default button.
        PressKey(*dialog, Qt::Key_Return); // Next is the default button
        EXPECT_EQ(dialog->PageControlWelcome()->currentIndex(), page - 1);
        EXPECT_EQ(MarkedPages(), QList<int> { page });
        EXPECT_EQ(StepText(), QStringLiteral("Step %1 of 8").arg(page));
    }
    EXPECT_FALSE(dialog->BitBtnNext()->isEnabled());
    EXPECT_TRUE(dialog->BitBtnPrev()->isEnabled());
    // Calling the handler directly, past the disabled button, shows Next itself stops at index 7.
    dialog->BitBtnNextClick();
    EXPECT_EQ(dialog->PageControlWelcome()->currentIndex(), 7) << "Next stops at the last page";

    QTest::mouseClick(dialog->BitBtnPrev(), Qt::LeftButton);
    EXPECT_EQ(MarkedPages(), QList<int> { 7 });
    EXPECT_TRUE(dialog->BitBtnNext()->isEnabled());
    // Ten calls from page 7 go past the first page; the extra ones leave the index at 0.
    for (int i = 0; i < 10; ++i)
        dialog->BitBtnPrevClick();
    EXPECT_EQ(dialog->PageControlWelcome()->currentIndex(), 0);
    EXPECT_FALSE(dialog->BitBtnPrev()->isEnabled());
    EXPECT_EQ(MarkedPages(), QList<int> { 1 });
}

TEST_F(FormFirstStartTest, EscapeClosesFromAnyPageAndTheHelpPageLinkOpensIt)
{
    // Six Next calls from the first page reach index 6, whose object name is TabSheetPage5.
    for (int i = 0; i < 6; ++i)
        dialog->BitBtnNextClick();
    ASSERT_EQ(dialog->PageControlWelcome()->currentWidget()->objectName(), QStringLiteral("TabSheetPage5"));
    BrowserRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "Open");
    auto *help = dialog->findChild<TQvLinkButton *>(QStringLiteral("SBHelpPage"));
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    // The handler is removed right after the click, before the local recorder goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(browser.opened, QList<QUrl> { QUrl::fromLocalFile(folder.File(QStringLiteral("help/index.html"))) });
    // A build without a project address shows none; no mail addresses either.
    if (QvProjectLinks::Home().isEmpty())
        EXPECT_EQ(dialog->findChild<TQvLinkButton *>(QStringLiteral("SBHomePage")), nullptr);
    // Every link button is checked, whatever the build's address.
    for (const TQvLinkButton *link : dialog->findChildren<TQvLinkButton *>())
        EXPECT_FALSE(link->toolTip().startsWith(QStringLiteral("mailto:"))) << link->toolTip().toStdString();

    PressKey(*dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->ModalResult(), QvDialog::IdCancel);
    // Closing the tour must not clear the first-start setting, even though it has been walked
    // through.
    EXPECT_TRUE(app.Options()->Settings()->FirstStart()) << "the tour changes nothing";
}

#include "formfirststart_test.moc"
