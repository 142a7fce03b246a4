#pragma once

#include <QColor>

// The one palette of every window.
namespace QvLook {
// Caption bars run from the accent down to its light end.
inline const QColor Accent { 0x2f, 0x5f, 0xa8 };
inline const QColor AccentLight { 0x6c, 0x9c, 0xde };
// Text on a caption bar, its shadow, and the caption buttons under the cursor.
inline const QColor CaptionText { 0xff, 0xff, 0xff };
inline const QColor CaptionShadow { 0x1e, 0x3f, 0x7a };
inline const QColor CaptionButtonHover { 0xff, 0xf6, 0xc4 };
// The app-name watermark may be lighter than the caption.
inline const QColor Watermark { 0xff, 0xff, 0xff, 0x5a };
inline const QColor Border { 0x8c, 0x96, 0xa5 };
inline const QColor Text { 0x1f, 0x23, 0x29 };
inline const QColor SecondaryText { 0x6b, 0x72, 0x80 };
inline const QColor NotePaper { 0xff, 0xf6, 0xc4 };
inline const QColor NoteBar { 0xff, 0xeb, 0x99 };
// Window bodies, the panels on them and the thin lines between parts.
inline const QColor Body { 0xf6, 0xf7, 0xf9 };
inline const QColor Panel { 0xff, 0xff, 0xff };
inline const QColor Divider { 0xd8, 0xdc, 0xe3 };
// Ringing alarms and passed deadlines.
inline const QColor Alarm { 0xd9, 0x30, 0x25 };

// The contrast ratio of two opaque colours (1 to 21).
double Contrast(const QColor &a, const QColor &b);
}
