/*
 * Tests QvFormTexts, which writes a window's texts and own fonts to a language file for
 * translators. SaveFormTexts walks the window's components in tree order and writes keys such as
 * Name.Cap, Name.Text, Name.Hint and Name.Font to a section named after the window's class,
 * leaving other sections as they were. GetTextProp, GetFont and UsesParentFont are checked on
 * their own, and SetAction binds a push button to an action. TFormSample holds one component of
 * each kind the writer treats differently.
 */
#include "windows/formtexts.h"

#include "persistence/error.h"
#include "platform/inifile.h"
#include "windows/controltag.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/testsupport.h"

// A small window with one component of each kind that the texts writer treats differently. Its
// components come in tree order: the panel's contents, then the window's own action and menu.
class TFormSample final : public QWidget
{
    Q_OBJECT

public:
    // Written are the keys listed in the test; left out are the label tagged -1, the one named
    // with qt_, the unnamed label, the label inside FrameNote (a frame marked as owning its
    // components), the contents of OtherWindow, and ButtonGo and ToolGo, whose text comes from
    // ActionGo.
    TFormSample()
    {
        setWindowTitle(QStringLiteral("Sample window"));
        QFont base = font();
        base.setPixelSize(11);
        setFont(base);

        auto *panel = Named(new QFrame(this), "PanelMain");
        Named(new QLabel(QStringLiteral("First line\nsecond line"), panel), "LabelPlain");
        auto *skipped = Named(new QLabel(QStringLiteral("Glyph"), panel), "LabelSkipped");
        QvControlTag::Set(skipped, -1);
        skipped->setFont(QFont(QStringLiteral("Segoe UI"), 20));
        auto *bold = Named(new QLabel(QStringLiteral("Bold"), panel), "LabelBold");
        QFont segoe(QStringLiteral("Segoe UI"), 10);
        segoe.setBold(true);
        bold->setFont(segoe);
        auto *check = Named(new QCheckBox(QStringLiteral("Remember"), panel), "CheckOwnFont");
        check->setFont(segoe);
        auto *edit = Named(new QLineEdit(QStringLiteral("Anna"), panel), "EditName");
        edit->setToolTip(QStringLiteral("Your name"));
        auto *go = Named(new QAction(QStringLiteral("Go"), this), "ActionGo");
        go->setStatusTip(QStringLiteral("Go now"));
        QvFormTexts::SetAction(Named(new QPushButton(panel), "ButtonGo"), go);
        Named(new QToolButton(panel), "ToolGo")->setDefaultAction(go);
        auto *plain = Named(new QPushButton(QStringLiteral("Plain"), panel), "ButtonPlain");
        QFont underlined = base;
        underlined.setPixelSize(13);
        underlined.setUnderline(true);
        plain->setFont(underlined);
        Named(new QLabel(QStringLiteral("helper"), panel), "qt_helper");
        new QLabel(QStringLiteral("no name"), panel);
        auto *frame = Named(new QFrame(panel), "FrameNote");
        frame->setProperty(QvFormTexts::ComponentOwnerProperty, true);
        Named(new QLabel(QStringLiteral("inside the frame"), frame), "LabelInFrame");
        auto *menu = Named(new QMenu(QStringLiteral("File"), this), "MenuMain");
        Named(menu->addAction(QStringLiteral("Open")), "ItemOpen");
        auto *other = Named(new QWidget(this, Qt::Window), "OtherWindow");
        Named(new QLabel(QStringLiteral("elsewhere"), other), "LabelElsewhere");
    }

private:
    // Names the object and hands back the same pointer with its own type, so the set-up can go on
    // in one line.
    template <class T> static T *Named(T *object, const char *name)
    {
        object->setObjectName(QLatin1StringView(name));
        return object;
    }
};

namespace {

// The section is named after the window's class.
const QString Section = QStringLiteral("TFormSample");

}

TEST(FormTexts, SaveFormTextsWritesWhatATranslatorNeeds)
{
    TestAppFolder folder;
    folder.Write(QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nS001=Today\r\n");
    const QString file = folder.File(QStringLiteral("Language/Default.qvlp"));
    TFormSample sample;
    QvFormTexts::SaveFormTexts(&sample, file);

    const IniFile language(file);
    // The writer's order: newlines in a caption become #R, and a font is its family then
    // #R-separated fields. Bold makes the field after the size -1, underline the third field after
    // it.
    const std::pair<const char *, QString> expected[] = {
        { "TFormSample.Cap", QStringLiteral("Sample window") },
        { "TFormSample.Font", sample.font().family() + QStringLiteral("#R8#R0#R0#R0#R0") },
        { "LabelPlain.Cap", QStringLiteral("First line#Rsecond line") },
        { "LabelBold.Cap", QStringLiteral("Bold") },
        { "LabelBold.Font", QStringLiteral("Segoe UI#R10#R-1#R0#R0#R0") },
        { "CheckOwnFont.Cap", QStringLiteral("Remember") },
        { "EditName.Text", QStringLiteral("Anna") },
        { "EditName.Hint", QStringLiteral("Your name") },
        { "ButtonPlain.Cap", QStringLiteral("Plain") },
        { "ButtonPlain.Font", sample.font().family() + QStringLiteral("#R10#R0#R0#R-1#R0") },
        { "ActionGo.Cap", QStringLiteral("Go") },
        { "ActionGo.Hint", QStringLiteral("Go now") },
        { "MenuMain.Cap", QStringLiteral("File") },
        { "ItemOpen.Cap", QStringLiteral("Open") },
    };
    QStringList keys;
    for (const auto &[key, value] : expected) {
        keys.append(QLatin1StringView(key));
        EXPECT_EQ(language.ReadString(Section, QLatin1StringView(key), QStringLiteral("<none>")), value) << key;
    }
    // Comparing the joined keys checks their order as well as which ones were written.
    EXPECT_EQ(language.ReadSection(Section).join(u' ').toStdString(), keys.join(u' ').toStdString());
    // The language file's own [Strings] section comes through the save unchanged.
    EXPECT_EQ(language.ReadString(QStringLiteral("Strings"), QStringLiteral("S001"), {}), QStringLiteral("Today"));

    // Written again, the section keeps one line per key.
    QvFormTexts::SaveFormTexts(&sample, file);
    EXPECT_EQ(IniFile(file).ReadSection(Section).join(u' ').toStdString(), keys.join(u' ').toStdString());
}

TEST(FormTexts, LanguageFolderIsNotCreated)
{
    TestAppFolder folder;
    TFormSample sample;
    const QString file = folder.File(QStringLiteral("Language/Default.qvlp"));
    // With no Language folder the save throws EQvError instead of creating the folder.
    EXPECT_THROW(QvFormTexts::SaveFormTexts(&sample, file), EQvError);
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Language"))));
}

TEST(FormTexts, TextPropertiesAndOwnFonts)
{
    // GetTextProp returns this marker for an unknown property, an empty value, and an object
    // without that text.
    const QString absent(QvTranslatorAbsentMarker);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *label = new QLabel(QStringLiteral("Name"), &window);
    auto *tabs = new QTabWidget(&window);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("General"));
    auto *list = new QTreeWidget(&window);
    auto *timer = new QTimer(&window);

    EXPECT_EQ(QvFormTexts::GetTextProp(label, QStringLiteral("Caption")), QStringLiteral("Name"));
    EXPECT_EQ(QvFormTexts::GetTextProp(label, QStringLiteral("Text")), absent);
    EXPECT_EQ(QvFormTexts::GetTextProp(edit, QStringLiteral("Text")), absent) << "empty counts as absent";
    EXPECT_EQ(QvFormTexts::GetTextProp(edit, QStringLiteral("Colour")), absent);
    // A tab page's caption is its text on the tab.
    EXPECT_EQ(QvFormTexts::GetTextProp(page, QStringLiteral("Caption")), QStringLiteral("General"));
    EXPECT_EQ(QvFormTexts::GetTextProp(timer, QStringLiteral("Caption")), absent);

    QFont font;
    EXPECT_FALSE(QvFormTexts::GetFont(timer, font));
    // A timer has no font: GetFont fails and it counts as using its parent's.
    EXPECT_TRUE(QvFormTexts::UsesParentFont(timer));
    EXPECT_TRUE(QvFormTexts::UsesParentFont(label));
    QFont own(QStringLiteral("Segoe UI"), 9);
    for (QWidget *w : std::initializer_list<QWidget *> { label, edit, page, list })
        w->setFont(own);
    EXPECT_FALSE(QvFormTexts::UsesParentFont(label));
    EXPECT_FALSE(QvFormTexts::UsesParentFont(edit));
    EXPECT_FALSE(QvFormTexts::UsesParentFont(page));
    EXPECT_TRUE(QvFormTexts::UsesParentFont(list)) << "list views are not among the classes with own fonts";
}

TEST(FormTexts, ButtonBoundToAnActionFollowsIt)
{
    QWidget window;
    auto *button = new QPushButton(&window);
    auto *action = new QAction(QStringLiteral("Delete"), &window);
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, &window, [&triggered] { ++triggered; });
    QvFormTexts::SetAction(button, action);
    // Binding copies the action's text to the button and keeps it in step: later text and enabled
    // changes follow, and a click triggers the action once.
    EXPECT_EQ(QvFormTexts::GetAction(button), action);
    EXPECT_EQ(button->text(), QStringLiteral("Delete"));
    action->setText(QStringLiteral("Remove"));
    action->setEnabled(false);
    EXPECT_EQ(button->text(), QStringLiteral("Remove"));
    EXPECT_FALSE(button->isEnabled());
    action->setEnabled(true);
    button->click();
    EXPECT_EQ(triggered, 1);
    // A button never bound returns nullptr.
    EXPECT_EQ(QvFormTexts::GetAction(new QPushButton(&window)), nullptr);
}

#include "formtexts_test.moc"
