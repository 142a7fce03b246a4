#pragma once

#include "i18n/translator.h"

#include <QString>

class QAbstractButton;
class QAction;
class QFont;
class QObject;
class QWidget;

// The developer side of the translator: writes what a window shows (captions, texts, hints and
// fonts of its components) into the window's section of the language file, for translators.
//
// Qt widgets stand for the design's components: a component is a child object with an objectName
// (Qt's own "qt_..." helpers excluded); its Tag is QvControlTag; its Caption is the text of a label,
// button, group box, action or menu, a tab's title, or a window's title; its Text is the text of an
// edit, memo or combo box; its Hint is a widget's tool tip or an action's status tip.
namespace QvFormTexts {

// Dynamic property that marks a widget as the owner of the components inside it (a frame that
// carries its own "Save LF" button): the window's section lists the frame but not its contents.
inline constexpr char ComponentOwnerProperty[] = "qvComponentOwner";

// "Caption", "Text" or "Hint" of the component; QvTranslatorAbsentMarker when it has no such
// property or the property is empty.
QString GetTextProp(const QObject *component, const QString &property);
// Copies the component's font into font; false for anything that is not a widget.
bool GetFont(const QObject *component, QFont &font);
// The action the component takes its texts from, or null.
QAction *GetAction(const QObject *component);
// Binds a button to an action: it shows the action's text, hint and state and triggers it.
void SetAction(QAbstractButton *button, QAction *action);
// Whether the component takes its font from its parent, so that its font is not written. Only
// labels, panels, edits, memos, list boxes, tab pages and tab widgets, tool bars, tool buttons and
// push buttons can have a font of their own here; every other control (check boxes among them)
// counts as using the parent's font, and so does anything that is not a widget.
bool UsesParentFont(const QObject *component);
// The font as the language file describes it; pixel sizes count at 96 pixels per inch.
TQvFontDesc FontDesc(const QFont &font);
// A text as one line of the language file: every line break (CR LF, LF or CR) becomes "#R".
QString EncodeText(const QString &text);

// Writes the texts of a window or frame into the section named after its class and writes the file.
// The file is created when missing, its folder is not; failures raise EQvError.
void SaveFormTexts(const QWidget *windowOrFrame, const QString &languageFile);
}
