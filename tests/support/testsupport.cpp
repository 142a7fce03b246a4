/*
 * Implements the shared test helpers. A fake of the window services records every broadcast and
 * dialog and answers dialogs from a queued script. TestAppFolder gives each test a temporary
 * program folder with helpers to read and write in it, and FileSizeLimit and LinkToFullDevice make
 * writes fail as on a full disk. Small helpers list folder entries, turn hex text into bytes and
 * catch error messages. A namespace-scope object gives each test binary private XDG config and
 * runtime folders before any test runs.
 */
#include "support/testsupport.h"

#include "persistence/error.h"
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

void PrintTo(const RecordedNotice &notice, std::ostream *os)
{
    *os << '$' << std::hex << notice.message << std::dec << '(' << notice.key << ", " << notice.code << ')';
}

void FakeWindowServices::Broadcast(quint32 message, qint64 wParam, qint64 lParam)
{
    // The notice is recorded before the callback runs, so onNotice finds it as notices.last() in a
    // list that already holds it.
    notices.append({ message, wParam, lParam });
    if (onNotice)
        onNotice(notices.last());
}

int FakeWindowServices::MessageDialog(
    const QString &message, quint32 buttons, int icon, const QString &caption, int defaultButton, QStringList *options)
{
    // The options are copied before they are overwritten below, so the record shows what the
    // dialog offered.
    dialogs.append({ message, buttons, icon, caption, defaultButton, options ? *options : QStringList() });
    // An unscripted dialog throws instead of inventing an answer, which fails the test that caused
    // it.
    if (answers.isEmpty())
        throw std::logic_error("unexpected message dialog");
    const auto [result, option] = answers.takeFirst();
    // The caller's options become one string: the scripted option index, or -1 when the dialog
    // offered none. Options {a, b} with answer (1, 0) become {"0"}, and 1 is returned.
    if (options)
        *options = QStringList { QString::number(options->isEmpty() ? -1 : option) };
    return result;
}

std::optional<TQvWindowPlacement> FakeWindowServices::OpenNoteWindowPlacement(const QString &formName) const
{
    // Only names that a test put into openWindows are found; any other name gives no placement.
    const auto it = openWindows.constFind(formName);
    if (it == openWindows.constEnd())
        return std::nullopt;
    return *it;
}

TestAppFolder::TestAppFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TestAppFolder::Path() const
{
    // The trailing separator lets File join a name by plain concatenation.
    return m_dir.path() + QLatin1Char('/');
}

QString TestAppFolder::File(const QString &name) const
{
    return Path() + name;
}

QByteArray TestAppFolder::Read(const QString &name) const
{
    QFile f(File(name));
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TestAppFolder::Write(const QString &name, const QByteArray &bytes) const
{
    const QString path = File(name);
    // Parent folders are made first, so a name such as Language/Other.qvlp can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

FileSizeLimit::FileSizeLimit(qint64 limit)
{
    rlimit current {};
    getrlimit(RLIMIT_FSIZE, &current);
    m_previous = current.rlim_cur;
    // The signal would end the process; ignored, the write fails with EFBIG instead.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes. The hard limit read above stays as it is, and setrlimit refuses
    // a soft limit above it.
    current.rlim_cur = rlim_t(limit);
    if (setrlimit(RLIMIT_FSIZE, &current) != 0)
        throw std::runtime_error("cannot set a file size limit");
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit current {};
    getrlimit(RLIMIT_FSIZE, &current);
    // Puts back the saved soft limit, then the signal handler, the reverse of the constructor's
    // order.
    current.rlim_cur = rlim_t(m_previous);
    setrlimit(RLIMIT_FSIZE, &current);
    std::signal(SIGXFSZ, m_previousHandler);
}

QString LinkToFullDevice(const TestAppFolder &folder, const QString &name)
{
    const QString device = folder.File(name + QStringLiteral(".device"));
    // The full device's numbers on Linux.
    const bool own = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    const QString link = folder.File(name);
    if (!QFile::link(own ? device : QStringLiteral("/dev/full"), link))
        throw std::runtime_error("cannot make a link");
    return link;
}

QStringList AllEntries(const QString &path)
{
    // Sorted by name, so tests can compare the result with a fixed list.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Hex(const char *hex)
{
    // Spaces are dropped first, so Hex("0a ff") gives the two bytes 0x0A and 0xFF.
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

QString ErrorOf(const std::function<void()> &f)
{
    // Only EQvError is caught; any other exception passes through to the test.
    try {
        f();
    } catch (const EQvError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

namespace {

// Settings write the session's autostart entry; every test binary sends it to a folder of its own,
// however it is started.
struct PrivateConfigHome
{
    PrivateConfigHome()
    {
        dir.setAutoRemove(true);
        runtime.setAutoRemove(true);
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        // The single-instance lock and socket of windows made in tests stay private too.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        // The test binary stands in for an installed program, so that settings write the entry.
        QvAutoStart::SetInstalledProgram(QvAutoStart::ExecutablePath());
    }
    QTemporaryDir dir;
    QTemporaryDir runtime;
};

// An object at namespace scope is built during static initialisation, before main and so before
// any test.
const PrivateConfigHome privateConfigHome;

}
