#pragma once

#include "notes/notescontainermanager.h"
#include "persistence/datetime.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <functional>

class QAction;
class TFrameNote;

// The view manager of the main window's list: its views are list frames stacked in ViewParent. In a
// virtual list the frames that leave the sight wait in a pool for the next lines that come into it;
// the frame of a note on the desktop (it owns the note's window) and of a ringing note (its tray icon
// and share of the alarm count) stays with its note, hidden while out of sight.
//
// It also runs the one tick a second that checks the alarms and colours of every note, in list order,
// aligned to the wall-clock second, so that no note needs a timer of its own while idle; a note
// without a frame whose alarm comes due gets one. The tick runs while some note has a time still to
// come, and once after a note was added or changed.
//
// What only the main window can do (show itself as from the tray, scroll a frame into sight, the new
// note and category editor commands) comes in through hooks; without them those steps are skipped.
class TQvNotesFrameManager final : public TQvNotesContainerManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvNotesFrameManager)

public:
    explicit TQvNotesFrameManager(TQvAppObj *appObj, QObject *owner = nullptr);
    ~TQvNotesFrameManager() override;

    // The panel that hosts the frames; set before RebuildViews.
    QWidget *ViewParent() const { return m_viewParent; }
    // The panel becomes a list for a screen reader.
    void SetViewParent(QWidget *panel);

    const QMetaObject *GetViewClass() const override;
    QWidget *GetViewParent() const override;
    bool AcceptsNote(const TQvNote &note) const override;
    QWidget *CreateView(TQvNote *note, int index) override;
    void RefreshView(QWidget *view) override;
    TQvNote *NoteOfView(const QWidget *view) const override;
    void ShowViewSelected(QWidget *view, bool selected) override;
    void ShowViewCurrent(QWidget *view, bool current) override;
    int HeightOfLine(int index) const override;
    bool NeedsView(const TQvNote &note) const override;
    bool KeepsView(const QWidget *view) const override;
    void ReleaseView(QWidget *view) override;
    // A frame folds as its note says; the line heights follow the notes' notices.
    void LayoutChanged() override;
    void AddView(TQvNote *note) override;
    // Frames waiting for a line.
    int PooledFrames() const { return int(m_pool.size()); }

    TFrameNote *FrameAt(int index) const;
    TFrameNote *FrameByKey(int key) const;

    // One tick: every frame's one-second check, in list order, at the given time.
    void Tick(TDateTime now);
    bool TickRunning() const;

    // The text of a language key, read again only when the language file changed (looked at once
    // per turn of the event loop).
    QString Text(const QString &key);

    // The main window's steps.
    void SetShowMainWindowHook(std::function<void()> hook) { m_showMainWindow = std::move(hook); }
    void SetMakeFrameVisibleHook(std::function<void(TFrameNote *)> hook) { m_makeFrameVisible = std::move(hook); }
    // Shows the main window as a double click on its tray icon does.
    void ShowMainWindow() const;
    // Scrolls the list so that the frame is in sight.
    void MakeFrameVisible(TFrameNote *frame) const;
    // The main window's "new note" and "Categories..." commands, offered in the frames' menus.
    void SetNewNoteAction(QAction *action) { m_newNoteAction = action; }
    QAction *NewNoteAction() const { return m_newNoteAction; }
    void SetEditCategoriesAction(QAction *action) { m_editCategoriesAction = action; }
    QAction *EditCategoriesAction() const { return m_editCategoriesAction; }
    // "Shut Down Orvella", which a desktop note's key reaches while the main window is hidden.
    void SetShutDownAction(QAction *action) { m_shutDownAction = action; }
    QAction *ShutDownAction() const { return m_shutDownAction; }

protected:
    void FreeView(QWidget *view) override;
    void RefreshLine(int index) override;

private:
    void ArmTick();
    void TimerTick();
    // The earliest ring time of the notes without a frame, found again after a change.
    TDateTime NextFramelessRing();

    QPointer<QWidget> m_viewParent;
    std::vector<QPointer<TFrameNote>> m_pool;
    TDateTime m_nextRing = 0;
    bool m_nextRingKnown = false;
    std::function<void()> m_showMainWindow;
    std::function<void(TFrameNote *)> m_makeFrameVisible;
    QPointer<QAction> m_newNoteAction;
    QPointer<QAction> m_editCategoriesAction;
    QPointer<QAction> m_shutDownAction;

    QHash<QString, QString> m_texts;
    QString m_textsFile;
    QDateTime m_textsStamp;
    qint64 m_textsSize = -1;
    bool m_textsChecked = false;
};
