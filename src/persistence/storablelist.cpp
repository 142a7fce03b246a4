/*
 * Keeps keyed items in two structures that insertion and removal update together: m_items in list
 * order, and m_byKey from key to item. Public operations such as Add, Delete and Update run the
 * silent operations, then NotifyChange. NotifyChange broadcasts the change and saves the whole
 * list, unless the list is loading, auto-save is off or a save batch defers the save. A file holds
 * a little-endian item count and then one object record per item, compressed as a whole when
 * GetCompressed is true. Loading reads into fresh items from CreateItem and hands them to AddList
 * with m_loadingItems set.
 */
#include "persistence/storablelist.h"

#include "persistence/appcontext.h"
#include "persistence/bytereader.h"
#include "persistence/compression.h"
#include "persistence/error.h"
#include "persistence/interruption.h"
#include "persistence/objectstream.h"
#include "persistence/windowservices.h"

#include <QIODevice>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The smallest object record: signature, two empty names, two end markers.
constexpr qsizetype MinRecordSize = 8;

}

// ---- TQvStorableListItem -------------------------------------------------------------------

TQvStorableListItem::TQvStorableListItem(QObject *owner)
    : TQvComponent(owner)
{
    // List() casts parent() without a check, so an owner of any other class is refused here.
    if (!qobject_cast<TQvStorableList *>(owner)) {
        throw EQvError(QStringLiteral("Internal Error: AOwner parameter passed to TQvStorableListItem.Create is not "
                                      "TQvStorableList, this is not allowed."));
    }
}

TQvStorableList *TQvStorableListItem::List() const
{
    return static_cast<TQvStorableList *>(parent());
}

void TQvStorableListItem::SetDefaults()
{
    const TQvStorableList *list = List();
    // Draws from 0 to 2147483646, since bounded excludes its bound, and redraws while the key is
    // taken; with at most MaxItems keys in use, a redraw is rare.
    do {
        m_key = int(QRandomGenerator::global()->bounded(2147483647));
    } while (list->KeyExists(m_key));
}

bool TQvStorableListItem::IsEqual(const TQvStorableListItem &item, bool ignoreKey) const
{
    // The base item has no values besides its key, so it is equal whenever the keys match or the
    // key is ignored.
    return ignoreKey || item.Key() == m_key;
}

void TQvStorableListItem::Assign(const TQvStorableListItem &source)
{
    m_key = source.Key();
}

QString TQvStorableListItem::ClassName() const
{
    // The meta-object is that of the most derived class declaring Q_OBJECT, so the record header
    // carries that class's name.
    return QString::fromLatin1(metaObject()->className());
}

TQvPropTable TQvStorableListItem::BaseProperties()
{
    // Tag comes before Key, so the records of tables built on this list start with these two.
    return { ComponentTagProperty<TQvStorableListItem>(),
        QvProp::Integer<TQvStorableListItem>(
            QStringLiteral("Key"), &TQvStorableListItem::Key, &TQvStorableListItem::SetKey) };
}

const TQvPropTable &TQvStorableListItem::PublishedProperties() const
{
    static const TQvPropTable table = BaseProperties();
    return table;
}

// ---- TQvStorableList -----------------------------------------------------------------------

TQvStorableList::TQvStorableList(QObject *owner)
    : TQvStorableComp(owner)
{ }

TQvStorableList::~TQvStorableList()
{
    FreeItems();
}

void TQvStorableList::LoadFromStream(QIODevice &stream)
{
    LoadFromBytes(stream.readAll());
}

void TQvStorableList::LoadFromBytes(const QByteArray &bytes)
{
    // While the flag is set, AddItem appends in file order and NotifyChange does not save. The
    // Reset guard clears the flag on every exit, also when reading throws.
    m_loadingItems = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset { m_loadingItems };

    const QByteArray content = GetCompressed() ? DecompressBytes(bytes) : bytes;
    TQvByteReader reader(content);
    ReadItems(reader);
}

void TQvStorableList::SaveToStream(QIODevice &stream)
{
    const QByteArray bytes = SaveToBytes();
    if (stream.write(bytes) != bytes.size())
        throw EQvError(QStringLiteral("Stream write error"));
}

QByteArray TQvStorableList::SaveToBytes() const
{
    QByteArray bytes;
    // The reservation is the last uncompressed size plus an eighth: after an 8000-byte save, 9000
    // bytes are reserved. The first save reserves nothing.
    bytes.reserve(m_saveSizeHint + m_saveSizeHint / 8);
    WriteItems(bytes);
    m_saveSizeHint = bytes.size();
    return GetCompressed() ? CompressBytes(bytes) : bytes;
}

void TQvStorableList::ReadItems(TQvByteReader &reader)
{
    // A load replaces the items and never merges; if reading then fails, the old items are already
    // gone.
    FreeItems();
    // With 100 bytes behind the count, any count above 12 fails the size check below.
    const qint32 count = reader.ReadInt32();
    // Checked before anything is created: every record takes at least a few bytes.
    if (count > reader.Remaining() / MinRecordSize)
        ThrowStreamReadError();
    // A negative count passes both checks, and the loop then reads no records.
    if (count > MaxCount())
        throw EQvError(
            QStringLiteral("The file holds %1 items, more than the %2 a list can take").arg(count).arg(MaxCount()));

    std::vector<std::unique_ptr<TQvStorableListItem>> read;
    read.reserve(std::max(count, 0));
    for (qint32 i = 0; i < count; ++i) {
        // A long load at the start must not keep the program from ending.
        QvInterruption::Poll();
        // The item gets a fresh key from its defaults, and ReadObject then overwrites it with the
        // record's key. Until the list accepts the item, the unique_ptr deletes it if reading
        // throws.
        read.emplace_back(CreateItem());
        ReadObject(reader, *read.back());
    }
    // Bytes behind the last record mean a damaged count: loading fewer items than the file holds
    // would lose the rest at the next save.
    if (!reader.AtEnd())
        ThrowStreamReadError();
    TQvItemList list;
    list.reserve(qsizetype(read.size()));
    for (auto &item : read)
        list.append(item.get());
    try {
        // A key that occurs twice in the file makes AddList add the other items and then throw
        // E001.
        AddList(list);
    } catch (...) {
        // Items the list refused are still ours; the accepted ones belong to the list now.
        for (auto &item : read) {
            // An item was accepted exactly when its key leads to this very pointer. A refused
            // duplicate shares the key but not the pointer.
            if (ItemByKey(item->Key()) == item.get())
                item.release();
        }
        throw;
    }
    for (auto &item : read)
        item.release();
}

void TQvStorableList::WriteItems(QByteArray &bytes) const
{
    const auto count = qint32(m_items.size());
    char raw[4];
    // The count is written as four little-endian bytes: 3 items give 03 00 00 00.
    qToLittleEndian(count, raw);
    bytes.append(raw, 4);
    for (const TQvStorableListItem *item : m_items)
        WriteObject(bytes, *item);
}

void TQvStorableList::InsertAt(int index, TQvStorableListItem *item)
{
    m_items.insert(index, item);
    m_byKey.insert(item->Key(), item);
}

bool TQvStorableList::AddItem(TQvStorableListItem *item)
{
    // The key test comes first, so an item whose key is taken is refused with false even when the
    // list is full.
    if (KeyExists(item->Key()))
        return false;
    if (Count() >= MaxCount())
        ThrowListFull();
    // Outside loading, FindPosition gives the sorted place, or the end when the list is not
    // sorted.
    InsertAt(m_loadingItems ? Count() : FindPosition(item), item);
    return true;
}

bool TQvStorableList::RemoveItem(TQvStorableListItem *item)
{
    const int index = IndexOfKey(item->Key());
    if (index < 0)
        return false;
    // The entry for item's key is removed and deleted, whether or not it is item itself. Delete
    // reads the key beforehand for this reason.
    TQvStorableListItem *stored = m_items.takeAt(index);
    m_byKey.remove(stored->Key());
    delete stored;
    return true;
}

bool TQvStorableList::UpdateItem(TQvStorableListItem *item)
{
    TQvStorableListItem *stored = ItemByKey(item->Key());
    // An unchanged item gives false, so callers send no notice and start no save for it.
    if (!stored || stored->IsEqual(*item, false))
        return false;
    stored->Assign(*item);
    return true;
}

bool TQvStorableList::MoveItem(TQvStorableListItem *item, int delta)
{
    // The item is found by pointer, unlike the key lookups elsewhere. With 5 items, index 3 and
    // delta 2 reach 5, which is past the last index 4, so nothing moves.
    const int index = int(m_items.indexOf(item));
    if (index < 0 || delta == 0 || index + delta < 0 || index + delta > Count() - 1)
        return false;
    m_items.move(index, index + delta);
    return true;
}

void TQvStorableList::NotifyChange(int key, int code, bool inBatch)
{
    const IQvAppContext *app = AppContext();
    // The broadcast goes out for every change, also while loading or inside a batch; only the save
    // depends on the checks below.
    if (app && app->WindowServices())
        app->WindowServices()->Broadcast(GetNotifyMessage(), key, code);
    if (inBatch || m_loadingItems || !m_autoSave)
        return;
    // Inside an open batch the save is only marked as due, and EndSaveBatch performs it.
    if (m_batchDepth > 0)
        m_savePending = true;
    else
        Save();
}

void TQvStorableList::EndSaveBatch(bool save)
{
    // Returns unless this call closes the outermost batch with a save due. The due mark is cleared
    // as the outermost batch closes, even when save is false. With depth 2, the first call only
    // lowers the depth and the second call saves.
    if (m_batchDepth <= 0 || --m_batchDepth > 0 || !std::exchange(m_savePending, false))
        return;
    if (save && m_autoSave && !m_loadingItems)
        Save();
}

void TQvStorableList::FreeItems()
{
    const TQvItemList items = std::exchange(m_items, {});
    m_byKey.clear();
    // An item leaves its owner's children as it goes, which costs nothing only at the front of them:
    // the items go in the order they became children, since a sorted list's order differs and would
    // make freeing 200,000 notes take seconds.
    QSet<const QObject *> doomed(items.cbegin(), items.cend());
    const QObjectList children = this->children();
    // Walks the children in the order they became children, deleting each one that is an item.
    for (QObject *child : children) {
        if (doomed.remove(child))
            delete child;
    }
    // Items not found among the children are deleted here, in list order. Removing each one from
    // the set first means a pointer listed twice is deleted only once.
    for (TQvStorableListItem *item : items) {
        if (doomed.remove(item))
            delete item;
    }
}

bool TQvStorableList::HasEqualItem(const TQvStorableListItem *item) const
{
    const TQvStorableListItem *stored = ItemByKey(item->Key());
    // Keys are compared too, so only the stored entry of the same key with equal values counts.
    return stored && item->IsEqual(*stored, false);
}

TQvStorableListItem *TQvStorableList::ItemByKeyText(const QString &keyText) const
{
    bool ok = false;
    const int key = keyText.toInt(&ok, 10);
    // Only the exact decimal text of a key names it ("007" does not name 7).
    if (!ok || QString::number(key) != keyText)
        return nullptr;
    return ItemByKey(key);
}

TQvStorableListItem *TQvStorableList::ItemByIndex(int index) const
{
    return index >= 0 && index < Count() ? m_items[index] : nullptr;
}

int TQvStorableList::IndexOfKey(int key) const
{
    const TQvStorableListItem *stored = ItemByKey(key);
    // This is a hash lookup followed by a linear search by pointer, so its cost grows with the
    // list.
    return stored ? int(m_items.indexOf(stored)) : -1;
}

void TQvStorableList::ThrowDuplicateKey() const
{
    const IQvAppContext *app = AppContext();
    throw EQvError(app ? app->Translate(QStringLiteral("E001")) : QStringLiteral("E001"));
}

void TQvStorableList::ThrowListFull() const
{
    throw EQvError(QStringLiteral("The list is full: it cannot hold more than %1 items").arg(MaxCount()));
}

void TQvStorableList::Add(TQvStorableListItem *item)
{
    // A taken key throws before any notice is sent, and the item stays the caller's; a full list
    // throws from AddItem.
    if (!AddItem(item))
        ThrowDuplicateKey();
    NotifyChange(item->Key(), QvChange::Added, false);
}

void TQvStorableList::AddList(const TQvItemList &list)
{
    // A single item goes through Add, so its notice carries its key and a taken key fails at once.
    // An empty list changes nothing and sends nothing.
    if (list.size() == 1) {
        Add(list.first());
        return;
    }
    int added = 0;
    try {
        for (TQvStorableListItem *item : list) {
            if (AddItem(item)) {
                // Per-item notices do not save; the closing AddedMany notice with key -1 saves
                // once. For example, 5 items with 2 taken keys give 3 Added notices, one save,
                // then E001.
                NotifyChange(item->Key(), QvChange::Added, true);
                ++added;
            }
        }
    } catch (...) {
        // A full list: the batch of what was added is closed (and saved) all the same.
        if (added > 0)
            NotifyChange(-1, QvChange::AddedMany, false);
        throw;
    }
    if (added > 0)
        NotifyChange(-1, QvChange::AddedMany, false);
    if (added < list.size())
        ThrowDuplicateKey();
}

void TQvStorableList::Delete(TQvStorableListItem *item)
{
    const int key = item->Key();
    if (RemoveItem(item))
        NotifyChange(key, QvChange::Removed, false);
}

void TQvStorableList::DeleteList(const TQvItemList &list)
{
    if (list.size() == 1) {
        Delete(list.first());
        return;
    }
    // As in AddList, per-item notices do not save, and one RemovedMany notice saves once when
    // anything was removed.
    bool removed = false;
    for (TQvStorableListItem *item : list) {
        const int key = item->Key();
        if (RemoveItem(item)) {
            NotifyChange(key, QvChange::Removed, true);
            removed = true;
        }
    }
    if (removed)
        NotifyChange(-1, QvChange::RemovedMany, false);
}

void TQvStorableList::Update(TQvStorableListItem *item)
{
    if (!UpdateItem(item))
        return;
    // Reposition finds the entry by its key and places it by the values of the caller's copy.
    Reposition(item);
    NotifyChange(item->Key(), QvChange::Updated, false);
}

void TQvStorableList::UpdateList(const TQvItemList &list)
{
    if (list.size() == 1) {
        Update(list.first());
        return;
    }
    bool updated = false;
    for (TQvStorableListItem *item : list) {
        if (UpdateItem(item)) {
            NotifyChange(item->Key(), QvChange::Updated, true);
            updated = true;
        }
    }
    if (updated) {
        // One sort of the whole list replaces a reposition per item. Sort sends its own notice
        // when the list is sorted and not empty.
        Sort();
        NotifyChange(-1, QvChange::UpdatedMany, false);
    }
}

void TQvStorableList::Reposition(TQvStorableListItem *item)
{
    const int i = IndexOfKey(item->Key());
    const int p = FindPosition(item);
    // p is an insertion index counted with the item still in place, so a forward move goes one
    // step less. In A X B C D, with X at 1 and p at 4, delta 2 puts X at 3, just before D.
    if (i < 0 || p == i || p < 0)
        return;
    TQvStorableListItem *stored = m_items[i];
    MoveBy(stored, i < p ? p - i - 1 : p - i);
}

void TQvStorableList::MoveBy(TQvStorableListItem *item, int delta)
{
    if (MoveItem(item, delta))
        NotifyChange(item->Key(), QvChange::Moved, false);
}

int TQvStorableList::CompareItems(const TQvStorableListItem *, const TQvStorableListItem *) const
{
    // Every pair compares equal here, so sorting keeps the current order and FindPosition leaves
    // an item where it is.
    return 0;
}

int TQvStorableList::FindPosition(const TQvStorableListItem *item) const
{
    const int count = Count();
    const int found = IndexOfKey(item->Key());
    // An item not yet in the list counts as standing at the end, at index count.
    const int cur = found >= 0 ? found : count;
    if (!GetSorted() || count == 0)
        return cur;

    // "Item itself" is the entry of item's key: callers pass a copy of the stored item.
    auto isItem = [&](int index) { return m_items[index]->Key() == item->Key(); };
    auto compare = [&](int index) { return CompareItems(item, m_items[index]); };

    // Already in place between its neighbours?
    const bool hasPrev = cur - 1 >= 0;
    const bool hasNext = cur + 1 <= count - 1;
    const int b = hasPrev ? compare(cur - 1) : 0;
    const int c = hasNext ? compare(cur + 1) : 0;
    // Neighbours on opposite sides of the item, in either direction, or a neighbour equal to it,
    // mean the item already belongs here. The product is taken in 64 bits so that two large
    // results cannot overflow.
    if ((qint64(b) * c < 0) || (b == 0 && hasPrev) || (c == 0 && hasNext))
        return cur;

    // Before the first entry?
    if (isItem(0) && count == 1)
        return 0;
    const int first = isItem(0) ? 1 : 0;
    if (compare(first) < 0)
        return 0;

    // Behind the last entry?
    if (isItem(count - 1)) {
        // As the last entry, the item stays where it is when it compares above its predecessor.
        if (count == 1 || compare(count - 2) > 0)
            return count - 1;
    } else if (compare(count - 1) > 0) {
        return count;
    }

    // The first entry that is equal, or where the order turns round.
    int previous = 0;
    bool havePrevious = false;
    // In 10 20 30 40, a new item 25 compares above 10 and 20 and below 30, so the turn at index 2
    // is its place.
    for (int i = 0; i < count; ++i) {
        if (isItem(i))
            continue;
        const int d = compare(i);
        if (d == 0 || (havePrevious && ((previous < 0 && d > 0) || (previous > 0 && d < 0))))
            return (i > 0 && isItem(i - 1)) ? i - 1 : i;
        previous = d;
        havePrevious = true;
    }
    return cur;
}

bool TQvStorableList::SortRange(int first, int last)
{
    if (last < first || first < 0 || last >= Count())
        return false;
    SortItems(m_items.begin() + first, m_items.begin() + last + 1);
    return true;
}

void TQvStorableList::SortItems(TQvItemList::iterator first, TQvItemList::iterator last) const
{
    // Stable: an entry goes before an earlier one only when that one compares greater.
    std::stable_sort(first, last,
        [this](const TQvStorableListItem *a, const TQvStorableListItem *b) { return CompareItems(b, a) > 0; });
}

void TQvStorableList::Sort()
{
    if (!GetSorted())
        return;
    SortRange(0, Count() - 1);
    if (Count() > 0)
        NotifyChange(-1, QvChange::Sorted, false);
}

// ---- TQvSaveBatch --------------------------------------------------------------------------

TQvSaveBatch::TQvSaveBatch(TQvStorableList &list)
    : m_list(list)
    , m_uncaught(std::uncaught_exceptions())
{
    m_list.BeginSaveBatch();
}

TQvSaveBatch::~TQvSaveBatch() noexcept(false)
{
    // The same count as at construction means a normal exit, so a failing save reaches the caller.
    // During unwinding, a second exception leaving the destructor would call std::terminate.
    if (std::uncaught_exceptions() == m_uncaught) {
        m_list.EndSaveBatch();
        return;
    }
    try {
        m_list.EndSaveBatch();
    } catch (...) {
        // The failure that ends the work is the one the caller hears of.
    }
}

void QvSaveInOrder(std::initializer_list<TQvStorableList *> lists, const std::function<void()> &work)
{
    std::vector<TQvStorableList *> open;
    for (TQvStorableList *list : lists) {
        // Only batches opened here are closed later. A list named twice gets two nested batches,
        // so its save comes at its second place in the order.
        if (list) {
            list->BeginSaveBatch();
            open.push_back(list);
        }
    }
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    bool saving = true;
    for (TQvStorableList *list : open) {
        try {
            // After a failed save, the remaining batches close without saving and their due marks
            // are cleared. With lists A, B and C and B's save failing, A is saved and C is not.
            list->EndSaveBatch(saving);
        } catch (...) {
            saving = false;
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}
