/*
 * Lets screen readers read a note frame that paints its own parts. A factory registered once turns
 * each TFrameNote into a list-item interface. That interface's children are first the visible
 * painted parts in reading order, then any shown child widget. Part interfaces have no object of
 * their own: the frame interface makes them on first request, registers them with QAccessible and
 * deletes them when it goes. A press from a reader on a part is queued and then handed to
 * PressPart, while press and toggle on the whole frame go through the manager's ClickLine. The
 * notices at the end are called by the frame so that readers hear about current, selection, alarm
 * and content changes.
 */
#include "notes/framenoteaccessible.h"

#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/note.h"
#include "notes/framenote.h"
#include "notes/notesframemanager.h"
#include "persistence/datetime.h"
#include "windows/accessibility.h"
#include "windows/form.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <optional>

namespace {

using Part = TFrameNote::Part;

// The parts a screen reader meets, in the order a reader goes through a note: the caption bar from
// left to right, the button column, the text, then the deadline line.
constexpr Part ReadingOrder[] = { Part::SBFold, Part::SBPriority, Part::LabelCaption, Part::LabelCategory,
    Part::SBDelete, Part::SBAutoHide, Part::SBFormPriority, Part::SBClose, Part::SBHighlight, Part::SBDesktop,
    Part::SBFinished, Part::SBExchangeFocus, Part::SBDelete_Desktop, Part::LabelText, Part::LabelDeadline,
    Part::ImageAlarm, Part::ImageHighlight, Part::SBStopSnooze, Part::SBSnooze, Part::SpeedButtonStopAlarm };

// One shared pointer for the whole program. A QPointer turns null when its frame is destroyed, so
// state() never compares against a freed frame.
QPointer<TFrameNote> &CurrentFrame()
{
    static QPointer<TFrameNote> current;
    return current;
}

// Without an app object the raw key is returned untranslated.
QString Translated(const TFrameNote *frame, QLatin1StringView key)
{
    const TQvAppObj *app = frame->AppObj();
    return app ? app->Translate(QString(key)) : QString(key);
}

// A part is there for a reader where it is there for the eye: shown and given a place.
QList<Part> PartsShown(const TFrameNote *frame)
{
    QList<Part> parts;
    for (const Part part : ReadingOrder) {
        if (!frame->PartRect(part).isEmpty())
            parts.append(part);
    }
    return parts;
}

// Only parts from ReadingOrder reach this, so every part not listed here is a button. Category and
// deadline are reported as links, which makes text() give their hint as the description.
QAccessible::Role RoleOf(Part part)
{
    switch (part) {
    case Part::LabelCaption:
    case Part::LabelText:
        return QAccessible::StaticText;
    case Part::LabelCategory:
    case Part::LabelDeadline:
        return QAccessible::Link;
    case Part::ImageAlarm:
    case Part::ImageHighlight:
        return QAccessible::Graphic;
    default:
        return QAccessible::Button;
    }
}

// With no deadline set, only the deadline label is read, without its title. Without a note, title
// and label are joined as if a deadline were set.
QString DeadlineLine(const TFrameNote *frame)
{
    const TQvNote *note = frame->Note();
    if (note && note->Deadline() == QvDateTime::NotSet)
        return frame->PartText(Part::LabelDeadline);
    return frame->PartText(Part::LabelDLTitle) + frame->PartText(Part::LabelDeadline);
}

// Facts are read in a fixed order: category, priority, finished state, deadline line, then at most
// one alarm fact.
QString Description(TFrameNote *frame)
{
    const TQvNote *note = frame->Note();
    if (!note)
        return {};
    QStringList facts;
    facts << frame->PartText(Part::LabelCategory);
    facts << TQvTranslator::FormatMessage(
        Translated(frame, QvKeys::S064), { TFrameNote::PriorityCaption(note->Priority()) });
    facts << Translated(frame, note->Finished() ? QvKeys::S065 : QvKeys::S066);
    facts << DeadlineLine(frame);
    // A ringing alarm wins over a pending snooze, which wins over an alarm set to ring at the
    // deadline; with none of them, no alarm fact is added.
    if (frame->Alarming())
        facts << Translated(frame, QvKeys::S068);
    else if (note->SnoozeTime() != QvDateTime::NotSet)
        facts << Translated(frame, QvKeys::S069);
    else if (note->Deadline() != QvDateTime::NotSet && note->AlarmWhenDeadline())
        facts << Translated(frame, QvKeys::S067);
    return facts.join(QLatin1StringView(", "));
}

// One painted part of a frame. It holds no object of its own: the frame's interface makes it,
// registers it and frees it.
class TFramePartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The frame is held by a QPointer, so a part interface that outlives its frame reports itself
    // invalid and answers empty.
    TFramePartAccessible(TFrameNote *frame, Part part)
        : m_frame(frame)
        , m_part(part)
    { }

    TFrameNote *Frame() const { return m_frame.data(); }
    Part PartShown() const { return m_part; }

    bool isValid() const override { return !m_frame.isNull(); }
    // With no object behind it, the frame interface recognises these interfaces by dynamic_cast in
    // indexOfChild.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_frame ? m_frame->window()->windowHandle() : nullptr; }
    // The parent is looked up through the frame widget, which the factory maps to
    // TFrameNoteAccessible.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_frame.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }
    QAccessible::Role role() const override { return RoleOf(m_part); }

    QString text(QAccessible::Text t) const override
    {
        if (!m_frame)
            return {};
        if (t == QAccessible::Name)
            return Name();
        // Only links get a description, their hint. Buttons already turn their hint into their
        // name.
        if (t == QAccessible::Description && (role() == QAccessible::Link))
            return m_frame->PartHint(m_part);
        return {};
    }

    QRect rect() const override
    {
        if (!m_frame)
            return {};
        const QRect r = m_frame->PartRect(m_part);
        // PartRect is in frame coordinates; only its top-left corner is mapped to the screen, and
        // the size is kept.
        return QRect(m_frame->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_frame) {
            s.invalid = true;
            return s;
        }
        const QRect r = m_frame->PartRect(m_part);
        // A part is invisible while the frame is hidden or while the part has no place. It is also
        // off screen when it lies outside the frame or is fully clipped from the frame's visible
        // region, for example when it is scrolled out of the list.
        s.invisible = !m_frame->isVisible() || r.isEmpty();
        s.offscreen
            = s.invisible || !m_frame->rect().intersects(r) || m_frame->visibleRegion().intersected(r).isEmpty();
        s.disabled = !m_frame->PartEnabled(m_part);
        if (const std::optional<bool> on = Checked()) {
            s.checkable = true;
            s.checked = *on;
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // Parts that PartPressable rejects offer no action at all.
        if (!m_frame || !m_frame->PartPressable(m_part))
            return {};
        return { pressAction() };
    }

    QString localizedActionDescription(const QString &actionName) const override
    {
        // The press action is described by the part's own name.
        return actionName == pressAction() ? Name()
                                           : QAccessibleActionInterface::localizedActionDescription(actionName);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !m_frame)
            return;
        // Later, not inside the screen reader's call: a press may ask a question in a modal window.
        const QPointer<TFrameNote> frame = m_frame;
        const Part part = m_part;
        // Frame and part are copied into the lambda, so the call does not depend on this interface
        // still existing. With the frame as context object, Qt drops the call if the frame is gone
        // before the event loop runs it.
        QTimer::singleShot(0, frame, [frame, part] { frame->PressPart(part); });
    }

private:
    // Caption and category read their shown text, and the note text has its CRLF pairs turned into
    // LF and is trimmed. Buttons and images take a name derived from their hint.
    QString Name() const
    {
        switch (m_part) {
        case Part::LabelCaption:
        case Part::LabelCategory:
            return m_frame->PartText(m_part);
        case Part::LabelText: {
            QString text = m_frame->PartText(m_part);
            text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
            return text.trimmed();
        }
        case Part::LabelDeadline:
            return DeadlineLine(m_frame);
        default:
            return QvAccessibility::NameOfHint(m_frame->PartHint(m_part));
        }
    }

    // The state a toggle button shows by its picture; none for the others.
    std::optional<bool> Checked() const
    {
        // Outside a TQvForm window the two window toggles report unchecked. Form priority counts
        // as on only when it equals 2.
        const TQvNote *note = m_frame->Note();
        const auto *window = qobject_cast<const TQvForm *>(m_frame->window());
        switch (m_part) {
        case Part::SBFinished:
            return note && note->Finished();
        case Part::SBHighlight:
            return note && note->Highlighted();
        case Part::SBDesktop:
            return note && note->ShowOnDesktop();
        case Part::SBAutoHide:
            return window && window->AutoHide();
        case Part::SBFormPriority:
            return window && window->FormPriority() == 2;
        default:
            return std::nullopt;
        }
    }

    QPointer<TFrameNote> m_frame;
    Part m_part;
};

// The frame: a list item with its parts, then any child widget that is shown (the text's scroll bar).
class TFrameNoteAccessible final : public QAccessibleWidget
{
public:
    // The frame itself is exposed as a list item.
    explicit TFrameNoteAccessible(TFrameNote *frame)
        : QAccessibleWidget(frame, QAccessible::ListItem)
    { }

    // Only the ids made by PartInterface are deleted here, which frees each part interface this
    // frame interface registered.
    ~TFrameNoteAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_partIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    TFrameNote *Frame() const { return static_cast<TFrameNote *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Frame()->PartText(Part::LabelCaption);
        if (t == QAccessible::Description)
            return Description(Frame());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        TFrameNote *frame = Frame();
        s.selectable = true;
        s.selected = frame->SelectedLook();
        s.focusable = true;
        // A list frame may not hold the keyboard focus itself, so the frame last announced as
        // current also counts as focused while its window is active.
        s.focused = frame->hasFocus() || (CurrentFrame() == frame && frame->isActiveWindow());
        s.expandable = true;
        // A frame without a note reports collapsed.
        const bool unfolded = frame->Note() && frame->Note()->Unfold();
        s.expanded = unfolded;
        s.collapsed = !unfolded;
        return s;
    }

    // The shown parts are computed afresh on each call, so child numbers shift as parts appear or
    // hide. child and indexOfChild use the same fresh order.
    int childCount() const override { return int(PartsShown(Frame()).size() + Widgets().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<Part> parts = PartsShown(Frame());
        if (index < 0)
            return nullptr;
        if (index < parts.size())
            return PartInterface(parts[index]);
        const QList<QWidget *> widgets = Widgets();
        // Widgets are numbered after the parts: with five parts shown, a visible scroll bar is
        // child 5.
        index -= int(parts.size());
        return index < widgets.size() ? QAccessible::queryAccessibleInterface(widgets[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QList<Part> parts = PartsShown(Frame());
        // A part interface belonging to another frame is not a child here and gets -1.
        if (const auto *part = dynamic_cast<const TFramePartAccessible *>(child))
            return part->Frame() == Frame() ? int(parts.indexOf(part->PartShown())) : -1;
        const int index = int(Widgets().indexOf(qobject_cast<QWidget *>(child->object())));
        return index < 0 ? -1 : int(parts.size()) + index;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Children are tested in reading order and the first hit wins. x and y are screen
        // coordinates, as rect() maps parts to the screen.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *c = child(i);
            if (c && !c->state().invisible && c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        names.prepend(toggleAction());
        // Prepending toggle and then press puts press first and toggle second, ahead of the
        // widget's own actions.
        names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        const bool press = actionName == pressAction();
        if (!press && actionName != toggleAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Press selects the note alone, toggle adds it to the selection or takes it out, as a click
        // and a Ctrl+click do.
        TFrameNote *frame = Frame();
        TQvNotesFrameManager *manager = frame->Manager();
        if (!manager || !frame->Note())
            return;
        // Passing !press as the second argument makes toggle behave like a Ctrl+click, while press
        // selects the note alone.
        manager->ClickLine(manager->IndexOfKey(frame->Note()->Key()), !press, false, false);
    }

private:
    QList<QWidget *> Widgets() const
    {
        QList<QWidget *> shown;
        // Only direct children count. Children that are windows of their own, and hidden ones, are
        // skipped.
        for (QWidget *w : Frame()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!w->isWindow() && w->isVisible())
                shown.append(w);
        }
        return shown;
    }

    QAccessibleInterface *PartInterface(Part part) const
    {
        // The cache is keyed by part number, so each part gets one interface per frame interface
        // and readers see the same object on every request.
        const auto found = m_partIds.constFind(int(part));
        if (found != m_partIds.cend())
            return QAccessible::accessibleInterface(*found);
        auto *iface = new TFramePartAccessible(Frame(), part);
        // The registered id is kept so the destructor can delete the interface.
        m_partIds.insert(int(part), QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    mutable QHash<int, QAccessible::Id> m_partIds;
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Any other class gets null, leaving it to other factories or the default interfaces.
    if (className == QLatin1StringView("TFrameNote"))
        return new TFrameNoteAccessible(static_cast<TFrameNote *>(object));
    return nullptr;
}

}

void QvNoteAccessibility::EnsureInstalled()
{
    QvAccessibility::InstallOnce(&Factory);
}

void QvNoteAccessibility::AnnounceCurrent(TFrameNote *frame)
{
    // Remembering the frame lets its state() report focus while its window is active, even without
    // keyboard focus.
    CurrentFrame() = frame;
    QvAccessibility::Notify(frame, QAccessible::Focus);
}

void QvNoteAccessibility::SelectionChanged(TFrameNote *frame)
{
    // Nothing is sent while no accessibility client is listening.
    if (!frame || !QAccessible::isActive())
        return;
    // The state change carries only the selected flag. It is followed by SelectionAdd or
    // SelectionRemove, chosen by the current look.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent state(frame, changed);
    QAccessible::updateAccessibility(&state);
    QvAccessibility::Notify(frame, frame->SelectedLook() ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
}

void QvNoteAccessibility::AlarmChanged(TFrameNote *frame)
{
    if (!frame || !QAccessible::isActive())
        return;
    // The stop and snooze buttons come and go with the ringing.
    QvAccessibility::Notify(frame, QAccessible::DescriptionChanged);
    // The child list changes because the stop and snooze buttons come and go, so readers are told
    // to reread it.
    QvAccessibility::Notify(frame, QAccessible::ObjectReorder);
    if (frame->Alarming())
        QvAccessibility::Notify(frame, QAccessible::Alert);
}

void QvNoteAccessibility::NoteChanged(TFrameNote *frame)
{
    // Both the name (the caption) and the description (the facts) may be affected, so both notices
    // are sent.
    QvAccessibility::Notify(frame, QAccessible::NameChanged);
    QvAccessibility::Notify(frame, QAccessible::DescriptionChanged);
}
