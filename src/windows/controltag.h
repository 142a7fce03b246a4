#pragma once

class QObject;

// The general-purpose Tag of a control, kept as the dynamic property "Tag" (0 when not set). Windows
// mark with it what the translator skips (-1), which controls keep a multi-selection (1) and which
// popup editor was cancelled (-9517).
namespace QvControlTag {
int Of(const QObject *control);
void Set(QObject *control, int tag);
}
