#pragma once

#include "exchange/exportwriter.h"

class TQvFormStatus;

// The binary library layout: a 4-byte category count and the category records, then a 4-byte note
// count and for every note its placement record followed by its note record.
class TQvExportBinWriter final : public TQvExportWriter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvExportBinWriter)

public:
    explicit TQvExportBinWriter(QObject *owner = nullptr);

    static TQvExportWriter *Create(QObject *owner);

    void WriteCategories(const TQvCategoryRefs &categories, QIODevice &stream) override;
    // Each note travels with the placement of its desktop window: the live one when the window is
    // open, else the one kept in the placement store.
    void WriteNotes(const TQvNoteRefs &notes, QIODevice &stream) override;
};
