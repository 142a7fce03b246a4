#include "exchange/importer.h"

#include "exchange/formstatus.h"
#include "i18n/filenames.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "persistence/bytereader.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRandomGenerator>

namespace {

const QByteArray JournalHeader("Orvella import journal 1");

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
    m_library = QFileInfo(fileName).absoluteFilePath();
    ImportFromBytes(QvFileStore::ReadFile(fileName), readerClass);
}

void TQvImporter::ImportFromStream(QIODevice &stream, TQvImportReaderClass readerClass)
{
    ImportFromBytes(stream.readAll(), readerClass);
}

void TQvImporter::ImportFromBytes(const QByteArray &bytes, TQvImportReaderClass readerClass)
{
    m_result = {};
    m_added = {};
    const std::unique_ptr<TQvImportReader> libraryReader(readerClass(this));
    TQvByteReader reader(bytes);
    TQvReadCategories categories;
    TQvReadNotes notes;
    libraryReader->ReadCategories(categories, reader);
    libraryReader->ReadNotes(notes, reader);
    if (m_onMerging)
        m_onMerging(int(categories.size()), int(notes.size()));

    // Each list file is written once, the categories first, so that every note in the notes file
    // names a category of the categories file. Before the first of them the journal names what
    // arrives; a start that finds it takes the import back (TakeBackCutOffImport).
    TQvAppObj &app = App();
    QvSaveInOrder({ app.CategoryManager(), app.NoteManager() }, [&] {
        ImportCategories(std::move(categories), notes);
        ImportNotes(std::move(notes));
        if (!m_added.categories.isEmpty() || !m_added.notes.isEmpty())
            WriteJournal();
    });
    const QString journal = JournalPath(app);
    if (QFileInfo::exists(journal))
        QFile::remove(journal);
}

QString TQvImporter::JournalPath(const TQvAppObj &app)
{
    return app.DataPath() + QvFileNames::ImportJournal;
}

void TQvImporter::WriteJournal() const
{
    QByteArray text = JournalHeader + '\n' + m_library.toUtf8() + '\n';
    for (int key : m_added.categories)
        text += "C " + QByteArray::number(key) + '\n';
    for (int key : m_added.notes)
        text += "N " + QByteArray::number(key) + '\n';
    QvFileStore::WriteFile(JournalPath(App()), text);
}

std::optional<QString> TQvImporter::TakeBackCutOffImport(TQvAppObj &app)
{
    const QString path = JournalPath(app);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QList<QByteArray> lines = QvFileStore::ReadFile(path).split('\n');
    if (lines.value(0) != JournalHeader) {
        QFile::remove(path);
        return std::nullopt;
    }
    const QString library = QString::fromUtf8(lines.value(1));
    TQvCategoryManager &categories = *app.CategoryManager();
    TQvNoteManager &notes = *app.NoteManager();
    TQvItemList goneNotes;
    TQvItemList goneCategories;
    bool complete = true;
    for (const QByteArray &line : lines.mid(2)) {
        bool ok = false;
        const int key = line.mid(2).toInt(&ok);
        if (!ok)
            continue;
        TQvStorableList &list = line.startsWith("N ") ? static_cast<TQvStorableList &>(notes) : categories;
        if (TQvStorableListItem *item = list.ItemByKey(key))
            (&list == &notes ? goneNotes : goneCategories).append(item);
        else
            complete = false;
    }
    // Everything arrived (the kill came after the last write): the import stands.
    if (complete) {
        QFile::remove(path);
        return std::nullopt;
    }
    // The notes leave their file first, so that a category leaves only when no note names it; a
    // note the user had before the import never names a category that came with it.
    QSet<QString> placements;
    for (TQvStorableListItem *note : goneNotes) {
        placements.insert(QStringLiteral("FMF") + QString::number(note->Key()));
        notes.RemoveItem(note);
    }
    if (!goneNotes.isEmpty())
        notes.Save();
    for (TQvStorableListItem *category : goneCategories)
        categories.RemoveItem(category);
    if (!goneCategories.isEmpty())
        categories.Save();
    app.PlacementStore().EraseSections(placements);
    app.SavePlacementStore();
    QFile::remove(path);
    return library;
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
        const int key = category->Key();
        AddTo(list, category);
        m_added.categories.append(key);
        ++(similar ? m_result.categoriesSimilar : m_result.categoriesImported);
    }
}

void TQvImporter::StorePlacements(const std::vector<const TQvFormStatus *> &placements) const
{
    if (placements.empty())
        return;
    // The INI reader takes the first of two sections of one name; sections left behind by notes
    // deleted earlier would hide the placements that came with the library.
    QSet<QString> names;
    QString sections;
    for (const TQvFormStatus *status : placements) {
        names.insert(status->FormName().toUpper());
        sections += status->AsIniSection();
    }
    IniFile &store = App().PlacementStore();
    store.EraseSections(names);
    store.AppendLines(sections);
    // Written before any note of the import arrives, so that no note comes without its placement.
    App().SavePlacementStore();
}

void TQvImporter::ImportNotes(TQvReadNotes notes)
{
    TQvNoteManager &list = *App().NoteManager();
    m_result.notesImported = 0;
    m_result.notesSimilar = 0;
    m_result.notesExisting = 0;

    // A store that cannot be read stops the import before any note is added.
    App().PlacementStore();

    // As for categories: a new key is never one that a later note of the library brings along.
    QSet<int> taken;
    for (const TQvReadNote &entry : notes)
        taken.insert(entry.note->Key());

    // First every note's fate and key, with the library's earlier notes counting as if they were
    // in the list already; then all placements in one write of the store, before any note arrives,
    // so that a desktop window opens where it stood.
    QHash<int, const TQvNote *> arriving;
    std::vector<const TQvFormStatus *> placements;
    std::vector<bool> similar(notes.size(), false);
    for (size_t i = 0; i < notes.size(); ++i) {
        TQvReadNote &entry = notes[i];
        const int key = entry.note->Key();
        const TQvNote *before = arriving.value(key);
        if (list.HasEqualItem(entry.note.get()) || (before && entry.note->IsEqual(*before, false))) {
            ++m_result.notesExisting;
            entry = {};
            continue;
        }
        similar[i] = list.KeyExists(key) || before;
        if (similar[i]) {
            entry.note->SetKey(DrawNewKey(list, taken));
            taken.insert(entry.note->Key());
        }
        arriving.insert(entry.note->Key(), entry.note.get());
        if (entry.placement->InfoExists()) {
            entry.placement->SetFormName(QStringLiteral("FMF") + QString::number(entry.note->Key()));
            placements.push_back(entry.placement.get());
        }
    }
    StorePlacements(placements);

    for (size_t i = 0; i < notes.size(); ++i) {
        TQvReadNote &entry = notes[i];
        if (!entry.note)
            continue;
        entry.placement.reset();
        const int key = entry.note->Key();
        AddTo(list, entry.note);
        m_added.notes.append(key);
        ++(similar[i] ? m_result.notesSimilar : m_result.notesImported);
    }
}
