#pragma once

#include "persistence/windowservices.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <ostream>

// A notice as a window received it.
struct RecordedNotice
{
    quint32 message;
    qint64 key;
    qint64 code;
    bool operator==(const RecordedNotice &) const = default;
};

// Shows a notice as "$8001(key, code)" in failure messages.
void PrintTo(const RecordedNotice &notice, std::ostream *os);

// A question the data core asked through the message dialog.
struct RecordedDialog
{
    QString message;
    quint32 buttons;
    int icon;
    QString caption;
    int defaultButton;
    QStringList options;
};

// Records notices and dialogs; dialogs are answered from a script of results (and option indexes).
class FakeWindowServices final : public IQvWindowServices
{
public:
    void Broadcast(quint32 message, qint64 wParam, qint64 lParam) override;
    int MessageDialog(const QString &message, quint32 buttons, int icon, const QString &caption, int defaultButton,
        QStringList *options) override;
    QSize PrimaryScreenSize() const override { return screenSize; }
    std::optional<TQvWindowPlacement> OpenNoteWindowPlacement(const QString &formName) const override;

    QSize screenSize { 1280, 800 };
    // The desktop windows that are open, by window name; none unless a test opens one.
    QHash<QString, TQvWindowPlacement> openWindows;

    // Called on every notice, after it was recorded (for example to look at the file at that moment).
    std::function<void(const RecordedNotice &)> onNotice;

    QList<RecordedNotice> notices;
    QList<RecordedDialog> dialogs;
    // Each answer: the button result, and the option index written back when the dialog has options.
    QList<std::pair<int, int>> answers;
};

// A program folder of its own for one test.
class TestAppFolder
{
public:
    TestAppFolder();
    // Ends in a separator, like the program folder.
    QString Path() const;
    QString File(const QString &name) const;
    QByteArray Read(const QString &name) const;
    void Write(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// While it lives, files of this process (and of the processes it starts) cannot grow past limit
// bytes: a write beyond fails with EFBIG, part-way like one on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    quint64 m_previous = 0;
    void (*m_previousHandler)(int) = nullptr;
};

// Makes name in the folder a link to a device on which every write fails as on a full disk: a
// device node of the folder's own where the system lets one be made (so that a save renamed over
// it would harm nothing), else the system's /dev/full. Returns the link's path.
QString LinkToFullDevice(const TestAppFolder &folder, const QString &name);

// The names of every file and folder in path, hidden ones too.
QStringList AllEntries(const QString &path);

QByteArray Hex(const char *hex);

// The message of the EQvError that f raises, or "<no error>".
QString ErrorOf(const std::function<void()> &f);
