/*
 * A theme list that owns a header object made with it and makes its items as parts. Reading and
 * writing put the header record before the inherited count and parts, so both directions must keep
 * that order.
 */
#include "clock/theme/cclock.h"

#include "clock/theme/cclockinfo.h"
#include "clock/theme/cclockpart.h"
#include "i18n/filenames.h"
#include "persistence/objectstream.h"
#include "persistence/windowservices.h"

TQvCClock::TQvCClock(QObject *owner)
    : TQvStorableList(owner)
    , m_clockInfo(new TQvCClockInfo(this))
{ }

QString TQvCClock::GetFileName() const
{
    return FileNameOr(QvFileNames::ClockTheme, Folder::Resources);
}

quint32 TQvCClock::GetNotifyMessage() const
{
    return QvMessages::ClockThemeChanged;
}

TQvStorableListItem *TQvCClock::CreateItem()
{
    return new TQvCClockPart(this);
}

void TQvCClock::ReadItems(TQvByteReader &reader)
{
    // The header comes first, as WriteItems puts it.
    ReadObject(reader, *m_clockInfo);
    TQvStorableList::ReadItems(reader);
}

void TQvCClock::WriteItems(QByteArray &bytes) const
{
    WriteObject(bytes, *m_clockInfo);
    TQvStorableList::WriteItems(bytes);
}

TQvCClockPart *TQvCClock::PartAt(int index) const
{
    // Relies on every item being a part, as CreateItem makes them.
    return static_cast<TQvCClockPart *>(ItemByIndex(index));
}

TQvCClockPart *TQvCClock::NewPart()
{
    return new TQvCClockPart(this);
}
