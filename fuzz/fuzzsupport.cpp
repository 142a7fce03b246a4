/*
 * Helpers the fuzz targets share. Check, ReadOwn and the seed writer end the process on failure.
 * Written and ReadOwn carry one object through WriteObject and ReadObject. Int32 and ShortString
 * build record fields by hand for seeds.
 */
#include "fuzzsupport.h"

#include "persistence/bytereader.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "persistence/objectstream.h"

#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QvFuzz {

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

QByteArray Written(const TQvPersistent &object)
{
    QByteArray bytes;
    WriteObject(bytes, object);
    return bytes;
}

void ReadOwn(const QByteArray &bytes, TQvPersistent &object)
{
    try {
        TQvByteReader reader(bytes);
        ReadObject(reader, object);
        // A record that reads without error but leaves bytes behind also aborts.
        Check(reader.AtEnd(), "a written record is read to its end");
    } catch (const EQvError &e) {
        std::fprintf(stderr, "written record does not read back: %s\n", e.what());
        std::abort();
    }
}

QByteArray Int32(qint32 v)
{
    char raw[4];
    // Always four bytes, low byte first: 1 becomes 01 00 00 00.
    qToLittleEndian(v, raw);
    return QByteArray(raw, 4);
}

QByteArray ShortString(const QByteArray &s)
{
    // One length byte, then the bytes: "Key" becomes 03 'K' 'e' 'y'. char(s.size()) keeps only the
    // size's low eight bits.
    return char(s.size()) + s;
}

void WriteSeedFile(const QString &folder, const char *name, const QByteArray &bytes)
{
    try {
        QvFileStore::WriteFile(folder + QLatin1Char('/') + QLatin1String(name), bytes);
    } catch (const EQvError &e) {
        std::fprintf(stderr, "cannot write seed %s: %s\n", name, e.what());
        std::exit(1);
    }
}

void HandleWriteSeeds(int argc, char **argv, const std::function<void(const QString &)> &writeSeeds)
{
    const char *const flag = "-write_seeds=";
    for (int i = 1; i < argc; ++i) {
        // Only the prefix is compared, so a bare "-write_seeds=" passes an empty folder. The first
        // matching argument wins.
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            writeSeeds(QString::fromLocal8Bit(argv[i] + std::strlen(flag)));
            std::exit(0);
        }
    }
}

}
