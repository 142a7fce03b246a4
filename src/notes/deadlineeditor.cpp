#include "notes/deadlineeditor.h"

#include "model/note.h"

TDeadlineEditor::TDeadlineEditor(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelEditDeadline"));
}

void TDeadlineEditor::FillFromNote(const TQvNote &, bool) { }

void TDeadlineEditor::ApplyToNote(TQvNote &) const { }
