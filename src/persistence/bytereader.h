#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Reads little-endian values from bytes in memory. Every read checks the bytes that remain first
// and fails with "Stream read error", so no length taken from the data can cause a large allocation.
class TQvByteReader final
{
public:
    explicit TQvByteReader(QByteArrayView data, qsizetype pos = 0);

    qsizetype Pos() const { return m_pos; }
    qsizetype Remaining() const { return m_data.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_data.size(); }

    // Fails unless count more bytes are there.
    void Require(qint64 count) const;

    quint8 PeekByte() const;
    quint8 ReadByte();
    qint8 ReadInt8() { return static_cast<qint8>(ReadByte()); }
    qint16 ReadInt16();
    qint32 ReadInt32();
    qint64 ReadInt64();
    QByteArrayView ReadBytes(qint64 count);
    // A length byte and that many bytes.
    QByteArrayView ReadShortString();

private:
    QByteArrayView m_data;
    qsizetype m_pos;
};

[[noreturn]] void ThrowStreamReadError();
