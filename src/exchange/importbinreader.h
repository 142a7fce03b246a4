#pragma once

#include "exchange/importreader.h"

// Reads the binary library layout that TQvExportBinWriter writes.
class TQvImportBinReader final : public TQvImportReader
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvImportBinReader)

public:
    explicit TQvImportBinReader(QObject *owner = nullptr);

    static TQvImportReader *Create(QObject *owner);

    // Fail with the record format's messages; counts that the remaining bytes cannot hold, and
    // negative counts, fail with "Stream read error" before anything is created.
    void ReadCategories(TQvReadCategories &categories, TQvByteReader &reader) override;
    void ReadNotes(TQvReadNotes &notes, TQvByteReader &reader) override;
};
