/*
 * Builds export sets and writes them through a writer class that the caller chooses. Three
 * collectors pick the set: notes selected on screen, the notes of one category key, or the
 * selected categories with their notes. ExportToFile buffers the whole output and then passes it
 * to the file store.
 */
#include "exchange/exporter.h"

#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "persistence/filestore.h"

#include <QBuffer>
#include <memory>

TQvExporter::TQvExporter(QObject *owner)
    : TQvComponent(owner)
{ }

void TQvExporter::ExportToFile(const TQvNoteRefs &notes, const TQvCategoryRefs &categories, const QString &fileName,
    TQvExportWriterClass writerClass)
{
    // The whole library is built first, so a failed export never leaves a half-written file.
    QBuffer buffer;
    // The whole export goes to memory first, so a throw from the writer stops before the file
    // store is called.
    buffer.open(QIODevice::WriteOnly);
    ExportToStream(notes, categories, buffer, writerClass);
    QvFileStore::WriteFile(fileName, buffer.data());
}

void TQvExporter::ExportToStream(
    const TQvNoteRefs &notes, const TQvCategoryRefs &categories, QIODevice &stream, TQvExportWriterClass writerClass)
{
    // The writer gets this exporter as its owner but is deleted by the unique_ptr when the call
    // ends; categories are written before notes, as the layout requires.
    const std::unique_ptr<TQvExportWriter> writer(writerClass(this));
    writer->WriteCategories(categories, stream);
    writer->WriteNotes(notes, stream);
}

TQvExportSet TQvExporter::CollectNotes(
    const TQvNoteRefs &notesOnScreen, const QList<bool> &selected, bool all, const TQvCategoryManager &categories)
{
    TQvExportSet set;
    for (qsizetype i = 0; i < notesOnScreen.size(); ++i) {
        // With all set, the selection is ignored; a selection list shorter than the notes counts
        // each missing entry as unselected.
        if (!all && !selected.value(i, false))
            continue;
        const TQvNote *note = notesOnScreen[i];
        set.notes.append(note);
        const TQvCategory *category = categories.CategoryByKey(note->CategoryKey());
        // Each category is added once, in the order of its first note; a note whose key names no
        // category adds none.
        if (category && !set.categories.contains(category))
            set.categories.append(category);
    }
    return set;
}

TQvExportSet TQvExporter::CollectCategoryNotes(
    int categoryKey, const TQvNoteManager &notes, const TQvCategoryManager &categories)
{
    TQvExportSet set;
    // Key 0 never names a category here: its item stands for the notes without one.
    if (const TQvCategory *category = categoryKey != 0 ? categories.CategoryByKey(categoryKey) : nullptr)
        set.categories.append(category);
    for (const TQvStorableListItem *item : notes.Items()) {
        const auto *note = static_cast<const TQvNote *>(item);
        // Notes are matched by key alone, so for key 0 the set holds the uncategorised notes and
        // no category.
        if (note->CategoryKey() == categoryKey)
            set.notes.append(note);
    }
    return set;
}

TQvExportSet TQvExporter::CollectCategories(const TQvCategoryRefs &selected)
{
    TQvExportSet set;
    // No deduplication here: a category listed twice appears twice, along with its notes.
    for (const TQvCategory *category : selected) {
        set.categories.append(category);
        TQvItemList notes;
        category->GetNotesOfMe(notes);
        for (const TQvStorableListItem *note : std::as_const(notes))
            set.notes.append(static_cast<const TQvNote *>(note));
    }
    return set;
}
