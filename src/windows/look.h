#pragma once

#include <QColor>

class QPalette;

// The one palette of every window, in a light and a dark variant. The colours below are those of the
// variant in use: SetVariant changes them in place, so code that paints reads the current ones.
namespace QvLook {

enum class Variant { Light, Dark };

// Caption bars run from the accent down to its light end; the accent is the same in both variants.
inline QColor Accent { 0x2f, 0x5f, 0xa8 };
inline QColor AccentLight { 0x6c, 0x9c, 0xde };
// Links and other text in the accent's colour: on dark panels the accent itself would be too dark.
inline QColor Link { 0x2f, 0x5f, 0xa8 };
// Text on a caption bar, its shadow, and the caption buttons under the cursor.
inline QColor CaptionText { 0xff, 0xff, 0xff };
inline QColor CaptionShadow { 0x1e, 0x3f, 0x7a };
inline QColor CaptionButtonHover { 0xff, 0xf6, 0xc4 };
// The app-name watermark may be lighter than the caption.
inline QColor Watermark { 0xff, 0xff, 0xff, 0x5a };
inline QColor Border { 0x8c, 0x96, 0xa5 };
inline QColor Text { 0x1f, 0x23, 0x29 };
inline QColor SecondaryText { 0x6b, 0x72, 0x80 };
// Note paper, its bar, the ruled lines on it and the muted ink of its edges.
inline QColor NotePaper { 0xff, 0xf6, 0xc4 };
inline QColor NoteBar { 0xff, 0xeb, 0x99 };
inline QColor NoteLine { 0xe9, 0xd8, 0x8f };
inline QColor NoteEdge { 0xc8, 0xa8, 0x3c };
// The band at the top of a dialog's body, top to bottom.
inline QColor HeaderTop { 0xee, 0xf3, 0xfa };
inline QColor HeaderBottom { 0xd9, 0xe4, 0xf3 };
// Window bodies, the panels on them and the thin lines between parts.
inline QColor Body { 0xf6, 0xf7, 0xf9 };
inline QColor Panel { 0xff, 0xff, 0xff };
inline QColor Divider { 0xd8, 0xdc, 0xe3 };
// Ringing alarms and passed deadlines.
inline QColor Alarm { 0xd9, 0x30, 0x25 };

Variant CurrentVariant();
// Takes the variant's colours, makes them the application's palette and recolours every open window.
// The variant in use before the first call is the light one.
void SetVariant(Variant variant);
// The application palette of the current variant: every role comes from the look, none from the system.
QPalette Palette();

// The contrast ratio of two opaque colours (1 to 21).
double Contrast(const QColor &a, const QColor &b);
// A user colour moved away from its background (darker on light, lighter on dark) until it can be read.
QColor Readable(QColor color, const QColor &background);
}
