#pragma once

#include "persistence/property.h"
#include "persistence/storablecomp.h"

#include <QHash>
#include <QList>
#include <functional>
#include <initializer_list>

class TQvByteReader;
class TQvStorableList;

// One keyed item of a TQvStorableList; always owned by its list.
class TQvStorableListItem : public TQvComponent, public TQvPersistent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvStorableListItem)

public:
    // Fails unless owner is a TQvStorableList. Concrete classes call SetDefaults() in their constructor.
    explicit TQvStorableListItem(QObject *owner);

    int Key() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    TQvStorableList *List() const;

    // Draws a fresh key that no item of the list has; subclasses call it first, then set their defaults.
    virtual void SetDefaults();
    // Same persisted values; the key is compared unless ignoreKey.
    virtual bool IsEqual(const TQvStorableListItem &item, bool ignoreKey) const;
    // Copies the persisted values and the key.
    virtual void Assign(const TQvStorableListItem &source);

    QString ClassName() const override;
    const TQvPropTable &PublishedProperties() const override;

protected:
    // The properties every item publishes (Tag, Key), for the tables of subclasses.
    static TQvPropTable BaseProperties();

private:
    int m_key = 0;
};

using TQvItemList = QList<TQvStorableListItem *>;

// Change codes of the list notices.
namespace QvChange {
constexpr int Added = 1;
constexpr int AddedMany = 2;
constexpr int Removed = 3;
constexpr int RemovedMany = 4;
constexpr int Updated = 5;
constexpr int UpdatedMany = 6;
constexpr int Moved = 7;
constexpr int Sorted = 8;
}

// A keyed list of items that saves itself after every change and tells every window about it.
class TQvStorableList : public TQvStorableComp
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvStorableList)

public:
    explicit TQvStorableList(QObject *owner = nullptr);
    ~TQvStorableList() override;

    // The items in list order.
    const TQvItemList &Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    bool LoadingItems() const { return m_loadingItems; }
    bool AutoSave() const { return m_autoSave; }
    void SetAutoSave(bool autoSave) { m_autoSave = autoSave; }

    void LoadFromStream(QIODevice &stream) override;
    void SaveToStream(QIODevice &stream) override;
    void LoadFromBytes(const QByteArray &bytes) override;
    QByteArray SaveToBytes() const override;

    // More items than this in one file are refused: a tiny hostile file could otherwise make
    // millions of them. A list never takes more than it could load again.
    static constexpr qint32 MaxItems = 200000;
    virtual qint32 MaxCount() const { return MaxItems; }

    // Silent operations: no notice, no save. AddItem fails when the list is full (MaxCount).
    virtual bool AddItem(TQvStorableListItem *item);
    virtual bool RemoveItem(TQvStorableListItem *item);
    virtual bool UpdateItem(TQvStorableListItem *item);
    virtual bool MoveItem(TQvStorableListItem *item, int delta);

    // Broadcasts (key, code) to every window, then saves unless in a batch or loading. Inside an
    // open save batch (BeginSaveBatch) the save waits for the outermost batch to end.
    virtual void NotifyChange(int key, int code, bool inBatch);
    virtual void FreeItems();
    virtual quint32 GetNotifyMessage() const = 0;
    // A new item of the list's class, owned by the list, with defaults and a fresh key.
    virtual TQvStorableListItem *CreateItem() = 0;
    virtual bool GetCompressed() const = 0;
    virtual bool GetSorted() const { return false; }
    virtual void ReadItems(TQvByteReader &reader);
    virtual void WriteItems(QByteArray &bytes) const;

    bool HasEqualItem(const TQvStorableListItem *item) const;
    bool KeyExists(int key) const { return m_byKey.contains(key); }
    bool KeyTextExists(const QString &keyText) const { return ItemByKeyText(keyText) != nullptr; }
    TQvStorableListItem *ItemByKey(int key) const { return m_byKey.value(key); }
    TQvStorableListItem *ItemByKeyText(const QString &keyText) const;
    TQvStorableListItem *ItemByIndex(int index) const;
    // The index of the item with this key, -1 when absent.
    int IndexOfKey(int key) const;

    // Adds an item created with this list as owner; fails with E001 when its key is taken
    // (the item then stays the caller's).
    virtual void Add(TQvStorableListItem *item);
    virtual void AddList(const TQvItemList &list);
    virtual void Delete(TQvStorableListItem *item);
    virtual void DeleteList(const TQvItemList &list);
    // item is a separate copy carrying new values for the stored item of the same key; it stays the caller's.
    virtual void Update(TQvStorableListItem *item);
    virtual void UpdateList(const TQvItemList &list);
    virtual void Reposition(TQvStorableListItem *item);
    virtual void MoveBy(TQvStorableListItem *item, int delta);
    virtual int CompareItems(const TQvStorableListItem *item1, const TQvStorableListItem *item2) const;

    // The index at which item belongs in the sort order.
    int FindPosition(const TQvStorableListItem *item) const;
    // Stable sort of the entries first..last; false when last < first.
    bool SortRange(int first, int last);
    void Sort();

    // Bulk work: changes made until the matching EndSaveBatch send their notices as usual but the
    // file is saved once, when the outermost batch ends, and only when a change wanted a save.
    // Batches nest. TQvSaveBatch pairs the two calls, also when the work fails.
    void BeginSaveBatch() { ++m_batchDepth; }
    // Saves when this closes the outermost batch and a save is due; a failing save is reported
    // (the changes stay made, as with a single change). save false ends the batch without saving:
    // the file keeps what it had, and the next save writes the whole list.
    void EndSaveBatch(bool save = true);
    bool InSaveBatch() const { return m_batchDepth > 0; }

protected:
    // Stable sort of items by CompareItems; a list that can compare faster sorts its own way, with
    // the same order.
    virtual void SortItems(TQvItemList::iterator first, TQvItemList::iterator last) const;
    // The text of E001, raised when an item cannot be added.
    [[noreturn]] void ThrowDuplicateKey() const;
    [[noreturn]] void ThrowListFull() const;

private:
    void InsertAt(int index, TQvStorableListItem *item);

    TQvItemList m_items;
    QHash<int, TQvStorableListItem *> m_byKey;
    bool m_loadingItems = false;
    bool m_autoSave = true;
    int m_batchDepth = 0;
    bool m_savePending = false;
    // Every save writes the whole list; the last size is a good guess for the next one.
    mutable qsizetype m_saveSizeHint = 0;
};

// Holds a save batch of a list for its lifetime. When the work inside fails, the batch still ends
// with the save of what was changed before the failure, so that the file matches the list; a failing
// save is then not reported over the first failure.
// Runs work with a save batch open on each list (null ones are skipped), then ends the batches in
// the order given, so that the files are written in that order whatever work changed first. Once a
// save fails, the lists after it are not saved, so their files still match the ones before, and
// the failure goes on. When work fails, what it changed is saved all the same, in the same order,
// and the failure of work goes on.
void QvSaveInOrder(std::initializer_list<TQvStorableList *> lists, const std::function<void()> &work);

class TQvSaveBatch final
{
public:
    explicit TQvSaveBatch(TQvStorableList &list);
    ~TQvSaveBatch() noexcept(false);
    Q_DISABLE_COPY_MOVE(TQvSaveBatch)

private:
    TQvStorableList &m_list;
    int m_uncaught;
};
