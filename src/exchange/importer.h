#pragma once

#include "exchange/importbinreader.h"
#include "exchange/importreader.h"

#include <QSet>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class TQvAppObj;
class TQvByteReader;
class TQvFormStatus;
class TQvStorableList;

// The outcome of one import: how the records of the library were merged.
struct TQvImportResult
{
    // Added under their own key.
    int notesImported = 0;
    // Their key was held by a different item: added under a new key.
    int notesSimilar = 0;
    // Equal to an item already there: skipped.
    int notesExisting = 0;
    int categoriesImported = 0;
    int categoriesSimilar = 0;
    int categoriesExisting = 0;

    // The counts of the result window.
    int NotesDiscovered() const { return notesImported + notesExisting + notesSimilar; }
    int NotesAdded() const { return notesImported + notesSimilar; }
    int CategoriesDiscovered() const { return categoriesImported + categoriesExisting + categoriesSimilar; }
    int CategoriesAdded() const { return categoriesImported + categoriesSimilar; }

    bool operator==(const TQvImportResult &) const = default;
};

// Reads a library and merges its categories and notes into the lists of the application object.
// Made for one import and freed after it.
//
// The whole library is read before anything is merged, so a file that fails to read changes
// nothing. Categories are merged first; every added item is announced at once, and each list file
// is written once at the end, the categories before the notes.
class TQvImporter final : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvImporter)

public:
    // owner: the application object.
    explicit TQvImporter(QObject *owner);

    // Fails with the file's or the record format's message.
    void ImportFromFile(const QString &fileName, TQvImportReaderClass readerClass = &TQvImportBinReader::Create);
    // Reads from the stream's current position to its end.
    void ImportFromStream(QIODevice &stream, TQvImportReaderClass readerClass = &TQvImportBinReader::Create);

    // Merges the categories read; notes read that refer to a category added under a new key are
    // pointed at that key.
    void ImportCategories(TQvReadCategories categories, TQvReadNotes &notes);
    // Merges the notes read. The placement of each added note goes into the placement store first,
    // so that its desktop window opens where it stood; the store is written when all notes are in.
    void ImportNotes(TQvReadNotes notes);

    const TQvImportResult &Result() const { return m_result; }
    // Called once the library is read, with the numbers of its categories and notes.
    void SetOnMerging(std::function<void(int categories, int notes)> handler) { m_onMerging = std::move(handler); }

    // An import cut off (a kill, a power cut, a full disk) before its last list file was written
    // leaves its journal behind. At the next start an import found incomplete is taken back: the
    // notes and categories it brought leave the lists (and their placements the store), and the
    // library's path is returned. A complete one stands. The lists must be loaded.
    static std::optional<QString> TakeBackCutOffImport(TQvAppObj &app);

    // A random key in 0 .. 2147483646 that no item of target has and that is not in alsoTaken.
    static int DrawNewKey(const TQvStorableList &target, const QSet<int> &alsoTaken = {});

private:
    TQvAppObj &App() const;
    void ImportFromBytes(const QByteArray &bytes, TQvImportReaderClass readerClass);
    // Appends the sections of these placements to the placement store in one atomic replace;
    // sections of the same names left behind before are removed first, so the appended ones count.
    void StorePlacements(const std::vector<const TQvFormStatus *> &placements) const;
    static QString JournalPath(const TQvAppObj &app);
    void WriteJournal() const;

    TQvImportResult m_result;
    // The keys under which categories and notes were added, in order.
    struct Added
    {
        QList<int> categories;
        QList<int> notes;
    } m_added;
    QString m_library;
    std::function<void(int, int)> m_onMerging;
};
