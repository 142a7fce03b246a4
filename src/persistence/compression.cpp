/*
 * Wraps zlib deflate and inflate with fixed parameters, moving data through a 32 KiB stack buffer.
 * CompressBytes feeds its input in blocks and marks the last block with Z_FINISH. DecompressBytes
 * hands inflate all the input at once and caps the total output. The stream functions read the
 * whole source into memory and write the whole result. Any zlib or write failure throws EQvError.
 */
#include "persistence/compression.h"

#include "persistence/bytereader.h"
#include "persistence/error.h"

#include <QIODevice>
#include <zlib.h>

namespace {

constexpr int Level = 6;
constexpr int WindowBits = 15;
constexpr int MemLevel = 8;
constexpr qsizetype Block = 32768;

[[noreturn]] void ThrowZlib(int code)
{
    throw EQvError(QString::fromLatin1(zError(code)));
}

int Check(int code)
{
    // Only negative codes are errors; Z_OK and Z_STREAM_END pass through.
    if (code < 0)
        ThrowZlib(code);
    return code;
}

void WriteAll(QIODevice &target, const QByteArray &bytes)
{
    if (target.write(bytes) != bytes.size())
        throw EQvError(QStringLiteral("Stream write error"));
}

}

QByteArray CompressBytes(QByteArrayView data)
{
    z_stream zs {};
    Check(deflateInit2(&zs, Level, Z_DEFLATED, WindowBits, MemLevel, Z_DEFAULT_STRATEGY));
    QByteArray out;
    // deflateBound is an upper bound for the compressed size, so appending normally never
    // reallocates.
    out.reserve(qsizetype(deflateBound(&zs, uLong(data.size()))));
    char chunk[Block];
    qsizetype consumed = 0;
    int flush = Z_NO_FLUSH;
    int code = Z_OK;
    do {
        // Input is refilled only once used up, and never after Z_FINISH. Empty input gives n = 0
        // and consumed == size on the first pass, so it is finished at once.
        if (zs.avail_in == 0 && flush != Z_FINISH) {
            const qsizetype n = std::min(Block, data.size() - consumed);
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data() + consumed));
            zs.avail_in = uInt(n);
            consumed += n;
            if (consumed == data.size())
                flush = Z_FINISH;
        }
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = uInt(Block);
        code = deflate(&zs, flush);
        // Z_BUF_ERROR only means this call could make no progress; the loop goes on until
        // Z_STREAM_END.
        if (code < 0 && code != Z_BUF_ERROR) {
            deflateEnd(&zs);
            ThrowZlib(code);
        }
        out.append(chunk, Block - qsizetype(zs.avail_out));
    } while (code != Z_STREAM_END);
    deflateEnd(&zs);
    return out;
}

QByteArray DecompressBytes(QByteArrayView data)
{
    return DecompressBytes(data, MaxDecompressedSize);
}

QByteArray DecompressBytes(QByteArrayView data, qsizetype maxOutput)
{
    z_stream zs {};
    Check(inflateInit2(&zs, WindowBits));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[Block];
    int code = Z_OK;
    while (code != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = uInt(Block);
        // All input is there: a stream that cannot end is truncated ("buffer error").
        code = inflate(&zs, Z_FINISH);
        // A stream that asks for a preset dictionary (our files never use one) makes no progress
        // however often inflate is called: it is damaged data.
        if (code == Z_NEED_DICT)
            code = Z_DATA_ERROR;
        // Z_BUF_ERROR with a full chunk just means more output is waiting. With room left it means
        // the input ran out before the stream ended, so the data is truncated and this throws.
        if (code < 0 && !(code == Z_BUF_ERROR && zs.avail_out == 0)) {
            inflateEnd(&zs);
            ThrowZlib(code);
        }
        const qsizetype produced = Block - qsizetype(zs.avail_out);
        // The check comes before appending, so out never grows past maxOutput; with the default
        // this is 64 MiB.
        if (out.size() + produced > maxOutput) {
            inflateEnd(&zs);
            ThrowStreamReadError();
        }
        out.append(chunk, produced);
    }
    inflateEnd(&zs);
    return out;
}

void CompressStream(QIODevice &source, QIODevice &target)
{
    WriteAll(target, CompressBytes(source.readAll()));
}

void DecompressStream(QIODevice &source, QIODevice &target)
{
    WriteAll(target, DecompressBytes(source.readAll()));
}
