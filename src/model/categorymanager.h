#pragma once

#include "persistence/storablelist.h"

class TQvCategory;
class TQvNoteManager;

// One entry of a category menu; the window side turns the entries into a menu.
struct TQvCategoryMenuEntry
{
    enum class Kind { Category, NoCategory, Separator, EditCategories };
    Kind kind = Kind::Category;
    QString caption;
    QString hint;
    int tag = 0;
    bool checked = false;
};

// All categories in the user's order, kept in "Categories.qvcl" and announced with message $8002.
// Deleting a category asks what becomes of its notes.
class TQvCategoryManager final : public TQvStorableList
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvCategoryManager)

public:
    explicit TQvCategoryManager(QObject *owner = nullptr);

    QString GetFileName() const override;
    quint32 GetNotifyMessage() const override;
    TQvStorableListItem *CreateItem() override;
    bool GetCompressed() const override { return false; }

    // Re-sorts the notes when a caption changes while they are sorted by category.
    bool UpdateItem(TQvStorableListItem *item) override;
    // Deletes one category, asking about its notes when it has any; key 0 is refused.
    void Delete(TQvStorableListItem *item) override;
    // Deletes several categories; the user may answer for all the following ones at once.
    void DeleteList(const TQvItemList &list) override;

    TQvCategory *CategoryAt(int index) const;
    TQvCategory *CategoryByKey(int key) const;
    // A new category owned by this list, with defaults and a fresh key, not yet added.
    TQvCategory *NewCategory();

    // Removes the category without a category notice; its notes are deleted or left without category.
    bool RemoveCategory(TQvCategory *category, bool deleteNotes);
    // Deletes the category alone; its notes keep a key that names no category any more.
    void DeleteCategoryOnly(TQvCategory *category);
    // Merges the categories into a new one at the end of the list: its caption joins theirs with
    // " | ", its description is theirs, each followed by CR LF; their notes move to it and they are
    // deleted. Returns the new category's key.
    int MergeCategories(const TQvItemList &categories);
    // Single: the dialog result (Yes, No, Cancel). Several: 0 for Cancel, else the chosen option 1..4.
    int AskCategoryDeletion(const TQvCategory *category, int noteCount, bool single);
    // The entries of a category menu: every category, "no category", a separator, the editor command.
    QList<TQvCategoryMenuEntry> CategoryMenuEntries(int selectedKey) const;

private:
    TQvNoteManager *Notes() const;
    QString Translated(const QString &key) const;
    void TellKeyZeroCannotGo(const TQvCategory *category);
    // The work of DeleteList, inside its save batches.
    void DeleteEach(const TQvItemList &list);
};
