#pragma once

#include "persistence/component.h"

#include <memory>
#include <vector>

class TQvByteReader;
class TQvCategory;
class TQvFormStatus;
class TQvImportReader;
class TQvNote;

// Records read from a library and not merged yet, in file order. Items are created by their list
// (fresh key and the defaults of a new item) but not added to it; whatever is not merged is freed.
using TQvReadCategories = std::vector<std::unique_ptr<TQvCategory>>;

// One note entry: the note and the placement of its desktop window.
struct TQvReadNote
{
    std::unique_ptr<TQvNote> note;
    std::unique_ptr<TQvFormStatus> placement;
};
using TQvReadNotes = std::vector<TQvReadNote>;

// Stands for a reader class: makes a reader of that class with the given owner.
using TQvImportReaderClass = TQvImportReader *(*)(QObject *owner);

// Reads the two sections of a library, each from the reader's current position. The owner chain
// must lead to the application object, whose lists create the items.
class TQvImportReader : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvImportReader)

public:
    explicit TQvImportReader(QObject *owner = nullptr);

    virtual void ReadCategories(TQvReadCategories &categories, TQvByteReader &reader) = 0;
    virtual void ReadNotes(TQvReadNotes &notes, TQvByteReader &reader) = 0;
};
