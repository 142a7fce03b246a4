/*
 * Owns one settings object and moves it to and from the options file as a single object record at
 * the start of the stream, setting every value first from LoadDefaults when asked.
 */
#include "model/options.h"

#include "i18n/filenames.h"
#include "model/appobj.h"
#include "model/settings.h"
#include "persistence/colors.h"
#include "persistence/objectstream.h"

#include <QIODevice>

TQvOptions::TQvOptions(QObject *owner)
    : TQvStorableComp(owner)
    , m_settings(new TQvSettings(this))
{ }

QString TQvOptions::GetFileName() const
{
    return FileNameOr(QvFileNames::Options);
}

void TQvOptions::LoadFromStream(QIODevice &stream)
{
    // Seeking to 0 reads the record from the start, whatever the stream's position was; saving
    // writes from the same offset.
    stream.seek(0);
    ReadObject(stream, *m_settings);
}

void TQvOptions::SaveToStream(QIODevice &stream)
{
    stream.seek(0);
    WriteObject(stream, *m_settings);
}

void TQvOptions::SaveToFile(const QString &fileName)
{
    TQvStorableComp::SaveToFile(fileName);
    const TQvAppObj *app = GetAppObj();
    // Only the options object that the application object holds updates autostart, and only after
    // the base save has returned.
    if (app && app->Options() == this)
        m_settings->UpdateAutoStart();
}

void TQvOptions::LoadDefaults()
{
    const TQvAppObj *app = GetAppObj();
    TQvSettings &s = *m_settings;
    s.SetBlendAnimationSpeed(40);
    s.SetLanguageFileName(QvFileNames::DefaultLanguageFile);
    s.SetAlarmHighlightColor(QvColors::clRed);
    s.SetHighlightBackground(QvColors::clSkyBlue);
    s.SetHighlightColor(QvColors::clHighlight);
    s.SetDeadlineHighlightColor(QvColors::clRed);
    s.SetSelectedColor(QvColors::clHighlight);
    // Without an application object the alarm file is the bare sound file name, with no resource
    // path before it.
    s.SetAlarmFile((app ? app->ResourcePath() : QString()) + QvFileNames::AlarmSound);
    s.SetSnapSensitivity(500);
    s.SetNoteFadeEffect(160);
    s.SetSortBy(0);
    s.SetSortDown(0);
    s.SetAlarmShown(false);
    s.SetShowMainWindow(true);
    s.SetNoteDefaultOnDesktop(false);
    s.SetStartAtWinStartup(true);
    s.SetSnoozeUnit(0);
    s.SetSnoozeAmout(10);
    s.SetInListNoteHeight(120);
    s.SetFirstStart(true);
    s.SetColorScheme(0);
}
