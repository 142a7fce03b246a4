#include "persistence/filestore.h"

#include "persistence/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace QvFileStore {

namespace {

[[noreturn]] void FailWrite(const QString &path, const QString &reason)
{
    throw EQvError(QStringLiteral("Cannot write file %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

[[noreturn]] void FailRead(const QString &path, const QString &reason)
{
    throw EQvError(QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

const QString NotRegular = QStringLiteral("it is not a regular file");

WriteHook writeHook = nullptr;
const QString TooLargeText = QStringLiteral("the file is too large");

// The longest file name most file systems take, in bytes.
constexpr qsizetype MaxNameLength = 255;

// A link is followed, so that the file it names is replaced rather than the link itself.
QString FinalPath(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

#ifdef Q_OS_UNIX

QString SystemError(int error)
{
    return qt_error_string(error);
}

// Closes the descriptor, and removes the file of that name unless it was handed on (a temporary
// file that the rename took, or a file that is only read).
class FileHandle final
{
public:
    FileHandle() = default;
    Q_DISABLE_COPY_MOVE(FileHandle)
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
        if (!name.isEmpty())
            ::unlink(name.constData());
    }

    int fd = -1;
    QByteArray name;
};

void WriteAll(int fd, const QByteArray &bytes, const QString &path)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailWrite(path, SystemError(errno));
        if (n == 0)
            FailWrite(path, SystemError(ENOSPC));
        p += n;
        left -= n;
    }
}

#endif

// The suffix of a temporary: a dot, the random number in base 36, ".tmp".
QByteArray TemporarySuffix(quint32 number)
{
    return '.' + QByteArray::number(number, 36) + ".tmp";
}

// The name WriteFile gives a temporary of fileName: the target's name, shortened where the whole
// would be too long, and the suffix.
bool IsTemporaryOf(const QString &name, const QString &fileName)
{
    if (!name.endsWith(QLatin1StringView(".tmp")))
        return false;
    const qsizetype dot = name.lastIndexOf(u'.', name.size() - 5);
    if (dot < 0)
        return false;
    bool ok = false;
    const quint32 number = QStringView(name).mid(dot + 1, name.size() - 4 - dot - 1).toUInt(&ok, 36);
    const QString suffix = name.mid(dot);
    return ok && suffix == QLatin1StringView(TemporarySuffix(number))
        && name.left(dot) == fileName.left(MaxNameLength - suffix.size());
}

void WriteReplacing(const QString &path, const QByteArray &bytes)
{
    const QString target = FinalPath(path);
#ifdef Q_OS_UNIX
    const QByteArray targetName = QFile::encodeName(target);
    const QFileInfo targetInfo(target);
    const QByteArray folderName = QFile::encodeName(targetInfo.absolutePath()) + '/';
    const QByteArray baseName = QFile::encodeName(targetInfo.fileName());
    // Only a regular file is replaced. A device, a pipe or a folder (also behind a link) would be
    // taken away by the rename, or the bytes would never reach a file: /dev/full or /dev/null
    // would report a whole save that nothing holds.
    struct stat old = {};
    if (::stat(targetName.constData(), &old) == 0 && !S_ISREG(old.st_mode))
        FailWrite(path, NotRegular);
    FileHandle temp;
    // A name of our own beside the target, created with the usual mode (the umask applies). It is
    // the target's name with a suffix, shortened where needed so that the longest names work too.
    for (int attempt = 0; temp.fd < 0; ++attempt) {
        const QByteArray suffix = TemporarySuffix(QRandomGenerator::global()->generate());
        temp.name = folderName + baseName.left(MaxNameLength - suffix.size()) + suffix;
        temp.fd = ::open(temp.name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temp.fd < 0 && (errno != EEXIST || attempt > 100)) {
            const int error = errno;
            temp.name.clear();
            FailWrite(path, SystemError(error));
        }
    }
    // The new file keeps the permissions the old one had.
    if (old.st_mode != 0)
        ::fchmod(temp.fd, old.st_mode & 07777);

    WriteAll(temp.fd, bytes, path);
    // On the disk before it takes the old file's name: after a crash either file is whole.
    if (::fsync(temp.fd) != 0)
        FailWrite(path, SystemError(errno));
    const int fd = std::exchange(temp.fd, -1);
    if (::close(fd) != 0)
        FailWrite(path, SystemError(errno));
    if (::rename(temp.name.constData(), targetName.constData()) != 0)
        FailWrite(path, SystemError(errno));
    temp.name.clear();

    // The rename itself is made durable where the folder can be synced; the new content is in
    // place either way, so a failure here is not reported.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#else
    if (QFileInfo::exists(target) && !QFileInfo(target).isFile())
        FailWrite(path, NotRegular);
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a failing write is seen at once and not lost in a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        FailWrite(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        FailWrite(path, reason);
    }
    if (!file.commit())
        FailWrite(path, file.errorString());
#endif
}

}

QStringList RemoveStaleTemporaries(const QString &folder, const QStringList &fileNames)
{
    QStringList removed;
    const QDir dir(folder);
    const QStringList candidates
        = dir.entryList({ QStringLiteral("*.tmp") }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        if (std::none_of(fileNames.cbegin(), fileNames.cend(),
                [&name](const QString &fileName) { return IsTemporaryOf(name, fileName); }))
            continue;
        const QByteArray path = QFile::encodeName(dir.absoluteFilePath(name));
#ifdef Q_OS_UNIX
        // Not a link, not another user's file: only what this user's saves made.
        struct stat info = {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid())
            continue;
        if (::unlink(path.constData()) == 0)
            removed.append(name);
#else
        if (QFile::remove(QFile::decodeName(path)))
            removed.append(name);
#endif
    }
    return removed;
}

void SetWriteHook(WriteHook hook)
{
    writeHook = hook;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    WriteReplacing(path, bytes);
    if (writeHook)
        writeHook(path);
}

QByteArray ReadFile(const QString &path, qint64 maxSize, TooLarge tooLarge)
{
    const auto tooLargeResult = [&]() -> QByteArray {
        if (tooLarge == TooLarge::ReadAsEmpty)
            return {};
        FailRead(path, TooLargeText);
    };
#ifdef Q_OS_UNIX
    // Opened without waiting: opening a named pipe for reading would otherwise block until a writer
    // comes. Anything but a regular file is refused before a byte is read.
    FileHandle file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0)
        FailRead(path, SystemError(errno));
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0)
        FailRead(path, SystemError(errno));
    if (!S_ISREG(info.st_mode))
        FailRead(path, NotRegular);
    if (info.st_size > maxSize)
        return tooLargeResult();

    // Read up to one byte past the limit, so that a file that grows meanwhile is caught too.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qint64 have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxSize)
                return tooLargeResult();
            bytes.resize(qsizetype(std::min<qint64>(maxSize + 1, have * 2 + 4096)));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailRead(path, SystemError(errno));
        if (n == 0)
            break;
        have += n;
    }
    if (have > maxSize)
        return tooLargeResult();
    bytes.truncate(qsizetype(have));
    return bytes;
#else
    if (!QFileInfo(path).isFile() && QFileInfo::exists(path))
        FailRead(path, NotRegular);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        FailRead(path, file.errorString());
    if (file.size() > maxSize)
        return tooLargeResult();
    QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError)
        FailRead(path, file.errorString());
    if (bytes.size() > maxSize)
        return tooLargeResult();
    return bytes;
#endif
}

}
