#pragma once

#include "persistence/component.h"

#include <QList>

class QIODevice;
class TQvCategory;
class TQvExportWriter;
class TQvNote;

// Notes and categories handed to an export, in file order. The export only reads them.
using TQvNoteRefs = QList<const TQvNote *>;
using TQvCategoryRefs = QList<const TQvCategory *>;

// Stands for a writer class: makes a writer of that class with the given owner.
using TQvExportWriterClass = TQvExportWriter *(*)(QObject *owner);

// Writes the two sections of a library file, each at the stream's current position.
class TQvExportWriter : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvExportWriter)

public:
    explicit TQvExportWriter(QObject *owner = nullptr);

    virtual void WriteCategories(const TQvCategoryRefs &categories, QIODevice &stream) = 0;
    virtual void WriteNotes(const TQvNoteRefs &notes, QIODevice &stream) = 0;
};
