#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Every data file of the program is read and written here.
namespace QvFileStore {

// Replaces the file atomically: the bytes go into a temporary file in the same folder, every write
// and the final flush are checked, the file is synced to disk and only then renamed over the old
// one. So a failed save (a full disk, a size limit) leaves the previous content byte for byte and
// no temporary file behind. Only a regular file (or a new one) is written: a link is followed, and
// a device, pipe or folder at its end is refused. Fails with an error that names the file.
void WriteFile(const QString &path, const QByteArray &bytes);

// Called after every file WriteFile replaced, with its path. For tests that cut the program off
// between two writes; none is set in the program.
using WriteHook = void (*)(const QString &path);
void SetWriteHook(WriteHook hook);

// Removes the temporary files that saves of the named files (names inside folder) left there when
// the process was killed before the rename: only regular files of this user, in that folder, named
// exactly as WriteFile names its temporaries. Call it only while no save into the folder can run
// (the program holds the folder's lock and has not saved yet). Returns the names it removed.
QStringList RemoveStaleTemporaries(const QString &folder, const QStringList &fileNames);

// What ReadFile does with a file larger than its limit.
enum class TooLarge {
    Fail,
    // The content counts as empty: for files that may be lost and are written anew, such as the
    // placement store.
    ReadAsEmpty,
};

// Reads a whole regular file; fails with an error that names the file when it cannot be opened or
// read, or when it is not a regular file (a pipe, a device or a folder would block or never end).
// A file larger than maxSize fails too, or reads as empty when asked to.
inline constexpr qint64 DefaultMaxSize = qint64(256) * 1024 * 1024;
QByteArray ReadFile(const QString &path, qint64 maxSize = DefaultMaxSize, TooLarge tooLarge = TooLarge::Fail);

}
