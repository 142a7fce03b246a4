#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TQvPersistent;

// What the fuzz targets share: their checks, the record helpers of the seed generators, and the
// -write_seeds=DIR option that writes a target's seed corpus.
namespace QvFuzz {

// A broken promise of the code under test: abort, so that libFuzzer keeps the input.
void Check(bool ok, const char *what);

QByteArray Written(const TQvPersistent &object);
// Reading what we wrote must not fail and must consume the whole record.
void ReadOwn(const QByteArray &bytes, TQvPersistent &object);

QByteArray Int32(qint32 v);
QByteArray ShortString(const QByteArray &s);

// Writes one seed file into folder, or ends the process with a message.
void WriteSeedFile(const QString &folder, const char *name, const QByteArray &bytes);

// When the arguments hold -write_seeds=DIR: writes the seeds there and ends the process.
void HandleWriteSeeds(int argc, char **argv, const std::function<void(const QString &)> &writeSeeds);

}
