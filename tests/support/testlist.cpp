/*
 * Implements a test item and list on top of TQvStorableListItem and TQvStorableList, with integer,
 * string, boolean, byte, colour and date-time properties. Each override handles the item's own
 * fields and then defers to the base class, so the base's fields and key follow the base's rules.
 * The list sorts by number and then caption, counts its saves, and offers helpers to make items
 * and read their numbers.
 */
#include "support/testlist.h"

#include "model/appobj.h"

TQvTestItem::TQvTestItem(QObject *owner)
    : TQvStorableListItem(owner)
{
    // Defaults are set here, so a new item starts with the caption and text below.
    SetDefaults();
}

void TQvTestItem::SetDefaults()
{
    TQvStorableListItem::SetDefaults();
    caption = QStringLiteral("New item");
    text = QStringLiteral("Item text");
}

bool TQvTestItem::IsEqual(const TQvStorableListItem &item, bool ignoreKey) const
{
    // An item of another type gives null here and so is never equal; ignoreKey goes on to the base
    // comparison.
    const auto *o = qobject_cast<const TQvTestItem *>(&item);
    return o && o->number == number && o->caption == caption && o->text == text && o->flag == flag
        && o->unfold == unfold && o->finished == finished && o->level == level && o->shade == shade
        && o->priority == priority && o->size == size && o->pos == pos && o->alarmNum == alarmNum
        && o->alarmUnit == alarmUnit && o->deadline == deadline && o->alarmTime == alarmTime
        && o->snoozeTime == snoozeTime && TQvStorableListItem::IsEqual(item, ignoreKey);
}

void TQvTestItem::Assign(const TQvStorableListItem &source)
{
    // Own fields are copied only from another TQvTestItem, while the base assignment runs for any
    // source.
    if (const auto *o = qobject_cast<const TQvTestItem *>(&source)) {
        number = o->number;
        caption = o->caption;
        text = o->text;
        flag = o->flag;
        unfold = o->unfold;
        finished = o->finished;
        level = o->level;
        shade = o->shade;
        priority = o->priority;
        size = o->size;
        pos = o->pos;
        alarmNum = o->alarmNum;
        alarmUnit = o->alarmUnit;
        deadline = o->deadline;
        alarmTime = o->alarmTime;
        snoozeTime = o->snoozeTime;
    }
    TQvStorableListItem::Assign(source);
}

const TQvPropTable &TQvTestItem::PublishedProperties() const
{
    using T = TQvTestItem;
    // Built once on first call and shared by every item, with this item's properties appended
    // after the base ones.
    static const TQvPropTable table = [] {
        TQvPropTable t = BaseProperties();
        t << QvProp::Integer<T>(QStringLiteral("Number"), &T::Number, &T::SetNumber)
          << QvProp::String<T>(QStringLiteral("Caption"), &T::Caption, &T::SetCaption)
          << QvProp::String<T>(QStringLiteral("Text"), &T::Text, &T::SetText)
          << QvProp::Boolean<T>(QStringLiteral("Flag"), &T::Flag, &T::SetFlag)
          << QvProp::Boolean<T>(QStringLiteral("Unfold"), &T::Unfold, &T::SetUnfold)
          << QvProp::Boolean<T>(QStringLiteral("Finished"), &T::Finished, &T::SetFinished)
          << QvProp::Byte<T>(QStringLiteral("Level"), &T::Level, &T::SetLevel)
          << QvProp::Color<T>(QStringLiteral("Shade"), &T::Shade, &T::SetShade)
          << QvProp::Integer<T>(QStringLiteral("Priority"), &T::Priority, &T::SetPriority)
          << QvProp::Integer<T>(QStringLiteral("Size"), &T::Size, &T::SetSize)
          << QvProp::Integer<T>(QStringLiteral("Pos"), &T::Pos, &T::SetPos)
          << QvProp::Integer<T>(QStringLiteral("AlarmNum"), &T::AlarmNum, &T::SetAlarmNum)
          << QvProp::Byte<T>(QStringLiteral("AlarmUnit"), &T::AlarmUnit, &T::SetAlarmUnit)
          << QvProp::DateTime<T>(QStringLiteral("Deadline"), &T::Deadline, &T::SetDeadline)
          << QvProp::DateTime<T>(QStringLiteral("AlarmTime"), &T::AlarmTime, &T::SetAlarmTime)
          << QvProp::DateTime<T>(QStringLiteral("SnoozeTime"), &T::SnoozeTime, &T::SetSnoozeTime);
        return t;
    }();
    return table;
}

TQvTestList::TQvTestList(QObject *owner)
    : TQvStorableList(owner)
{ }

QString TQvTestList::GetFileName() const
{
    return FileNameOr(QLatin1StringView("Test.qvtl"));
}

int TQvTestList::CompareItems(const TQvStorableListItem *item1, const TQvStorableListItem *item2) const
{
    // static_cast assumes the list holds only TQvTestItem objects.
    const auto *a = static_cast<const TQvTestItem *>(item1);
    const auto *b = static_cast<const TQvTestItem *>(item2);
    // Comparisons instead of subtraction keep extreme numbers from overflowing; for 3 against 7, r
    // is -1, and equal numbers fall through to the caption.
    int r = a->number < b->number ? -1 : (a->number > b->number ? 1 : 0);
    if (r == 0)
        r = a->caption.compare(b->caption);
    // Negating the result reverses the order without a second comparator.
    return descending ? -r : r;
}

void TQvTestList::Save()
{
    // The count rises before the base Save runs, so a save that throws still counts.
    ++saves;
    TQvStorableList::Save();
}

TQvTestItem *TQvTestList::NewItem(int number, const QString &caption)
{
    auto *item = new TQvTestItem(this);
    item->number = number;
    // An empty caption keeps the default "New item".
    if (!caption.isEmpty())
        item->caption = caption;
    return item;
}

QList<int> TQvTestList::Numbers() const
{
    QList<int> numbers;
    // Numbers come out in the order of Items.
    for (const TQvStorableListItem *item : Items())
        numbers.append(static_cast<const TQvTestItem *>(item)->number);
    return numbers;
}
