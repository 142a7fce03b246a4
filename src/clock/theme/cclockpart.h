#pragma once

#include "clock/theme/bitmap32.h"
#include "clock/theme/cparteffect.h"
#include "persistence/storablelist.h"

#include <QStringList>

// One layer of a clock theme: a picture, its pivot, where it goes on the clock image, the effect
// that moves or selects it, and the effect's parameters (decimal integers as text).
class TQvCClockPart final : public TQvStorableListItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvCClockPart)

public:
    // owner must be the theme.
    explicit TQvCClockPart(QObject *owner);

    void SetDefaults() override;
    // Pictures are not compared; the parameters are compared as one text.
    bool IsEqual(const TQvStorableListItem &item, bool ignoreKey) const override;
    void Assign(const TQvStorableListItem &source) override;
    const TQvPropTable &PublishedProperties() const override;

    TQvBitmap32 &ImageBitmap() { return m_imageBitmap; }
    const TQvBitmap32 &ImageBitmap() const { return m_imageBitmap; }
    // Packed points (TQvUtilities::PackPoint): the pivot in picture pixels, and the target on the
    // clock image (where the pivot lands when turning, else the top-left corner).
    int CenterPoint() const { return m_centerPoint; }
    void SetCenterPoint(int v) { m_centerPoint = v; }
    int Position() const { return m_position; }
    void SetPosition(int v) { m_position = v; }
    TQvCPartEffect PartEffect() const { return m_partEffect; }
    void SetPartEffect(TQvCPartEffect v) { m_partEffect = v; }
    const QStringList &PartEffectParams() const { return m_partEffectParams.lines; }
    void SetPartEffectParams(const QStringList &v) { m_partEffectParams.lines = v; }

private:
    TQvPersistent *ImageBitmapObject() const;
    TQvPersistent *PartEffectParamsObject() const;

    TQvBitmap32 m_imageBitmap;
    int m_centerPoint = 0;
    int m_position = 0;
    TQvCPartEffect m_partEffect = TQvCPartEffect::speRotateTime;
    TQvStrings m_partEffectParams;
};
