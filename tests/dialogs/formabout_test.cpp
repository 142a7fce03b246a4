/*
 * Tests the about dialog: the timed animation that fades the thanked names in and out, the colour
 * blend it paints them with, its links to the help page and the project home, and closing with
 * Enter or Escape. The fixture shows the dialog and records whether the thanks timer is running
 * once AfterShow has returned. It then stops the timer, so each test drives the animation by
 * calling TimerThanksTimer directly and reads Index, Level and Step between calls. Links are
 * caught by registering a recorder as the URL handler for the file and https schemes.
 */
#include "dialogs/formabout.h"

#include "dialogs/linkbutton.h"
#include "dialogs/projectlinks.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include "dialogs/dialogfixture.h"
#include "dialogs/urlrecorder.h"

class FormAboutTest : public DialogFixture
{
protected:
    FormAboutTest()
    {
        dialog->show();
        // Processing events lets the show take effect before AfterShow runs, as it would in a real
        // session.
        QCoreApplication::processEvents();
        dialog->AfterShow();
        timerStarted = dialog->TimerThanks()->isActive();
        dialog->TimerThanks()->stop(); // the test steps the animation itself
    }

    // Runs n animation steps; returns the headings seen, one per name shown.
    QStringList Steps(int n)
    {
        QStringList headings;
        for (int i = 0; i < n; ++i) {
            const int index = dialog->Index();
            dialog->TimerThanksTimer();
            // A heading is recorded only on steps where Index changes, so the result holds one
            // entry per new name, not one per step.
            if (dialog->Index() != index)
                headings.append(dialog->LabelCap2()->text());
        }
        return headings;
    }

    // The colour the thanks label paints its text with, which the animation changes on each step.
    QColor ThanksColor() const { return dialog->LabelSpecialThanks()->palette().color(QPalette::WindowText); }

    TFormAbout *dialog = new TFormAbout(&app);
    bool timerStarted = false;
};

TEST_F(FormAboutTest, NamesFadeInAndOutInTurnWithTheirNumberInTheHeading)
{
    EXPECT_EQ(dialog->LabelCap2()->text(), QStringLiteral("Special Thanks"));
    EXPECT_TRUE(timerStarted);
    EXPECT_EQ(dialog->TimerThanks()->interval(), 125);
    ASSERT_EQ(dialog->MemoThanks1()->toPlainText().split(QLatin1Char('\n')).size(), 5);
    ASSERT_EQ(dialog->MemoThanks2()->toPlainText().split(QLatin1Char('\n')).size(), 5);

    // The first step shows the first name at level 36, in the background colour.
    EXPECT_EQ(Steps(1), QStringList { QStringLiteral("Special Thanks - 1 of 5") });
    EXPECT_EQ(dialog->Level(), 36);
    const QPalette &body = dialog->PanelClient()->palette();
    EXPECT_EQ(ThanksColor(), body.color(QPalette::Window));
    EXPECT_TRUE(dialog->LabelSpecialThanks()->text().startsWith(
        dialog->MemoThanks1()->toPlainText().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n')));

    // 18 steps of 2 fade it in, 36 steps of 1 fade it out; then the next name comes.
    Steps(18);
    // The first step set the level to 36, and 18 steps of 2 bring it to 0, which paints the name
    // in the full text colour; Step reads 1 once the fade-in is over.
    EXPECT_EQ(dialog->Level(), 0);
    EXPECT_EQ(ThanksColor(), body.color(QPalette::WindowText));
    EXPECT_EQ(dialog->Step(), 1);
    EXPECT_EQ(Steps(36), QStringList { QStringLiteral("Special Thanks - 2 of 5") });

    // One name lasts 18 + 36 = 54 steps, so three such cycles bring names 3, 4 and 5, each heading
    // counting against the five lines of the memo.
    EXPECT_EQ(Steps(3 * 54),
        (QStringList { QStringLiteral("Special Thanks - 3 of 5"), QStringLiteral("Special Thanks - 4 of 5"),
            QStringLiteral("Special Thanks - 5 of 5") }));
    EXPECT_EQ(dialog->LabelCap2()->text(), QStringLiteral("Special Thanks - 5 of 5"));
    EXPECT_TRUE(dialog->LabelSpecialThanks()->text().startsWith(
        dialog->MemoThanks1()->toPlainText().section(QLatin1Char('\n'), 4, 4)));
    // After the fifth name the index wraps, so the next 54 steps bring back the first heading.
    EXPECT_EQ(Steps(54), QStringList { QStringLiteral("Special Thanks - 1 of 5") }) << "after the last the first again";
}

TEST_F(FormAboutTest, HalfWayTheColourIsTheMeanRoundedHalfToEven)
{
    // The first step sets the level to 36 and nine steps of 2 take it to 18, half way between the
    // background and the text colour.
    Steps(1 + 9);
    ASSERT_EQ(dialog->Level(), 18);
    // Body #f6f7f9 and text #1f2329: red (246 + 31) / 2 = 138.5 goes to 138.
    EXPECT_EQ(ThanksColor(), QColor(138, 141, 145));

    struct Case
    {
        QColor background, text;
        int level;
        QColor expected;
    };
    // Each case fits text + (background - text) * level / 36, rounded half to even: level 36 gives
    // the background, level 0 the text, and background 100 over black at level 9 gives exactly 25,
    // while 10 gives 2.5 and 14 gives 3.5.
    const Case cases[] = {
        { QColor(255, 255, 255), QColor(0, 0, 0), 18, QColor(128, 128, 128) }, // 127.5 up to the even 128
        { QColor(240, 240, 240), QColor(0, 0, 0), 18, QColor(120, 120, 120) },
        { QColor(240, 240, 240), QColor(0, 0, 0), 36, QColor(240, 240, 240) },
        { QColor(240, 240, 240), QColor(0, 0, 0), 0, QColor(0, 0, 0) },
        { QColor(0, 0, 0), QColor(255, 255, 255), 18, QColor(128, 128, 128) }, // 127.5 from above as well
        { QColor(100, 100, 100), QColor(0, 0, 0), 9, QColor(25, 25, 25) },
        { QColor(10, 10, 10), QColor(0, 0, 0), 9, QColor(2, 2, 2) }, // 2.5 down to the even 2
        { QColor(14, 14, 14), QColor(0, 0, 0), 9, QColor(4, 4, 4) }, // 3.5 up to the even 4
    };
    // The streamed colour name and level tell which case failed.
    for (const Case &c : cases)
        EXPECT_EQ(TFormAbout::ThanksColor(c.background, c.text, c.level), c.expected)
            << c.background.name().toStdString() << " " << c.level;
}

// The help page always; the project's address only when the build was given one, never a stand-in.
TEST_F(FormAboutTest, LinksOpenTheHelpPageAndTheConfiguredAddressOnly)
{
    // The build's configured address is kept and put back by the guard, because the test sets it
    // twice.
    const QString configured = QvProjectLinks::Home();
    const auto restore = qScopeGuard([configured] { QvProjectLinks::SetHome(configured); });
    UrlRecorder browser;
    // With both schemes routed to the recorder's Open slot, clicked links are collected instead of
    // reaching a browser; the second guard removes the handlers even when an assertion ends the
    // test early.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
    const auto unset = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    });

    // With an empty address, only the help link may lead anywhere.
    QvProjectLinks::SetHome(QString());
    auto *plain = new TFormAbout(&app);
    plain->show();
    QTest::mouseClick(plain->SBTbHome(), Qt::LeftButton);
    EXPECT_EQ(browser.opened, QList<QUrl> { QUrl::fromLocalFile(folder.File(QStringLiteral("help/index.html"))) });
    EXPECT_FALSE(plain->SBOVHome()->isVisible());
    // Every visible link button is checked, so no web address shows anywhere when none was
    // configured.
    for (const QWidget *w : plain->findChildren<QWidget *>()) {
        const auto *link = qobject_cast<const TQvLinkButton *>(w);
        EXPECT_FALSE(link && w->isVisible() && link->toolTip().startsWith(QStringLiteral("http")))
            << link->toolTip().toStdString();
    }

    // The surrounding spaces show that the dialog trims the address both in the caption and in the
    // URL it opens.
    QvProjectLinks::SetHome(QStringLiteral(" https://orvella.test/project "));
    auto *withHome = new TFormAbout(&app);
    withHome->show();
    withHome->SBOVHome()->setFocus();
    // Space on the focused link opens it just as a mouse click does.
    PressKey(*withHome, Qt::Key_Space);
    EXPECT_TRUE(withHome->SBOVHome()->isVisible());
    EXPECT_EQ(withHome->SBOVHome()->text(), QStringLiteral("Project home - https://orvella.test/project"));
    EXPECT_EQ(browser.opened.last(), QUrl(QStringLiteral("https://orvella.test/project")));
}

TEST_F(FormAboutTest, CloseAnswersEnterAndEscape)
{
    EXPECT_TRUE(dialog->LabelVersion()->text().contains(QStringLiteral(ORVELLA_VERSION_TEXT)));

    EXPECT_EQ(dialog->ModalResult(), 0);
    PressKey(*dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->ModalResult(), QvDialog::IdOk);
    // Resetting to 0 makes the second check prove that Enter set the result again.
    dialog->SetModalResult(0);
    dialog->SBTbHome()->setFocus();
    PressKey(*dialog, Qt::Key_Enter);
    EXPECT_EQ(dialog->ModalResult(), QvDialog::IdOk) << "Enter on a link goes to the close button";
}
