/*
 * Tests the message dialog that app.MessageDialog shows once the fixture installs it. Each check
 * goes through Ask: a zero-delay timer queued before the blocking call runs inside the dialog's
 * modal loop, finds the visible TFormMsg among the top-level widgets, inspects it and closes it by
 * click or key. MessageDialog then returns the id of the button used, and by then no TFormMsg may
 * remain. A table gives, for each button set, its panel, button captions, tags and result ids, and
 * what Escape returns.
 */
#include "windows/formmsg.h"

#include "windows/controltag.h"
#include "windows/glyphlabel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "windows/formfixture.h"

namespace {

// Only a visible dialog counts, so one that is hidden but not yet deleted is not driven.
TFormMsg *ShownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<TFormMsg *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Hidden dialogs count too, so a zero here means the dialog was deleted, not just closed.
int CountDialogs()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<TFormMsg *>(w) ? 1 : 0;
    return count;
}

// Keys go where the user's keys would: to the control that has the focus.
void PressKey(TFormMsg &dialog, Qt::Key key)
{
    // With nothing focused the key goes to the dialog itself.
    QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
}

QStringList Captions(const QList<QPushButton *> &buttons)
{
    QStringList captions;
    for (const QPushButton *b : buttons)
        captions.append(b->text());
    return captions;
}

QList<int> Tags(const QList<QPushButton *> &buttons)
{
    QList<int> tags;
    for (const QPushButton *b : buttons)
        tags.append(QvControlTag::Of(b));
    return tags;
}

// The first y below the widget: a panel at y 20 with height 37 gives 57.
int Bottom(const QWidget *w)
{
    return w->y() + w->height();
}

// One row per button set: which of the six panels it shows and that panel's tag, then each
// button's caption, tag and result id in order.
struct ButtonSetCase
{
    quint32 set;
    const char *panel;
    int panelTag;
    QStringList captions;
    QList<int> tags;
    QList<int> results;
    // What Escape closes the dialog with; 0 when it leaves the dialog open.
    int escape;
};

const QList<ButtonSetCase> &ButtonSetCases()
{
    // A button's tag is its panel's tag plus its position: Panel3 is 30, so OK is 31 and Cancel
    // 32. A leading & marks the mnemonic letter. Set 9 shows the same as set 0; sets 2 and 4 have
    // no button for Escape, so their escape is 0.
    static const QList<ButtonSetCase> cases {
        { 0, "Panel2", 20, { "&OK" }, { 21 }, { 1 }, 1 },
        { 1, "Panel3", 30, { "&OK", "&Cancel" }, { 31, 32 }, { 1, 2 }, 2 },
        { 2, "Panel1", 10, { "Abort", "&Retry", "&Ignore" }, { 11, 12, 13 }, { 3, 4, 5 }, 0 },
        { 3, "Panel6", 60, { "&Yes", "&No", "&Cancel" }, { 61, 62, 63 }, { 6, 7, 2 }, 2 },
        { 4, "Panel5", 50, { "&Yes", "&No" }, { 51, 52 }, { 6, 7 }, 0 },
        { 5, "Panel4", 40, { "&Retry", "&Cancel" }, { 41, 42 }, { 4, 2 }, 2 },
        { 9, "Panel2", 20, { "&OK" }, { 21 }, { 1 }, 1 },
    };
    return cases;
}

}

class FormMsgTest : public FormFixture
{
protected:
    // Without this, app.MessageDialog has no dialog side and answers IdCancel.
    FormMsgTest() { InstallMessageDialog(*manager); }

    // Asks through the application object, as the rest of the program does, and runs drive on the
    // dialog once it is up. A drive that leaves the dialog open fails the test and closes it.
    int Ask(const std::function<void(TFormMsg &)> &drive, const QString &msg, quint32 buttons, int defaultButton = 1,
        QStringList *options = nullptr, const QString &caption = {}, int icon = QvDialog::IconInformation)
    {
        // The timer is queued before MessageDialog blocks, so it fires inside the dialog's modal
        // loop with the dialog already shown.
        QTimer::singleShot(0, &app, [drive] {
            TFormMsg *dialog = ShownDialog();
            if (!dialog) {
                ADD_FAILURE() << "no message dialog is up";
                return;
            }
            drive(*dialog);
            // A result of 0 means the dialog is still open; -99 ends its loop so the test fails
            // instead of hanging.
            if (dialog->ModalResult() == 0) {
                ADD_FAILURE() << "the dialog was left open";
                dialog->SetModalResult(-99);
            }
        });
        const int result = app.MessageDialog(msg, buttons, icon, caption, defaultButton, options);
        // After return no TFormMsg may remain, hidden or not, and the manager must no longer list
        // one.
        EXPECT_EQ(CountDialogs(), 0) << "the dialog is freed when the call returns";
        EXPECT_EQ(manager->CountByClassName(QStringLiteral("TFormMsg")), 0);
        return result;
    }
};

TEST_F(FormMsgTest, EachButtonSetShowsItsPanelAndButtonsAndReturnsTheirResults)
{
    for (const ButtonSetCase &c : ButtonSetCases()) {
        SCOPED_TRACE(testing::Message() << "button set " << c.set);
        // A fresh dialog per button: set 3, button 2 (Cancel) must return 2.
        for (qsizetype i = 0; i < c.results.size(); ++i) {
            const int result = Ask(
                [&c, i](TFormMsg &dialog) {
                    const QFrame *panel = dialog.ButtonPanel();
                    EXPECT_EQ(panel->objectName(), QLatin1StringView(c.panel));
                    EXPECT_EQ(QvControlTag::Of(panel), c.panelTag);
                    EXPECT_TRUE(panel->isVisible());
                    EXPECT_EQ(Captions(dialog.Buttons()), c.captions);
                    EXPECT_EQ(Tags(dialog.Buttons()), c.tags);
                    int shownPanels = 0;
                    // Each visible panel adds 1, so exactly one of Panel1 to Panel6 may show.
                    for (int n = 1; n <= 6; ++n)
                        shownPanels += dialog.findChild<QFrame *>(QStringLiteral("Panel%1").arg(n))->isVisible();
                    EXPECT_EQ(shownPanels, 1);
                    QTest::mouseClick(dialog.Buttons().at(i), Qt::LeftButton);
                },
                QStringLiteral("Pick one"), c.set);
            EXPECT_EQ(result, c.results[i]) << "button " << i;
        }
    }
}

TEST_F(FormMsgTest, EscapePressesTheCancelButtonOfTheSetAndDoesNothingWithoutOne)
{
    for (const ButtonSetCase &c : ButtonSetCases()) {
        SCOPED_TRACE(testing::Message() << "button set " << c.set);
        bool stayedOpen = false;
        const int result = Ask(
            [&stayedOpen](TFormMsg &dialog) {
                PressKey(dialog, Qt::Key_Escape);
                // The close that Escape sets off is given a chance to run before the dialog is
                // checked.
                QCoreApplication::processEvents();
                stayedOpen = dialog.isVisible() && dialog.ModalResult() == 0;
                // A dialog left open is closed with its first button so that Ask does not flag it,
                // giving the row's first result.
                if (stayedOpen)
                    QTest::mouseClick(dialog.Buttons().first(), Qt::LeftButton);
            },
            QStringLiteral("Escape?"), c.set);
        if (c.escape == 0) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(result, c.results.first());
        } else {
            EXPECT_FALSE(stayedOpen);
            // For example set 0 has only OK, so Escape returns 1.
            EXPECT_EQ(result, c.escape);
        }
    }
}

TEST_F(FormMsgTest, DefaultButtonHasTheMarkAndTheFocusAndAnswersEnter)
{
    struct Case
    {
        quint32 set;
        int position;
        int tag;
        int result;
    };
    // Positions count the set's own buttons from 1; a position outside that range, 0, -1, 3 in a
    // two-button set or 11, picks the first button.
    const Case cases[] = {
        { 1, 3, 31, 1 }, // OK/Cancel has no third button: the first one
        { 1, 2, 32, 2 },
        { 4, 2, 52, 7 },
        { 3, 2, 62, 7 },
        { 3, 3, 63, 2 },
        { 0, 0, 21, 1 },
        { 2, -1, 11, 3 },
        // Position 11 of set 0 gives tag 31, set 1's OK button: only the set's own buttons count.
        { 0, 11, 21, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << ", position " << c.position);
        const int result = Ask(
            [&c](TFormMsg &dialog) {
                QPushButton *button = dialog.DefaultButton();
                // A failed assert leaves only this lambda, and Ask then flags the open dialog and
                // closes it with -99.
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(QvControlTag::Of(button), c.tag);
                EXPECT_TRUE(button->isDefault());
                // The default button holds the focus, so Return from PressKey reaches it.
                EXPECT_EQ(dialog.focusWidget(), button);
                for (const QPushButton *other : dialog.Buttons())
                    EXPECT_EQ(other->isDefault(), other == button) << other->text().toStdString();
                PressKey(dialog, Qt::Key_Return);
            },
            QStringLiteral("Default?"), c.set, c.position);
        EXPECT_EQ(result, c.result);
    }
}

// Checks the dialog's layout: the message panel at 28,20 and 313 wide takes the label's height,
// buttons sit 16 below, the dialog is 368 wide and centred. With a 15-pixel label: panel bottom
// 35, buttons at 51 ending at 88, height 88 + 16 + the top panel's height.
TEST_F(FormMsgTest, ButtonsSitBelowTheMessageAndTheDialogGrowsWithIt)
{
    const QString oneLine = QStringLiteral("Short.");
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines.append(QStringLiteral("Line %1 of a long message").arg(i));
    const QString manyLines = lines.join(u'\n');
    const QString wrapped = QStringLiteral("A single paragraph that is much too long for one line of the dialog, so "
                                           "the label has to wrap it over several lines at its fixed width.");

    QHash<QString, int> heights;
    QHash<QString, int> messageHeights;
    for (const QString &message : { oneLine, manyLines, wrapped }) {
        SCOPED_TRACE(message.left(20).toStdString());
        Ask(
            [&](TFormMsg &dialog) {
                const QFrame *panelMsg = dialog.PanelMsg();
                EXPECT_EQ(panelMsg->geometry(), QRect(28, 20, 313, dialog.LabelMsg()->height()));
                EXPECT_EQ(dialog.LabelMsg()->text(), message);
                EXPECT_TRUE(dialog.LabelMsg()->wordWrap());
                EXPECT_EQ(QvControlTag::Of(dialog.LabelMsg()), -1);
                EXPECT_FALSE(dialog.RadioGroupOptions()->isVisible());
                const QFrame *buttons = dialog.ButtonPanel();
                EXPECT_EQ(buttons->geometry(), QRect(28, Bottom(panelMsg) + 16, 313, 37));
                EXPECT_EQ(dialog.width(), 368);
                EXPECT_EQ(dialog.height(), Bottom(buttons) + 16 + dialog.PanelTop()->height());
                const QRect screen = TQvForm::PrimaryScreenRect();
                // Centring divides whole numbers: a 1920-wide screen gives x = left + (1920 - 368)
                // / 2 = left + 776.
                EXPECT_EQ(dialog.x(), screen.left() + (screen.width() - dialog.width()) / 2);
                EXPECT_EQ(dialog.y(), screen.top() + (screen.height() - dialog.height()) / 2);
                heights[message] = dialog.height();
                messageHeights[message] = panelMsg->height();
                QTest::mouseClick(dialog.Buttons().first(), Qt::LeftButton);
            },
            message, QvDialog::ButtonsOk);
    }
    // Twelve hard lines must be over six one-line heights, a loose bound that still tells them
    // apart from a few wrapped lines.
    EXPECT_GT(messageHeights[manyLines], 6 * messageHeights[oneLine]);
    EXPECT_GT(messageHeights[wrapped], messageHeights[oneLine]);
    // Only the message panel grows, so the dialog's height differs exactly as much as the panel's
    // does.
    EXPECT_EQ(heights[manyLines] - heights[oneLine], messageHeights[manyLines] - messageHeights[oneLine]);
}

TEST_F(FormMsgTest, OptionsAreOfferedAndTheChosenIndexIsWrittenBack)
{
    QStringList options { QStringLiteral("Move the notes"), QStringLiteral("Delete the notes"),
        QStringLiteral("Keep the notes without a category") };
    const int result = Ask(
        [](TFormMsg &dialog) {
            const QGroupBox *group = dialog.RadioGroupOptions();
            EXPECT_TRUE(group->isVisible());
            // Three options make a 72-high group between the message and the buttons, 16 apart on
            // each side.
            EXPECT_EQ(group->geometry(), QRect(28, Bottom(dialog.PanelMsg()) + 16, 313, 72));
            EXPECT_EQ(dialog.ButtonPanel()->y(), Bottom(group) + 16);
            EXPECT_EQ(dialog.height(), Bottom(dialog.ButtonPanel()) + 16 + dialog.PanelTop()->height());
            const QList<QRadioButton *> radios = group->findChildren<QRadioButton *>();
            ASSERT_EQ(radios.size(), 3);
            EXPECT_EQ(radios[2]->text(), QStringLiteral("Keep the notes without a category"));
            EXPECT_EQ(dialog.SelectedOption(), 0);
            EXPECT_TRUE(radios[0]->isChecked());
            QTest::mouseClick(radios[2], Qt::LeftButton, {}, QPoint(6, radios[2]->height() / 2));
            EXPECT_EQ(dialog.SelectedOption(), 2);
            QTest::mouseClick(dialog.Buttons().first(), Qt::LeftButton);
        },
        QStringLiteral("The categories hold notes."), QvDialog::ButtonsOkCancel, 1, &options);
    EXPECT_EQ(result, QvDialog::IdOk);
    // The whole list is replaced by one string: the chosen index in decimal.
    EXPECT_EQ(options, QStringList { QStringLiteral("2") });

    // Cancelling still reports the option that was selected.
    QStringList again { QStringLiteral("a"), QStringLiteral("b") };
    // Escape on OK/Cancel gives IdCancel, yet the option checked at the time, the first, is still
    // written back.
    EXPECT_EQ(Ask([](TFormMsg &dialog) { PressKey(dialog, Qt::Key_Escape); }, QStringLiteral("?"),
                  QvDialog::ButtonsOkCancel, 1, &again),
        QvDialog::IdCancel);
    EXPECT_EQ(again, QStringList { QStringLiteral("0") });
}

TEST_F(FormMsgTest, AnEmptyOptionListShowsNoGroupAndComesBackAsMinusOne)
{
    QStringList options;
    Ask(
        [](TFormMsg &dialog) {
            EXPECT_FALSE(dialog.RadioGroupOptions()->isVisible());
            EXPECT_EQ(dialog.ButtonPanel()->y(), Bottom(dialog.PanelMsg()) + 16);
            QTest::mouseClick(dialog.Buttons().first(), Qt::LeftButton);
        },
        QStringLiteral("Nothing to choose"), QvDialog::ButtonsOk, 1, &options);
    // No options to choose leaves -1 as the written index.
    EXPECT_EQ(options, QStringList { QStringLiteral("-1") });
}

TEST_F(FormMsgTest, CaptionIconAndWindowKind)
{
    struct Case
    {
        QString caption;
        int icon;
        QString shownCaption;
        bool hasIcon;
    };
    // An empty caption shows the program's name; the four known icons show a picture, while 0 and
    // the unknown 17 show none.
    const Case cases[] = {
        { {}, QvDialog::IconError, QStringLiteral("Orvella"), true },
        { QStringLiteral("Delete notes"), QvDialog::IconQuestion, QStringLiteral("Delete notes"), true },
        { {}, QvDialog::IconWarning, QStringLiteral("Orvella"), true },
        { {}, QvDialog::IconInformation, QStringLiteral("Orvella"), true },
        { {}, 0, QStringLiteral("Orvella"), false },
        { {}, 17, QStringLiteral("Orvella"), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << c.icon);
        Ask(
            [&c](TFormMsg &dialog) {
                EXPECT_EQ(dialog.LabelCaption()->text(), c.shownCaption);
                EXPECT_EQ(dialog.windowTitle(), c.shownCaption);
                EXPECT_EQ(dialog.LabelCaption()->font().pixelSize(), 21);
                EXPECT_EQ(!dialog.ImageIcon()->pixmap().isNull(), c.hasIcon);
                EXPECT_EQ(dialog.FormPriority(), 2);
                EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                EXPECT_FALSE(dialog.IsSizeable());
                EXPECT_FALSE(dialog.AutoHide());
                EXPECT_FALSE(dialog.AutoFade());
                // The program's name shows once: as the caption, or else as the watermark.
                EXPECT_EQ(dialog.LabelAppName()->isVisible(), c.shownCaption != QStringLiteral("Orvella"));
                // Flat, no bevels.
                EXPECT_EQ(dialog.PanelBackground()->frameStyle(), QFrame::NoFrame);
                EXPECT_EQ(dialog.ButtonPanel()->frameStyle(), QFrame::NoFrame);
                // The dialog hides the title-bar controls and the subtitle.
                for (const QWidget *hidden : { static_cast<QWidget *>(dialog.LabelClose()),
                         static_cast<QWidget *>(dialog.LabelMaximize()), static_cast<QWidget *>(dialog.LabelMinimize()),
                         static_cast<QWidget *>(dialog.LabelSubTitle()) })
                    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
                QTest::mouseClick(dialog.Buttons().first(), Qt::LeftButton);
            },
            QStringLiteral("Look at me"), QvDialog::ButtonsOk, 1, nullptr, c.caption, c.icon);
    }
}

TEST_F(FormMsgTest, ADialogFreedWhileItIsUpEndsTheCallWithCancel)
{
    QStringList options { QStringLiteral("one"), QStringLiteral("two") };
    // The queued FreeAllForms runs inside the modal loop and deletes the dialog while it is up.
    QTimer::singleShot(0, &app, [this] { manager->FreeAllForms(); });
    EXPECT_EQ(app.MessageDialog(
                  QStringLiteral("Shutting down"), QvDialog::ButtonsYesNo, QvDialog::IconQuestion, {}, 1, &options),
        QvDialog::IdCancel);
    // No choice survives the deletion, so -1 is written back instead of the option that was
    // checked.
    EXPECT_EQ(options, QStringList { QStringLiteral("-1") });
    EXPECT_EQ(CountDialogs(), 0);
}
