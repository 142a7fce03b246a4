#include "exchange/importer.h"

#include "exchange/formstatus.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "persistence/bytereader.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "platform/inifile.h"

#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

namespace {

// The placement store as it stands; a missing one is empty (it is made on the first write).
QByteArray ReadStore(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    // As the INI reader has it: a store over the size limit counts as empty and is written anew.
    return QvFileStore::ReadFile(path, IniFile::MaxFileSize, QvFileStore::TooLarge::ReadAsEmpty);
}

// Hands item to list.Add. Once the list holds it (also when saving failed afterwards) it is the
// list's; an item the list refused stays with the caller's pointer and is freed there.
template <class T> void AddTo(TQvStorableList &list, std::unique_ptr<T> &item)
{
    T *raw = item.get();
    try {
        list.Add(raw);
    } catch (...) {
        if (list.ItemByKey(raw->Key()) == raw)
            item.release();
        throw;
    }
    item.release();
}

}

TQvImporter::TQvImporter(QObject *owner)
    : TQvComponent(owner)
{ }

TQvAppObj &TQvImporter::App() const
{
    TQvAppObj *app = GetAppObj();
    if (!app)
        throw EQvError(QStringLiteral("Internal Error: the importer needs the application object as its owner."));
    return *app;
}

void TQvImporter::ImportFromFile(const QString &fileName, TQvImportReaderClass readerClass)
{
    ImportFromBytes(QvFileStore::ReadFile(fileName), readerClass);
}

void TQvImporter::ImportFromStream(QIODevice &stream, TQvImportReaderClass readerClass)
{
    ImportFromBytes(stream.readAll(), readerClass);
}

void TQvImporter::ImportFromBytes(const QByteArray &bytes, TQvImportReaderClass readerClass)
{
    m_result = {};
    const std::unique_ptr<TQvImportReader> libraryReader(readerClass(this));
    TQvByteReader reader(bytes);
    TQvReadCategories categories;
    TQvReadNotes notes;
    libraryReader->ReadCategories(categories, reader);
    libraryReader->ReadNotes(notes, reader);
    ImportCategories(std::move(categories), notes);
    ImportNotes(std::move(notes));
}

int TQvImporter::DrawNewKey(const TQvStorableList &target, const QSet<int> &alsoTaken)
{
    int key = 0;
    do {
        key = QRandomGenerator::global()->bounded(2147483647);
    } while (target.KeyExists(key) || alsoTaken.contains(key));
    return key;
}

void TQvImporter::ImportCategories(TQvReadCategories categories, TQvReadNotes &notes)
{
    TQvCategoryManager &list = *App().CategoryManager();
    m_result.categoriesImported = 0;
    m_result.categoriesSimilar = 0;
    m_result.categoriesExisting = 0;

    // A new key never equals the key of a library category still to come: that category's notes
    // would otherwise be taken along when it is renumbered itself.
    QSet<int> libraryKeys;
    for (const auto &category : categories)
        libraryKeys.insert(category->Key());

    for (auto &category : categories) {
        if (list.HasEqualItem(category.get())) {
            ++m_result.categoriesExisting;
            category.reset();
            continue;
        }
        const bool similar = list.KeyExists(category->Key());
        if (similar) {
            const int oldKey = category->Key();
            const int newKey = DrawNewKey(list, libraryKeys);
            // Key 0 means "no category" in a note, whatever category carries it.
            for (TQvReadNote &entry : notes) {
                if (oldKey != 0 && entry.note->CategoryKey() == oldKey)
                    entry.note->SetCategoryKey(newKey);
            }
            category->SetKey(newKey);
        }
        AddTo(list, category);
        ++(similar ? m_result.categoriesSimilar : m_result.categoriesImported);
    }
}

QString TQvImporter::PlacementStorePath() const
{
    return App().PlacementStorePath();
}

void TQvImporter::StorePlacement(const TQvFormStatus &status) const
{
    // A section left behind by a note deleted earlier would otherwise keep its old values; the new
    // one goes at the end of the store, where an appended section would stand.
    IniFile &store = App().PlacementStore();
    store.EraseSection(status.FormName());
    store.AppendLines(status.AsIniSection());
}

void TQvImporter::ImportNotes(TQvReadNotes notes)
{
    TQvNoteManager &list = *App().NoteManager();
    m_result.notesImported = 0;
    m_result.notesSimilar = 0;
    m_result.notesExisting = 0;

    // A store that cannot be read stops the import before any note is added.
    ReadStore(PlacementStorePath());

    // As for categories: a new key is never one that a later note of the library brings along.
    QSet<int> libraryKeys;
    for (const TQvReadNote &entry : notes)
        libraryKeys.insert(entry.note->Key());

    for (TQvReadNote &entry : notes) {
        if (list.HasEqualItem(entry.note.get())) {
            ++m_result.notesExisting;
            entry = {};
            continue;
        }
        const bool similar = list.KeyExists(entry.note->Key());
        if (similar)
            entry.note->SetKey(DrawNewKey(list, libraryKeys));
        if (entry.placement->InfoExists()) {
            entry.placement->SetFormName(QStringLiteral("FMF") + QString::number(entry.note->Key()));
            StorePlacement(*entry.placement);
        }
        entry.placement.reset();
        AddTo(list, entry.note);
        ++(similar ? m_result.notesSimilar : m_result.notesImported);
    }
    App().SavePlacementStore();
}
