#pragma once

#include "persistence/datetime.h"
#include "persistence/storablelist.h"

// One note: caption, text, category, priority, done mark, display states and an optional deadline
// from which the alarm and highlight times are derived.
class TQvNote final : public TQvStorableListItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvNote)
    // The note list compares captions millions of times in a sort: it reads them without a copy.
    friend class TQvNoteManager;

public:
    // owner must be the note list.
    explicit TQvNote(QObject *owner);

    void SetDefaults() override;
    bool IsEqual(const TQvStorableListItem &item, bool ignoreKey) const override;
    void Assign(const TQvStorableListItem &source) override;
    const TQvPropTable &PublishedProperties() const override;

    int CategoryKey() const { return m_categoryKey; }
    void SetCategoryKey(int v) { m_categoryKey = v; }
    QString NoteCaption() const { return m_noteCaption; }
    void SetNoteCaption(const QString &v) { m_noteCaption = v; }
    QString NoteText() const { return m_noteText; }
    void SetNoteText(const QString &v) { m_noteText = v; }
    bool Unfold() const { return m_unfold; }
    void SetUnfold(bool v) { m_unfold = v; }
    bool ShowOnDesktop() const { return m_showOnDesktop; }
    void SetShowOnDesktop(bool v) { m_showOnDesktop = v; }
    bool Highlighted() const { return m_highlighted; }
    void SetHighlighted(bool v) { m_highlighted = v; }
    TDateTime Deadline() const { return m_deadline; }
    void SetDeadline(TDateTime v) { m_deadline = v; }
    bool AlarmWhenDeadline() const { return m_alarmWhenDeadline; }
    void SetAlarmWhenDeadline(bool v) { m_alarmWhenDeadline = v; }
    int AlarmNum() const { return m_alarmNum; }
    void SetAlarmNum(int v) { m_alarmNum = v; }
    quint8 AlarmUnit() const { return m_alarmUnit; }
    void SetAlarmUnit(quint8 v) { m_alarmUnit = v; }
    bool HighlightWhenDeadline() const { return m_highlightWhenDeadline; }
    void SetHighlightWhenDeadline(bool v) { m_highlightWhenDeadline = v; }
    int HighlightNum() const { return m_highlightNum; }
    void SetHighlightNum(int v) { m_highlightNum = v; }
    quint8 HighlightUnit() const { return m_highlightUnit; }
    void SetHighlightUnit(quint8 v) { m_highlightUnit = v; }
    int Priority() const { return m_priority; }
    void SetPriority(int v) { m_priority = v; }
    bool Finished() const { return m_finished; }
    void SetFinished(bool v) { m_finished = v; }
    int Size() const { return m_size; }
    void SetSize(int v) { m_size = v; }
    int Pos() const { return m_pos; }
    void SetPos(int v) { m_pos = v; }
    TDateTime AlarmDateTime() const { return m_alarmDateTime; }
    void SetAlarmDateTime(TDateTime v) { m_alarmDateTime = v; }
    TDateTime HighlightDateTime() const { return m_highlightDateTime; }
    void SetHighlightDateTime(TDateTime v) { m_highlightDateTime = v; }
    TDateTime SnoozeTime() const { return m_snoozeTime; }
    void SetSnoozeTime(TDateTime v) { m_snoozeTime = v; }

    // Derived times. Each changes this object only; callers work on a copy and hand it to Update.

    // After the deadline settings were edited: alarm and highlight times from the deadline and leads.
    void ApplyDeadlineSettings();
    // The alarm rings: armed and its time reached, or a snooze ran out.
    bool IsAlarmDue(TDateTime now) const;
    // Drawn in the alarm-highlight colour from the highlight time on.
    bool IsAlarmHighlighted(TDateTime now) const;
    void StopAlarm();
    // Rings again amount units after now.
    void SnoozeAlarm(int unit, int amount, TDateTime now);
    void CancelSnooze();

private:
    int m_categoryKey = 0;
    QString m_noteCaption;
    QString m_noteText;
    bool m_unfold = true;
    bool m_showOnDesktop = false;
    bool m_highlighted = false;
    TDateTime m_deadline = QvDateTime::NotSet;
    bool m_alarmWhenDeadline = false;
    int m_alarmNum = 10;
    quint8 m_alarmUnit = 0;
    bool m_highlightWhenDeadline = false;
    int m_highlightNum = 10;
    quint8 m_highlightUnit = 0;
    int m_priority = 1;
    bool m_finished = false;
    int m_size = 0;
    int m_pos = 0;
    TDateTime m_alarmDateTime = QvDateTime::NotSet;
    TDateTime m_highlightDateTime = QvDateTime::NotSet;
    TDateTime m_snoozeTime = QvDateTime::NotSet;
};
