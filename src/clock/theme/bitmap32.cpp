/*
 * Keeps a picture as width, height and a flat row-by-row list of ARGB words, and maps it to the
 * "Data" byte block. Data writes an 8-byte little-endian header and then the pixels; SetData
 * checks the header against the block's length before resizing and filling. The property table
 * accepts the drawing settings by name and drops them, and routes Resampler to an object that
 * takes any names. Pixel and SetPixel ignore coordinates outside the picture.
 */
#include "clock/theme/bitmap32.h"

#include "persistence/error.h"

#include <QtEndian>
#include <QtNumeric>

namespace {

// Two int32 values, width then height.
constexpr qsizetype HeaderSize = 8;

}

QString TQvBitmap32::ClassName() const
{
    return QStringLiteral("TQvBitmap32");
}

const TQvPropTable &TQvBitmap32::PublishedProperties() const
{
    using B = TQvBitmap32;
    // Built on the first call and shared by every bitmap.
    static const TQvPropTable table = [] {
        TQvPropInfo data;
        data.name = QStringLiteral("Data");
        data.kind = TQvPropKind::ByteBlock;
        data.get = [](const TQvPersistent &o) { return TQvPropValue(static_cast<const B &>(o).Data()); };
        data.set
            = [](TQvPersistent &o, const TQvPropValue &v) { static_cast<B &>(o).SetData(std::get<QByteArray>(v)); };
        return TQvPropTable {
            QvProp::Ignored(QStringLiteral("DrawMode")),
            QvProp::Ignored(QStringLiteral("CombineMode")),
            QvProp::Ignored(QStringLiteral("WrapMode")),
            QvProp::Ignored(QStringLiteral("MasterAlpha")),
            QvProp::Ignored(QStringLiteral("OuterColor")),
            QvProp::Ignored(QStringLiteral("ResamplerClassName")),
            QvProp::Object<B>(QStringLiteral("Resampler"), &B::ResamplerObject),
            data,
        };
    }();
    return table;
}

TQvPersistent *TQvBitmap32::ResamplerObject() const
{
    return const_cast<TQvAnyProperties *>(&m_resampler);
}

void TQvBitmap32::SetSize(int width, int height)
{
    // Both sides become 0 when either is not positive, so 5 x 0 gives 0 x 0 and the sides agree
    // with the empty list.
    if (width <= 0 || height <= 0) {
        width = 0;
        height = 0;
    }
    m_width = width;
    m_height = height;
    // Multiplied as qsizetype, so 50000 x 50000 does not overflow int.
    m_pixels = QList<quint32>(qsizetype(width) * height, 0u);
}

quint32 TQvBitmap32::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    // Row-major: in a picture 5 wide, (2, 1) is entry 1 * 5 + 2 = 7.
    return m_pixels[qsizetype(y) * m_width + x];
}

void TQvBitmap32::SetPixel(int x, int y, quint32 argb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[qsizetype(y) * m_width + x] = argb;
}

void TQvBitmap32::Assign(const TQvBitmap32 &source)
{
    m_width = source.m_width;
    m_height = source.m_height;
    m_pixels = source.m_pixels;
}

QByteArray TQvBitmap32::Data() const
{
    if (Empty())
        return {};
    // A 2 x 3 picture takes 8 + 6 * 4 = 32 bytes.
    QByteArray bytes(HeaderSize + m_pixels.size() * 4, Qt::Uninitialized);
    qToLittleEndian(qint32(m_width), bytes.data());
    qToLittleEndian(qint32(m_height), bytes.data() + 4);
    qToLittleEndian<quint32>(m_pixels.constData(), m_pixels.size(), bytes.data() + HeaderSize);
    return bytes;
}

void TQvBitmap32::SetData(const QByteArray &data)
{
    if (data.size() < HeaderSize)
        throw EQvError(QStringLiteral("Invalid property value"));
    const qint32 width = qFromLittleEndian<qint32>(data.constData());
    const qint32 height = qFromLittleEndian<qint32>(data.constData() + 4);
    qint64 pixelBytes = 0;
    // The sides come from the file: their product must not overflow before it is compared.
    if (width < 0 || height < 0 || qMulOverflow(qint64(width) * height, qint64(4), &pixelBytes)
        || pixelBytes != data.size() - HeaderSize)
        throw EQvError(QStringLiteral("Invalid property value"));
    // SetSize resets every pixel to 0; a header of 0 x 7 with no pixel bytes passes the check and
    // gives the empty picture.
    SetSize(width, height);
    // An empty list has no storage, and copying even nothing from a null pointer is undefined.
    if (!m_pixels.isEmpty())
        qFromLittleEndian<quint32>(data.constData() + HeaderSize, m_pixels.size(), m_pixels.data());
}
