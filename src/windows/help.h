#pragma once

#include <QString>

class TQvAppObj;
class TQvForm;

// The help page shipped with the program, as every window opens it (F1, the menu, the links).
namespace QvHelp {
QString PageFile(const TQvAppObj *app);
// Opens the page with the desktop's browser; a missing page, or a desktop without a program for web
// pages, is told in a message that says where the page is.
void Show(TQvForm &form);
}
