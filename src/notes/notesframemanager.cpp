#include "notes/notesframemanager.h"

#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/note.h"
#include "notes/formnote.h"
#include "notes/framenote.h"
#include "notes/framenoteaccessible.h"
#include "windows/accessibility.h"
#include "windows/controltag.h"

#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int SecondMs = 1000;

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
    , m_tick(new QTimer(this))
{
    m_tick->setObjectName(QStringLiteral("TimerAlarm"));
    m_tick->setSingleShot(true);
    m_tick->setTimerType(Qt::PreciseTimer);
    connect(m_tick, &QTimer::timeout, this, &TQvNotesFrameManager::TimerTick);
}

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
    auto *frame = new TFrameNote(GetViewParent());
    frame->setObjectName(QLatin1Char('F') + QString::number(note->Key()));
    frame->SetAppObj(AppObj());
    frame->SetManager(this);
    frame->SetupForHost();
    frame->SetNote(note);
    QvControlTag::Set(frame, index);
    ViewCreated(frame);
    frame->show();
    ArmTick();
    return frame;
}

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
    if (m_tick->isActive())
        return;
    // Aligned to the wall-clock second, so that alarms ring and colours turn as the second begins.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_tick->start(int(SecondMs - now % SecondMs));
}

bool TQvNotesFrameManager::TickRunning() const
{
    return m_tick->isActive();
}

void TQvNotesFrameManager::TimerTick()
{
    const TDateTime now = QvDateTime::Now();
    Tick(now);
    // Ringing goes on without the tick (a frame blinks on its own timer); an idle list of notes
    // without times to come wakes nobody.
    for (int i = 0; i < Count(); ++i) {
        const TFrameNote *frame = FrameAt(i);
        if (frame && frame->Note() && TimeAhead(*frame->Note(), now)) {
            ArmTick();
            return;
        }
    }
}

void TQvNotesFrameManager::Tick(TDateTime now)
{
    // Each check swallows its own failures; a frame freed by another's check is no longer listed.
    for (int i = 0; i < Count(); ++i) {
        if (TFrameNote *frame = FrameAt(i))
            frame->OneSecondCheck(now);
    }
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
