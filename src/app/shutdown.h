#pragma once

class TQvAppObj;

namespace QvShutdown {

// Frees every registered window and ends the message loop, and with it the program.
void Shutdown(TQvAppObj *appObj);

}
