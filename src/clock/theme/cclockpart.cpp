/*
 * Gives one clock layer its storable-item behaviour: defaults, comparison, copying, and a property
 * table that adds the picture, pivot, position, effect and parameters to the base item properties.
 * The picture and the parameter list are published as nested objects, reached through const
 * accessors that hand out the members for reading and writing in place.
 */
#include "clock/theme/cclockpart.h"

namespace {

// The list's text: every line followed by a line break, so that [] and [""] differ.
QString ParamsText(const QStringList &lines)
{
    // [] gives "", [""] gives "\r\n", and ["1", "2"] gives "1\r\n2\r\n".
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

}

TQvCClockPart::TQvCClockPart(QObject *owner)
    : TQvStorableListItem(owner)
{
    // Set at construction, so a part made by NewPart or CreateItem starts with an empty picture, a
    // turning effect and no parameters.
    SetDefaults();
}

void TQvCClockPart::SetDefaults()
{
    TQvStorableListItem::SetDefaults();
    m_imageBitmap.SetSize(0, 0);
    m_centerPoint = 0;
    m_position = 0;
    m_partEffect = TQvCPartEffect::speRotateTime;
    m_partEffectParams.lines.clear();
}

bool TQvCClockPart::IsEqual(const TQvStorableListItem &item, bool ignoreKey) const
{
    const auto *o = qobject_cast<const TQvCClockPart *>(&item);
    return o && o->m_centerPoint == m_centerPoint && o->m_position == m_position && o->m_partEffect == m_partEffect
        && ParamsText(o->m_partEffectParams.lines) == ParamsText(m_partEffectParams.lines)
        && TQvStorableListItem::IsEqual(item, ignoreKey);
}

void TQvCClockPart::Assign(const TQvStorableListItem &source)
{
    // The layer's fields are copied only from another part; any other item only reaches the base
    // Assign.
    if (const auto *o = qobject_cast<const TQvCClockPart *>(&source)) {
        m_partEffect = o->m_partEffect;
        m_partEffectParams.lines = o->m_partEffectParams.lines;
        m_centerPoint = o->m_centerPoint;
        m_imageBitmap.Assign(o->m_imageBitmap);
        m_position = o->m_position;
    }
    TQvStorableListItem::Assign(source);
}

TQvPersistent *TQvCClockPart::ImageBitmapObject() const
{
    // The const accessor hands out the member itself, so loading can fill the picture in place.
    return const_cast<TQvBitmap32 *>(&m_imageBitmap);
}

TQvPersistent *TQvCClockPart::PartEffectParamsObject() const
{
    return const_cast<TQvStrings *>(&m_partEffectParams);
}

const TQvPropTable &TQvCClockPart::PublishedProperties() const
{
    using P = TQvCClockPart;
    static const TQvPropTable table = [] {
        // The base item properties come first, then the layer's own.
        TQvPropTable t = BaseProperties();
        t << QvProp::Object<P>(QStringLiteral("ImageBitmap"), &P::ImageBitmapObject)
          << QvProp::Integer<P>(QStringLiteral("CenterPoint"), &P::CenterPoint, &P::SetCenterPoint)
          << QvProp::Integer<P>(QStringLiteral("Position"), &P::Position, &P::SetPosition)
          << QvProp::Enumeration<P>(
                 QStringLiteral("PartEffect"), QvCPartEffect::Names(), &P::PartEffect, &P::SetPartEffect)
          << QvProp::Object<P>(QStringLiteral("PartEffectParams"), &P::PartEffectParamsObject);
        return t;
    }();
    return table;
}
