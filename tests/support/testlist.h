/*
 * Declares a concrete storable list and item for the persistence tests. The item holds plain
 * fields of each kind the storage writes, integers, Booleans, bytes, a colour, two strings and
 * three doubles, each with a getter and setter and an in-class default. The list returns its
 * public switches for compression, sorting and capacity from its overrides and makes TQvTestItem
 * objects, so a test can set a switch and then add, save or load.
 */
#pragma once

#include "persistence/storablelist.h"

// A list item shaped like a note: a dozen integer and Boolean fields, two strings, three date-times.
class TQvTestItem final : public TQvStorableListItem
{
    Q_OBJECT

public:
    // CreateItem passes the list itself as owner.
    explicit TQvTestItem(QObject *owner);

    void SetDefaults() override;
    bool IsEqual(const TQvStorableListItem &item, bool ignoreKey) const override;
    void Assign(const TQvStorableListItem &source) override;
    const TQvPropTable &PublishedProperties() const override;

    int Number() const { return number; }
    void SetNumber(int v) { number = v; }
    QString Caption() const { return caption; }
    void SetCaption(const QString &v) { caption = v; }
    QString Text() const { return text; }
    void SetText(const QString &v) { text = v; }
    bool Flag() const { return flag; }
    void SetFlag(bool v) { flag = v; }
    bool Unfold() const { return unfold; }
    void SetUnfold(bool v) { unfold = v; }
    bool Finished() const { return finished; }
    void SetFinished(bool v) { finished = v; }
    quint8 Level() const { return level; }
    void SetLevel(quint8 v) { level = v; }
    TColor Shade() const { return shade; }
    void SetShade(TColor v) { shade = v; }
    int Priority() const { return priority; }
    void SetPriority(int v) { priority = v; }
    int Size() const { return size; }
    void SetSize(int v) { size = v; }
    int Pos() const { return pos; }
    void SetPos(int v) { pos = v; }
    int AlarmNum() const { return alarmNum; }
    void SetAlarmNum(int v) { alarmNum = v; }
    quint8 AlarmUnit() const { return alarmUnit; }
    void SetAlarmUnit(quint8 v) { alarmUnit = v; }
    double Deadline() const { return deadline; }
    void SetDeadline(double v) { deadline = v; }
    double AlarmTime() const { return alarmTime; }
    void SetAlarmTime(double v) { alarmTime = v; }
    double SnoozeTime() const { return snoozeTime; }
    void SetSnoozeTime(double v) { snoozeTime = v; }

    // The defaults are not all zero: unfold starts true, priority at 1, alarmNum at 10 and the
    // three date-times at -1.0, so a value read back can be told apart from a stored zero.
    int number = 0;
    QString caption;
    QString text;
    bool flag = false;
    bool unfold = true;
    bool finished = false;
    quint8 level = 0;
    TColor shade = 0;
    int priority = 1;
    int size = 0;
    int pos = 0;
    int alarmNum = 10;
    quint8 alarmUnit = 0;
    double deadline = -1.0;
    double alarmTime = -1.0;
    double snoozeTime = -1.0;
};

// A list of test items, sorted by Number (then caption) when `sorted` is set.
class TQvTestList final : public TQvStorableList
{
    Q_OBJECT

public:
    explicit TQvTestList(QObject *owner = nullptr);

    QString GetFileName() const override;
    quint32 GetNotifyMessage() const override { return 0x8101; }
    // Items the base class makes while loading are TQvTestItem objects with this list as owner,
    // which At's cast relies on.
    TQvStorableListItem *CreateItem() override { return new TQvTestItem(this); }
    bool GetCompressed() const override { return compressed; }
    bool GetSorted() const override { return sorted; }
    qint32 MaxCount() const override { return maxCount; }
    int CompareItems(const TQvStorableListItem *item1, const TQvStorableListItem *item2) const override;
    void Save() override;

    // A new item with the given number and caption, not yet in the list.
    TQvTestItem *NewItem(int number, const QString &caption = {});
    // The cast is unchecked, so it holds only while every item in the list is a TQvTestItem; what
    // an out-of-range index gives is up to ItemByIndex.
    TQvTestItem *At(int index) const { return static_cast<TQvTestItem *>(ItemByIndex(index)); }
    // The numbers in list order.
    QList<int> Numbers() const;

    // Public switches that the overrides above return as they stand: a test sets compressed,
    // sorted or maxCount before it adds or saves, to steer the base class.
    bool compressed = false;
    bool sorted = false;
    bool descending = false;
    int saves = 0;
    qint32 maxCount = MaxItems;
};
