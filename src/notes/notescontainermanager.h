#pragma once

#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "model/appobj.h"
#include "persistence/component.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QMetaObject;
class QWidget;
class TFormImportResult;
class TQvForm;
class TQvNote;
class TQvNoteManager;

// A host event; sender is the manager, or the new view for OnViewCreated.
using TQvNotifyEvent = std::function<void(QObject *sender)>;
// Changes one field of a note copy; the Apply… commands pass value, extra is free for others.
using TQvNoteSetter = void (*)(TQvNote &note, int value, int extra);
// Makes the busy window that export, import and other bulk work show, titled and not yet shown; the
// program shell supplies it because that window belongs to the shell's layer. Without one no busy
// window is shown.
using TQvBusyWindowFactory = std::function<TQvForm *(TQvAppObj *appObj, const QString &title)>;

// Keeps one line per note, in the note list's order, and holds their selection. A line's view is a
// widget made by a subclass; the manager mirrors the note list's change notices onto the lines, turns
// commands on the selection into one batch update of the note list, and drives export and import of
// libraries.
//
// Until the host gives a sight (ShowRange) every line has its view. Once it has, the list is virtual:
// only the lines in sight, with a margin, and those whose view must stay (NeedsView, KeepsView) have
// one; a view leaving the sight goes back to the subclass (ReleaseView), which may hand it to another
// line. The height of the lines is summed in a prefix array rebuilt only after a change, so the top of
// any line and the total are cheap.
//
// Look-ups by key text go through a hash that is rebuilt only after a line was inserted in the middle,
// removed or moved, so a refresh notice for one note never walks the list.
class TQvNotesContainerManager : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvNotesContainerManager)

public:
    // The manager's owner is the host window (a top-level widget, outside the application object's
    // owner chain), so the application object is given here.
    explicit TQvNotesContainerManager(TQvAppObj *appObj, QObject *owner = nullptr);
    // Frees the lines, not the views: their owner is the host panel.
    ~TQvNotesContainerManager() override;

    TQvAppObj *AppObj() const { return m_appObj; }
    TQvNoteManager *NoteList() const;

    // Host events; any may stay unassigned.
    void SetOnBeginUpdate(TQvNotifyEvent handler) { m_onBeginUpdate = std::move(handler); }
    void SetOnEndUpdate(TQvNotifyEvent handler) { m_onEndUpdate = std::move(handler); }
    // The host re-lays out its views here.
    void SetOnChanged(TQvNotifyEvent handler) { m_onChanged = std::move(handler); }
    // Called by CreateView before the new view becomes visible; the host places it.
    void SetOnViewCreated(TQvNotifyEvent handler) { m_onViewCreated = std::move(handler); }
    void SetBusyWindowFactory(TQvBusyWindowFactory factory) { m_busyWindowFactory = std::move(factory); }
    // After every change of the selection; sender is the manager.
    void SetOnSelectionChanged(TQvNotifyEvent handler) { m_onSelectionChanged = std::move(handler); }

    // Key text of the view clicked last; empty at creation.
    QString AnchorKey() const { return m_anchorKey; }

    // The current view is where the list's keys act; it shows its focus ring while the list has the
    // focus. A click makes the clicked view current; when the current view goes, the one that takes
    // its place (or the last) becomes current.
    enum class KeyMove {
        // The view becomes current and selected alone, and the anchor.
        Select,
        // The view becomes current; the views from the anchor to it are selected, no others.
        Extend,
        // Only the current view changes.
        Keep,
    };
    // -1 when there is none.
    int CurrentIndex() const;
    // index is kept inside the list; nothing happens in an empty list.
    void MoveCurrentTo(int index, KeyMove how);
    // Whether the list has the focus. A list without a current view that gets it takes the first
    // selected view, or the first, as current.
    void SetRingShown(bool shown);
    bool RingShown() const { return m_ringShown; }
    // Where a page in direction (-1 up, 1 down) from index ends: on the last view of those, index
    // included, that fit whole in extent; at least one view on while there is one.
    int PageFrom(int index, int direction, int extent) const;
    // True only while RebuildViews adds the views.
    bool Rebuilding() const { return m_rebuilding; }
    int Count() const { return int(m_views.size()); }
    // The key text of line index; empty outside the list.
    QString KeyTextAt(int index) const;
    // The line of view; -1 when it is no view of this manager.
    int IndexOfView(const QWidget *view) const;
    // The note of line index; null outside the list.
    TQvNote *NoteAt(int index) const;
    // The line that covers offset (0 is the top of the list), kept inside the list; -1 when empty.
    int IndexAtOffset(int offset) const;
    int LineHeight(int index) const;

    // The part of the list in sight: from offset top, extent pixels high. From the first call on only
    // lines near the sight keep views, each moved to its place relative to top.
    void ShowRange(int top, int extent);
    bool Virtual() const { return m_virtual; }
    int SightTop() const { return m_sightTop; }
    // The view of line index, made now when it has none (hidden while out of sight).
    QWidget *EnsureView(int index);
    // Every view that exists, in no order.
    QList<QWidget *> ExistingViews() const { return m_viewKeys.keys(); }

    // What a subclass supplies.
    virtual const QMetaObject *GetViewClass() const = 0;
    virtual QWidget *GetViewParent() const = 0;
    // Whether RebuildViews gives the note a view.
    virtual bool AcceptsNote(const TQvNote &note) const = 0;
    // Makes a view of the note for display position index, calls ViewCreated and shows it; does not
    // touch the lines.
    virtual QWidget *CreateView(TQvNote *note, int index) = 0;
    // Redraws the view from its note.
    virtual void RefreshView(QWidget *view) = 0;
    // The note a view shows (one of the note list's own notes).
    virtual TQvNote *NoteOfView(const QWidget *view) const = 0;
    // Gives the view its selected or unselected look.
    virtual void ShowViewSelected(QWidget *view, bool selected) = 0;
    // Shows or hides the view's focus ring; views without one ignore it.
    virtual void ShowViewCurrent(QWidget *view, bool current);
    // The height of line index; by default its view's.
    virtual int HeightOfLine(int index) const;
    // A note whose view must exist even out of sight.
    virtual bool NeedsView(const TQvNote &note) const;
    // A view that must stay with its note even out of sight.
    virtual bool KeepsView(const QWidget *view) const;
    // Takes back a view that left the sight; by default it is freed.
    virtual void ReleaseView(QWidget *view);

    // Mirroring the note list.
    virtual void RemoveAllViews();
    virtual void AddView(TQvNote *note);
    virtual void AddViewByKey(int key);
    virtual void AddViewByKeyText(const QString &keyText);
    virtual void RemoveNoteView(const TQvNote *note);
    virtual void RemoveView(QWidget *view);
    virtual void RemoveViewByKey(int key);
    virtual void RemoveViewByKeyText(const QString &keyText);
    virtual void UpdateNoteView(const TQvNote *note);
    virtual void UpdateView(QWidget *view);
    virtual void UpdateViewByKey(int key);
    virtual void UpdateViewByKeyText(const QString &keyText);
    virtual void MoveNoteView(const TQvNote *note);
    virtual void MoveViewByKey(int key);
    virtual void MoveViewByKeyText(const QString &keyText);
    // Puts the views into the note list's order when the list is sorted.
    virtual void ReorderViews();
    // Frees every view; OnChanged is not called.
    virtual void ClearViews();
    // A view for every accepted note, none selected; the host lays out once, at the end.
    virtual void RebuildViews();

    // Look-ups: nil or -1 when absent.
    virtual QWidget *ViewByKey(int key) const;
    virtual QWidget *ViewByKeyText(const QString &keyText) const;
    virtual QWidget *ViewAt(int index) const;
    virtual int IndexOfKey(int key) const;
    // Exact text of the line.
    virtual int IndexOfKeyText(const QString &keyText) const;
    virtual bool HasKey(int key) const;
    virtual bool HasKeyText(const QString &keyText) const;

    // Selection. ClickView: toggle (Ctrl), extend from the anchor (Shift), or select alone; a plain
    // click on a selected view keeps the selection when keepSelection.
    virtual void ClickView(QWidget *view, bool toggle, bool extend, bool keepSelection);
    virtual void SetSelected(int index, bool selected, bool exclusive);
    virtual bool IsViewSelected(const QWidget *view) const;
    virtual bool IsSelected(int index) const;
    virtual void UnselectAll();
    // onlyDesktop: exactly the views of notes shown on the desktop.
    virtual void SelectAll(bool onlyDesktop);
    // onlyDesktop: the views of notes shown on the desktop flip, every other is unselected.
    virtual void InvertSelection(bool onlyDesktop);
    virtual int SelectedCount() const;
    // -1 when nothing is selected.
    int FirstSelectedIndex() const;
    // The notes of the selected lines, or of every line when all, in display order.
    QList<TQvNote *> GetNotes(bool all) const;
    // A line's height may have changed (a view folded, the preferences); re-layout happens through
    // OnChanged.
    virtual void LayoutChanged();
    // The heights of the lines are summed again when next needed.
    void HeightsChanged();
    // Mouse selection rules on line index.
    void ClickLine(int index, bool toggle, bool extend, bool keepSelection);
    // One batch update of the note list: a copy of the note of every selected view (every view when
    // all; only notes shown on the desktop when onlyDesktop), changed by setter.
    virtual void ApplyToNotes(int value, int extra, TQvNoteSetter setter, bool all, bool onlyDesktop);
    // The summed height of lines fromIndex..toIndex; toIndex is capped at the last line.
    virtual int SumHeights(int fromIndex, int toIndex) const;

    // Every view gets the look of its flag.
    void UpdateSelectionLook();
    // The first view after afterIndex, wrapping around, whose note caption begins with text
    // (case-insensitive for a-z only); -1 when none.
    int LocateByCaption(int afterIndex, const QString &text) const;

    void ApplyCategory(int categoryKey, bool all, bool onlyDesktop);
    void ApplyShowOnDesktop(bool value, bool all, bool onlyDesktop);
    void ApplyFinished(bool value, bool all, bool onlyDesktop);
    void ApplyUnfold(bool value, bool all, bool onlyDesktop);
    void ApplyHighlighted(bool value, bool all, bool onlyDesktop);
    // 0 low, 1 medium, 2 high, 3 urgent.
    void ApplyPriority(int priority, bool all, bool onlyDesktop);

    // The notes of the selected views (every view when all) in display order, skipping notes not on
    // the desktop when onlyDesktop, with the categories they name.
    TQvExportSet CollectNotes(bool onlyDesktop, bool all) const;
    // Writes those notes into a library file behind the busy window, then reports with S019.
    // Failures go on to the caller.
    void ExportLibrary(const QString &fileName, TQvExportWriterClass writerClass, bool onlyDesktop, bool all);
    // The same for the notes and categories that collect gathers once the busy window is up.
    void ExportSet(
        const QString &fileName, TQvExportWriterClass writerClass, const std::function<TQvExportSet()> &collect);
    // The layout that the views' events passed over during bulk work on the note list, once.
    void EndBulkWork();
    // Deletes these notes (those still in the note list) in one save, behind the busy window when
    // that takes a while; every view of them goes through the usual notices.
    void DeleteNotes(const QList<int> &keys);
    // Reads and merges a library behind the busy window, then shows the counts in the import result
    // window. Failures go on to the caller; the result window is not shown then.
    void ImportLibrary(const QString &fileName, TQvImportReaderClass readerClass);

    // The host's handling of the note list's change notices (code 1 add, 3 delete, 5 change, 7 move,
    // 8 sorted; batch ends need nothing) and of a changed category (the views of its notes refresh).
    void NotesChanged(int key, int code);
    void CategoriesChanged(int key, int code);

protected:
    // For CreateView: runs OnViewCreated with the new view as sender.
    void ViewCreated(QWidget *view);
    // Frees one view; subclasses stop its activity first.
    virtual void FreeView(QWidget *view);
    // Refreshes line index from its note: its view, or a view for a note that now needs one.
    virtual void RefreshLine(int index);

private:
    struct Line
    {
        QString keyText;
        int key = 0;
        QPointer<TQvNote> note;
        QWidget *view = nullptr;
        bool selected = false;
        // Deleted while a deletion of many notes goes on; dropped at its end.
        bool removed = false;
    };

    // OnBeginUpdate, work, then OnEndUpdate and OnChanged also when work fails; none while rebuilding
    // or inside bulk work.
    void InUpdate(const std::function<void()> &work);
    void Fire(const TQvNotifyEvent &handler, QObject *sender) const;
    void InsertLine(int index, Line line);
    void RemoveLine(int index);
    void InvalidateIndex();
    void EnsureIndex() const;
    void SetAllFlags(bool selected);
    void SetAnchorTo(int index);
    void SetCurrentKey(const QString &keyText);
    TQvNote *NoteByKeyText(const QString &keyText) const;
    void RemoveAt(int index);
    void RemoveLater(int index);
    void DropRemovedLines();
    void UpdateAt(int index);
    // Gives line index its view, with the line's looks.
    void AttachView(int index, QWidget *view);
    // Views for the lines in sight, views that left it released or hidden, each moved to its place.
    void Realize();
    void EnsureTops() const;
    void SelectionChanged();

    QPointer<TQvAppObj> m_appObj;
    std::vector<Line> m_views;
    // The key of every existing view's line.
    QHash<QWidget *, int> m_viewKeys;
    mutable QHash<int, int> m_indexByKey;
    mutable bool m_indexValid = true;
    // m_tops[i] is the top of line i, the last entry the list's height.
    mutable std::vector<int> m_tops;
    mutable bool m_topsValid = false;
    bool m_virtual = false;
    int m_sightTop = 0;
    int m_sightExtent = 0;
    bool m_realizing = false;
    // Stored index minus shift is the line's index; lines taken from the front only change the shift.
    mutable int m_indexShift = 0;
    QString m_anchorKey;
    QString m_currentKey;
    bool m_ringShown = false;
    bool m_rebuilding = false;
    // While bulk work removes views: their events wait for its end.
    bool m_inBulk = false;
    // A layout that bulk work passed over.
    bool m_layoutPending = false;
    // A selection notice that bulk work passed over.
    bool m_selectionPending = false;
    // While DeleteNotes runs, removed lines wait for its end (RemoveLater).
    bool m_deferRemoval = false;
    int m_removedLines = 0;
    // The note list index of the note that RebuildViews is adding.
    int m_rebuildPosition = -1;

    TQvNotifyEvent m_onBeginUpdate;
    TQvNotifyEvent m_onEndUpdate;
    TQvNotifyEvent m_onChanged;
    TQvNotifyEvent m_onViewCreated;
    TQvNotifyEvent m_onSelectionChanged;
    TQvBusyWindowFactory m_busyWindowFactory;
};
