/*
 * Checks how windows present themselves to screen readers. A button whose shown text is not words
 * takes its accessible name from its control hint. A form's caption buttons are accessible buttons
 * named like their hints, and they can be pressed through the accessibility action interface. The
 * form's Save LF button appears neither in the accessible tree nor in the keyboard focus chain.
 * Before each test the fixture writes the shipped language file into its folder, so forms can read
 * their texts from it.
 */
#include "windows/accessibility.h"

#include "windows/controlhint.h"
#include "windows/glyphlabel.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "support/shippedlanguage.h"

#include "windows/accessibletree.h"
#include "windows/formfixture.h"

namespace {

class AccessibilityTest : public FormFixture
{
protected:
    // The language file is in place before any test body builds a form.
    AccessibilityTest() { folder.Write(QStringLiteral("Language/Default.qvlp"), ShippedLanguageFile()); }

    // Returns the Name text of every Button-role node under the window, in the depth-first order
    // AccessibleNodes returns them, so comparing against a list also checks the order.
    static QStringList ButtonNames(QWidget *window)
    {
        QStringList names;
        for (QAccessibleInterface *button :
            AccessibleNodes(QAccessible::queryAccessibleInterface(window), QAccessible::Button))
            names.append(button->text(QAccessible::Name));
        return names;
    }
};

TEST_F(AccessibilityTest, AButtonWithoutWordsIsNamedByItsHint)
{
    // Each case gives the button's text, its hint and the name expected. An empty text or a symbol
    // yields the hint without its final period, while readable words such as OK or Browse... stay
    // the name.
    const struct
    {
        const char *shown;
        const char *hint;
        const char *name;
    } cases[] = {
        { "", "Import notes and categories.", "Import notes and categories" },
        { "+", "Create a new note.", "Create a new note" },
        { "\u25b2", "Move up.", "Move up" },
        { "r", "Close.", "Close" },
        { "OK", "Accept the changes.", "OK" },
        { "Browse...", "Choose a file.", "Browse..." },
    };
    QWidget window;
    for (const auto &c : cases) {
        auto *button = new QToolButton(&window);
        button->setText(QString::fromUtf8(c.shown));
        QvControlHint::Set(button, QString::fromUtf8(c.hint));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QString::fromUtf8(c.name))
            << c.shown;
    }
    // A trailing ellipsis is kept whole, not trimmed the way a single final period is.
    EXPECT_EQ(QvAccessibility::NameOfHint(QStringLiteral("Open the list...")), QStringLiteral("Open the list..."));
}

TEST_F(AccessibilityTest, CaptionButtonsAreButtonsNamedInWordsThatPress)
{
    auto *form = new TTestForm(&app);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(ButtonNames(form),
        (QStringList { QStringLiteral("Minimise"), QStringLiteral("Maximise"), QStringLiteral("Close") }));
    // The names are the hints, which the hint line shows.
    EXPECT_EQ(QvControlHint::Of(form->LabelClose()), QStringLiteral("Close"));

    QAccessibleInterface *maximise = QAccessible::queryAccessibleInterface(form->LabelMaximize());
    // Pressing through the action interface, as an assistive tool would, maximises the window;
    // afterwards the name follows the button's new meaning.
    maximise->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([form] { return form->isMaximized(); }, 5000));
    EXPECT_EQ(maximise->text(QAccessible::Name), QStringLiteral("Restore"));

    QAccessibleInterface *close = QAccessible::queryAccessibleInterface(form->LabelClose());
    EXPECT_EQ(close->role(), QAccessible::Button);
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([form] { return !form->isVisible(); }, 5000));
}

TEST_F(AccessibilityTest, TheSaveLfButtonIsNeitherInTheTreeNorInTheTabChain)
{
    auto *form = new TTestForm(&app);
    // A focusable button in the client area gives the focus chain more than the form itself to
    // walk.
    auto *field = new QPushButton(QStringLiteral("Apply"), form->PanelClient());
    field->setFocusPolicy(Qt::StrongFocus);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // The test first checks every accessible node, then follows the focus chain from the form
    // until it returns to it, which visits every widget Tab can reach.
    for (QAccessibleInterface *node : AccessibleTree(QAccessible::queryAccessibleInterface(form))) {
        EXPECT_NE(node->text(QAccessible::Name), QStringLiteral("Save LF"));
        EXPECT_NE(node->object(), form->ButtonSaveMe());
    }
    QWidget *w = form;
    do {
        EXPECT_NE(w, form->ButtonSaveMe());
        w = w->nextInFocusChain();
    } while (w != form);
}

}
