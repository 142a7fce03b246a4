/*
 * Pops up a frame that edits a note's deadline and two lead rows, alarm and highlight; each row is
 * a signed count in a unit relative to the deadline. Controls are created on an inner face at
 * design-grid places recorded in m_places. Layout scales their x positions and widths by
 * FittingScale so the current font and translated words fit; heights stay fixed. In each row the
 * slider and spin box mirror each other, and a change to them, the unit, the date or the time
 * refreshes the row's number, before/after word and resulting time. FillFromNote writes the
 * controls from a note and ApplyToNote writes them back into a copy, storing each lead as the
 * negated slider position.
 */
#include "notes/deadlineeditor.h"

#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/note.h"
#include "model/utilities.h"
#include "notes/deadlineformat.h"
#include "persistence/error.h"
#include "windows/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <algorithm>
#include <cstdlib>

namespace {

// Design width, scaled by m_scale in Layout; the height is never scaled.
constexpr int EditorWidth = 350;
constexpr int EditorHeight = 166;
// Inset of the face inside the frame, leaving the painted one-pixel border visible around it.
constexpr int InnerMargin = 3;
// The highlight row lies this much below the alarm row.
constexpr int RowStep = 55;
// Shared range of each row's up-down and slider, so a lead is at most 500 units before or after
// the deadline.
constexpr int LeadRange = 500;

const QColor &BorderColor = QvLook::Divider;
const QColor &FaceColor = QvLook::Panel;
using QvLook::SecondaryText;

// Room of the texts on the design grid, for the words and a long final time.
constexpr int WordRoom = 344 - 254;
constexpr int FinalRoom = 344 - 224;

// With no translator, or one that throws EQvError, the key itself is the text.
QString TranslatedOr(const TQvTranslator *translator, QLatin1StringView key)
{
    if (!translator)
        return key;
    try {
        return translator->Translate(key);
    } catch (const EQvError &) {
        // An unreadable language file shows the key, as a missing one does.
        return key;
    }
}

// Drops milliseconds so the time written to and compared with the time picker matches
// PickedDeadline, which encodes millisecond 0.
QTime WholeSeconds(const QTime &time)
{
    return QTime(time.hour(), time.minute(), time.second());
}

}

TDeadlineEditor::TDeadlineEditor(QWidget *parent)
    : QFrame(parent)
    , m_wordBefore(QStringLiteral("before deadline."))
    , m_wordAfter(QStringLiteral("after deadline."))
{
    setObjectName(QStringLiteral("PanelEditDeadline"));
    setFrameShape(QFrame::NoFrame);
    hide();

    // Every control is a child of this face, which Layout places InnerMargin inside the frame.
    m_face = new QWidget(this);
    m_face->setObjectName(QStringLiteral("PanelEditDeadlineFace"));

    m_checkBoxEnabled = Placed<QCheckBox>(QStringLiteral("CheckBoxEnabled"), 1, 0, 249, 17);
    m_checkBoxEnabled->setText(QStringLiteral("This note has a deadline."));
    // Opened, the editor's keys begin at its first field.
    setFocusProxy(m_checkBoxEnabled);
    m_dateTimeDate = Placed<QDateEdit>(QStringLiteral("DateTimeDate"), 0, 23, 168, 21);
    m_dateTimeDate->setCalendarPopup(true);
    m_dateTimeTime = Placed<QTimeEdit>(QStringLiteral("DateTimeTime"), 170, 23, 168, 21);
    // The picker shows the time with seconds, as the deadline keeps them, but without a zone name.
    m_dateTimeTime->setDisplayFormat(DeadlineTimeFormat(QLocale(), DeadlineTimeLength::WithSeconds));

    BuildRow(m_alarm, 0, QStringLiteral("Alarm"), QStringLiteral("LabelMin1"), QStringLiteral("LabelMax1"),
        QStringLiteral("LabelFinalAlarm"), QStringLiteral("Alarm Time"));
    BuildRow(m_highlight, RowStep, QStringLiteral("Highlight"), QStringLiteral("LabelMin2"),
        QStringLiteral("LabelMax2"), QStringLiteral("LabelFinalHL"), QStringLiteral("Highlight Time"));

    connect(m_checkBoxEnabled, &QCheckBox::toggled, this, &TDeadlineEditor::CheckBoxAvailabilityClick);
    connect(m_alarm.checkBox, &QCheckBox::toggled, this, &TDeadlineEditor::CheckBoxAvailabilityClick);
    connect(m_highlight.checkBox, &QCheckBox::toggled, this, &TDeadlineEditor::CheckBoxAvailabilityClick);
    // A date or time change moves every final time, so both rows refresh.
    connect(m_dateTimeDate, &QDateEdit::dateChanged, this, &TDeadlineEditor::UpdateBothPreviews);
    connect(m_dateTimeTime, &QTimeEdit::timeChanged, this, &TDeadlineEditor::UpdateBothPreviews);
    connect(m_alarm.upDown, &QSpinBox::valueChanged, this, &TDeadlineEditor::UpdateAlarmPreview);
    connect(m_highlight.upDown, &QSpinBox::valueChanged, this, &TDeadlineEditor::UpdateHighlightPreview);
    // The unit signal carries an index, so the lambda passes the row's current lead instead.
    connect(
        m_alarm.unit, &QComboBox::currentIndexChanged, this, [this] { UpdateAlarmPreview(m_alarm.upDown->value()); });
    connect(m_highlight.unit, &QComboBox::currentIndexChanged, this,
        [this] { UpdateHighlightPreview(m_highlight.upDown->value()); });

    // Layout runs after both rows are built so every control is in m_places; the enabling pass
    // then disables the unchecked rows and fills the previews.
    Layout();
    CheckBoxAvailabilityClick();
}

void TDeadlineEditor::BuildRow(TLeadRow &row, int top, const QString &name, const QString &minName,
    const QString &maxName, const QString &finalName, const QString &finalHint)
{
    // Each row's design places are offset by top: 0 for alarm, RowStep for highlight.
    row.checkBox = Placed<QCheckBox>(QStringLiteral("CheckBox") + name, 0, 50 + top, 65, 17);
    row.checkBox->setText(name);

    row.edit = Placed<QLineEdit>(QStringLiteral("Edit") + name, 71, 50 + top, 65, 21);
    // Shows the absolute lead that UpdatePreview writes; the sign is carried by the before/after
    // word.
    row.edit->setReadOnly(true);
    row.edit->setCursor(Qt::ArrowCursor);
    row.edit->setText(QStringLiteral("0"));

    // Only the arrows of the up-down show; its number is the read-only box beside it, without sign.
    row.upDown = Placed<QSpinBox>(QStringLiteral("UpDown") + name, 136, 50 + top, 26, 21);
    row.upDown->setRange(-LeadRange, LeadRange);
    // If the spin box has no inner line edit, its number stays visible.
    if (auto *text = row.upDown->findChild<QLineEdit *>()) {
        text->setReadOnly(true);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Text, Qt::transparent);
        palette.setColor(QPalette::HighlightedText, Qt::transparent);
        palette.setColor(QPalette::Highlight, Qt::transparent);
        text->setPalette(palette);
        text->setCursor(Qt::ArrowCursor);
    }
    row.upDown->setFrame(false);

    // The item order is the unit index that UpdatePreview passes to SubtractTime and ApplyToNote
    // stores as a quint8.
    row.unit = Placed<QComboBox>(QStringLiteral("ComboBoxUnit") + name, 168, 50 + top, 80, 21);
    row.unit->addItems({ QStringLiteral("minutes"), QStringLiteral("hours"), QStringLiteral("days"),
        QStringLiteral("weeks"), QStringLiteral("months") });
    row.unit->setCurrentIndex(0);

    row.word = PlacedLabel(QStringLiteral("Label") + name, QStringLiteral("before deadline."), 254, 53 + top);
    row.labelMin = PlacedLabel(minName, QStringLiteral("before"), 16, 80 + top);

    row.trackBar = Placed<QSlider>(QStringLiteral("TrackBar") + name, 60, 73 + top, 121, 26);
    row.trackBar->setOrientation(Qt::Horizontal);
    row.trackBar->setRange(-LeadRange, LeadRange);
    // A page step of 1 makes a click on the track move the lead by one unit.
    row.trackBar->setPageStep(1);
    row.trackBar->setTickInterval(50);
    row.trackBar->setTickPosition(QSlider::NoTicks);

    row.labelMax = PlacedLabel(maxName, QStringLiteral("after"), 190, 80 + top);
    // Passing true gives width -1, which Layout stretches to the face's right edge.
    row.final = PlacedLabel(finalName, QString(), 224, 80 + top, true);
    row.final->setToolTip(finalHint);
    QPalette palette = row.final->palette();
    palette.setColor(QPalette::WindowText, SecondaryText);
    row.final->setPalette(palette);

    // The up-down and the track bar follow each other; setting the same value again is a no-op.
    const TLeadRow *r = &row;
    connect(row.trackBar, &QSlider::valueChanged, this, [r](int value) {
        if (r->upDown->value() != value)
            r->upDown->setValue(value);
    });
    connect(row.upDown, &QSpinBox::valueChanged, this, [r](int value) {
        if (r->trackBar->value() != value)
            r->trackBar->setValue(value);
    });
}

int TDeadlineEditor::X(int designX) const
{
    // Example: at scale 1.25, design x 71 becomes qRound(88.75) = 89.
    return qRound(designX * m_scale);
}

QLabel *TDeadlineEditor::PlacedLabel(const QString &name, const QString &text, int left, int top, bool toRightEdge)
{
    auto *label = new QLabel(text, m_face);
    label->setObjectName(name);
    // Width 0 marks a label sized to its text, and -1 one reaching the right edge.
    m_places.append({ label, QRect(left, top, toRightEdge ? -1 : 0, 0) });
    return label;
}

void TDeadlineEditor::Layout()
{
    // The scale is recomputed on every call, so new words can widen or narrow the editor.
    m_scale = FittingScale();
    resize(X(EditorWidth), EditorHeight);
    m_face->setGeometry(InnerMargin, InnerMargin, width() - 2 * InnerMargin, EditorHeight - 2 * InnerMargin);
    for (const TPlace &place : std::as_const(m_places)) {
        const QRect &r = place.design;
        if (r.width() > 0) {
            // The width is taken as the difference of the scaled edges, so a control's right edge
            // lands where the next control's scaled left edge would.
            place.widget->setGeometry(X(r.left()), r.top(), X(r.left() + r.width()) - X(r.left()), r.height());
            continue;
        }
        // Text-sized labels get their own size first and then only their position scaled.
        place.widget->adjustSize();
        place.widget->move(X(r.left()), r.top());
        if (r.width() < 0)
            place.widget->resize(m_face->width() - place.widget->x(), place.widget->height());
    }
}

double TDeadlineEditor::FittingScale() const
{
    // The design grid holds its texts at a small font; a larger one widens the grid so that nothing
    // is cut off. Heights hold any usual font.
    const QFontMetrics metrics(font());
    // Room a check box needs besides its text: indicator, label spacing and 4 pixels more.
    const int box
        = style()->pixelMetric(QStyle::PM_IndicatorWidth) + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 4;
    // A fixed sample time is measured for the room of the final-time label.
    const QString longTime = FormatDeadlineTime(QvDateTime::EncodeDateTime(2026, 12, 28, 22, 58, 58));
    // Each pair holds the pixels a text needs and the design room it has.
    const std::pair<int, int> needs[] = {
        { box + metrics.horizontalAdvance(QStringLiteral("This note has a deadline.")), 249 },
        { box + metrics.horizontalAdvance(QStringLiteral("Highlight")), 65 },
        { box + metrics.horizontalAdvance(QStringLiteral("Alarm")), 65 },
        { metrics.horizontalAdvance(m_wordBefore) + 2, WordRoom },
        { metrics.horizontalAdvance(m_wordAfter) + 2, WordRoom },
        { metrics.horizontalAdvance(QStringLiteral("before")) + 2, 60 - 16 },
        { metrics.horizontalAdvance(QStringLiteral("after")) + 2, 224 - 190 },
        { metrics.horizontalAdvance(longTime) + 2, FinalRoom },
    };
    double scale = 1.0;
    // The scale is the largest need-to-room ratio, never below 1; for example, a word needing 135
    // pixels in its room of 90 gives 1.5.
    for (const auto &[need, room] : needs)
        scale = std::max(scale, double(need) / room);
    return scale;
}

void TDeadlineEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FaceColor);
    painter.setPen(BorderColor);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Enabling and previews ----

void TDeadlineEditor::CheckBoxAvailabilityClick()
{
    // The date, the time and both row check boxes depend only on the main check box.
    const bool deadline = m_checkBoxEnabled->isChecked();
    m_dateTimeDate->setEnabled(deadline);
    m_dateTimeTime->setEnabled(deadline);
    for (const TLeadRow *row : { &m_alarm, &m_highlight }) {
        row->checkBox->setEnabled(deadline);
        // A row's controls work only when both the deadline and the row are ticked; the final-time
        // label is left out of the list and is never disabled here.
        const bool on = deadline && row->checkBox->isChecked();
        for (QWidget *control : { static_cast<QWidget *>(row->edit), static_cast<QWidget *>(row->upDown),
                 static_cast<QWidget *>(row->trackBar), static_cast<QWidget *>(row->unit),
                 static_cast<QWidget *>(row->word), static_cast<QWidget *>(row->labelMin),
                 static_cast<QWidget *>(row->labelMax) })
            control->setEnabled(on);
    }
    // Previews run last so each final time reflects the check boxes just applied.
    UpdateBothPreviews();
}

void TDeadlineEditor::UpdateBothPreviews()
{
    UpdateHighlightPreview(m_highlight.upDown->value());
    UpdateAlarmPreview(m_alarm.upDown->value());
}

void TDeadlineEditor::UpdateAlarmPreview(int p)
{
    UpdatePreview(m_alarm, p);
}

void TDeadlineEditor::UpdateHighlightPreview(int p)
{
    UpdatePreview(m_highlight, p);
}

void TDeadlineEditor::UpdatePreview(const TLeadRow &row, int p)
{
    // Example: p = -30 shows "30" with the before word; p = 0 also counts as before.
    row.edit->setText(QString::number(std::abs(p)));
    row.word->setText(p > 0 ? m_wordAfter : m_wordBefore);
    row.word->adjustSize();
    // The number and word still update on an unticked row; only the final time is cleared.
    if (!row.checkBox->isChecked()) {
        row.final->clear();
        return;
    }
    // The result may lie outside the dates that can be shown; the format then gives no time.
    row.final->setText(FormatDeadlineTime(TQvUtilities::SubtractTime(row.unit->currentIndex(), -p, PickedDeadline())));
}

TDateTime TDeadlineEditor::PickedDeadline() const
{
    const QDate date = m_dateTimeDate->date();
    const QTime time = m_dateTimeTime->time();
    // Millisecond 0 is always used, so seconds are the finest part that is kept.
    return QvDateTime::EncodeDateTime(
        date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0);
}

// ---- Note ----

void TDeadlineEditor::FillRow(const TLeadRow &row, bool checked, int num, int unit, bool force)
{
    if (force || row.checkBox->isChecked() != checked)
        row.checkBox->setChecked(checked);
    // The slider takes the negated stored number, and its valueChanged carries it to the up-down;
    // for example, a stored 30 becomes -30, shown as "30 before deadline.".
    if (force || row.trackBar->value() != -num)
        row.trackBar->setValue(-num);
    if (force || row.unit->currentIndex() != unit)
        row.unit->setCurrentIndex(unit);
}

void TDeadlineEditor::FillFromNote(const TQvNote &note, bool force)
{
    // The words follow the current language, read when the note is shown again.
    const TQvAppObj *app = note.GetAppObj();
    const TQvTranslator *translator = app ? app->Translator() : nullptr;
    const QString before = TranslatedOr(translator, QvKeys::S029);
    const QString after = TranslatedOr(translator, QvKeys::S030);
    // Layout runs again only when a word changed, since label widths and the scale depend on the
    // words.
    if (before != m_wordBefore || after != m_wordAfter) {
        m_wordBefore = before;
        m_wordAfter = after;
        Layout();
    }

    FillRow(m_alarm, note.AlarmWhenDeadline(), note.AlarmNum(), note.AlarmUnit(), force);
    FillRow(m_highlight, note.HighlightWhenDeadline(), note.HighlightNum(), note.HighlightUnit(), force);

    // NotSet stands for a note without a deadline.
    const bool hasDeadline = note.Deadline() != QvDateTime::NotSet;
    // A deadline beyond the dates that can be shown leaves the pickers at now.
    const bool showDeadline = hasDeadline && IsShownDeadlineTime(note.Deadline());
    const QDateTime shown = QvDateTime::ToQDateTime(showDeadline ? note.Deadline() : QvDateTime::Now());
    const QTime time = WholeSeconds(shown.time());
    if (force || m_dateTimeDate->date() != shown.date())
        m_dateTimeDate->setDate(shown.date());
    if (force || m_dateTimeTime->time() != time)
        m_dateTimeTime->setTime(time);
    // The main check box is written last; toggling it re-runs enabling, and the explicit call
    // after it still refreshes the previews when nothing toggled.
    if (force || m_checkBoxEnabled->isChecked() != hasDeadline)
        m_checkBoxEnabled->setChecked(hasDeadline);

    CheckBoxAvailabilityClick();
}

void TDeadlineEditor::ApplyToNote(TQvNote &copy) const
{
    // With the main box off the deadline becomes NotSet, but the leads and units are still
    // written.
    copy.SetDeadline(m_checkBoxEnabled->isChecked() ? PickedDeadline() : QvDateTime::NotSet);
    copy.SetAlarmWhenDeadline(m_alarm.checkBox->isChecked());
    // The stored number is the negated position; for example, an up-down at -30 stores 30.
    copy.SetAlarmNum(-m_alarm.upDown->value());
    copy.SetAlarmUnit(quint8(m_alarm.unit->currentIndex()));
    copy.SetHighlightWhenDeadline(m_highlight.checkBox->isChecked());
    copy.SetHighlightNum(-m_highlight.upDown->value());
    copy.SetHighlightUnit(quint8(m_highlight.unit->currentIndex()));
    // Both times also when their check box is off, so they are right when it is ticked later; a new
    // alarm cancels a pending snooze.
    copy.ApplyDeadlineSettings();
}
