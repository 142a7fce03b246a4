#pragma once

#include "windows/look.h"

class QLabel;
class QWidget;

// The program's palette as the dialogs use it.
namespace QvDialogStyle {

using QvLook::Accent;
using QvLook::AccentLight;
using QvLook::Alarm;
using QvLook::Body;
using QvLook::Divider;
using QvLook::Link;
using QvLook::Panel;
using QvLook::SecondaryText;
using QvLook::Text;

// The body colours for a dialog's client area and everything in it.
void ApplyBody(QWidget *widget);
// Text in the secondary colour (the design's gray texts).
void MakeSecondary(QLabel *label);
// A short message about a setting that could not be applied, in the alarm colour; hidden while empty.
void MakeProblemLabel(QLabel *label);
// A label in the bold variant of its font.
void MakeBold(QLabel *label);

}
