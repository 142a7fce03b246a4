/*
 * Implements a note item: its defaults, which take caption and text from the note list and choose
 * a random position, equality and copying over every field, and the property table used to store
 * it. The deadline methods derive alarm and highlight times by subtracting each lead (number and
 * unit) from the deadline. They also decide, for a given time, whether the alarm rings or the note
 * is highlighted. A snooze time rings on its own, independent of the deadline, and arming a snooze
 * disarms the deadline alarm.
 */
#include "model/note.h"

#include "model/notemanager.h"
#include "model/utilities.h"

#include <QRandomGenerator>
#include <algorithm>

TQvNote::TQvNote(QObject *owner)
    : TQvStorableListItem(owner)
{
    SetDefaults();
}

void TQvNote::SetDefaults()
{
    TQvStorableListItem::SetDefaults();
    const auto *manager = qobject_cast<const TQvNoteManager *>(List());
    // Without a note list the raw strings are kept.
    m_noteCaption = manager ? manager->NewNoteCaption() : QStringLiteral("S004");
    m_noteText = manager ? manager->NewNoteText() : QStringLiteral("S005");
    m_unfold = true;
    m_showOnDesktop = false;
    m_categoryKey = 0;
    m_highlighted = false;
    m_deadline = QvDateTime::NotSet;
    m_alarmWhenDeadline = false;
    m_alarmNum = 10;
    m_alarmUnit = 0;
    m_highlightWhenDeadline = false;
    m_highlightNum = 10;
    m_highlightUnit = 0;
    m_priority = 1;
    m_finished = false;
    m_alarmDateTime = QvDateTime::NotSet;
    m_highlightDateTime = QvDateTime::NotSet;
    // 300 by 200, packed into one integer.
    m_size = TQvUtilities::PackPoint({ 300, 200 });
    // A packed point holds 0..1999 per coordinate: a larger screen gets its notes in that part.
    const QSize screen = manager ? manager->ScreenSize() : QSize();
    // bounded(n) yields 0..n-1, so the range is clamped to at least 1: an empty QSize has width
    // -1, which gives 1 and so coordinate 0, and a width of 2560 is cut to the packable maximum
    // plus one.
    const auto range = [](int extent) { return std::clamp(extent, 1, TQvUtilities::MaxPackedCoordinate + 1); };
    auto *rng = QRandomGenerator::global();
    m_pos = TQvUtilities::PackPoint(
        { int(rng->bounded(range(screen.width()))), int(rng->bounded(range(screen.height()))) });
    m_snoozeTime = QvDateTime::NotSet;
}

bool TQvNote::IsEqual(const TQvStorableListItem &item, bool ignoreKey) const
{
    const auto *o = qobject_cast<const TQvNote *>(&item);
    // Own fields first, then the base comparison with ignoreKey.
    return o && o->m_categoryKey == m_categoryKey && o->m_noteCaption == m_noteCaption && o->m_noteText == m_noteText
        && o->m_unfold == m_unfold && o->m_showOnDesktop == m_showOnDesktop && o->m_highlighted == m_highlighted
        && o->m_deadline == m_deadline && o->m_alarmWhenDeadline == m_alarmWhenDeadline && o->m_alarmNum == m_alarmNum
        && o->m_alarmUnit == m_alarmUnit && o->m_highlightWhenDeadline == m_highlightWhenDeadline
        && o->m_highlightNum == m_highlightNum && o->m_highlightUnit == m_highlightUnit && o->m_priority == m_priority
        && o->m_finished == m_finished && o->m_size == m_size && o->m_pos == m_pos
        && o->m_alarmDateTime == m_alarmDateTime && o->m_highlightDateTime == m_highlightDateTime
        && o->m_snoozeTime == m_snoozeTime && TQvStorableListItem::IsEqual(item, ignoreKey);
}

void TQvNote::Assign(const TQvStorableListItem &source)
{
    // Fields are copied only from another note; the base part is assigned from any item.
    if (const auto *o = qobject_cast<const TQvNote *>(&source)) {
        m_categoryKey = o->m_categoryKey;
        m_noteCaption = o->m_noteCaption;
        m_noteText = o->m_noteText;
        m_unfold = o->m_unfold;
        m_showOnDesktop = o->m_showOnDesktop;
        m_highlighted = o->m_highlighted;
        m_deadline = o->m_deadline;
        m_alarmWhenDeadline = o->m_alarmWhenDeadline;
        m_alarmNum = o->m_alarmNum;
        m_alarmUnit = o->m_alarmUnit;
        m_highlightWhenDeadline = o->m_highlightWhenDeadline;
        m_highlightNum = o->m_highlightNum;
        m_highlightUnit = o->m_highlightUnit;
        m_priority = o->m_priority;
        m_finished = o->m_finished;
        m_size = o->m_size;
        m_pos = o->m_pos;
        m_alarmDateTime = o->m_alarmDateTime;
        m_highlightDateTime = o->m_highlightDateTime;
        m_snoozeTime = o->m_snoozeTime;
    }
    TQvStorableListItem::Assign(source);
}

const TQvPropTable &TQvNote::PublishedProperties() const
{
    using N = TQvNote;
    // Built once, on the first call, and shared by every note: base properties first, then the
    // note's own in this order.
    static const TQvPropTable table = [] {
        TQvPropTable t = BaseProperties();
        t << QvProp::Integer<N>(QStringLiteral("CategoryKey"), &N::CategoryKey, &N::SetCategoryKey)
          << QvProp::String<N>(QStringLiteral("NoteCaption"), &N::NoteCaption, &N::SetNoteCaption)
          << QvProp::String<N>(QStringLiteral("NoteText"), &N::NoteText, &N::SetNoteText)
          << QvProp::Boolean<N>(QStringLiteral("Unfold"), &N::Unfold, &N::SetUnfold)
          << QvProp::Boolean<N>(QStringLiteral("ShowOnDesktop"), &N::ShowOnDesktop, &N::SetShowOnDesktop)
          << QvProp::Boolean<N>(QStringLiteral("Highlighted"), &N::Highlighted, &N::SetHighlighted)
          << QvProp::DateTime<N>(QStringLiteral("Deadline"), &N::Deadline, &N::SetDeadline)
          << QvProp::Boolean<N>(QStringLiteral("AlarmWhenDeadline"), &N::AlarmWhenDeadline, &N::SetAlarmWhenDeadline)
          << QvProp::Integer<N>(QStringLiteral("AlarmNum"), &N::AlarmNum, &N::SetAlarmNum)
          << QvProp::Byte<N>(QStringLiteral("AlarmUnit"), &N::AlarmUnit, &N::SetAlarmUnit)
          << QvProp::Boolean<N>(
                 QStringLiteral("HighlightWhenDeadline"), &N::HighlightWhenDeadline, &N::SetHighlightWhenDeadline)
          << QvProp::Integer<N>(QStringLiteral("HighlightNum"), &N::HighlightNum, &N::SetHighlightNum)
          << QvProp::Byte<N>(QStringLiteral("HighlightUnit"), &N::HighlightUnit, &N::SetHighlightUnit)
          << QvProp::Integer<N>(QStringLiteral("Priority"), &N::Priority, &N::SetPriority)
          << QvProp::Boolean<N>(QStringLiteral("Finished"), &N::Finished, &N::SetFinished)
          << QvProp::Integer<N>(QStringLiteral("Size"), &N::Size, &N::SetSize)
          << QvProp::Integer<N>(QStringLiteral("Pos"), &N::Pos, &N::SetPos)
          << QvProp::DateTime<N>(QStringLiteral("AlarmDateTime"), &N::AlarmDateTime, &N::SetAlarmDateTime)
          << QvProp::DateTime<N>(QStringLiteral("HighlightDateTime"), &N::HighlightDateTime, &N::SetHighlightDateTime)
          << QvProp::DateTime<N>(QStringLiteral("SnoozeTime"), &N::SnoozeTime, &N::SetSnoozeTime);
        return t;
    }();
    return table;
}

void TQvNote::ApplyDeadlineSettings()
{
    // No deadline clears both derived times; the snooze time is left as it is.
    if (m_deadline == QvDateTime::NotSet) {
        m_alarmDateTime = QvDateTime::NotSet;
        m_highlightDateTime = QvDateTime::NotSet;
        return;
    }
    // Each lead is subtracted from the deadline: a lead of 10 units puts the time 10 units before
    // it.
    m_alarmDateTime = TQvUtilities::SubtractTime(m_alarmUnit, m_alarmNum, m_deadline);
    m_highlightDateTime = TQvUtilities::SubtractTime(m_highlightUnit, m_highlightNum, m_deadline);
    // An armed deadline alarm replaces a pending snooze.
    if (m_alarmWhenDeadline)
        m_snoozeTime = QvDateTime::NotSet;
}

bool TQvNote::IsAlarmDue(TDateTime now) const
{
    // Either condition rings: the deadline alarm needs a deadline, the armed flag and its time
    // reached, while a snooze needs only its time reached.
    return (m_deadline != QvDateTime::NotSet && m_alarmWhenDeadline && now >= m_alarmDateTime)
        || (m_snoozeTime != QvDateTime::NotSet && now >= m_snoozeTime);
}

bool TQvNote::IsAlarmHighlighted(TDateTime now) const
{
    // Needs a deadline and the highlight flag; unlike the alarm, no snooze plays a part.
    return m_deadline != QvDateTime::NotSet && m_highlightWhenDeadline && now >= m_highlightDateTime;
}

void TQvNote::StopAlarm()
{
    // Both ways of ringing are turned off.
    m_alarmWhenDeadline = false;
    m_snoozeTime = QvDateTime::NotSet;
}

void TQvNote::SnoozeAlarm(int unit, int amount, TDateTime now)
{
    // The deadline alarm is disarmed, so only the snooze rings; subtracting a negative amount adds
    // it, so amount 5 gives now plus 5 units.
    m_alarmWhenDeadline = false;
    m_snoozeTime = TQvUtilities::SubtractTime(unit, -amount, now);
}

void TQvNote::CancelSnooze()
{
    m_snoozeTime = QvDateTime::NotSet;
}
