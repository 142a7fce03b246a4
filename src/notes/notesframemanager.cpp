#include "notes/notesframemanager.h"

#include "clock/secondtimer.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/note.h"
#include "model/options.h"
#include "model/settings.h"
#include "notes/formnote.h"
#include "notes/framenote.h"
#include "notes/framenoteaccessible.h"
#include "windows/accessibility.h"
#include "windows/controltag.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

constexpr int SecondMs = 1000;
// Frames kept for reuse beyond those in sight: more than a tall sight needs.
constexpr size_t MaxPooledFrames = 200;

// A time still to come at which the note's frame changes by itself: its alarm or snooze rings, its
// caption turns to the highlight colour, its deadline line to the deadline colour. Once all of them
// have passed, only a change of the note (which refreshes its frame) changes the frame again.
bool TimeAhead(const TQvNote &note, TDateTime now)
{
    if (note.SnoozeTime() != QvDateTime::NotSet && now < note.SnoozeTime())
        return true;
    if (note.Deadline() == QvDateTime::NotSet)
        return false;
    return now < note.Deadline() || (note.HighlightWhenDeadline() && now < note.HighlightDateTime())
        || (note.AlarmWhenDeadline() && now < note.AlarmDateTime());
}

}

TQvNotesFrameManager::TQvNotesFrameManager(TQvAppObj *appObj, QObject *owner)
    : TQvNotesContainerManager(appObj, owner)
{ }

TQvNotesFrameManager::~TQvNotesFrameManager() = default;

const QMetaObject *TQvNotesFrameManager::GetViewClass() const
{
    return &TFrameNote::staticMetaObject;
}

void TQvNotesFrameManager::SetViewParent(QWidget *panel)
{
    m_viewParent = panel;
    if (panel)
        QvAccessibility::SetRole(panel, QAccessible::List);
}

QWidget *TQvNotesFrameManager::GetViewParent() const
{
    return m_viewParent;
}

bool TQvNotesFrameManager::AcceptsNote(const TQvNote &) const
{
    return true;
}

QWidget *TQvNotesFrameManager::CreateView(TQvNote *note, int index)
{
    TFrameNote *frame = nullptr;
    while (!frame && !m_pool.empty()) {
        frame = m_pool.back();
        m_pool.pop_back();
    }
    if (!frame) {
        frame = new TFrameNote(GetViewParent());
        frame->SetAppObj(AppObj());
        frame->SetManager(this);
        frame->SetupForHost();
    }
    frame->setObjectName(QLatin1Char('F') + QString::number(note->Key()));
    frame->SetNote(note);
    QvControlTag::Set(frame, index);
    ViewCreated(frame);
    frame->show();
    ArmTick();
    return frame;
}

void TQvNotesFrameManager::AddView(TQvNote *note)
{
    TQvNotesContainerManager::AddView(note);
    m_nextRingKnown = false;
    ArmTick();
}

void TQvNotesFrameManager::RefreshLine(int index)
{
    TQvNotesContainerManager::RefreshLine(index);
    m_nextRingKnown = false;
    ArmTick();
}

int TQvNotesFrameManager::HeightOfLine(int index) const
{
    const TQvNote *note = NoteAt(index);
    if (!note || !note->Unfold())
        return TFrameNote::FoldedHeight;
    const TQvAppObj *app = AppObj();
    return TFrameNote::ListHeight(app ? app->Options()->Settings()->InListNoteHeight() : 0);
}

bool TQvNotesFrameManager::NeedsView(const TQvNote &note) const
{
    return note.ShowOnDesktop();
}

bool TQvNotesFrameManager::KeepsView(const QWidget *view) const
{
    const auto *frame = qobject_cast<const TFrameNote *>(view);
    return frame && frame->MustStay();
}

void TQvNotesFrameManager::ReleaseView(QWidget *view)
{
    // Its note is one without a frame from now on.
    m_nextRingKnown = false;
    auto *frame = qobject_cast<TFrameNote *>(view);
    if (!frame || m_pool.size() >= MaxPooledFrames) {
        FreeView(view);
        return;
    }
    frame->hide();
    frame->Recycle();
    m_pool.emplace_back(frame);
}

void TQvNotesFrameManager::LayoutChanged() { }

void TQvNotesFrameManager::RefreshView(QWidget *view)
{
    if (auto *frame = qobject_cast<TFrameNote *>(view)) {
        frame->RefreshFromNote(false);
        // The changed note may have a time to come, or one just passed that the next check shows.
        ArmTick();
    }
}

TQvNote *TQvNotesFrameManager::NoteOfView(const QWidget *view) const
{
    const auto *frame = qobject_cast<const TFrameNote *>(view);
    return frame ? frame->Note() : nullptr;
}

void TQvNotesFrameManager::ShowViewSelected(QWidget *view, bool selected)
{
    auto *frame = static_cast<TFrameNote *>(view);
    if (selected)
        frame->ShowSelected();
    else
        frame->ShowUnselected();
}

void TQvNotesFrameManager::ShowViewCurrent(QWidget *view, bool current)
{
    auto *frame = static_cast<TFrameNote *>(view);
    frame->ShowCurrent(current);
    // A screen reader follows the note the keys are on.
    if (current)
        QvNoteAccessibility::AnnounceCurrent(frame);
}

TFrameNote *TQvNotesFrameManager::FrameAt(int index) const
{
    return static_cast<TFrameNote *>(ViewAt(index));
}

TFrameNote *TQvNotesFrameManager::FrameByKey(int key) const
{
    return static_cast<TFrameNote *>(ViewByKey(key));
}

void TQvNotesFrameManager::FreeView(QWidget *view)
{
    auto *frame = qobject_cast<TFrameNote *>(view);
    if (!frame) {
        TQvNotesContainerManager::FreeView(view);
        return;
    }
    frame->StopActivity();
    // The desktop window stores its placement now, before the note list erases the note's section.
    if (TFormNote *window = frame->DesktopWindow()) {
        window->FormDestroy();
        window->hide();
    }
    // The command that removes a view often runs inside that frame's own event or menu handler, so
    // the frame (and its window with it) goes once that handler has returned.
    frame->hide();
    frame->deleteLater();
}

// ---- The one-second tick ----

void TQvNotesFrameManager::ArmTick()
{
    TQvSecondTimer *timer = TQvSecondTimer::Shared();
    if (timer->Armed(this))
        return;
    // Aligned to the wall-clock second, so that alarms ring and colours turn as the second begins,
    // in the same wake-up as the main window's clock.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    timer->Arm(this, now - now % SecondMs + SecondMs, [this] { TimerTick(); });
}

bool TQvNotesFrameManager::TickRunning() const
{
    return TQvSecondTimer::Shared()->Armed(this);
}

void TQvNotesFrameManager::TimerTick()
{
    const TDateTime now = QvDateTime::Now();
    Tick(now);
    // Ringing goes on without the tick (a frame blinks on its own timer); an idle list of notes
    // without times to come wakes nobody.
    for (int i = 0; i < Count(); ++i) {
        const TQvNote *note = NoteAt(i);
        if (note && TimeAhead(*note, now)) {
            ArmTick();
            return;
        }
    }
}

void TQvNotesFrameManager::Tick(TDateTime now)
{
    // Each check swallows its own failures; a frame freed by another's check is no longer listed. A
    // note without a frame shows nothing until its alarm rings, which takes a frame for the tray icon
    // and the count; its colours are drawn when it gets a frame. Until the earliest ring of those
    // notes comes, only the frames are checked.
    if (now < NextFramelessRing()) {
        std::vector<std::pair<int, QPointer<TFrameNote>>> frames;
        for (QWidget *view : ExistingViews()) {
            if (const int index = IndexOfView(view); index >= 0)
                frames.emplace_back(index, static_cast<TFrameNote *>(view));
        }
        std::sort(frames.begin(), frames.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[index, frame] : frames) {
            if (frame)
                frame->OneSecondCheck(now);
        }
        return;
    }
    for (int i = 0; i < Count(); ++i) {
        TFrameNote *frame = FrameAt(i);
        if (!frame) {
            const TQvNote *note = NoteAt(i);
            if (!note || !TFrameNote::RingsAt(*note, now))
                continue;
            frame = static_cast<TFrameNote *>(EnsureView(i));
        }
        if (frame)
            frame->OneSecondCheck(now);
    }
    m_nextRingKnown = false;
}

TDateTime TQvNotesFrameManager::NextFramelessRing()
{
    if (m_nextRingKnown)
        return m_nextRing;
    m_nextRing = std::numeric_limits<TDateTime>::infinity();
    for (int i = 0; i < Count(); ++i) {
        const TQvNote *note = ViewAt(i) ? nullptr : NoteAt(i);
        if (note)
            m_nextRing = std::min(m_nextRing, TFrameNote::RingTime(*note));
    }
    m_nextRingKnown = true;
    return m_nextRing;
}

// ---- Texts and the main window's steps ----

QString TQvNotesFrameManager::Text(const QString &key)
{
    TQvAppObj *app = AppObj();
    if (!app)
        return key;
    const QString file = app->LanguageFilePath();
    // The file is looked at once per turn of the event loop: a rebuild of a thousand frames reads
    // it once, and a language changed between two user actions shows at once.
    if (file != m_textsFile || !m_textsChecked) {
        const QFileInfo info(file);
        const bool exists = info.exists();
        const QDateTime stamp = exists ? info.lastModified() : QDateTime();
        const qint64 size = exists ? info.size() : -1;
        if (file != m_textsFile || stamp != m_textsStamp || size != m_textsSize) {
            m_texts.clear();
            m_textsFile = file;
            m_textsStamp = stamp;
            m_textsSize = size;
        }
        m_textsChecked = true;
        QTimer::singleShot(0, this, [this] { m_textsChecked = false; });
    }
    const auto found = m_texts.constFind(key);
    if (found != m_texts.cend())
        return *found;
    const QString text = app->Translator()->Translate(key);
    m_texts.insert(key, text);
    return text;
}

void TQvNotesFrameManager::ShowMainWindow() const
{
    if (m_showMainWindow)
        m_showMainWindow();
}

void TQvNotesFrameManager::MakeFrameVisible(TFrameNote *frame) const
{
    if (m_makeFrameVisible && frame)
        m_makeFrameVisible(frame);
}
