#pragma once

#include <QPixmap>

// The pictures of the getting-started tour: simple drawings of the program's windows in its own
// palette, with numbered markers that the tour's call-out texts refer to. Drawn for the screen's
// pixel ratio, so that they stay sharp at any scale.
namespace QvTourArt {

// The system tray with the program's icon among others.
QPixmap Tray(const QSize &size, qreal pixelRatio);
// The main window; markers 1 menu, 2 list (right click), 3 clock, 4 new note, 5 import and export, 6 sort.
QPixmap MainWindow(const QSize &size, qreal pixelRatio);
// A desktop note; markers 1 priority and category, 2 properties, 3 caption and text, 4 deadline, 5 window buttons.
QPixmap NoteWindow(const QSize &size, qreal pixelRatio);
// The main window at the screen's left edge, a note at its right edge: each with its dark red edge
// strip and its nail button circled.
QPixmap ScrollOutMain(const QSize &size, qreal pixelRatio);
QPixmap ScrollOutNote(const QSize &size, qreal pixelRatio);
// A desktop note with its functional areas grayed: the rest of it moves the note.
QPixmap MoveNote(const QSize &size, qreal pixelRatio);

}
