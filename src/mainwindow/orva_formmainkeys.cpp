/*
 * Sets up the main window's keys and turns key presses in the note list into moves of the notes
 * manager's current index. CreateKeys dereferences the actions, tool buttons, list panel and
 * quick-search box, so it runs only once those exist. ListKeyPress first sends capital letters and
 * Ctrl+F to the quick-locate box, then maps navigation keys to a target index, and passes every
 * other key to the current note's frame. CurrentFrame scrolls that frame into view before
 * returning it.
 */
#include "mainwindow/orva_formmain.h"

#include "notes/framenote.h"
#include "notes/notesframemanager.h"
#include "windows/glyphlabel.h"
#include "windows/guiutilities.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// The main window's keyboard: its shortcuts, its Tab chain and the keys of the note list.

void TORVA_FormMain::CreateKeys()
{
    m_actionNewNoteInList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_actionExitProgram->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_actionMoveUp->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    m_actionMoveDown->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    // Shown in the menus, which are its only widgets; in every window the window's own F1 opens the help.
    m_actionHelp->setShortcut(QKeySequence(Qt::Key_F1));
    m_actionMainMenu = new QAction(QStringLiteral("Main Menu"), this);
    m_actionMainMenu->setObjectName(QStringLiteral("ActionMainMenu"));
    m_actionMainMenu->setShortcut(QKeySequence(Qt::Key_F10));
    connect(m_actionMainMenu, &QAction::triggered, this, [this] {
        QvGuiUtilities::PopupMenuAt(m_mainMenu, m_labelMenu, QvGuiUtilities::MenuAtLeft | QvGuiUtilities::MenuAtBottom);
    });
    // Adding the actions to the window makes their shortcuts work while it has the focus,
    // including F10, whose action is in no menu.
    addActions({ m_actionNewNoteInList, m_actionExitProgram, m_actionMoveUp, m_actionMoveDown, m_actionMainMenu });
    // Tab: the list, the quick-locate box, the tool bar from left to right, and the list again.
    m_panelNotesScroll->setFocusPolicy(Qt::StrongFocus);
    m_editQuickSearch->setFocusPolicy(Qt::StrongFocus);
    QWidget *before = m_panelNotesScroll;
    setTabOrder(before, m_editQuickSearch);
    before = m_editQuickSearch;
    for (QToolButton *button : ToolBarButtons()) {
        setTabOrder(before, button);
        // The window's eventFilter then sees each tool button's events.
        button->installEventFilter(this);
        before = button;
    }
}

QList<QToolButton *> TORVA_FormMain::ToolBarButtons() const
{
    return { m_sbAutoHide, m_sbFormPriority, m_sbAddNote, m_sbImport, m_sbExport, m_sbSort, m_sbMoveUp, m_sbMoveDown };
}

void TORVA_FormMain::GoToQuickLocate(const QString &text)
{
    m_editQuickSearch->setFocus(Qt::ShortcutFocusReason);
    // With no letter, the old search text is selected so that typing replaces it; with one, the
    // letter becomes the box's text.
    if (text.isEmpty())
        m_editQuickSearch->selectAll();
    else
        m_editQuickSearch->setText(text);
}

bool TORVA_FormMain::ListKeyPress(QKeyEvent *event)
{
    if (!m_notesManager)
        return false;
    const int key = event->key();
    // The keypad flag is dropped so that keypad arrows and Home/End count as plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // A capital letter begins a quick locate, as the box's hint says.
    const QString text = event->text();
    // Shift is allowed because it is what types the capital: Shift+A gives the text "A" and starts
    // a locate.
    if ((modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && text.size() == 1 && text[0] >= u'A' && text[0] <= u'Z') {
        GoToQuickLocate(text);
        return true;
    }
    if (key == Qt::Key_F && modifiers == Qt::ControlModifier) {
        GoToQuickLocate({});
        return true;
    }

    using KeyMove = TQvNotesContainerManager::KeyMove;
    const int current = m_notesManager->CurrentIndex();
    // With no current note (-1), paging counts from the first frame.
    const int from = std::max(current, 0);
    const int last = m_notesManager->Count() - 1;
    int target = -1;
    switch (key) {
    case Qt::Key_Up:
        // Without a current note, Up and Down both go to the first. From index 0, Up gives -1, so
        // the key goes to the current frame instead of moving.
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        target = m_notesManager->PageFrom(from, key == Qt::Key_PageUp ? -1 : 1, m_panelNotesScroll->height());
        break;
    default:
        break;
    }
    // Other combinations such as Alt+Up are left to the window's shortcuts (move selected).
    const bool moves
        = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier;
    bool taken = false;
    if (target >= 0 && moves) {
        // Shift extends the selection to the target, Ctrl moves only the current note, and no
        // modifier selects the target.
        const KeyMove how = modifiers == Qt::ShiftModifier ? KeyMove::Extend
            : modifiers == Qt::ControlModifier             ? KeyMove::Keep
                                                           : KeyMove::Select;
        m_notesManager->MoveCurrentTo(target, how);
        MakeIndexVisible(m_notesManager->CurrentIndex());
        taken = true;
    } else if (TFrameNote *frame = CurrentFrame()) {
        taken = frame->NoteKey(event);
    }
    // A move changes the selection, on which Move Up and Move Down depend.
    if (taken)
        UpdateMoveActions();
    return taken;
}

TFrameNote *TORVA_FormMain::CurrentFrame()
{
    const int current = m_notesManager->CurrentIndex();
    if (current < 0)
        return nullptr;
    // A key of the note acts where the user sees it.
    MakeIndexVisible(current);
    return static_cast<TFrameNote *>(m_notesManager->EnsureView(current));
}
