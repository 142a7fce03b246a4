/*
 * Declares the settings object: plain fields with a getter and a setter each, zero or empty until
 * a load or LoadDefaults sets them, and published to the object streams by the table in the source
 * file. Setters only store; the one side effect, the autostart entry, waits for UpdateAutoStart.
 */
#pragma once

#include "persistence/component.h"
#include "persistence/property.h"

// All user settings. Until loaded or defaulted numbers are 0, strings empty and Booleans false.
class TQvSettings final : public TQvComponent, public TQvPersistent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvSettings)

public:
    explicit TQvSettings(QObject *owner = nullptr);

    QString ClassName() const override { return QStringLiteral("TQvSettings"); }
    // Returns one table shared by all instances, built on the first call.
    const TQvPropTable &PublishedProperties() const override;

    // The colours stay 0 until loaded; LoadDefaults gives the alarm and deadline highlights clRed
    // and the selection clHighlight.
    TColor AlarmHighlightColor() const { return m_alarmHighlightColor; }
    void SetAlarmHighlightColor(TColor v) { m_alarmHighlightColor = v; }
    TColor HighlightBackground() const { return m_highlightBackground; }
    void SetHighlightBackground(TColor v) { m_highlightBackground = v; }
    TColor HighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(TColor v) { m_highlightColor = v; }
    TColor DeadlineHighlightColor() const { return m_deadlineHighlightColor; }
    void SetDeadlineHighlightColor(TColor v) { m_deadlineHighlightColor = v; }
    TColor SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(TColor v) { m_selectedColor = v; }
    // LoadDefaults sets BlendAnimationSpeed to 40 and NoteFadeEffect to 160.
    int BlendAnimationSpeed() const { return m_blendAnimationSpeed; }
    void SetBlendAnimationSpeed(int v) { m_blendAnimationSpeed = v; }
    QString LanguageFileName() const { return m_languageFileName; }
    void SetLanguageFileName(const QString &v) { m_languageFileName = v; }
    QString AlarmFile() const { return m_alarmFile; }
    void SetAlarmFile(const QString &v) { m_alarmFile = v; }
    // LoadDefaults sets 500.
    int SnapSensitivity() const { return m_snapSensitivity; }
    void SetSnapSensitivity(int v) { m_snapSensitivity = v; }
    int NoteFadeEffect() const { return m_noteFadeEffect; }
    void SetNoteFadeEffect(int v) { m_noteFadeEffect = v; }
    // Holds the note manager's sort key, from 0 (unsorted) to 8 (folded); any number outside that
    // range sorts by caption alone.
    int SortBy() const { return m_sortBy; }
    void SetSortBy(int v) { m_sortBy = v; }
    // 1 sorts descending, reversing both the key and the caption tie-break; LoadDefaults sets 0.
    int SortDown() const { return m_sortDown; }
    void SetSortDown(int v) { m_sortDown = v; }
    bool AlarmShown() const { return m_alarmShown; }
    void SetAlarmShown(bool v) { m_alarmShown = v; }
    bool ShowMainWindow() const { return m_showMainWindow; }
    void SetShowMainWindow(bool v) { m_showMainWindow = v; }
    bool NoteDefaultOnDesktop() const { return m_noteDefaultOnDesktop; }
    void SetNoteDefaultOnDesktop(bool v) { m_noteDefaultOnDesktop = v; }
    bool StartAtWinStartup() const { return m_startAtWinStartup; }
    // Only stores: the system's autostart entry follows when the application's options are saved.
    void SetStartAtWinStartup(bool v) { m_startAtWinStartup = v; }
    // LoadDefaults sets SnoozeAmout to 10 and SnoozeUnit to 0.
    int SnoozeAmout() const { return m_snoozeAmout; }
    void SetSnoozeAmout(int v) { m_snoozeAmout = v; }
    int SnoozeUnit() const { return m_snoozeUnit; }
    void SetSnoozeUnit(int v) { m_snoozeUnit = v; }
    // LoadDefaults sets 120.
    int InListNoteHeight() const { return m_inListNoteHeight; }
    void SetInListNoteHeight(int v) { m_inListNoteHeight = v; }
    // LoadDefaults sets it true.
    bool FirstStart() const { return m_firstStart; }
    void SetFirstStart(bool v) { m_firstStart = v; }
    // The windows' colours: 0 follows the desktop, 1 is light, 2 is dark.
    int ColorScheme() const { return m_colorScheme; }
    void SetColorScheme(int v) { m_colorScheme = v; }

    // Mirrors StartAtWinStartup into the system's autostart entry.
    void UpdateAutoStart();

private:
    // The member initialisers give a fresh object its zero state; LoadFromStream keeps these
    // values for properties that a record lacks.
    TColor m_alarmHighlightColor = 0;
    TColor m_highlightBackground = 0;
    TColor m_highlightColor = 0;
    TColor m_deadlineHighlightColor = 0;
    TColor m_selectedColor = 0;
    int m_blendAnimationSpeed = 0;
    QString m_languageFileName;
    QString m_alarmFile;
    int m_snapSensitivity = 0;
    int m_noteFadeEffect = 0;
    int m_sortBy = 0;
    int m_sortDown = 0;
    bool m_alarmShown = false;
    bool m_showMainWindow = false;
    bool m_noteDefaultOnDesktop = false;
    bool m_startAtWinStartup = false;
    int m_snoozeAmout = 0;
    int m_snoozeUnit = 0;
    int m_inListNoteHeight = 0;
    bool m_firstStart = false;
    int m_colorScheme = 0;
};
