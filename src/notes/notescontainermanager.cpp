/*
 * Mirrors the note manager's list as a vector of lines. Each line holds a note's key, its key
 * text, the note, an optional view widget, a selection flag and a removed mark. NotesChanged turns
 * the list's add, remove, update, move and sort notices into line and view changes. A key-to-index
 * hash with a shift, a view-to-key hash and cached line tops make look-ups cheap; they are rebuilt
 * lazily after edits in the middle. In virtual mode Realize keeps views only for lines near the
 * sight. Bulk work silences per-change notices and defers removals, and EndBulkWork then fires one
 * begin/end/changed round plus any saved selection notice.
 */
#include "notes/notescontainermanager.h"

#include "dialogs/formimportresult.h"
#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/interruption.h"
#include "persistence/windowservices.h"
#include "windows/busyprogress.h"
#include "windows/form.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

// Runs work, then finish, also when work fails (the failure goes on).
template <class Work, class Finish> void RunThenFinish(Work work, Finish finish)
{
    try {
        work();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

QChar AsciiUpper(QChar c)
{
    // Only ASCII letters are folded, so matching never depends on the locale; any other character
    // compares as it is.
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

// Whether text begins with prefix when only a..z are taken as A..Z.
bool StartsWithAsciiCaseless(const QString &text, const QString &prefix)
{
    // An empty prefix matches any text.
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (AsciiUpper(text[i]) != AsciiUpper(prefix[i]))
            return false;
    }
    return true;
}

using FormPtr = std::unique_ptr<TQvForm, TQvFormDeleter>;

// The part of the list around the sight that keeps its views, as a share of the sight's height on
// each side: a short scroll finds its views made already.
constexpr int SightMarginDivisor = 2;

// Adapters in the TQvNoteSetter shape for ApplyToNotes; none of them uses the third argument.
void SetCategory(TQvNote &note, int value, int)
{
    note.SetCategoryKey(value);
}
void SetShowOnDesktop(TQvNote &note, int value, int)
{
    note.SetShowOnDesktop(value != 0);
}
void SetFinished(TQvNote &note, int value, int)
{
    note.SetFinished(value != 0);
}
void SetUnfold(TQvNote &note, int value, int)
{
    note.SetUnfold(value != 0);
}
void SetHighlighted(TQvNote &note, int value, int)
{
    note.SetHighlighted(value != 0);
}
void SetPriority(TQvNote &note, int value, int)
{
    note.SetPriority(value);
}

}

TQvNotesContainerManager::TQvNotesContainerManager(TQvAppObj *appObj, QObject *owner)
    : TQvComponent(owner)
    , m_appObj(appObj)
{ }

TQvNotesContainerManager::~TQvNotesContainerManager() = default;

TQvNoteManager *TQvNotesContainerManager::NoteList() const
{
    return m_appObj ? m_appObj->NoteManager() : nullptr;
}

QString TQvNotesContainerManager::KeyTextAt(int index) const
{
    // Empty text for an index outside the lines.
    return index >= 0 && index < Count() ? m_views[size_t(index)].keyText : QString();
}

// ---- Events ----

void TQvNotesContainerManager::Fire(const TQvNotifyEvent &handler, QObject *sender) const
{
    if (handler)
        handler(sender);
}

void TQvNotesContainerManager::InUpdate(const std::function<void()> &work)
{
    // Inside bulk work on the note list every note sends its own notice; the host lays out once,
    // when the work's closing notice comes or the work ends.
    const TQvNoteManager *notes = NoteList();
    // Rebuilding is not counted as bulk work, since RebuildViews fires its own notices.
    const bool inBulk = !m_rebuilding && (m_inBulk || (notes && notes->InSaveBatch()));
    // Only the first quiet change of a run schedules the deferred end; m_layoutPending stays set
    // until EndBulkWork clears it.
    if (inBulk && !m_layoutPending) {
        m_layoutPending = true;
        // Work that ends without a closing notice is laid out when the event loop next runs.
        QTimer::singleShot(0, this, [this] { EndBulkWork(); });
    }
    // A quiet change fires no notices. Otherwise begin comes before the work, and end and changed
    // come after it, also when the work throws.
    const bool quiet = m_rebuilding || inBulk;
    if (!quiet)
        Fire(m_onBeginUpdate, this);
    RunThenFinish(work, [this, quiet] {
        if (quiet)
            return;
        Fire(m_onEndUpdate, this);
        Fire(m_onChanged, this);
    });
}

void TQvNotesContainerManager::ViewCreated(QWidget *view)
{
    Fire(m_onViewCreated, view);
}

// ---- Lines and their index ----

// A line at either end changes no other line's index: the hashes stay valid, and a line taken from
// (or put at) the front only moves the shift. Anywhere else the hashes are rebuilt on next use.
void TQvNotesContainerManager::InsertLine(int index, Line line)
{
    // Clamped into 0..Count(), so a too-large index appends.
    index = std::clamp(index, 0, Count());
    // Example: shift 0 with keys 10 at 0 and 11 at 1. Inserting key 9 at the front makes the shift
    // -1 and stores 9 as -1, so IndexOfKey(9) = -1 - (-1) = 0 and IndexOfKey(10) = 0 - (-1) = 1.
    if (m_indexValid && (index == Count() || index == 0)) {
        if (index == 0)
            --m_indexShift;
        m_indexByKey.insert(line.key, index + m_indexShift);
    } else {
        InvalidateIndex();
    }
    // The view-to-key hash is kept up even when the key index is dropped.
    if (line.view)
        m_viewKeys.insert(line.view, line.key);
    m_views.insert(m_views.begin() + index, std::move(line));
    // Any insert moves the tops of the lines below it.
    m_topsValid = false;
}

void TQvNotesContainerManager::RemoveLine(int index)
{
    const Line &line = m_views[size_t(index)];
    if (line.view)
        m_viewKeys.remove(line.view);
    // Count() still includes the line here, because the line is erased only at the end.
    if (m_indexValid && (index == Count() - 1 || index == 0)) {
        m_indexByKey.remove(line.key);
        // Removing the only line leaves an empty hash and the shift as it was.
        if (index == 0 && Count() > 1)
            ++m_indexShift;
    } else {
        InvalidateIndex();
    }
    m_views.erase(m_views.begin() + index);
    m_topsValid = false;
}

void TQvNotesContainerManager::InvalidateIndex()
{
    m_indexValid = false;
    m_indexShift = 0;
    m_indexByKey.clear();
    m_topsValid = false;
}

void TQvNotesContainerManager::EnsureIndex() const
{
    if (m_indexValid)
        return;
    // A full rebuild stores plain indexes, so the shift restarts at 0.
    m_indexByKey.reserve(qsizetype(m_views.size()));
    for (int i = 0; i < Count(); ++i)
        m_indexByKey.insert(m_views[size_t(i)].key, i);
    m_indexShift = 0;
    m_indexValid = true;
}

int TQvNotesContainerManager::IndexOfView(const QWidget *view) const
{
    // A null view, or one without a hash entry, has no index.
    const auto found = view ? m_viewKeys.constFind(const_cast<QWidget *>(view)) : m_viewKeys.cend();
    if (found == m_viewKeys.cend())
        return -1;
    const int index = IndexOfKey(*found);
    // The view counts only while its key's line still holds this very view.
    return index >= 0 && m_views[size_t(index)].view == view ? index : -1;
}

TQvNote *TQvNotesContainerManager::NoteAt(int index) const
{
    return index >= 0 && index < Count() ? m_views[size_t(index)].note.data() : nullptr;
}

// ---- Heights and the sight ----

int TQvNotesContainerManager::HeightOfLine(int index) const
{
    // A line without a view counts as zero height.
    const QWidget *view = m_views[size_t(index)].view;
    return view ? view->height() : 0;
}

// In this class no note needs a view and no view is kept out of sight; both answers shape Realize,
// AddView and RefreshLine.
bool TQvNotesContainerManager::NeedsView(const TQvNote &) const
{
    return false;
}

bool TQvNotesContainerManager::KeepsView(const QWidget *) const
{
    return false;
}

void TQvNotesContainerManager::ReleaseView(QWidget *view)
{
    FreeView(view);
}

// m_tops holds Count()+1 entries: each line's top, then the total, so a line's height is the
// difference of two neighbours. Example: heights 20 and 30 give 0, 20, 50.
void TQvNotesContainerManager::EnsureTops() const
{
    if (m_topsValid)
        return;
    m_tops.resize(m_views.size() + 1);
    int top = 0;
    for (int i = 0; i < Count(); ++i) {
        m_tops[size_t(i)] = top;
        top += HeightOfLine(i);
    }
    m_tops.back() = top;
    m_topsValid = true;
}

int TQvNotesContainerManager::LineHeight(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    EnsureTops();
    return m_tops[size_t(index) + 1] - m_tops[size_t(index)];
}

int TQvNotesContainerManager::IndexAtOffset(int offset) const
{
    if (Count() == 0)
        return -1;
    EnsureTops();
    // The last line whose top is at or above offset.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end() - 1, offset);
    return std::clamp(int(after - m_tops.begin()) - 1, 0, Count() - 1);
}

void TQvNotesContainerManager::ShowRange(int top, int extent)
{
    // Once a range is shown the manager stays virtual, and AddView leaves views out from then on.
    m_virtual = true;
    m_sightTop = top;
    m_sightExtent = std::max(extent, 0);
    Realize();
}

void TQvNotesContainerManager::AttachView(int index, QWidget *view)
{
    Line &line = m_views[size_t(index)];
    line.view = view;
    if (!view)
        return;
    // A fresh view takes on its line's selection and, while the ring shows, the current look.
    m_viewKeys.insert(view, line.key);
    if (line.selected)
        ShowViewSelected(view, true);
    if (m_ringShown && line.keyText == m_currentKey)
        ShowViewCurrent(view, true);
}

QWidget *TQvNotesContainerManager::EnsureView(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    if (QWidget *view = m_views[size_t(index)].view)
        return view;
    TQvNote *note = m_views[size_t(index)].note;
    if (!note)
        return nullptr;
    QWidget *view = CreateView(note, index);
    AttachView(index, view);
    // The view sits at its line's top less the sight's top, and is hidden when wholly outside the
    // sight. Example: sight top 100, extent 200, line top 50, height 40: top -50 and -50 + 40 <=
    // 0, so it is hidden.
    if (m_virtual) {
        EnsureTops();
        const int top = m_tops[size_t(index)] - m_sightTop;
        view->move(0, top);
        if (top + LineHeight(index) <= 0 || top >= m_sightExtent)
            view->hide();
    }
    return view;
}

void TQvNotesContainerManager::Realize()
{
    // A call made while realizing, for instance from creating or freeing a view, returns at once.
    if (!m_virtual || m_realizing || Count() == 0)
        return;
    m_realizing = true;
    const auto done = qScopeGuard([this] { m_realizing = false; });
    // Example: extent 400 gives margin 200, so lines from 200 above the sight to 200 below it get
    // views.
    const int margin = m_sightExtent / SightMarginDivisor;
    const int first = IndexAtOffset(m_sightTop - margin);
    const int last = IndexAtOffset(m_sightTop + m_sightExtent + margin);
    // Views that left the sight go back first, so that the lines coming into it can take them.
    for (QWidget *view : ExistingViews()) {
        // A view outside the range is hidden when KeepsView holds it, else it leaves its line and
        // is released; a view with no line is left alone.
        const int index = IndexOfView(view);
        if (index >= first && index <= last)
            continue;
        if (index >= 0 && KeepsView(view)) {
            view->hide();
            continue;
        }
        if (index >= 0) {
            m_views[size_t(index)].view = nullptr;
            m_viewKeys.remove(view);
            ReleaseView(view);
        }
    }
    // Each line in range gets a view, moved to its line's top less the sight's top and shown if it
    // was hidden.
    for (int i = first; i <= last; ++i) {
        QWidget *view = EnsureView(i);
        if (!view)
            continue;
        EnsureTops();
        const int top = m_tops[size_t(i)] - m_sightTop;
        if (view->y() != top)
            view->move(0, top);
        if (view->isHidden())
            view->show();
    }
}

TQvNote *TQvNotesContainerManager::NoteByKeyText(const QString &keyText) const
{
    const TQvNoteManager *notes = NoteList();
    return notes ? static_cast<TQvNote *>(notes->ItemByKeyText(keyText)) : nullptr;
}

// ---- Mirroring the note list ----

void TQvNotesContainerManager::RemoveAllViews()
{
    // From the end: a line taken from there moves no other; the host lays out once.
    const bool outer = !std::exchange(m_inBulk, true);
    // std::exchange tells whether bulk work was already on; only the outermost call clears the
    // flag and ends the bulk work.
    RunThenFinish(
        [&] {
            while (Count() > 0)
                RemoveAt(Count() - 1);
        },
        [this, outer] {
            if (!outer)
                return;
            m_inBulk = false;
            EndBulkWork();
        });
}

void TQvNotesContainerManager::AddView(TQvNote *note)
{
    InUpdate([&] {
        const TQvNoteManager *notes = NoteList();
        // A note outside the list, or one that has its view already, gets none.
        if (!note || !notes || HasKey(note->Key()))
            return;
        // While rebuilding the note's place is known; looking it up would make the rebuild quadratic.
        const bool known = m_rebuilding && m_rebuildPosition >= 0 && m_rebuildPosition < notes->Count()
            && notes->Items()[m_rebuildPosition] == note;
        // Outside a rebuild the place is a linear search of the list; a note not in it gets no
        // line.
        const int index = known ? m_rebuildPosition : int(notes->Items().indexOf(note));
        if (index < 0)
            return;
        // A virtual list makes views for the lines in sight once the change is laid out.
        QWidget *view = !m_virtual || NeedsView(*note) ? CreateView(note, index) : nullptr;
        // The line goes in without a view, so that AttachView records the view in the view hash
        // and gives it the selection and current looks.
        InsertLine(index, { QString::number(note->Key()), note->Key(), note, nullptr, false });
        // A rebuild gives the current note a new view.
        AttachView(index, view);
    });
}

void TQvNotesContainerManager::AddViewByKey(int key)
{
    const TQvNoteManager *notes = NoteList();
    AddView(notes ? notes->NoteByKey(key) : nullptr);
}

void TQvNotesContainerManager::AddViewByKeyText(const QString &keyText)
{
    AddView(NoteByKeyText(keyText));
}

void TQvNotesContainerManager::RemoveNoteView(const TQvNote *note)
{
    if (note)
        RemoveViewByKey(note->Key());
}

void TQvNotesContainerManager::RemoveView(QWidget *view)
{
    RemoveAt(IndexOfView(view));
}

void TQvNotesContainerManager::RemoveAt(int index)
{
    InUpdate([&] {
        if (index < 0 || index >= Count())
            return;
        // While DeleteNotes runs, lines are marked and left in place instead of erased.
        if (m_deferRemoval) {
            RemoveLater(index);
            return;
        }
        const bool current = m_views[size_t(index)].keyText == m_currentKey;
        const bool selected = m_views[size_t(index)].selected;
        QWidget *view = m_views[size_t(index)].view;
        RemoveLine(index);
        if (view)
            FreeView(view);
        if (selected)
            SelectionChanged();
        // The keys go on where the user was: at the view that took the removed one's place.
        if (current)
            SetCurrentKey(KeyTextAt(std::min(index, Count() - 1)));
    });
}

void TQvNotesContainerManager::RemoveLater(int index)
{
    // The line stays, without its note, key or view, until the deletion ends: taking each line out
    // of the middle at once would move every line below it and rebuild the key index every time.
    EnsureIndex();
    Line &line = m_views[size_t(index)];
    if (QWidget *view = std::exchange(line.view, nullptr)) {
        m_viewKeys.remove(view);
        FreeView(view);
    }
    // Once out of the index, look-ups by key no longer find the line, though the line itself
    // stays.
    m_indexByKey.remove(line.key);
    line.note = nullptr;
    line.removed = true;
    ++m_removedLines;
    // The line lost its view, so its height, and every top below it, changed.
    m_topsValid = false;
    if (std::exchange(line.selected, false))
        SelectionChanged();
}

void TQvNotesContainerManager::DropRemovedLines()
{
    if (m_removedLines == 0)
        return;
    // The keys go on where the user was: at the first line left after the current one, or the last.
    int current = -1;
    // current is the current line's place among kept lines, counted before the erase. Example: A,
    // B removed and current, C: one line is kept before B, so after the erase index 1 is C.
    int kept = 0;
    bool currentRemoved = false;
    for (const Line &line : m_views) {
        if (current < 0 && line.keyText == m_currentKey) {
            current = kept;
            currentRemoved = line.removed;
        }
        if (!line.removed)
            ++kept;
    }
    std::erase_if(m_views, [](const Line &line) { return line.removed; });
    m_removedLines = 0;
    // The erase moves lines, so the key index is rebuilt on next use.
    InvalidateIndex();
    // A current line that survived keeps its key text and needs no change.
    if (currentRemoved)
        SetCurrentKey(KeyTextAt(std::min(current, Count() - 1)));
}

void TQvNotesContainerManager::RemoveViewByKey(int key)
{
    RemoveAt(IndexOfKey(key));
}

void TQvNotesContainerManager::RemoveViewByKeyText(const QString &keyText)
{
    RemoveAt(IndexOfKeyText(keyText));
}

// Deletes the widget; ReleaseView also ends here unless a subclass routes it elsewhere.
void TQvNotesContainerManager::FreeView(QWidget *view)
{
    delete view;
}

void TQvNotesContainerManager::UpdateNoteView(const TQvNote *note)
{
    if (note)
        UpdateViewByKey(note->Key());
}

void TQvNotesContainerManager::UpdateView(QWidget *view)
{
    UpdateAt(IndexOfView(view));
}

void TQvNotesContainerManager::UpdateAt(int index)
{
    InUpdate([&] {
        if (index < 0 || index >= Count())
            return;
        // A fold changes the line's height.
        m_topsValid = false;
        RefreshLine(index);
    });
}

void TQvNotesContainerManager::RefreshLine(int index)
{
    const Line &line = m_views[size_t(index)];
    // A line without a view gets one only when NeedsView asks for it.
    if (line.view)
        RefreshView(line.view);
    else if (line.note && NeedsView(*line.note))
        EnsureView(index);
}

void TQvNotesContainerManager::UpdateViewByKey(int key)
{
    UpdateAt(IndexOfKey(key));
}

void TQvNotesContainerManager::UpdateViewByKeyText(const QString &keyText)
{
    UpdateAt(IndexOfKeyText(keyText));
}

void TQvNotesContainerManager::MoveNoteView(const TQvNote *note)
{
    if (note)
        MoveViewByKey(note->Key());
}

void TQvNotesContainerManager::MoveViewByKey(int key)
{
    // The key becomes text, so only a line whose key text is exactly that number moves.
    MoveViewByKeyText(QString::number(key));
}

void TQvNotesContainerManager::MoveViewByKeyText(const QString &keyText)
{
    InUpdate([&] {
        const int from = IndexOfKeyText(keyText);
        const TQvNoteManager *notes = NoteList();
        const TQvStorableListItem *note = notes ? notes->ItemByKeyText(keyText) : nullptr;
        // The target is the note's index in the list, capped at the last line; a note not in the
        // list gives -1 and nothing moves.
        const int to = note ? std::min(int(notes->Items().indexOf(note)), Count() - 1) : -1;
        if (from < 0 || to < 0 || from == to)
            return;
        // The view ends at the note's new index and keeps its flag.
        InvalidateIndex();
        const auto first = m_views.begin();
        // The rotation shifts the lines in between by one. Example: over A B C D, from 1 to 3
        // gives A C D B, and from 3 to 1 gives A D B C.
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else
            std::rotate(first + to, first + from, first + from + 1);
    });
}

void TQvNotesContainerManager::ReorderViews()
{
    InUpdate([&] {
        const TQvNoteManager *notes = NoteList();
        // A SortBy of 0 leaves the order as it is.
        if (!notes || !m_appObj || m_appObj->Options()->Settings()->SortBy() == 0)
            return;
        std::vector<Line> ordered;
        ordered.reserve(m_views.size());
        std::vector<bool> taken(m_views.size(), false);
        for (const TQvStorableListItem *item : notes->Items()) {
            // Look-ups still give the old positions: m_views keeps its layout until the new order
            // replaces it.
            const int index = IndexOfKey(item->Key());
            if (index < 0)
                continue;
            ordered.push_back(std::move(m_views[size_t(index)]));
            taken[size_t(index)] = true;
        }
        // A view whose note is gone keeps a line at the end, so that it stays freeable.
        for (size_t i = 0; i < m_views.size(); ++i) {
            if (!taken[i])
                ordered.push_back(std::move(m_views[i]));
        }
        // Each line's hash entry is then rewritten to its new index plus the current shift.
        m_views = std::move(ordered);
        // Every key keeps its entry, only with its new line: rewritten in place, not built anew.
        for (int i = 0; i < Count(); ++i)
            *m_indexByKey.find(m_views[size_t(i)].key) = i + m_indexShift;
        m_topsValid = false;
    });
}

void TQvNotesContainerManager::ClearViews()
{
    Fire(m_onBeginUpdate, this);
    RunThenFinish(
        [&] {
            // The lines are taken out first, so the manager is already empty when the views are
            // freed.
            std::vector<Line> lines = std::exchange(m_views, {});
            InvalidateIndex();
            // An empty list has a valid, empty index.
            m_indexValid = true;
            m_viewKeys.clear();
            for (const Line &line : lines) {
                if (line.view)
                    FreeView(line.view);
            }
        },
        [this] { Fire(m_onEndUpdate, this); });
}

void TQvNotesContainerManager::RebuildViews()
{
    // ClearViews fires its own begin/end pair before the rebuild's pair.
    ClearViews();
    Fire(m_onBeginUpdate, this);
    // m_rebuilding silences each AddView; the rebuild closes with one changed and then one end
    // notice.
    m_rebuilding = true;
    RunThenFinish(
        [&] {
            const TQvNoteManager *notes = NoteList();
            if (!notes)
                return;
            m_views.reserve(size_t(notes->Count()));
            // m_rebuildPosition tells AddView where the note stands, sparing an indexOf per note.
            for (m_rebuildPosition = 0; m_rebuildPosition < notes->Count(); ++m_rebuildPosition) {
                // The lines of a long list are made while the program starts; it must stay endable.
                QvInterruption::Poll();
                auto *note = static_cast<TQvNote *>(notes->Items()[m_rebuildPosition]);
                // A note that AcceptsNote refuses gets no line.
                if (AcceptsNote(*note))
                    AddView(note);
            }
        },
        [this] {
            m_rebuilding = false;
            m_rebuildPosition = -1;
            Fire(m_onChanged, this);
            Fire(m_onEndUpdate, this);
        });
}

// ---- Look-ups ----

QWidget *TQvNotesContainerManager::ViewByKey(int key) const
{
    return ViewAt(IndexOfKey(key));
}

QWidget *TQvNotesContainerManager::ViewByKeyText(const QString &keyText) const
{
    return ViewAt(IndexOfKeyText(keyText));
}

QWidget *TQvNotesContainerManager::ViewAt(int index) const
{
    return index >= 0 && index < Count() ? m_views[size_t(index)].view : nullptr;
}

int TQvNotesContainerManager::IndexOfKey(int key) const
{
    EnsureIndex();
    const auto found = m_indexByKey.constFind(key);
    // Stored values are index plus shift, so the shift is taken off.
    return found != m_indexByKey.cend() ? *found - m_indexShift : -1;
}

int TQvNotesContainerManager::IndexOfKeyText(const QString &keyText) const
{
    bool number = false;
    const int key = keyText.toInt(&number);
    // Text that is not a number has no line.
    const int index = number ? IndexOfKey(key) : -1;
    // The exact text: "07" is no line's key.
    return index >= 0 && m_views[size_t(index)].keyText == keyText ? index : -1;
}

bool TQvNotesContainerManager::HasKey(int key) const
{
    return HasKeyText(QString::number(key));
}

bool TQvNotesContainerManager::HasKeyText(const QString &keyText) const
{
    return IndexOfKeyText(keyText) != -1;
}

// ---- Selection ----

void TQvNotesContainerManager::SetAllFlags(bool selected)
{
    // Removed lines are never left selected.
    for (Line &line : m_views)
        line.selected = selected && !line.removed;
}

void TQvNotesContainerManager::ClickView(QWidget *view, bool toggle, bool extend, bool keepSelection)
{
    ClickLine(IndexOfView(view), toggle, extend, keepSelection);
}

void TQvNotesContainerManager::ClickLine(int index, bool toggle, bool extend, bool keepSelection)
{
    if (index < 0 || index >= Count())
        return;
    Line &clicked = m_views[size_t(index)];
    if (toggle) {
        clicked.selected = !clicked.selected;
    } else if (extend) {
        // An anchor whose view is gone counts as the first view.
        const int anchor = std::max(IndexOfKeyText(m_anchorKey), 0);
        // Selects from anchor to click without clearing lines outside that range.
        for (int i = std::min(anchor, index); i <= std::max(anchor, index); ++i)
            m_views[size_t(i)].selected = true;
    } else if (!clicked.selected || !keepSelection) {
        // A plain click on an unselected line, or any plain click without keepSelection, makes
        // that line the only selection. A keepSelection click on a selected line leaves the
        // selection alone.
        SetAllFlags(false);
        clicked.selected = true;
    }
    // Every click moves the anchor, a toggle or an extend as well.
    m_anchorKey = clicked.keyText;
    UpdateSelectionLook();
    SetCurrentKey(m_views[size_t(index)].keyText);
}

void TQvNotesContainerManager::SetSelected(int index, bool selected, bool exclusive)
{
    if (index < 0 || index >= Count())
        return;
    if (exclusive)
        SetAllFlags(false);
    m_views[size_t(index)].selected = selected;
    UpdateSelectionLook();
}

bool TQvNotesContainerManager::IsViewSelected(const QWidget *view) const
{
    return IsSelected(IndexOfView(view));
}

bool TQvNotesContainerManager::IsSelected(int index) const
{
    return index >= 0 && index < Count() && m_views[size_t(index)].selected;
}

void TQvNotesContainerManager::UnselectAll()
{
    SetAllFlags(false);
    UpdateSelectionLook();
}

void TQvNotesContainerManager::SelectAll(bool onlyDesktop)
{
    // Lines without a note, such as removed ones, are never selected.
    for (Line &line : m_views)
        line.selected = line.note && (!onlyDesktop || line.note->ShowOnDesktop());
    UpdateSelectionLook();
}

void TQvNotesContainerManager::InvertSelection(bool onlyDesktop)
{
    for (Line &line : m_views) {
        const bool flips = line.note && (!onlyDesktop || line.note->ShowOnDesktop());
        // Lines that do not take part end unselected.
        line.selected = flips && !line.selected;
    }
    UpdateSelectionLook();
}

int TQvNotesContainerManager::SelectedCount() const
{
    return int(std::count_if(m_views.begin(), m_views.end(), [](const Line &line) { return line.selected; }));
}

int TQvNotesContainerManager::FirstSelectedIndex() const
{
    const auto found = std::find_if(m_views.begin(), m_views.end(), [](const Line &line) { return line.selected; });
    return found != m_views.end() ? int(found - m_views.begin()) : -1;
}

QList<TQvNote *> TQvNotesContainerManager::GetNotes(bool all) const
{
    QList<TQvNote *> notes;
    for (const Line &line : m_views) {
        // Removed lines have no note and are skipped.
        if ((all || line.selected) && line.note)
            notes.append(line.note);
    }
    return notes;
}

void TQvNotesContainerManager::LayoutChanged()
{
    HeightsChanged();
}

void TQvNotesContainerManager::HeightsChanged()
{
    m_topsValid = false;
}

void TQvNotesContainerManager::UpdateSelectionLook()
{
    // Only lines with a view show a look; a view may be freed by what its look change sets off.
    for (QWidget *view : ExistingViews()) {
        const int index = IndexOfView(view);
        if (index >= 0)
            ShowViewSelected(view, m_views[size_t(index)].selected);
    }
    // Sends the selection notice on every call, even when no flag changed.
    SelectionChanged();
}

void TQvNotesContainerManager::SelectionChanged()
{
    // Bulk work that removes selected lines one by one tells of the selection once, at its end: the
    // host counts every line at each notice.
    const TQvNoteManager *notes = NoteList();
    // During bulk work or a save batch the notice is saved, and EndBulkWork sends it.
    if (m_inBulk || (notes && notes->InSaveBatch())) {
        m_selectionPending = true;
        // Shares the one pending deferred end with InUpdate.
        if (!std::exchange(m_layoutPending, true))
            QTimer::singleShot(0, this, [this] { EndBulkWork(); });
        return;
    }
    m_selectionPending = false;
    Fire(m_onSelectionChanged, this);
}

// ---- The current view ----

void TQvNotesContainerManager::ShowViewCurrent(QWidget *, bool) { }

int TQvNotesContainerManager::CurrentIndex() const
{
    return m_currentKey.isEmpty() ? -1 : IndexOfKeyText(m_currentKey);
}

void TQvNotesContainerManager::SetCurrentKey(const QString &keyText)
{
    // The same key does nothing, so looks are not set twice.
    if (keyText == m_currentKey)
        return;
    if (QWidget *old = ViewByKeyText(m_currentKey))
        ShowViewCurrent(old, false);
    m_currentKey = keyText;
    // The new view shows the current look only while the ring is shown.
    if (QWidget *view = ViewByKeyText(keyText))
        ShowViewCurrent(view, m_ringShown);
}

// Keep only moves the current key. Extend selects from the anchor to index. Any other move makes
// index both the anchor and the only selection.
void TQvNotesContainerManager::MoveCurrentTo(int index, KeyMove how)
{
    if (Count() == 0)
        return;
    const int from = CurrentIndex();
    index = std::clamp(index, 0, Count() - 1);
    const QString keyText = m_views[size_t(index)].keyText;
    SetCurrentKey(keyText);
    if (how == KeyMove::Keep)
        return;
    int anchor = index;
    if (how == KeyMove::Extend) {
        // Without an anchor the range starts where the keys were.
        anchor = IndexOfKeyText(m_anchorKey);
        if (anchor < 0) {
            anchor = from >= 0 ? from : index;
            m_anchorKey = m_views[size_t(anchor)].keyText;
        }
    } else {
        m_anchorKey = keyText;
    }
    for (int i = 0; i < Count(); ++i)
        m_views[size_t(i)].selected = i >= std::min(anchor, index) && i <= std::max(anchor, index);
    UpdateSelectionLook();
}

void TQvNotesContainerManager::SetRingShown(bool shown)
{
    m_ringShown = shown;
    // With the ring on and no current line, the first selected line, or the first line, becomes
    // current. The key is set directly, so no old view is unmarked.
    if (shown && CurrentIndex() < 0 && Count() > 0) {
        const auto selected
            = std::find_if(m_views.begin(), m_views.end(), [](const Line &line) { return line.selected; });
        m_currentKey = (selected != m_views.end() ? *selected : m_views.front()).keyText;
    }
    if (QWidget *view = ViewByKeyText(m_currentKey))
        ShowViewCurrent(view, shown);
}

int TQvNotesContainerManager::PageFrom(int index, int direction, int extent) const
{
    if (Count() == 0)
        return -1;
    index = std::clamp(index, 0, Count() - 1);
    int target = index;
    int used = LineHeight(index);
    for (int i = index + direction; i >= 0 && i < Count(); i += direction) {
        used += LineHeight(i);
        if (used > extent)
            break;
        target = i;
    }
    // When even the next line does not fit, it still moves one line, clamped at the ends.
    if (target == index)
        target = std::clamp(index + direction, 0, Count() - 1);
    return target;
}

// ---- Commands on the selection ----

void TQvNotesContainerManager::ApplyToNotes(int value, int extra, TQvNoteSetter setter, bool all, bool onlyDesktop)
{
    TQvNoteManager *notes = NoteList();
    if (!setter || !notes)
        return;
    // The setter changes copies made with Assign. The list receives them together in one
    // UpdateList call, and the copies live until this method returns.
    std::vector<std::unique_ptr<TQvNote>> copies;
    TQvItemList batch;
    // GetNotes gives all lines' notes or only selected ones, depending on all.
    for (const TQvNote *note : GetNotes(all)) {
        if (onlyDesktop && !note->ShowOnDesktop())
            continue;
        auto copy = std::make_unique<TQvNote>(notes);
        copy->Assign(*note);
        setter(*copy, value, extra);
        batch.append(copy.get());
        copies.push_back(std::move(copy));
    }
    // The notices refresh the views from the list's own notes while the copies still exist.
    notes->UpdateList(batch);
}

void TQvNotesContainerManager::ApplyCategory(int categoryKey, bool all, bool onlyDesktop)
{
    ApplyToNotes(categoryKey, 0, &SetCategory, all, onlyDesktop);
}

void TQvNotesContainerManager::ApplyShowOnDesktop(bool value, bool all, bool onlyDesktop)
{
    ApplyToNotes(value, 0, &SetShowOnDesktop, all, onlyDesktop);
}

void TQvNotesContainerManager::ApplyFinished(bool value, bool all, bool onlyDesktop)
{
    ApplyToNotes(value, 0, &SetFinished, all, onlyDesktop);
}

void TQvNotesContainerManager::ApplyUnfold(bool value, bool all, bool onlyDesktop)
{
    ApplyToNotes(value, 0, &SetUnfold, all, onlyDesktop);
}

void TQvNotesContainerManager::ApplyHighlighted(bool value, bool all, bool onlyDesktop)
{
    ApplyToNotes(value, 0, &SetHighlighted, all, onlyDesktop);
}

void TQvNotesContainerManager::ApplyPriority(int priority, bool all, bool onlyDesktop)
{
    ApplyToNotes(priority, 0, &SetPriority, all, onlyDesktop);
}

// ---- Layout sums and quick locate ----

int TQvNotesContainerManager::SumHeights(int fromIndex, int toIndex) const
{
    const int first = std::max(fromIndex, 0);
    const int last = std::min(toIndex, Count() - 1);
    if (last < first)
        return 0;
    EnsureTops();
    return m_tops[size_t(last) + 1] - m_tops[size_t(first)];
}

int TQvNotesContainerManager::LocateByCaption(int afterIndex, const QString &text) const
{
    const int count = Count();
    if (count == 0)
        return -1;
    // From the view after afterIndex to the last, then from the first round to afterIndex itself.
    const int start = (afterIndex + 1 >= 0 && afterIndex + 1 < count) ? afterIndex + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        const TQvNote *note = m_views[size_t(index)].note;
        // An empty text matches the first line that has a note.
        if (note && StartsWithAsciiCaseless(note->NoteCaption(), text))
            return index;
    }
    return -1;
}

// ---- Exchange ----

TQvExportSet TQvNotesContainerManager::CollectNotes(bool onlyDesktop, bool all) const
{
    TQvNoteRefs onScreen;
    QList<bool> selected;
    // Only lines with a note go in, and with onlyDesktop only desktop notes. Each goes in with its
    // selection flag, in the same order.
    for (const Line &line : m_views) {
        const TQvNote *note = line.note;
        if (!note || (onlyDesktop && !note->ShowOnDesktop()))
            continue;
        onScreen.append(note);
        selected.append(line.selected);
    }
    if (!m_appObj)
        return {};
    return TQvExporter::CollectNotes(onScreen, selected, all, *m_appObj->CategoryManager());
}

void TQvNotesContainerManager::ExportLibrary(
    const QString &fileName, TQvExportWriterClass writerClass, bool onlyDesktop, bool all)
{
    ExportSet(fileName, writerClass, [this, onlyDesktop, all] { return CollectNotes(onlyDesktop, all); });
}

void TQvNotesContainerManager::ExportSet(
    const QString &fileName, TQvExportWriterClass writerClass, const std::function<TQvExportSet()> &collect)
{
    if (!m_appObj)
        return;
    TQvAppObj *app = m_appObj;
    const TQvTranslator *translator = app->Translator();
    // Without a factory the export runs with no busy window; FormPtr frees the window when the
    // method returns.
    FormPtr busy(m_busyWindowFactory ? m_busyWindowFactory(app, translator->Translate(QvKeys::S022)) : nullptr);
    if (busy)
        busy->show();

    const TQvExportSet set = collect();
    TQvExporter exporter(app);
    exporter.ExportToFile(set.notes, set.categories, fileName, writerClass);

    if (busy)
        busy->hide();
    // The report gives the counts of notes and categories written, and the file name.
    const QString report = TQvTranslator::FormatText(
        translator->Translate(QvKeys::S019), { int(set.notes.size()), int(set.categories.size()), fileName });
    app->MessageDialog(report, QvDialog::ButtonsOk, QvDialog::IconInformation, QString(), 1, nullptr);
}

void TQvNotesContainerManager::DeleteNotes(const QList<int> &keys)
{
    TQvNoteManager *notes = NoteList();
    if (!notes || keys.isEmpty())
        return;
    TQvItemList doomed;
    doomed.reserve(keys.size());
    for (int key : keys) {
        // Keys not in the list are dropped.
        if (TQvStorableListItem *note = notes->ItemByKey(key))
            doomed.append(note);
    }
    TQvForm *busy = m_busyWindowFactory && m_appObj
        ? m_busyWindowFactory(m_appObj, m_appObj->Translator()->Translate(QvKeys::S042))
        : nullptr;
    // The views go one by one through the notices; the host lays out once, at the end.
    m_inBulk = true;
    // With both flags set, each removal notice leaves its line in place, and the finish drops all
    // of them in one pass, also when the deletion throws.
    m_deferRemoval = true;
    RunThenFinish(
        [&] { QvBusy::Run(busy, notes->GetNotifyMessage(), int(doomed.size()), [&] { notes->DeleteNotes(doomed); }); },
        [this] {
            m_deferRemoval = false;
            m_inBulk = false;
            DropRemovedLines();
            EndBulkWork();
        });
}

void TQvNotesContainerManager::EndBulkWork()
{
    // Removed lines are dropped first, even when no layout is due.
    DropRemovedLines();
    // One round of notices per pending layout; a second call finds nothing due.
    if (!std::exchange(m_layoutPending, false))
        return;
    // Begin, end and changed, as InUpdate fires them, then the saved selection notice.
    Fire(m_onBeginUpdate, this);
    Fire(m_onEndUpdate, this);
    Fire(m_onChanged, this);
    if (std::exchange(m_selectionPending, false))
        Fire(m_onSelectionChanged, this);
}

void TQvNotesContainerManager::ImportLibrary(const QString &fileName, TQvImportReaderClass readerClass)
{
    if (!m_appObj)
        return;
    TQvAppObj *app = m_appObj;
    TQvImporter importer(app);
    FormPtr busy(m_busyWindowFactory ? m_busyWindowFactory(app, app->Translator()->Translate(QvKeys::S021)) : nullptr);
    const std::unique_ptr<TFormImportResult, TQvFormDeleter> result(new TFormImportResult(app));

    if (busy) {
        busy->show();
        // Lets the busy window paint before the work holds the event loop.
        QCoreApplication::processEvents();
        // Only a busy window that implements IQvBusyProgress is told how many notices the merge
        // will send.
        if (auto *progress = dynamic_cast<IQvBusyProgress *>(busy.get())) {
            importer.SetOnMerging([progress, app](int, int notes) {
                progress->ExpectNotices(app->NoteManager()->GetNotifyMessage(), notes);
            });
        }
    }
    // EndBulkWork runs even when the import throws.
    RunThenFinish([&] { importer.ImportFromFile(fileName, readerClass); }, [this] { EndBulkWork(); });
    result->SetCounts(importer.Result());
    QCoreApplication::processEvents();
    if (busy)
        busy->hide();
    result->ShowModal();
}

// ---- The host's notice handling ----

void TQvNotesContainerManager::NotesChanged(int key, int code)
{
    switch (code) {
    case QvChange::Added:
        AddViewByKey(key);
        break;
    case QvChange::Removed:
        RemoveViewByKey(key);
        break;
    case QvChange::Updated:
        UpdateViewByKey(key);
        break;
    case QvChange::Moved:
        MoveViewByKey(key);
        break;
    case QvChange::Sorted:
        ReorderViews();
        // ReorderViews fires nothing while bulk work is on; EndBulkWork sends any layout still
        // due.
        EndBulkWork();
        break;
    default:
        // Every item of a batch was announced on its own; only the layout may still be due.
        EndBulkWork();
        break;
    }
}

void TQvNotesContainerManager::CategoriesChanged(int key, int code)
{
    // Only an update of the category refreshes the views of its notes.
    if (code != QvChange::Updated || !m_appObj)
        return;
    const TQvCategory *category = m_appObj->CategoryManager()->CategoryByKey(key);
    if (!category)
        return;
    TQvItemList notes;
    category->GetNotesOfMe(notes);
    // Goes by key text, so only lines whose text is exactly the note's number refresh.
    for (const TQvStorableListItem *note : notes)
        UpdateViewByKeyText(QString::number(note->Key()));
}
