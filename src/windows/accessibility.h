#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// What a screen reader learns of the program's own controls (through Qt's accessibility, which
// AT-SPI reads on Linux): glyph and icon buttons are named in words from their hints, glyph labels
// that act as buttons are buttons with a press action, and a plain panel can carry the role of what
// it holds (the note list is a list) and hide what only the eye needs.
namespace QvAccessibility {

// Installs an interface factory unless it is installed already.
void InstallOnce(QAccessible::InterfaceFactory factory);
// Installs the factory of the program's own controls once; every window calls it, so tests need nothing.
void EnsureInstalled();

// The hint as a name: a hint is a sentence, a name has no closing full stop.
QString NameOfHint(const QString &hint);
// The control shows no word of its own (empty, a glyph such as "+", "▲" or the symbol labels'
// "r"): a screen reader needs a name for it.
bool ShowsNoWords(const QString &text);
// Names a control that shows no words after its hint; a control with a caption in words keeps it.
void NameFromHint(QWidget *control, const QString &hint);

// Names a control by a language key, translated when a screen reader asks (through the application
// object of the control's window); the name goes before any other.
void SetNameKey(QWidget *control, QLatin1StringView key);
// The control's name from its key; empty without one.
QString NameOfKey(const QWidget *control);

// Keeps a control that only the eye needs (a shadow that repeats a text) from a screen reader; it
// must lie in a plain panel or window (a QWidget of no class of its own).
void HideFromReader(QWidget *control);

// Gives a plain panel (a QWidget of no class of its own) the role of what it holds.
void SetRole(QWidget *panel, QAccessible::Role role);

// Sends an event about the object to the screen reader; nothing while none listens.
void Notify(QObject *object, QAccessible::Event event);
}
