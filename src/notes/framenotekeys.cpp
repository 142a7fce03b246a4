/*
 * Handles a note frame's keyboard. NoteKey maps each key combination to an edit, the note menu, a
 * selection click on the frame's manager, a move to another desktop window, or an action from the
 * manager. It returns false for any key it does not take, so the caller can pass that key on. The
 * focus ring shows when ShowCurrent has set m_currentLook, or, on a desktop variant, while the
 * frame has keyboard focus. ShowCurrent and the focus handlers repaint so that PaintFocusRing
 * follows each change. EditorPlace places editors opened by key, falling back to a strip under the
 * top bar when the part cannot hold them.
 */
#include "notes/framenote.h"

#include "model/note.h"
#include "notes/formnote.h"
#include "notes/notesframemanager.h"
#include "windows/focusring.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

// The note frame's keyboard: its keys, its focus ring and the places its editors open at by key.

void TFrameNote::ShowCurrent(bool current)
{
    // An unchanged look skips the repaint.
    if (m_currentLook == current)
        return;
    m_currentLook = current;
    update();
}

bool TFrameNote::FocusRingShown() const
{
    // A list frame shows the ring only when made current; a desktop variant also shows it while it
    // holds keyboard focus.
    return m_currentLook || (m_desktopVariant && hasFocus());
}

void TFrameNote::focusInEvent(QFocusEvent *event)
{
    // The ring of a desktop variant depends on hasFocus, so each focus change repaints.
    QWidget::focusInEvent(event);
    update();
}

void TFrameNote::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TFrameNote::PaintFocusRing(QPainter &painter) const
{
    // A little inside the border, so that it reads apart from the selection, which colours the border
    // itself, also on a selected note.
    QvFocusRing::Paint(painter, QRectF(m_parts[int(Part::PanelBackground)].rect).adjusted(3, 3, -3, -3));
}

// Returns the part's own rectangle when it is visible and at least minHeight tall, else a band
// minHeight tall and as wide as the top bar, right under it. Example: a bar at y 0 with height 20
// has bottom 19, so minHeight 40 gives a band at y 20, 40 high.
QRect TFrameNote::EditorPlace(Part part, int minHeight) const
{
    // Lays out first, so the parts' rectangles are current.
    EnsureLayout();
    const QRect own = m_parts[int(part)].rect;
    if (PartVisible(part) && own.height() >= minHeight)
        return own;
    const QRect bar = m_parts[int(Part::PanelTopBack)].rect;
    return { bar.left(), bar.bottom() + 1, bar.width(), minHeight };
}

void TFrameNote::PressByKey()
{
    if (!m_manager || !m_note)
        return;
    // Clicks its own line with keepSelection set: an unselected note becomes the only selected
    // one, a note already selected leaves the selection as it is, and either way it becomes
    // current.
    m_manager->ClickLine(m_manager->IndexOfKey(m_note->Key()), false, false, true);
}

void TFrameNote::PopupNoteMenu()
{
    // Selects the note first, so the menu acts on a selection that holds it.
    PressByKey();
    // With minHeight 0 the result sits at the top bar either way, so the menu opens just under the
    // bar, 16 pixels in from its left.
    const QRect bar = EditorPlace(Part::PanelTopBack, 0);
    PMNotes()->popup(mapToGlobal(QPoint(bar.left() + 16, bar.bottom() + 1)));
}

// Brings another note's desktop window forward and moves keyboard focus into its frame with a tab
// reason, so the following keys go there.
void TFrameNote::ShowDesktopWindow(TFormNote *window)
{
    window->raise();
    window->SetScrollOutArmed(false);
    window->activateWindow();
    window->FrameNote()->setFocus(Qt::TabFocusReason);
}

// Walks the manager's lines in direction, 1 or -1, wrapping round, and shows the first visible
// desktop window that belongs to another frame. A desktop variant starts one step away from its
// own line. A list frame starts at its own line, so its note's desktop window can be the first
// hit.
void TFrameNote::FocusNextDesktopNote(int direction)
{
    if (!m_manager || !m_note)
        return;
    const int count = m_manager->Count();
    const int own = m_manager->IndexOfKey(m_note->Key());
    const int start = m_desktopVariant ? own + direction : own;
    for (int step = 0; step < count; ++step) {
        // The double modulo keeps negative steps inside 0..count-1: count 5, start 0, direction
        // -1, step 1 gives (-1 % 5 + 5) % 5 = 4.
        const int index = ((start + step * direction) % count + count) % count;
        const TFrameNote *frame = m_manager->FrameAt(index);
        TFormNote *window = frame ? frame->DesktopWindow() : nullptr;
        if (window && window->isVisible() && window->FrameNote() != this) {
            ShowDesktopWindow(window);
            return;
        }
    }
}

// Returns true when the key was handled. Each binding needs its exact modifier set, so
// Ctrl+Shift+D does not also match Ctrl+D.
bool TFrameNote::NoteKey(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad flag is masked out, so keypad Enter and keypad keys match like their main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const auto is = [key, modifiers](int wanted, Qt::KeyboardModifiers with = Qt::NoModifier) {
        return key == wanted && modifiers == with;
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // A disabled action or a missing manager does nothing, yet the key still counts as handled.
    const auto trigger = [](QAction *action) {
        if (action && action->isEnabled())
            action->trigger();
    };
    if (is(Qt::Key_F2)) {
        BeginEdit(Part::LabelCaption);
    } else if (is(Qt::Key_Return) || is(Qt::Key_Enter) || is(Qt::Key_F2, Qt::ShiftModifier)) {
        BeginEdit(Part::LabelText);
    } else if (is(Qt::Key_D, Qt::ControlModifier)) {
        LabelDeadlineClick();
    } else if (is(Qt::Key_D, ctrlShift)) {
        // As the button does: for the selection, which holds this note.
        PressByKey();
        ActionDesktopExecute();
    } else if (is(Qt::Key_Space) || is(Qt::Key_Space, Qt::ControlModifier)) {
        // Space and Ctrl+Space toggle this note's line in the selection.
        if (m_manager && m_note)
            m_manager->ClickLine(m_manager->IndexOfKey(m_note->Key()), true, false, false);
    } else if (is(Qt::Key_F10, Qt::ShiftModifier) || is(Qt::Key_Menu)) {
        PopupNoteMenu();
    } else if (is(Qt::Key_Tab, Qt::ControlModifier)) {
        FocusNextDesktopNote(1);
    } else if (is(Qt::Key_Backtab, ctrlShift) || is(Qt::Key_Tab, ctrlShift)) {
        // Qt reports Shift+Tab as Backtab, so both forms are matched.
        FocusNextDesktopNote(-1);
    } else if (is(Qt::Key_N, Qt::ControlModifier)) {
        trigger(m_manager ? m_manager->NewNoteAction() : nullptr);
    } else if (is(Qt::Key_Q, Qt::ControlModifier)) {
        trigger(m_manager ? m_manager->ShutDownAction() : nullptr);
    } else {
        return false;
    }
    return true;
}
