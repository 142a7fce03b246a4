/*
 * Writes the binary library. Each part is built in a byte array and handed to the stream in one
 * write, and a short write throws EQvError. Every note is preceded by a placement record. That
 * record is taken from the note's open window if it has one, else from the placement store, else
 * marked as having no placement.
 */
#include "exchange/exportbinwriter.h"

#include "exchange/formstatus.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/note.h"
#include "model/utilities.h"
#include "persistence/error.h"
#include "persistence/objectstream.h"
#include "persistence/windowservices.h"
#include "platform/inifile.h"

#include <QIODevice>
#include <QtEndian>
#include <optional>

namespace {

// Placement values that the store does not hold.
constexpr int NoPlacement = -1;

void Write(QIODevice &stream, const QByteArray &bytes)
{
    // A failed write returns -1 and a partial one a smaller count; both throw.
    if (stream.write(bytes) != bytes.size())
        throw EQvError(QStringLiteral("Stream write error"));
}

QByteArray Count(qsizetype count)
{
    // The count is written as a 4-byte little-endian signed integer, so 3 becomes the bytes 03 00
    // 00 00.
    char raw[4];
    qToLittleEndian(qint32(count), raw);
    return QByteArray(raw, 4);
}

// The placement store, or nothing when it cannot be read: then no note has a stored placement.
const IniFile *OpenStore(const TQvAppObj *app)
{
    // Without an app object there is no store; a read error from the store is swallowed, so every
    // note then falls back to the open window or to no placement.
    if (!app)
        return nullptr;
    try {
        return &app->PlacementStore();
    } catch (const EQvError &) {
        return nullptr;
    }
}

void FillPlacement(TQvFormStatus &status, const IQvWindowServices *windows, const IniFile *store)
{
    const QString name = status.FormName();
    // An open window's live placement takes precedence over the store.
    const std::optional<TQvWindowPlacement> open = windows ? windows->OpenNoteWindowPlacement(name) : std::nullopt;
    if (open) {
        status.SetAutoHide(open->autoHide);
        status.SetPos(TQvUtilities::PackPoint(open->pos));
        // The size is packed like a point, from the width and height.
        status.SetSize(TQvUtilities::PackPoint({ open->size.width(), open->size.height() }));
        status.SetPriority(open->priority);
        status.SetInfoExists(true);
    } else if (store && store->SectionExists(name)) {
        // AutoHide counts only when it is stored as exactly 1, and a missing priority reads as 1.
        status.SetAutoHide(store->ReadInteger(name, QStringLiteral("AutoHide"), 0) == 1);
        status.SetPriority(store->ReadInteger(name, QStringLiteral("Priority"), 1));
        status.SetPos(store->ReadInteger(name, QStringLiteral("Pos"), NoPlacement));
        status.SetSize(store->ReadInteger(name, QStringLiteral("Size"), NoPlacement));
        // A section missing either Pos or Size counts as having no placement.
        status.SetInfoExists(status.Pos() != NoPlacement && status.Size() != NoPlacement);
    } else {
        status.SetInfoExists(false);
    }
}

}

TQvExportBinWriter::TQvExportBinWriter(QObject *owner)
    : TQvExportWriter(owner)
{ }

TQvExportWriter *TQvExportBinWriter::Create(QObject *owner)
{
    return new TQvExportBinWriter(owner);
}

void TQvExportBinWriter::WriteCategories(const TQvCategoryRefs &categories, QIODevice &stream)
{
    QByteArray bytes = Count(categories.size());
    for (const TQvCategory *category : categories)
        WriteObject(bytes, *category);
    // The categories reach the stream in a single write, after all their records are built.
    Write(stream, bytes);
}

void TQvExportBinWriter::WriteNotes(const TQvNoteRefs &notes, QIODevice &stream)
{
    const TQvAppObj *app = GetAppObj();
    const IQvWindowServices *windows = app ? app->WindowServices() : nullptr;
    // The store is looked up once per call and shared by every note.
    const IniFile *store = OpenStore(app);

    QByteArray bytes = Count(notes.size());
    for (const TQvNote *note : notes) {
        // A fresh record per note, so that a note without a placement carries no other note's values.
        TQvFormStatus status;
        // The placement is looked up by the name FMF followed by the note's key, for the open
        // window and the store section alike.
        status.SetFormName(QStringLiteral("FMF") + QString::number(note->Key()));
        FillPlacement(status, windows, store);
        WriteObject(bytes, status);
        WriteObject(bytes, *note);
    }
    Write(stream, bytes);
}
