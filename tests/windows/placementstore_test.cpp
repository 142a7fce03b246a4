#include "app/shutdown.h"
#include "model/utilities.h"
#include "platform/inifile.h"
#include "windows/formfixture.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace {

const QString StoreName = QStringLiteral("FormStat.qvfs");

// Counts what happens to the placement store from the outside, by the kernel's file events: every
// open of it (each read or write) and every file renamed onto it (each atomic replace).
class StoreEvents
{
public:
    explicit StoreEvents(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_MOVED_TO);
    }
    ~StoreEvents() { ::close(m_fd); }
    StoreEvents(const StoreEvents &) = delete;
    StoreEvents &operator=(const StoreEvents &) = delete;

    bool Watching() const { return m_fd >= 0; }

    // The events since the last call.
    std::pair<int, int> OpensAndReplaces()
    {
        int opens = 0, replaces = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len > 0 && QFile::decodeName(event->name) == StoreName) {
                    opens += (event->mask & IN_OPEN) ? 1 : 0;
                    replaces += (event->mask & IN_MOVED_TO) ? 1 : 0;
                }
                p += sizeof(inotify_event) + event->len;
            }
        }
        return { opens, replaces };
    }

private:
    int m_fd;
};

class PlacementStoreTest : public FormFixture
{
protected:
    // count windows FMF1..FMFcount at distinct places, initialised as at a first show.
    QList<TPlacedForm *> Windows(int count)
    {
        QList<TPlacedForm *> forms;
        for (int i = 1; i <= count; ++i) {
            auto *form = new TPlacedForm(&app, QStringLiteral("FMF%1").arg(i));
            form->EnsureInitialized();
            form->setGeometry(i % 500, i % 300, 100 + i % 50, 80 + i % 40);
            forms.append(form);
        }
        return forms;
    }

    static QByteArray Section(int i)
    {
        return "[FMF" + QByteArray::number(i)
            + "]\r\nSize=" + QByteArray::number(TQvUtilities::PackPoint({ 100 + i % 50, 80 + i % 40 })) + "\r\nPos="
            + QByteArray::number(TQvUtilities::PackPoint({ i % 500, i % 300 })) + "\r\nPriority=2\r\nAutoHide=0\r\n";
    }
};

TEST_F(PlacementStoreTest, ManyWindowsReadTheStoreOnceAndWriteItOnceAtShutDown)
{
    QByteArray before = "; window places\r\n[ORVA_FormMain]\r\nSize=1\r\n";
    for (int i = 1; i <= 300; i += 2)
        before += "[FMF" + QByteArray::number(i) + "]\r\nPos=7\r\n";
    folder.Write(StoreName, before);
    StoreEvents events(folder.Path());
    ASSERT_TRUE(events.Watching());

    const QList<TPlacedForm *> forms = Windows(300);
    EXPECT_EQ(events.OpensAndReplaces(), std::make_pair(1, 0)) << "300 windows, one read";

    // Windows closed one by one while the program runs write nothing yet.
    for (int i = 0; i < 100; ++i)
        delete forms[i];
    EXPECT_EQ(events.OpensAndReplaces(), std::make_pair(0, 0));
    EXPECT_EQ(folder.Read(StoreName), before);

    manager->FreeAllForms();
    const auto [opens, replaces] = events.OpensAndReplaces();
    EXPECT_EQ(replaces, 1);
    EXPECT_LE(opens, 2) << "the temporary file and at most one look at the store";

    const IniFile store(folder.File(StoreName));
    for (int i = 1; i <= 300; ++i) {
        EXPECT_EQ(store.ReadInteger(QStringLiteral("FMF%1").arg(i), QStringLiteral("Pos"), -1),
            TQvUtilities::PackPoint({ i % 500, i % 300 }))
            << i;
    }
    EXPECT_EQ(store.ReadString(QStringLiteral("ORVA_FormMain"), QStringLiteral("Size"), {}), QStringLiteral("1"));

    // Nothing changed since: the next shut-down writes nothing.
    manager->FreeAllForms();
    EXPECT_EQ(events.OpensAndReplaces().second, 0);
}

TEST_F(PlacementStoreTest, TheSessionsSaveRequestWritesEveryPlacementOnceAndClosesNothing)
{
    StoreEvents events(folder.Path());
    ASSERT_TRUE(events.Watching());
    Windows(50);
    events.OpensAndReplaces();
    QvShutdown::SaveAllStates(&app);
    EXPECT_EQ(events.OpensAndReplaces().second, 1);
    EXPECT_EQ(manager->Count(), 50);
    for (int i = 1; i <= 50; ++i)
        EXPECT_TRUE(folder.Read(StoreName).contains(Section(i))) << i;
}

// The store keeps the bytes the per-window saves wrote: each window's section rewritten in place
// (keys spelled as the file spells them, the first of two sections of one name), new sections and
// missing keys added where a save of one window adds them, comments and blank lines kept.
TEST_F(PlacementStoreTest, WritesTheSameBytesAsSavesOfSingleWindows)
{
    const QByteArray size1 = QByteArray::number(TQvUtilities::PackPoint({ 101, 81 }));
    const QByteArray pos1 = QByteArray::number(TQvUtilities::PackPoint({ 1, 1 }));
    struct Case
    {
        const char *name;
        QByteArray store;
        QByteArray written;
    };
    const Case cases[] = {
        { "empty", "", Section(1) + Section(2) },
        { "no final line end", "[FMF2]\r\nPos=3",
            "[FMF2]\r\nPos=" + QByteArray::number(TQvUtilities::PackPoint({ 2, 2 }))
                + "\r\nSize=" + QByteArray::number(TQvUtilities::PackPoint({ 102, 82 }))
                + "\r\nPriority=2\r\nAutoHide=0\r\n" + Section(1) },
        { "case, spacing, duplicates, comments",
            "; places\n[ORVA_FormMain]\nSize=1\n\n[fmf1]\n size = 5\nAUTOHIDE=0\n\n[FMF1]\nSize=9\n",
            "; places\r\n[ORVA_FormMain]\r\nSize=1\r\n\r\n[fmf1]\r\nsize=" + size1 + "\r\nAUTOHIDE=0\r\nPos=" + pos1
                + "\r\nPriority=2\r\n\r\n[FMF1]\r\nSize=9\r\n" + Section(2) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write(StoreName, c.store);
        // Today's way for comparison: the store read, changed by one window and written, per window.
        TestAppFolder single;
        single.Write(StoreName, c.store);
        for (int i = 1; i <= 2; ++i) {
            IniFile one(single.File(StoreName));
            const QByteArray section = Section(i);
            const QList<QByteArray> lines = section.split('\n');
            for (const char *key : { "Size", "Pos", "Priority", "AutoHide" }) {
                for (const QByteArray &line : lines) {
                    if (line.startsWith(QByteArray(key) + '='))
                        one.WriteString(QStringLiteral("FMF%1").arg(i), QLatin1String(key),
                            QString::fromLatin1(line.mid(qstrlen(key) + 1).trimmed()));
                }
            }
            one.UpdateFile();
        }

        Windows(2);
        manager->FreeAllForms();
        // As text, so that a difference shows where it is.
        EXPECT_EQ(folder.Read(StoreName).toStdString(), single.Read(StoreName).toStdString());
        EXPECT_EQ(folder.Read(StoreName).toStdString(), c.written.toStdString());
    }
}

TEST_F(PlacementStoreTest, FailedWriteKeepsTheOldFileAndThePlacementsForTheNextOne)
{
    const QByteArray before = "[ORVA_FormMain]\r\nSize=1\r\n";
    folder.Write(StoreName, before);
    Windows(50);
    {
        const FileSizeLimit limit(before.size());
        manager->FreeAllForms();
    }
    EXPECT_EQ(folder.Read(StoreName), before);
    EXPECT_EQ(AllEntries(folder.Path()), QStringList({ StoreName, QStringLiteral("Language") }))
        << "no temporary file left";

    // The session's next save (or the next shut-down) brings them all.
    app.SavePlacementStore();
    const QByteArray after = folder.Read(StoreName);
    EXPECT_TRUE(after.startsWith(before));
    for (int i = 1; i <= 50; ++i)
        EXPECT_TRUE(after.contains(Section(i))) << i;
}

}
