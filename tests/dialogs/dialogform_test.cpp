/*
 * Checks that running the about dialog through the modal Execute helper disables the other
 * top-level windows while it is up, returns the OK result when closed with Escape, and leaves no
 * about window registered with the window manager.
 */
#include "dialogs/dialogform.h"

#include "dialogs/formabout.h"

#include <QApplication>

#include "dialogs/dialogfixture.h"

using DialogFormTest = DialogFixture;

TEST_F(DialogFormTest, DialogsShowModallyOverTheOtherWindowsAndAreFreedAfterwards)
{
    auto *other = new TTestForm(&app);
    other->show();
    bool otherDisabled = false;
    int aboutWindows = 0;
    // The zero-delay timer fires only once the modal loop inside Execute is running, so the lambda
    // finds the dialog visible and can close it; without it Execute would not return.
    QTimer::singleShot(0, &app, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *about = qobject_cast<TFormAbout *>(w); about && about->isVisible()) {
                ++aboutWindows;
                otherDisabled = !other->isEnabled();
                PressKey(*about, Qt::Key_Escape);
            }
        }
    });
    const int result = TQvDialogForm::Execute<TFormAbout>(&app);
    EXPECT_EQ(result, QvDialog::IdOk);
    EXPECT_EQ(aboutWindows, 1);
    EXPECT_TRUE(otherDisabled) << "the other windows step back while the dialog is up";
    EXPECT_TRUE(other->isEnabled());
    EXPECT_EQ(manager->CountByClassName(QStringLiteral("TFormAbout")), 0) << "freed when it closed";
}
