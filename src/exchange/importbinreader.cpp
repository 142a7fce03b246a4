/*
 * Reads the binary library sections into items that the application object's lists create but do
 * not add. Each section starts with a 32-bit count checked against the remaining bytes. A category
 * is one object record; a note entry is a placement record followed by a note record.
 */
#include "exchange/importbinreader.h"

#include "exchange/formstatus.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "persistence/bytereader.h"
#include "persistence/error.h"
#include "persistence/objectstream.h"

namespace {

// The smallest object record: signature, two empty names, two end markers.
constexpr qint64 MinRecordSize = 8;

// A count of entries of recordsPerEntry records each, checked against the bytes that remain.
qint32 ReadCount(TQvByteReader &reader, qint64 recordsPerEntry)
{
    const qint32 count = reader.ReadInt32();
    // Example: with 80 bytes left and two records per entry, any count above 80 / 16 = 5 is
    // refused.
    if (count < 0 || count > reader.Remaining() / (MinRecordSize * recordsPerEntry))
        ThrowStreamReadError();
    return count;
}

TQvAppObj &AppOf(const TQvComponent &component)
{
    TQvAppObj *app = component.GetAppObj();
    if (!app)
        throw EQvError(QStringLiteral("Internal Error: a library reader needs the application object as an owner."));
    return *app;
}

}

TQvImportBinReader::TQvImportBinReader(QObject *owner)
    : TQvImportReader(owner)
{ }

TQvImportReader *TQvImportBinReader::Create(QObject *owner)
{
    return new TQvImportBinReader(owner);
}

void TQvImportBinReader::ReadCategories(TQvReadCategories &categories, TQvByteReader &reader)
{
    TQvCategoryManager &list = *AppOf(*this).CategoryManager();
    const qint32 count = ReadCount(reader, 1);
    // Cleared only after the count passed, so a bad count leaves the caller's vector untouched.
    categories.clear();
    categories.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        // The item joins the vector before its record is read, so a record that fails midway still
        // leaves it freed with the vector.
        categories.emplace_back(list.NewCategory());
        ReadObject(reader, *categories.back());
    }
}

void TQvImportBinReader::ReadNotes(TQvReadNotes &notes, TQvByteReader &reader)
{
    TQvNoteManager &list = *AppOf(*this).NoteManager();
    const qint32 count = ReadCount(reader, 2);
    notes.clear();
    notes.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        TQvReadNote entry { std::unique_ptr<TQvNote>(list.NewNote()), std::make_unique<TQvFormStatus>() };
        ReadObject(reader, *entry.placement);
        ReadObject(reader, *entry.note);
        notes.push_back(std::move(entry));
    }
}
