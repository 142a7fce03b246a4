/*
 * Describes the settings object to the object streams: a table, built once, names each property
 * with its getter and setter, so reading a record calls the setters, such as SetSortBy for
 * "SortBy". UpdateAutoStart is the only code here that reaches outside the object, handing the
 * stored autostart choice to the platform.
 */
#include "model/settings.h"

#include "platform/autostart.h"

TQvSettings::TQvSettings(QObject *owner)
    : TQvComponent(owner)
{ }

void TQvSettings::UpdateAutoStart()
{
    // Applies the value stored now, so the setter must have run before; TQvOptions::SaveToFile
    // calls this after its save.
    QvAutoStart::Apply(m_startAtWinStartup);
}

namespace {

// Added after the first option files: it is written only when it is not 0 (follow the desktop), so
// the file of a user who never chose stays as it was, and a file without it reads as 0.
TQvPropInfo ColorSchemeProperty()
{
    TQvPropInfo p = QvProp::Integer<TQvSettings>(
        QStringLiteral("ColorScheme"), &TQvSettings::ColorScheme, &TQvSettings::SetColorScheme);
    // The same getter and setter pair as the other integer properties; only this flag differs.
    p.defaultZero = true;
    return p;
}

}

const TQvPropTable &TQvSettings::PublishedProperties() const
{
    using S = TQvSettings;
    // The lambda runs once, on the first call; every later call and every settings object share
    // this one table, with the entries in the order listed here, the component tag first.
    static const TQvPropTable table = [] {
        return TQvPropTable {
            ComponentTagProperty<S>(),
            QvProp::Color<S>(
                QStringLiteral("AlarmHighlightColor"), &S::AlarmHighlightColor, &S::SetAlarmHighlightColor),
            QvProp::Color<S>(
                QStringLiteral("HighlightBackground"), &S::HighlightBackground, &S::SetHighlightBackground),
            QvProp::Color<S>(QStringLiteral("HighlightColor"), &S::HighlightColor, &S::SetHighlightColor),
            QvProp::Color<S>(
                QStringLiteral("DeadlineHighlightColor"), &S::DeadlineHighlightColor, &S::SetDeadlineHighlightColor),
            QvProp::Color<S>(QStringLiteral("SelectedColor"), &S::SelectedColor, &S::SetSelectedColor),
            QvProp::Integer<S>(
                QStringLiteral("BlendAnimationSpeed"), &S::BlendAnimationSpeed, &S::SetBlendAnimationSpeed),
            QvProp::String<S>(QStringLiteral("LanguageFileName"), &S::LanguageFileName, &S::SetLanguageFileName),
            QvProp::String<S>(QStringLiteral("AlarmFile"), &S::AlarmFile, &S::SetAlarmFile),
            QvProp::Integer<S>(QStringLiteral("SnapSensitivity"), &S::SnapSensitivity, &S::SetSnapSensitivity),
            QvProp::Integer<S>(QStringLiteral("NoteFadeEffect"), &S::NoteFadeEffect, &S::SetNoteFadeEffect),
            QvProp::Integer<S>(QStringLiteral("SortBy"), &S::SortBy, &S::SetSortBy),
            QvProp::Integer<S>(QStringLiteral("SortDown"), &S::SortDown, &S::SetSortDown),
            QvProp::Boolean<S>(QStringLiteral("AlarmShown"), &S::AlarmShown, &S::SetAlarmShown),
            QvProp::Boolean<S>(QStringLiteral("ShowMainWindow"), &S::ShowMainWindow, &S::SetShowMainWindow),
            QvProp::Boolean<S>(
                QStringLiteral("NoteDefaultOnDesktop"), &S::NoteDefaultOnDesktop, &S::SetNoteDefaultOnDesktop),
            QvProp::Boolean<S>(QStringLiteral("StartAtWinStartup"), &S::StartAtWinStartup, &S::SetStartAtWinStartup),
            QvProp::Integer<S>(QStringLiteral("SnoozeAmout"), &S::SnoozeAmout, &S::SetSnoozeAmout),
            QvProp::Integer<S>(QStringLiteral("SnoozeUnit"), &S::SnoozeUnit, &S::SetSnoozeUnit),
            QvProp::Integer<S>(QStringLiteral("InListNoteHeight"), &S::InListNoteHeight, &S::SetInListNoteHeight),
            QvProp::Boolean<S>(QStringLiteral("FirstStart"), &S::FirstStart, &S::SetFirstStart),
            ColorSchemeProperty(),
        };
    }();
    return table;
}
