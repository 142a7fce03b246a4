#pragma once

#include <functional>

class QWidget;

namespace QvSystemDialog {

// Runs a system dialog (file or colour dialog) opened from a control: meanwhile every window of the
// program steps back and is disabled, the control's own window included, as for a modal window.
void Run(QWidget *from, const std::function<void()> &show);

}
