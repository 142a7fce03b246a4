/*
 * Reads little-endian values and byte slices by advancing m_pos. Each read goes through Require,
 * so a short buffer throws EQvError instead of reading past the end. The returned views point into
 * the reader's data and are valid only while that buffer lives.
 */
#include "persistence/bytereader.h"

#include "persistence/error.h"

#include <QtEndian>

void ThrowStreamReadError()
{
    throw EQvError(QStringLiteral("Stream read error"));
}

TQvByteReader::TQvByteReader(QByteArrayView data, qsizetype pos)
    : m_data(data)
    , m_pos(pos)
{ }

void TQvByteReader::Require(qint64 count) const
{
    // A negative count also fails.
    if (count < 0 || count > Remaining())
        ThrowStreamReadError();
}

quint8 TQvByteReader::PeekByte() const
{
    Require(1);
    return static_cast<quint8>(m_data[m_pos]);
}

quint8 TQvByteReader::ReadByte()
{
    const quint8 b = PeekByte();
    ++m_pos;
    return b;
}

qint16 TQvByteReader::ReadInt16()
{
    // ReadBytes checks and advances before the conversion reads its two bytes.
    return qFromLittleEndian<qint16>(ReadBytes(2).data());
}

qint32 TQvByteReader::ReadInt32()
{
    return qFromLittleEndian<qint32>(ReadBytes(4).data());
}

qint64 TQvByteReader::ReadInt64()
{
    return qFromLittleEndian<qint64>(ReadBytes(8).data());
}

QByteArrayView TQvByteReader::ReadBytes(qint64 count)
{
    Require(count);
    const QByteArrayView v = m_data.sliced(m_pos, count);
    m_pos += count;
    return v;
}

QByteArrayView TQvByteReader::ReadShortString()
{
    // The length byte is consumed before ReadBytes checks the rest; a length of 0 gives an empty
    // view.
    return ReadBytes(ReadByte());
}
