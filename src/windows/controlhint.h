#pragma once

class QObject;
class QString;

// The Hint of a control, kept in one place: a widget's tool tip, an action's status tip (which its
// menus and the hint line show) mirrored into its tool tip (which its tool buttons show). The hint
// line, the buttons bound to an action and the language file's writer all read it here. A button
// that shows no words takes its hint as its accessible name.
namespace QvControlHint {
QString Of(const QObject *control);
void Set(QObject *control, const QString &hint);
}
