#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace QvSystemDialog {

// Runs a system dialog (file or colour dialog) opened from a control: meanwhile every window of the
// program steps back and is disabled, the control's own window included, as for a modal window.
void Run(QWidget *from, const std::function<void()> &show);

// Runs a dialog made inside Run modal to its own window only: every window of ours is disabled
// meanwhile anyway, and a dialog modal to the whole application would also keep the tray icon
// from taking clicks. Returns the dialog's result.
int Exec(QDialog &dialog);

}
