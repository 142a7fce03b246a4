#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// zlib streams (RFC 1950) as the compressed data files use them: level 6, window 2^15,
// memory level 8, default strategy. Failures carry zlib's own error text ("data error", ...).

// Compresses source from its current position to its end and writes the zlib stream to target.
void CompressStream(QIODevice &source, QIODevice &target);
// Inflates a zlib stream from source's current position and writes the result to target.
void DecompressStream(QIODevice &source, QIODevice &target);

QByteArray CompressBytes(QByteArrayView data);
// Output beyond maxOutput bytes fails with "Stream read error": a hostile file cannot make us
// allocate without bound.
QByteArray DecompressBytes(QByteArrayView data, qsizetype maxOutput);
QByteArray DecompressBytes(QByteArrayView data);

// The bound DecompressBytes(data) applies.
inline constexpr qsizetype MaxDecompressedSize = qsizetype(64) * 1024 * 1024;
