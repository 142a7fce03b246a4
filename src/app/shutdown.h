#pragma once

class TQvAppObj;

namespace QvShutdown {

// Frees every registered window (each stores its placement on the way) and ends the message loop,
// and with it the program. Without an application object it only ends the loop.
void Shutdown(TQvAppObj *appObj);

// Makes every registered window store its state now and writes the placement store, closing nothing.
void SaveAllStates(TQvAppObj *appObj);

}
