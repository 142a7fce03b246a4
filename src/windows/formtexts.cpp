/*
 * Reads the captions, texts, hints and fonts of Qt widgets and actions in the form the language
 * file uses, and writes one window's or frame's set into its section. SaveFormTexts drives it. It
 * first writes the window's own caption and font. It then walks the owned components with
 * ForEachComponent and, for each component, asks GetTextProp for the three text properties and
 * UsesParentFont and GetFont for a font. Empty or missing values come back as
 * QvTranslatorAbsentMarker and are skipped, so only present values reach the file.
 */
#include "windows/formtexts.h"

#include "platform/inifile.h"
#include "windows/controlhint.h"
#include "windows/controltag.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <cmath>
#include <functional>

namespace {

// Dynamic property on a button that holds the QAction SetAction bound it to; GetAction reads it
// back.
constexpr char ActionProperty[] = "qvAction";
constexpr qreal DesignDpi = 96.0;

// Folds an empty value into the absent marker, so callers see one sentinel for both "no such
// property" and "property is empty".
QString Present(const QString &value)
{
    return value.isEmpty() ? QString(QvTranslatorAbsentMarker) : value;
}

// A page of a tab widget sits in the tab widget's private stack.
const QTabWidget *TabWidgetOfPage(const QWidget *page)
{
    const QWidget *stack = page->parentWidget();
    if (!qobject_cast<const QStackedWidget *>(stack))
        return nullptr;
    // A widget inside an ordinary stacked widget gets null here, because the stack's parent is not
    // a tab widget.
    return qobject_cast<const QTabWidget *>(stack->parentWidget());
}

// The checks run from the specific to the generic. A QMenu, which is also a window, gives its
// title rather than its window title. A child widget that is neither a window nor a tab page gives
// an empty string.
QString Caption(const QObject *c)
{
    if (const auto *label = qobject_cast<const QLabel *>(c))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(c))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(c))
        return group->title();
    if (const auto *menu = qobject_cast<const QMenu *>(c))
        return menu->title();
    if (const auto *action = qobject_cast<const QAction *>(c))
        return action->text();
    if (const auto *widget = qobject_cast<const QWidget *>(c)) {
        if (widget->isWindow())
            return widget->windowTitle();
        if (const QTabWidget *tabs = TabWidgetOfPage(widget))
            return tabs->tabText(tabs->indexOf(const_cast<QWidget *>(widget)));
    }
    return {};
}

// Rich text edits give their plain text, so any formatting is not written.
QString Text(const QObject *c)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(c))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(c))
        return memo->toPlainText();
    if (const auto *memo = qobject_cast<const QTextEdit *>(c))
        return memo->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(c))
        return combo->currentText();
    return {};
}

// A plain panel is a QWidget or QFrame itself, not one of the controls built on them.
bool IsPanel(const QWidget *w)
{
    // Compares the exact class name, so subclasses such as QLabel (a QFrame) do not count as
    // panels.
    const char *name = w->metaObject()->className();
    return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0;
}

bool MayHaveOwnFont(const QWidget *w)
{
    return IsPanel(w) || qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QListWidget *>(w) || TabWidgetOfPage(w) || qobject_cast<const QTabWidget *>(w)
        || qobject_cast<const QToolBar *>(w) || qobject_cast<const QToolButton *>(w)
        || qobject_cast<const QPushButton *>(w);
}

// Unnamed widgets and Qt's internal "qt_" children are never visited, but ForEachComponent still
// descends into them.
bool IsComponent(const QObject *o)
{
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1StringView("qt_"));
}

// The components a window or frame owns, in creation order; other windows and the contents of
// frames that own their components are not part of it.
void ForEachComponent(const QObject *owner, const std::function<void(const QObject *)> &visit)
{
    // Descends through unnamed containers so that their named children still count. It stops below
    // a child marked with ComponentOwnerProperty, after visiting that child. Skipped windows are
    // left out together with their whole subtree.
    for (const QObject *child : owner->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        // Popup menus are windows too, but their items belong to the window that holds them.
        if (widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget))
            continue;
        if (IsComponent(child))
            visit(child);
        if (!child->property(QvFormTexts::ComponentOwnerProperty).toBool())
            ForEachComponent(child, visit);
    }
}

// SetAction runs this once, and again on each QAction::changed, so the button keeps mirroring the
// action.
void CopyFromAction(QAbstractButton *button, const QAction *action)
{
    button->setText(action->text());
    QvControlHint::Set(button, QvControlHint::Of(action));
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
    button->setCheckable(action->isCheckable());
    button->setChecked(action->isChecked());
}

}

// A null component and an unknown property name both give the absent marker, so callers need no
// separate check.
QString QvFormTexts::GetTextProp(const QObject *component, const QString &property)
{
    if (!component)
        return QString(QvTranslatorAbsentMarker);
    if (property == QLatin1StringView("Caption"))
        return Present(Caption(component));
    if (property == QLatin1StringView("Text"))
        return Present(Text(component));
    if (property == QLatin1StringView("Hint"))
        return Present(QvControlHint::Of(component));
    return QString(QvTranslatorAbsentMarker);
}

bool QvFormTexts::GetFont(const QObject *component, QFont &font)
{
    const auto *widget = qobject_cast<const QWidget *>(component);
    if (!widget)
        return false;
    font = widget->font();
    return true;
}

QAction *QvFormTexts::GetAction(const QObject *component)
{
    if (!component)
        return nullptr;
    // A tool button's own defaultAction wins. Any other object falls back to the stored property,
    // which gives null when it was never set.
    if (const auto *tool = qobject_cast<const QToolButton *>(component); tool && tool->defaultAction())
        return tool->defaultAction();
    return qobject_cast<QAction *>(component->property(ActionProperty).value<QObject *>());
}

void QvFormTexts::SetAction(QAbstractButton *button, QAction *action)
{
    // Stored for every button type so that GetAction finds the binding. Tool buttons then rely on
    // Qt's defaultAction, while other buttons get a copy of the action's state and a click that
    // triggers it.
    button->setProperty(ActionProperty, QVariant::fromValue<QObject *>(action));
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        tool->setDefaultAction(action);
        return;
    }
    CopyFromAction(button, action);
    QObject::connect(action, &QAction::changed, button, [button, action] { CopyFromAction(button, action); });
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

bool QvFormTexts::UsesParentFont(const QObject *component)
{
    const auto *widget = qobject_cast<const QWidget *>(component);
    // Non-widgets and widget kinds outside MayHaveOwnFont always count as using the parent's font.
    // The rest have their own font only when setFont was called on them, which sets WA_SetFont.
    if (!widget || !MayHaveOwnFont(widget))
        return true;
    return !widget->testAttribute(Qt::WA_SetFont);
}

TQvFontDesc QvFormTexts::FontDesc(const QFont &font)
{
    TQvFontDesc desc;
    desc.name = font.family();
    // A font sized in pixels reports pointSize -1 and is converted at 96 dpi: 16 pixels gives
    // lround(16 * 72 / 96) = 12 points.
    desc.pointSize = font.pointSize() > 0 ? font.pointSize() : int(std::lround(font.pixelSize() * 72.0 / DesignDpi));
    desc.bold = font.bold();
    desc.italic = font.italic();
    desc.underline = font.underline();
    desc.strikeOut = font.strikeOut();
    return desc;
}

QString QvFormTexts::EncodeText(const QString &text)
{
    // All breaks are first normalised to LF, so that CR LF does not become two breaks; each one is
    // then made CR LF for EncodeLineBreaks. For example, "a\r\nb\rc" becomes "a\r\nb\r\nc".
    QString lines = text;
    lines.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    lines.replace(u'\r', u'\n');
    lines.replace(QLatin1StringView("\n"), QLatin1StringView("\r\n"));
    return TQvTranslator::EncodeLineBreaks(lines);
}

void QvFormTexts::SaveFormTexts(const QWidget *windowOrFrame, const QString &languageFile)
{
    IniFile file(languageFile);
    // The section is the meta-object's class name, so all windows of one class share a section.
    const QString section = QString::fromLatin1(windowOrFrame->metaObject()->className());
    const auto write = [&](const QString &name, const char *suffix, const QString &value) {
        file.WriteString(section, name + QLatin1StringView(suffix), EncodeText(value));
    };
    const auto fontText = [](const QFont &font) { return TQvTranslator::FontToText(FontDesc(font)); };

    const QString caption = GetTextProp(windowOrFrame, QStringLiteral("Caption"));
    if (caption != QvTranslatorAbsentMarker)
        write(section, ".Cap", caption);
    QFont font;
    if (GetFont(windowOrFrame, font))
        write(section, ".Font", fontText(font));

    ForEachComponent(windowOrFrame, [&](const QObject *component) {
        // Components with a negative tag are left out, as are those bound to an action, since they
        // take their texts from it.
        if (QvControlTag::Of(component) < 0 || GetAction(component))
            return;
        const QString name = component->objectName();
        static const std::pair<const char *, const char *> texts[] = {
            { "Caption", ".Cap" },
            { "Text", ".Text" },
            { "Hint", ".Hint" },
        };
        for (const auto &[property, suffix] : texts) {
            const QString value = GetTextProp(component, QString::fromLatin1(property));
            if (value != QvTranslatorAbsentMarker)
                write(name, suffix, value);
        }
        // Only fonts set on the component itself are written, so inherited fonts do not repeat the
        // window's entry.
        QFont own;
        if (!UsesParentFont(component) && GetFont(component, own))
            write(name, ".Font", fontText(own));
    });
    // Called once, after every entry has been given to the IniFile.
    file.UpdateFile();
}
