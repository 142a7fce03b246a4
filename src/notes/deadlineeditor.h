#pragma once

#include <QFrame>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTimeEdit;
class TQvNote;

// The deadline editor that pops up from a note frame's deadline line: the deadline itself and two
// rows (alarm, highlight), each a lead before or after the deadline in a unit.
class TDeadlineEditor final : public QFrame
{
    Q_OBJECT

public:
    explicit TDeadlineEditor(QWidget *parent);

    // Writes the controls from the note; a control is written when force or when it differs.
    void FillFromNote(const TQvNote &note, bool force);
    // Accepting: Deadline, the leads, AlarmDateTime, HighlightDateTime and the snooze rule, into copy.
    void ApplyToNote(TQvNote &copy) const;

    QCheckBox *CheckBoxEnabled() const { return m_checkBoxEnabled; }
    QDateEdit *DateTimeDate() const { return m_dateTimeDate; }
    QTimeEdit *DateTimeTime() const { return m_dateTimeTime; }

    QCheckBox *CheckBoxAlarm() const { return m_alarm.checkBox; }
    QLineEdit *EditAlarm() const { return m_alarm.edit; }
    QSpinBox *UpDownAlarm() const { return m_alarm.upDown; }
    QComboBox *ComboBoxUnitAlarm() const { return m_alarm.unit; }
    QLabel *LabelAlarm() const { return m_alarm.word; }
    QLabel *LabelMin1() const { return m_alarm.labelMin; }
    QSlider *TrackBarAlarm() const { return m_alarm.trackBar; }
    QLabel *LabelMax1() const { return m_alarm.labelMax; }
    QLabel *LabelFinalAlarm() const { return m_alarm.final; }

    QCheckBox *CheckBoxHighlight() const { return m_highlight.checkBox; }
    QLineEdit *EditHighlight() const { return m_highlight.edit; }
    QSpinBox *UpDownHighlight() const { return m_highlight.upDown; }
    QComboBox *ComboBoxUnitHighlight() const { return m_highlight.unit; }
    QLabel *LabelHighlight() const { return m_highlight.word; }
    QLabel *LabelMin2() const { return m_highlight.labelMin; }
    QSlider *TrackBarHighlight() const { return m_highlight.trackBar; }
    QLabel *LabelMax2() const { return m_highlight.labelMax; }
    QLabel *LabelFinalHL() const { return m_highlight.final; }

private:
    // One lead row; the alarm and the highlight rows work alike.
    struct TLeadRow
    {
        QCheckBox *checkBox = nullptr;
        QLineEdit *edit = nullptr;
        QSpinBox *upDown = nullptr;
        QComboBox *unit = nullptr;
        QLabel *word = nullptr;
        QLabel *labelMin = nullptr;
        QSlider *trackBar = nullptr;
        QLabel *labelMax = nullptr;
        QLabel *final = nullptr;
    };

    QCheckBox *m_checkBoxEnabled = nullptr;
    QDateEdit *m_dateTimeDate = nullptr;
    QTimeEdit *m_dateTimeTime = nullptr;
    TLeadRow m_alarm;
    TLeadRow m_highlight;
};
