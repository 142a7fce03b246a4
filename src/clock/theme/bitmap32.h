#pragma once

#include "persistence/property.h"

#include <QByteArray>
#include <QList>

// A 32-bit picture: pixels 0xAARRGGBB, row by row from the top. Stored as the nested property
// "Data" (width, height, pixels); the drawing settings that other writers put beside it are
// accepted and dropped, because whoever draws the picture sets its own.
class TQvBitmap32 final : public TQvPersistent
{
public:
    QString ClassName() const override;
    const TQvPropTable &PublishedProperties() const override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_pixels.isEmpty(); }
    // Every pixel 0 (transparent black). A zero or negative side gives the empty picture.
    void SetSize(int width, int height);
    // Row by row from the top; Width() x Height() entries.
    const QList<quint32> &Pixels() const { return m_pixels; }
    // The pixel at (x, y); 0 outside the picture.
    quint32 Pixel(int x, int y) const;
    // Ignored outside the picture.
    void SetPixel(int x, int y, quint32 argb);
    // Copies size and pixels.
    void Assign(const TQvBitmap32 &source);

    // 8 + w*h*4 bytes: int32 width, int32 height, then the pixels, all little-endian. Empty for
    // the empty picture.
    QByteArray Data() const;
    // Fails with "Invalid property value" when the sizes do not match the block.
    void SetData(const QByteArray &data);

private:
    TQvPersistent *ResamplerObject() const;

    int m_width = 0;
    int m_height = 0;
    QList<quint32> m_pixels;
    // Stands for the resampler's settings: every name below "Resampler" is accepted.
    TQvAnyProperties m_resampler;
};
