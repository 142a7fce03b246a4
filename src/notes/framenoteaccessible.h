#pragma once

class TFrameNote;

// A note frame as a screen reader reads it: a list item named by the note's caption whose
// description tells category, priority, done, deadline and alarm, with its painted parts (caption,
// category, text, deadline, each button) as children in reading order, each with its role, name
// and press action. The frame calls the notices below when what they read changes.
namespace QvNoteAccessibility {

// Installs the interface factory for note frames once; every frame calls it.
void EnsureInstalled();

// The note of this frame is now the current one of its list or window: read it out.
void AnnounceCurrent(TFrameNote *frame);
// The frame's selection look changed.
void SelectionChanged(TFrameNote *frame);
// The frame's alarm started or stopped ringing.
void AlarmChanged(TFrameNote *frame);
// The note's caption or states may have changed.
void NoteChanged(TFrameNote *frame);
}
