#pragma once

#include "persistence/datetime.h"

#include <QFrame>
#include <QList>
#include <QRect>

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

    // Enabling of the controls by the three check boxes, then both previews.
    void CheckBoxAvailabilityClick();
    // A row's number, before/after word and final time for the lead position p.
    void UpdateAlarmPreview(int p);
    void UpdateHighlightPreview(int p);
    // The deadline the pickers show, with millisecond 0.
    TDateTime PickedDeadline() const;
    // How much wider than designed the editor is laid out (1 when the font fits the design).
    double LayoutScale() const { return m_scale; }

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

protected:
    void paintEvent(QPaintEvent *event) override;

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

    // Design x positions and widths, widened when the texts need more room than the design gives.
    int X(int designX) const;
    double FittingScale() const;
    template <class W> W *Placed(const QString &name, int left, int top, int width, int height)
    {
        auto *widget = new W(m_face);
        widget->setObjectName(name);
        m_places.append({ widget, QRect(left, top, width, height) });
        return widget;
    }
    // A label as wide as its text, or, with toRightEdge, reaching to the right edge.
    QLabel *PlacedLabel(const QString &name, const QString &text, int left, int top, bool toRightEdge = false);
    // Places every control on the design grid, widened to fit the current texts.
    void Layout();
    void BuildRow(TLeadRow &row, int top, const QString &name, const QString &minName, const QString &maxName,
        const QString &finalName, const QString &finalHint);
    void UpdatePreview(const TLeadRow &row, int p);
    void UpdateBothPreviews();
    void FillRow(const TLeadRow &row, bool checked, int num, int unit, bool force);

    // A control's design place; width 0 follows the text, -1 reaches the right edge.
    struct TPlace
    {
        QWidget *widget;
        QRect design;
    };
    QList<TPlace> m_places;
    double m_scale = 1.0;
    QString m_wordBefore;
    QString m_wordAfter;
    QWidget *m_face = nullptr;
    QCheckBox *m_checkBoxEnabled = nullptr;
    QDateEdit *m_dateTimeDate = nullptr;
    QTimeEdit *m_dateTimeTime = nullptr;
    TLeadRow m_alarm;
    TLeadRow m_highlight;
};
