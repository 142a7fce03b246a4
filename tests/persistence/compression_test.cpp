/*
 * Checks the zlib wrappers. Bytes and streams must round-trip, the output must match zlib's own
 * compress2 at level 6, and stream calls must start at the device's current position. Damaged
 * input must fail with zlib's own error texts, and decompression must stop at an output limit.
 */
#include "persistence/compression.h"
#include "persistence/error.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include <zlib.h>

namespace {

// Builds data that is the same on every run because the generator has a fixed seed. About 60 of
// every 97 bytes repeat the letters 'a' to 'g' and the rest are random. For example, i = 100 gives
// 100 % 97 = 3, which is below 60, so the byte is 'a' + 100 % 7 = 'c'.
QByteArray Sample(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(i % 97 < 60 ? 'a' + (i % 7) : rng.bounded(256));
    return data;
}

TEST(CompressionTest, RoundTripsAcrossBlockBoundaries)
{
    // Covers empty input, one byte, sizes on either side of 32768, and a size far beyond it.
    for (qsizetype size : { 0, 1, 32767, 32768, 32769, 200000 }) {
        const QByteArray data = Sample(size);
        const QByteArray packed = CompressBytes(data);
        // A zlib header with the default level, no raw deflate.
        ASSERT_GE(packed.size(), 6);
        EXPECT_EQ(packed.left(2), QByteArray::fromHex("789c")) << size;
        EXPECT_EQ(DecompressBytes(packed), data) << size;
    }
}

TEST(CompressionTest, MatchesZlibAtLevelSix)
{
    const QByteArray data = Sample(100000);
    uLongf size = compressBound(uLong(data.size()));
    QByteArray reference(qsizetype(size), Qt::Uninitialized);
    // The reference comes straight from zlib at level 6, so equal bytes show that CompressBytes
    // makes no other choices of its own.
    ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(reference.data()), &size,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 6),
        Z_OK);
    reference.resize(qsizetype(size));
    EXPECT_EQ(CompressBytes(data), reference);
}

TEST(CompressionTest, StreamsStartAtTheCurrentPosition)
{
    QByteArray source = "skip" + Sample(5000);
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    // Skipping the four-byte "skip" prefix proves that compression reads from the current position
    // and not from the start of the device.
    in.seek(4);
    QBuffer packed;
    packed.open(QIODevice::ReadWrite);
    CompressStream(in, packed);
    packed.seek(0);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    DecompressStream(packed, out);
    EXPECT_EQ(out.data(), source.mid(4));
}

TEST(CompressionTest, DamagedDataFailsWithZlibTexts)
{
    const QByteArray packed = CompressBytes(Sample(50000));
    QByteArray corrupt = packed;
    corrupt[0] = char(0x12);
    EXPECT_EQ(ErrorOf([&] { DecompressBytes(corrupt); }), QStringLiteral("data error"));
    // Cut input, and even empty input, reports "buffer error", not "data error".
    EXPECT_EQ(ErrorOf([&] { DecompressBytes(packed.left(packed.size() / 2)); }), QStringLiteral("buffer error"));
    EXPECT_EQ(ErrorOf([&] { DecompressBytes(QByteArray()); }), QStringLiteral("buffer error"));
    QByteArray badChecksum = packed;
    // The last byte of a zlib stream belongs to its Adler-32 checksum, so flipping one bit there
    // fails the check.
    badChecksum[badChecksum.size() - 1] = char(badChecksum[badChecksum.size() - 1] ^ 1);
    EXPECT_EQ(ErrorOf([&] { DecompressBytes(badChecksum); }), QStringLiteral("data error"));
    // A stream that asks for a preset dictionary never ends; it is damaged data to us.
    EXPECT_EQ(
        ErrorOf([&] { DecompressBytes(QByteArray::fromHex("782000000001010000ffff")); }), QStringLiteral("data error"));
}

TEST(CompressionTest, OutputIsBounded)
{
    const QByteArray packed = CompressBytes(QByteArray(1 << 20, 'z'));
    // One MiB of 'z' fails against a limit of half that size but passes at exactly one MiB, so the
    // limit is inclusive.
    EXPECT_EQ(ErrorOf([&] { DecompressBytes(packed, 1 << 19); }), QStringLiteral("Stream read error"));
    EXPECT_EQ(DecompressBytes(packed, 1 << 20).size(), 1 << 20);
}

}
