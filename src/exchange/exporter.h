#pragma once

#include "exchange/exportbinwriter.h"
#include "exchange/exportwriter.h"

class TQvCategoryManager;
class TQvNoteManager;

// What one export writes: the notes and the categories they need, in file order.
struct TQvExportSet
{
    TQvNoteRefs notes;
    TQvCategoryRefs categories;

    bool IsEmpty() const { return notes.isEmpty() && categories.isEmpty(); }
};

// Writes notes and categories into a library file. Made for one export and freed after it.
class TQvExporter final : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvExporter)

public:
    // owner: the application object, through which the writer finds the open windows and the
    // placement store.
    explicit TQvExporter(QObject *owner);

    // Replaces the file atomically with the whole library; on failure the old file is left as it was.
    void ExportToFile(const TQvNoteRefs &notes, const TQvCategoryRefs &categories, const QString &fileName,
        TQvExportWriterClass writerClass = &TQvExportBinWriter::Create);
    void ExportToStream(const TQvNoteRefs &notes, const TQvCategoryRefs &categories, QIODevice &stream,
        TQvExportWriterClass writerClass = &TQvExportBinWriter::Create);

    // The three ways the user picks what to export. Each category comes once, in the order in which
    // its first note was met; an empty result means there is nothing to export.

    // The notes of the main list in their on-screen order, all of them or the marked ones
    // (selected[i] belongs to notesOnScreen[i]), with the categories they name.
    static TQvExportSet CollectNotes(
        const TQvNoteRefs &notesOnScreen, const QList<bool> &selected, bool all, const TQvCategoryManager &categories);
    // Every note of the note list whose category is categoryKey (0: the notes without category),
    // with that category when it exists.
    static TQvExportSet CollectCategoryNotes(
        int categoryKey, const TQvNoteManager &notes, const TQvCategoryManager &categories);
    // The categories in the given order, each followed by its notes in note-list order.
    static TQvExportSet CollectCategories(const TQvCategoryRefs &selected);
};
