/*
 * Manages the category list: its file, its change message and item creation, plus the rules for
 * deleting and merging categories that keep the notes consistent with them. Deleting looks up a
 * category's notes and asks the user through the application's message dialog whether to delete
 * them or leave them with key 0. It then removes the category and changes the notes through the
 * note manager. Key 0 is never deleted. Merging adds a new category, moves the notes to it and
 * deletes the old ones, and renaming re-sorts the notes when they are sorted by category.
 */
#include "model/categorymanager.h"

#include "i18n/filenames.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/windowservices.h"

#include <memory>

namespace {

// Compared with the SortBy setting in UpdateItem to tell whether the notes must be re-sorted after
// a rename.
constexpr int SortByCategory = 3;
// Position of the No button among Yes, No, Cancel.
constexpr int DefaultNo = 2;

// Results of the several-category dialog: options 0..3 of AskCategoryDeletion become 1..4 here, in
// the order Move, MoveAll, Delete, DeleteAll; 0 is Cancel.
enum Choice { ChoiceCancel = 0, ChoiceMove = 1, ChoiceMoveAll = 2, ChoiceDelete = 3, ChoiceDeleteAll = 4 };

}

TQvCategoryManager::TQvCategoryManager(QObject *owner)
    : TQvStorableList(owner)
{ }

QString TQvCategoryManager::GetFileName() const
{
    return FileNameOr(QvFileNames::Categories);
}

quint32 TQvCategoryManager::GetNotifyMessage() const
{
    return QvMessages::CategoriesChanged;
}

TQvStorableListItem *TQvCategoryManager::CreateItem()
{
    return new TQvCategory(this);
}

TQvCategory *TQvCategoryManager::NewCategory()
{
    return new TQvCategory(this);
}

TQvCategory *TQvCategoryManager::CategoryAt(int index) const
{
    return static_cast<TQvCategory *>(ItemByIndex(index));
}

TQvCategory *TQvCategoryManager::CategoryByKey(int key) const
{
    return static_cast<TQvCategory *>(ItemByKey(key));
}

TQvNoteManager *TQvCategoryManager::Notes() const
{
    const TQvAppObj *app = GetAppObj();
    return app ? app->NoteManager() : nullptr;
}

QString TQvCategoryManager::Translated(const QString &key) const
{
    const TQvAppObj *app = GetAppObj();
    return app ? app->Translator()->Translate(key) : key;
}

bool TQvCategoryManager::UpdateItem(TQvStorableListItem *item)
{
    const TQvCategory *stored = CategoryByKey(item->Key());
    // Taken before the base update, since afterwards the stored category may already carry the new
    // caption; an item with no stored counterpart counts as unchanged.
    const bool captionChanged = stored && stored->Caption() != static_cast<const TQvCategory *>(item)->Caption();
    const bool updated = TQvStorableList::UpdateItem(item);
    const TQvAppObj *app = GetAppObj();
    if (updated && captionChanged && app && app->Options()->Settings()->SortBy() == SortByCategory)
        app->NoteManager()->Sort();
    return updated;
}

void TQvCategoryManager::TellKeyZeroCannotGo(const TQvCategory *category)
{
    if (TQvAppObj *app = GetAppObj()) {
        app->MessageDialog(TQvTranslator::FormatMessage(Translated(QStringLiteral("S013")), { category->Caption() }),
            QvDialog::ButtonsOk, QvDialog::IconInformation, QString(), 1, nullptr);
    }
}

int TQvCategoryManager::AskCategoryDeletion(const TQvCategory *category, int noteCount, bool single)
{
    TQvAppObj *app = GetAppObj();
    if (!app)
        return single ? QvDialog::IdCancel : ChoiceCancel;
    const QString key = single ? QStringLiteral("S012") : QStringLiteral("S010");
    const QString message = TQvTranslator::FormatMessage(Translated(key), { noteCount, category->Caption() });
    const QString caption = Translated(QStringLiteral("S011"));
    if (single) {
        return app->MessageDialog(
            message, QvDialog::ButtonsYesNoCancel, QvDialog::IconQuestion, caption, DefaultNo, nullptr);
    }
    QStringList options { Translated(QStringLiteral("R011")), Translated(QStringLiteral("R012")),
        Translated(QStringLiteral("R013")), Translated(QStringLiteral("R014")) };
    const int result
        = app->MessageDialog(message, QvDialog::ButtonsOkCancel, QvDialog::IconQuestion, caption, 1, &options);
    if (result != QvDialog::IdOk)
        return ChoiceCancel;
    // The chosen option is read from the first element of options, 0-based, and shifted to 1..4;
    // for example the third option, 2, gives ChoiceDelete.
    return options.value(0).toInt() + 1;
}

bool TQvCategoryManager::RemoveCategory(TQvCategory *category, bool deleteNotes)
{
    // Works on the stored category with the same key, so another object with that key may be
    // passed; an unknown key returns false.
    TQvCategory *stored = CategoryByKey(category->Key());
    if (!stored)
        return false;
    TQvItemList notes;
    // The notes are collected before the category leaves the list, while they still name its key.
    stored->GetNotesOfMe(notes);
    RemoveItem(stored);
    if (TQvNoteManager *manager = Notes()) {
        if (deleteNotes)
            manager->DeleteList(notes);
        else
            manager->SetNotesCategory(notes, 0);
    }
    return true;
}

void TQvCategoryManager::DeleteCategoryOnly(TQvCategory *category)
{
    TQvStorableList::Delete(category);
}

int TQvCategoryManager::MergeCategories(const TQvItemList &categories)
{
    TQvItemList notes;
    QString caption;
    QString description;
    for (const TQvStorableListItem *item : categories) {
        const auto *category = static_cast<const TQvCategory *>(item);
        TQvItemList own;
        category->GetNotesOfMe(own);
        notes.append(own);
        caption += category->Caption() + QStringLiteral(" | ");
        description += category->Description() + QStringLiteral("\r\n");
    }
    auto merged = std::unique_ptr<TQvCategory>(NewCategory());
    // Drops the trailing " | ": captions A and B give "A | B | ", then "A | B"; with no categories
    // the caption stays empty.
    if (caption.size() > 3)
        caption.chop(3);
    merged->SetCaption(caption);
    merged->SetDescription(description);
    const int mergedKey = merged->Key();

    // Every note always names a category of the categories file: first the merged category joins
    // the file, then the notes move to it in theirs, and only then do the old categories leave.
    try {
        Add(merged.get());
    } catch (...) {
        // Held by the list once added, also when saving it failed.
        if (ItemByKey(mergedKey) == merged.get())
            merged.release();
        throw;
    }
    // Add succeeded, so the list holds the category and the pointer must not delete it.
    merged.release();
    if (TQvNoteManager *manager = Notes())
        manager->SetNotesCategory(notes, mergedKey);
    // Lives to the end of the function, around every deletion below.
    const TQvSaveBatch batch(*this);
    for (TQvStorableListItem *category : categories)
        DeleteCategoryOnly(static_cast<TQvCategory *>(category));
    return mergedKey;
}

void TQvCategoryManager::Delete(TQvStorableListItem *item)
{
    auto *category = static_cast<TQvCategory *>(item);
    // Key 0 is refused with a message and nothing changes.
    if (category->Key() == 0) {
        TellKeyZeroCannotGo(category);
        return;
    }
    TQvItemList notes;
    category->GetNotesOfMe(notes);
    if (notes.isEmpty()) {
        // Without notes nothing is asked.
        TQvStorableList::Delete(category);
        return;
    }
    // Kept for the notice, which is sent after the category has left the list.
    const int key = category->Key();
    const int answer = AskCategoryDeletion(category, int(notes.size()), true);
    // RemoveCategory writes the notes file; only then does the notice save the category file.
    bool removed = false;
    // Yes deletes the notes, No keeps them without a category, and Cancel or any other answer
    // leaves everything as it is.
    if (answer == QvDialog::IdYes)
        removed = RemoveCategory(category, true);
    else if (answer == QvDialog::IdNo)
        removed = RemoveCategory(category, false);
    if (removed)
        NotifyChange(key, QvChange::Removed, false);
}

void TQvCategoryManager::DeleteList(const TQvItemList &list)
{
    // A single category goes through Delete, so it gets the Yes/No/Cancel dialog instead of the
    // option dialog.
    if (list.size() == 1) {
        Delete(list.first());
        return;
    }
    // Each file is written once, the notes first: a category leaves the file only after no note
    // in the notes file points at it any more.
    QvSaveInOrder({ Notes(), this }, [&] { DeleteEach(list); });
}

void TQvCategoryManager::DeleteEach(const TQvItemList &list)
{
    // Set by a MoveAll or DeleteAll answer and kept for the rest of the list: answering MoveAll
    // for the first of three categories moves the notes of the other two without asking.
    bool moveAll = false;
    bool deleteAll = false;
    bool anyRemoved = false;
    for (TQvStorableListItem *item : list) {
        auto *category = static_cast<TQvCategory *>(item);
        if (category->Key() == 0) {
            TellKeyZeroCannotGo(category);
            continue;
        }
        const int key = category->Key();
        TQvItemList notes;
        category->GetNotesOfMe(notes);
        bool removed = false;
        if (notes.isEmpty()) {
            // A category without notes is removed without asking and without touching the note
            // list.
            removed = RemoveItem(category);
        } else {
            const int choice = deleteAll ? ChoiceDelete
                : moveAll                ? ChoiceMove
                                         : AskCategoryDeletion(category, int(notes.size()), false);
            // Cancel skips only this category; the loop goes on with the next one.
            if (choice == ChoiceMove || choice == ChoiceMoveAll)
                removed = RemoveCategory(category, false);
            else if (choice == ChoiceDelete || choice == ChoiceDeleteAll)
                removed = RemoveCategory(category, true);
            moveAll = moveAll || choice == ChoiceMoveAll;
            deleteAll = deleteAll || choice == ChoiceDeleteAll;
        }
        if (removed) {
            NotifyChange(key, QvChange::Removed, false);
            anyRemoved = true;
        }
    }
    // One summary notice with key -1 follows the per-category notices, and only if something was
    // removed.
    if (anyRemoved)
        NotifyChange(-1, QvChange::RemovedMany, false);
}

QList<TQvCategoryMenuEntry> TQvCategoryManager::CategoryMenuEntries(int selectedKey) const
{
    using Kind = TQvCategoryMenuEntry::Kind;
    QList<TQvCategoryMenuEntry> entries;
    for (const TQvStorableListItem *item : Items()) {
        const auto *c = static_cast<const TQvCategory *>(item);
        // Checked where the key matches selectedKey; tag carries the key.
        entries.append({ Kind::Category, c->Caption(), c->Description(), c->Key(), c->Key() == selectedKey });
    }
    // Tag 0 stands for no category and is checked when selectedKey is 0.
    entries.append({ Kind::NoCategory, Translated(QStringLiteral("S009")), QString(), 0, selectedKey == 0 });
    entries.append({ Kind::Separator, QStringLiteral("-"), QString(), 0, false });
    entries.append({ Kind::EditCategories, QStringLiteral("Categories..."), QString(), 0, false });
    return entries;
}
