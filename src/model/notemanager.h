#pragma once

#include "persistence/storablelist.h"

#include <QList>
#include <QSize>
#include <functional>
#include <optional>

class TQvCategoryManager;
class TQvNote;
class TQvSettings;

// One Boolean per note, in note-list order.
using TQvBoolArray = QList<bool>;

// All notes: kept in "Notes.qvnl", in the user's sort order, announced with message $8001.
class TQvNoteManager final : public TQvStorableList
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvNoteManager)

public:
    explicit TQvNoteManager(QObject *owner = nullptr);

    QString GetFileName() const override;
    quint32 GetNotifyMessage() const override;
    TQvStorableListItem *CreateItem() override;
    bool GetCompressed() const override { return false; }
    // Sorted whenever a sort key is chosen.
    bool GetSorted() const override;
    int CompareItems(const TQvStorableListItem *item1, const TQvStorableListItem *item2) const override;
    void ReadItems(TQvByteReader &reader) override;

    // Deletes the note and erases the stored placement of its desktop window.
    void Delete(TQvStorableListItem *item) override;
    // Deletes the notes one by one as Delete does (a notice for each), with one save of the list
    // and one write of the placement store at the end. Notes no longer in the list are skipped.
    void DeleteNotes(const TQvItemList &notes);

    TQvNote *NoteAt(int index) const;
    TQvNote *NoteByKey(int key) const;
    // A new note owned by this list, with defaults and a fresh key, not yet added.
    TQvNote *NewNote();

    // Sets the category on the given object in place, without a notice; false when it already had it.
    bool SetNoteCategory(TQvNote *note, int categoryKey);
    // Moves stored notes into a category: a notice per changed note, then the re-sort and the batch
    // end; the list is saved once.
    void SetNotesCategory(const TQvItemList &notes, int categoryKey);
    // Brings the membership of a category from oldMarks to newMarks (one mark per note).
    void ApplyCategoryMarks(int categoryKey, const TQvBoolArray &oldMarks, const TQvBoolArray &newMarks);

    // The texts and screen a new note starts with.
    QString NewNoteCaption() const;
    QString NewNoteText() const;
    QSize ScreenSize() const;

    // Text order of the note list: byte-wise in the code page, case-insensitive for a-z only;
    // the difference of the first differing bytes, else of the lengths.
    static int CompareText(const QString &a, const QString &b);
    static int CompareText(QStringView a, QStringView b);

protected:
    // By caption alone, on keys drawn from the captions once: a list of the most notes sorts in a
    // fraction of the time the comparison of the notes themselves takes.
    void SortItems(TQvItemList::iterator first, TQvItemList::iterator last) const override;

private:
    // Deletes the notes and erases their placements in one write of the store, also on failure.
    void DeleteWithPlacements(const std::function<void()> &deleteNotes, const QList<int> &keys);
    const TQvSettings *Settings() const;
    const TQvCategoryManager *Categories() const;
    QString Translated(const QString &key) const;

    // Sorting compares often; the owner chain never changes, so the lookups are made once.
    mutable const TQvSettings *m_settings = nullptr;
    mutable const TQvCategoryManager *m_categories = nullptr;

    // While a file is read every note starts with the same texts; they are looked up once.
    std::optional<std::pair<QString, QString>> m_loadingTexts;
};
