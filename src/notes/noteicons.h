#pragma once

#include <QIcon>

// Every picture a note frame shows, drawn as our own SVG set.
namespace QvNoteIcons {

// Tool and status pictures of the note frame, 0..11.
QIcon ImageList(int index);
// Glyphs of the desktop window's caption toggles: 0 top-most, 1 not top-most, 2 scroll-out on,
// 3 scroll-out off.
QIcon ImageListSmall(int index);
// The main window's menu pictures that show note states, by their index in its image list:
// 0 ascending, 1 descending, 2 priority, 3 on the desktop, 4 done, 5 highlighted.
QIcon ImageListStandard(int index);
// The ringing tray animation.
QIcon AlarmFrame(int index);
int AlarmFrameCount();
QIcon AlarmSmall();
QIcon HighlightSmall();
// The large calm picture drawn behind the text of a ringing note.
QIcon AlarmBig();

}
