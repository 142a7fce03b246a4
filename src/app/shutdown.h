#pragma once

class TQvAppObj;

namespace QvShutdown {

// Frees every registered window (each stores its placement on the way) and ends the message loop,
// and with it the program. Without an application object it only ends the loop.
// It frees the windows at once: run it only from the main loop or after it, never from a dialog's.
void Shutdown(TQvAppObj *appObj);

// Makes every registered window store its state now and writes the placement store, closing nothing.
void SaveAllStates(TQvAppObj *appObj);

// Ends the program from wherever the request comes: from a dialog's loop, a menu, a file dialog or a
// message box as well as from the main loop. Every event loop ends, and one started from now on
// returns at once; every open dialog, message box and menu is cancelled as its Cancel would be. The
// frames of the program on the stack then unwind, and the main loop ends: the orderly shut-down runs
// from the application's aboutToQuit, with nothing of the dialogs left. Nothing when no loop runs.
void EndAllLoops();

// Cancels every open dialog (the program's own, file dialogs, message boxes) and closes every open
// menu.
void CancelOpenDialogs();

// True while an event loop runs inside the main loop: a dialog, a message box or a menu that waits.
bool InNestedLoop();

}
