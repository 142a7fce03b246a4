/*
 * Gives the theme identifiers of the layer effects as one list, built once on first use.
 */
#include "clock/theme/cparteffect.h"

const QStringList &QvCPartEffect::Names()
{
    static const QStringList names { QStringLiteral("speRotateTime"), QStringLiteral("speChangeDigitTime"),
        QStringLiteral("speChangeDigitDate"), QStringLiteral("speFlasher"), QStringLiteral("speStatic") };
    return names;
}
