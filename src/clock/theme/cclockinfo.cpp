/*
 * Publishes the theme header's Tag, ClockAxisPoint and RefreshFrequency as integer properties,
 * through one table built on the first call and shared by every header.
 */
#include "clock/theme/cclockinfo.h"

TQvCClockInfo::TQvCClockInfo(QObject *owner)
    : TQvComponent(owner)
{ }

QString TQvCClockInfo::ClassName() const
{
    return QStringLiteral("TQvCClockInfo");
}

const TQvPropTable &TQvCClockInfo::PublishedProperties() const
{
    using I = TQvCClockInfo;
    static const TQvPropTable table {
        ComponentTagProperty<I>(),
        QvProp::Integer<I>(QStringLiteral("ClockAxisPoint"), &I::ClockAxisPoint, &I::SetClockAxisPoint),
        QvProp::Integer<I>(QStringLiteral("RefreshFrequency"), &I::RefreshFrequency, &I::SetRefreshFrequency),
    };
    return table;
}
