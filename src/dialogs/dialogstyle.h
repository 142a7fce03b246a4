#pragma once

#include <QColor>

class QLabel;
class QWidget;

// The program's palette as the dialogs use it.
namespace QvDialogStyle {

inline const QColor Accent { 0x2f, 0x5f, 0xa8 };
inline const QColor AccentLight { 0x6c, 0x9c, 0xde };
inline const QColor Body { 0xf6, 0xf7, 0xf9 };
inline const QColor Panel { 0xff, 0xff, 0xff };
inline const QColor Divider { 0xd8, 0xdc, 0xe3 };
inline const QColor Text { 0x1f, 0x23, 0x29 };
inline const QColor SecondaryText { 0x6b, 0x72, 0x80 };
inline const QColor Alarm { 0xd9, 0x30, 0x25 };

// The body colours for a dialog's client area and everything in it.
void ApplyBody(QWidget *widget);
// Text in the secondary colour (the design's gray texts).
void MakeSecondary(QLabel *label);
// A short message about a setting that could not be applied, in the alarm colour; hidden while empty.
void MakeProblemLabel(QLabel *label);
// A label in the bold variant of its font.
void MakeBold(QLabel *label);

}
