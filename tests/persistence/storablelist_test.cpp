/*
 * Tests what a storable list does when items are added, deleted, moved, updated, sorted, loaded
 * and saved. It checks which window notices the list sends, in what order, when it writes its
 * file, and how each operation fails. Each test gets a fresh application over a test folder whose
 * language file supplies the duplicate-key text, plus fake window services that record every
 * notice. Expected notices are (message, key, code) triples built by N. The saves counter and the
 * file bytes show when the list wrote and what it wrote. Later tests cap file sizes or hook file
 * writes, so that saves fail or their order can be recorded.
 */
#include "model/appobj.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/compression.h"
#include "persistence/error.h"
#include "persistence/filestore.h"
#include "persistence/objectstream.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

#include "support/testlist.h"
#include "support/testsupport.h"

namespace {

// Message id that every expected notice carries; N pairs it with each key and code.
constexpr quint32 Msg = 0x8101;

// Members are built in declaration order, and that order matters: app takes the folder's path, and
// the list is created from app.
class StorableListTest : public ::testing::Test
{
protected:
    // The language file is written and selected before any test raises an error, because the
    // duplicate-key tests compare against its E001 text.
    StorableListTest()
    {
        // The E001 entry under [Strings] is exactly the text that the duplicate-key tests expect.
        folder.Write(QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nE001=That key is taken.\r\n");
        app.Options()->Settings()->SetLanguageFileName(QStringLiteral("Default.qvlp"));
        app.SetWindowServices(&windows);
        list = new TQvTestList(&app);
    }

    // Adds items with these numbers through the silent operation, so no notice is recorded.
    void Fill(std::initializer_list<int> numbers)
    {
        // An ASSERT_TRUE failure here leaves only Fill. Captions are c plus the number, so
        // Fill({1, 2}) adds c1 and c2.
        for (int n : numbers)
            ASSERT_TRUE(list->AddItem(list->NewItem(n, QStringLiteral("c%1").arg(n))));
    }

    // Builds a detached item that has the list as owner and holds the values of item index. Tests
    // change this copy and pass it to Update; the stored item stays a separate object, so the
    // unique_ptr frees the copy.
    std::unique_ptr<TQvTestItem> CopyOf(int index)
    {
        std::unique_ptr<TQvTestItem> copy(new TQvTestItem(list));
        copy->Assign(*list->At(index));
        return copy;
    }

    // Keeps the order given, so N({{k, 1}, {-1, 2}}) expects {Msg, k, 1} followed by {Msg, -1, 2}.
    QList<RecordedNotice> N(std::initializer_list<std::pair<qint64, qint64>> keyCodes)
    {
        QList<RecordedNotice> result;
        for (auto [key, code] : keyCodes)
            result.append({ Msg, key, code });
        return result;
    }

    TestAppFolder folder;
    TQvAppObj app { folder.Path() };
    FakeWindowServices windows;
    // Created in the constructor from app.
    TQvTestList *list = nullptr;
};

TEST_F(StorableListTest, AddNotifiesThenSavesTheFile)
{
    auto *item = list->NewItem(4, QStringLiteral("four"));
    // The notice arrives before the save: the file does not hold the item yet.
    windows.onNotice = [&](const RecordedNotice &) { EXPECT_TRUE(folder.Read(QStringLiteral("Test.qvtl")).isEmpty()); };
    list->Add(item);
    EXPECT_EQ(windows.notices, N({ { item->Key(), 1 } }));
    EXPECT_EQ(list->saves, 1);

    // The expected file is a four-byte count of one, low byte first, followed by the single
    // written record.
    QByteArray expected(4, '\0');
    expected[0] = 1;
    WriteObject(expected, *item);
    EXPECT_EQ(folder.Read(QStringLiteral("Test.qvtl")), expected);
}

TEST_F(StorableListTest, DuplicateKeysFailWithTheLanguageText)
{
    auto *first = list->NewItem(1);
    list->Add(first);
    // Add refuses the twin, so it stays owned by the unique_ptr.
    std::unique_ptr<TQvTestItem> twin(list->NewItem(2));
    twin->SetKey(first->Key());
    EXPECT_EQ(ErrorOf([&] { list->Add(twin.get()); }), QStringLiteral("That key is taken."));
    EXPECT_EQ(list->Count(), 1);
    // Only the first Add was announced; the refused add sent no notice.
    EXPECT_EQ(windows.notices.size(), 1);
}

TEST_F(StorableListTest, AddListBatchesAndReportsRefusedItems)
{
    // One item behaves like Add: no closing notice.
    auto *single = list->NewItem(1);
    list->AddList({ single });
    EXPECT_EQ(windows.notices, N({ { single->Key(), 1 } }));
    EXPECT_EQ(list->saves, 1);

    windows.notices.clear();
    list->saves = 0;
    auto *a = list->NewItem(2);
    auto *b = list->NewItem(3);
    std::unique_ptr<TQvTestItem> dup(list->NewItem(9));
    dup->SetKey(single->Key());
    // dup sits between a and b. Both neighbours are still added, the batch closes with a key -1
    // notice of code 2 and one save, and the error still reaches the caller.
    EXPECT_EQ(ErrorOf([&] { list->AddList({ a, dup.get(), b }); }), QStringLiteral("That key is taken."));
    EXPECT_EQ(windows.notices, N({ { a->Key(), 1 }, { b->Key(), 1 }, { -1, 2 } }));
    EXPECT_EQ(list->saves, 1);
    // Numbers gives each item's number in list order: 1 from the single add, then 2 and 3; 9 never
    // entered.
    EXPECT_EQ(list->Numbers(), (QList<int> { 1, 2, 3 }));
}

TEST_F(StorableListTest, DeleteListSendsOneClosingNoticeAndSavesOnce)
{
    Fill({ 1, 2, 3, 4 });
    // Keys are read first because the items are no longer in the list after the delete.
    const int k0 = list->At(0)->Key(), k1 = list->At(1)->Key(), k3 = list->At(3)->Key();
    // Deleting indices 0, 1 and 3 of {1,2,3,4} leaves {3}. That yields three code-3 notices and
    // one key -1 code-4 notice closing the batch.
    list->DeleteList({ list->At(0), list->At(1), list->At(3) });
    EXPECT_EQ(windows.notices, N({ { k0, 3 }, { k1, 3 }, { k3, 3 }, { -1, 4 } }));
    EXPECT_EQ(list->saves, 1);
    EXPECT_EQ(list->Numbers(), QList<int> { 3 });

    windows.notices.clear();
    const int k2 = list->At(0)->Key();
    // A one-item DeleteList behaves like Delete: no closing notice.
    list->DeleteList({ list->At(0) });
    EXPECT_EQ(windows.notices, N({ { k2, 3 } }));
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(StorableListTest, MoveByOutsideTheListDoesNothing)
{
    Fill({ 1, 2, 3 });
    // A delta of zero, or one that lands outside indices 0..2, is ignored. For example, 3 from
    // index 0 would need index 3.
    for (int delta : { 0, -1, 3, 100, -100 }) {
        list->MoveBy(list->At(0), delta);
    }
    // The last item moved one further would also leave the list.
    list->MoveBy(list->At(2), 1);
    EXPECT_TRUE(windows.notices.isEmpty());
    EXPECT_EQ(list->saves, 0);

    const int key = list->At(0)->Key();
    // Item 1 goes from index 0 to index 2, giving {2,3,1}; the -1 move brings it back to {2,1,3}.
    // Each move sends a code-7 notice with that item's key and saves once.
    list->MoveBy(list->At(0), 2);
    EXPECT_EQ(list->Numbers(), (QList<int> { 2, 3, 1 }));
    list->MoveBy(list->At(2), -1);
    EXPECT_EQ(list->Numbers(), (QList<int> { 2, 1, 3 }));
    EXPECT_EQ(windows.notices, N({ { key, 7 }, { key, 7 } }));
    EXPECT_EQ(list->saves, 2);
}

TEST_F(StorableListTest, UpdateOfAnEqualItemChangesNothing)
{
    Fill({ 1, 2 });
    auto copy = CopyOf(0);
    // An equal copy, or the stored item itself, changes nothing, so no notice is sent and no save
    // is made.
    list->Update(copy.get());
    list->Update(list->At(1));
    EXPECT_TRUE(windows.notices.isEmpty());
    EXPECT_EQ(list->saves, 0);

    // Once the text differs, the stored item takes the copy's values but remains its own object.
    copy->text = QStringLiteral("changed");
    list->Update(copy.get());
    EXPECT_EQ(windows.notices, N({ { copy->Key(), 5 } }));
    EXPECT_EQ(list->At(0)->text, QStringLiteral("changed"));
    EXPECT_NE(list->At(0), copy.get());
}

TEST_F(StorableListTest, UpdateOfASortedListMovesBeforeItNotifiesTheChange)
{
    list->sorted = true;
    Fill({ 10, 20, 30, 40 });
    EXPECT_EQ(list->Numbers(), (QList<int> { 10, 20, 30, 40 }));
    auto copy = CopyOf(0);
    // 10 becomes 35 and has to pass 30. The move notice (code 7) comes before the change notice
    // (code 5), and each has its own save.
    copy->number = 35;
    list->Update(copy.get());
    EXPECT_EQ(list->Numbers(), (QList<int> { 20, 30, 35, 40 }));
    EXPECT_EQ(windows.notices, N({ { copy->Key(), 7 }, { copy->Key(), 5 } }));
    EXPECT_EQ(list->saves, 2);

    // After a descending re-sort, the updated 50 is placed at the front, so the insert position
    // follows the sort direction.
    list->descending = true;
    list->Sort();
    EXPECT_EQ(list->Numbers(), (QList<int> { 40, 35, 30, 20 }));
    auto up = CopyOf(3);
    up->number = 50;
    list->Update(up.get());
    EXPECT_EQ(list->Numbers(), (QList<int> { 50, 40, 35, 30 }));
}

TEST_F(StorableListTest, UpdateListBatchesThenSortsOnce)
{
    Fill({ 1, 2, 3 });
    auto a = CopyOf(0), c = CopyOf(2);
    a->number = 9;
    c->text = QStringLiteral("new");
    // Unsorted, 9 stays where 1 was. The two code-5 notices are closed by a key -1 code-6 notice.
    list->UpdateList({ a.get(), c.get() });
    // Unsorted: no re-sort notice, one save at the end.
    EXPECT_EQ(windows.notices, N({ { a->Key(), 5 }, { c->Key(), 5 }, { -1, 6 } }));
    EXPECT_EQ(list->saves, 1);
    EXPECT_EQ(list->Numbers(), (QList<int> { 9, 2, 3 }));

    windows.notices.clear();
    list->saves = 0;
    // Setting the flag does not reorder {9,2,3}. UpdateList sorts once after applying b's 2→0,
    // skips the unchanged copy, and gives {0,3,9} with a code-8 notice before the closing one.
    list->sorted = true;
    auto b = CopyOf(1);
    b->number = 0;
    auto unchanged = CopyOf(2);
    list->UpdateList({ b.get(), unchanged.get() });
    EXPECT_EQ(windows.notices, N({ { b->Key(), 5 }, { -1, 8 }, { -1, 6 } }));
    EXPECT_EQ(list->Numbers(), (QList<int> { 0, 3, 9 }));
    EXPECT_EQ(list->saves, 2);
}

TEST_F(StorableListTest, SortIsStableAndNotifiesOnlyWhenSortedAndNotEmpty)
{
    // An empty list sends no sort notice whether or not sorted is set.
    list->Sort();
    list->sorted = true;
    list->Sort();
    EXPECT_TRUE(windows.notices.isEmpty());

    list->sorted = false;
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(list->AddItem(list->NewItem(i % 2, QStringLiteral("same"))));
    const TQvItemList before = list->Items();
    list->sorted = true;
    list->Sort();
    // A stable ascending sort keeps the 0s from positions 0, 2 and 4 in that order, ahead of the
    // 1s from 1, 3 and 5.
    EXPECT_EQ(list->Items(), (TQvItemList { before[0], before[2], before[4], before[1], before[3], before[5] }));
    EXPECT_EQ(windows.notices, N({ { -1, 8 } }));
    EXPECT_FALSE(list->SortRange(3, 2));
}

// Inserting and repositioning must leave a sorted list exactly as Sort would order it.
TEST_F(StorableListTest, FindPositionKeepsTheSortOrderInBothDirections)
{
    // Auto-save is off so the 120 random steps do not write the file each time.
    list->SetAutoSave(false);
    list->sorted = true;
    // The fixed seed 7 makes every run take the same steps.
    QRandomGenerator rng(7);
    for (bool descending : { false, true }) {
        list->FreeItems();
        list->descending = descending;
        for (int i = 0; i < 60; ++i) {
            // Numbers 0..11 and captions c0..c2 produce many ties, and the insert position must
            // place these the way Sort does.
            list->Add(list->NewItem(int(rng.bounded(12)), QStringLiteral("c%1").arg(rng.bounded(3))));
            auto copy = CopyOf(int(rng.bounded(list->Count())));
            copy->number = int(rng.bounded(12));
            list->Update(copy.get());

            const TQvItemList now = list->Items();
            // If Add or Update had misplaced an item, Sort would reorder the list and the snapshot
            // would differ.
            list->Sort();
            ASSERT_EQ(list->Items(), now) << "after step " << i << (descending ? " descending" : " ascending");
        }
    }
}

TEST_F(StorableListTest, FileRoundTripPlainAndCompressed)
{
    for (bool compressed : { false, true }) {
        auto *source = new TQvTestList(&app);
        source->compressed = compressed;
        source->SetAutoSave(false);
        for (int i = 0; i < 5; ++i) {
            // The non-ASCII caption, fractional deadline and colour check that each of these
            // fields survives the stream.
            auto *item = source->NewItem(i * 1000, QStringLiteral("Caf\u00E9 %1").arg(i));
            item->deadline = 46000.5 + i;
            item->shade = TColor(0x123456);
            source->Add(item);
        }
        const QString path = folder.File(QStringLiteral("round.bin"));
        source->SaveToFile(path);
        const QByteArray bytes = folder.Read(QStringLiteral("round.bin"));
        // The compressed file is inflated first. Its first four bytes hold the count of five, low
        // byte first.
        const QByteArray content = compressed ? DecompressBytes(bytes) : bytes;
        EXPECT_EQ(content.left(4), QByteArray::fromHex("05000000"));

        auto *target = new TQvTestList(&app);
        target->compressed = compressed;
        // Cleared so that only the load's notices count: five adds and one key -1 code-2 closing
        // notice, with no save.
        windows.notices.clear();
        target->LoadFromFile(path);
        EXPECT_EQ(target->FileName(), path);
        EXPECT_EQ(target->GetFileName(), path);
        EXPECT_EQ(target->saves, 0);
        EXPECT_EQ(windows.notices.size(), 6);
        EXPECT_EQ(windows.notices.last(), (RecordedNotice { Msg, -1, 2 }));
        ASSERT_EQ(target->Count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(target->At(i)->IsEqual(*source->At(i), false)) << i;
    }
}

TEST_F(StorableListTest, LoadingFailuresCarryTheFormatMessages)
{
    // Loading without a file reports the full path the list expected.
    EXPECT_EQ(
        ErrorOf([&] { list->Load(); }), QStringLiteral("File not found: ") + folder.File(QStringLiteral("Test.qvtl")));

    // A count of zero loads as an empty list.
    list->LoadFromBytes(QByteArray(4, '\0'));
    EXPECT_EQ(list->Count(), 0);
    // Three bytes cannot hold the four-byte count.
    EXPECT_EQ(ErrorOf([&] { list->LoadFromBytes(QByteArray(3, '\0')); }), QStringLiteral("Stream read error"));
    // A count the bytes cannot hold fails before anything is created.
    EXPECT_EQ(ErrorOf([&] { list->LoadFromBytes(QByteArray::fromHex("ffffff7f") + QByteArray(40, '\0')); }),
        QStringLiteral("Stream read error"));

    // Minimal records compress to almost nothing; their number is bounded all the same.
    QByteArray many = QByteArray::fromHex("410d0300");
    // The loop writes MaxItems + 1 records. The message names 200001 against 200000, so the count
    // is refused and nothing is kept.
    for (int i = 0; i < TQvStorableList::MaxItems + 1; ++i)
        many += QByteArray("TPF0\x00\x00\x00\x00", 8);
    list->compressed = true;
    EXPECT_EQ(ErrorOf([&] { list->LoadFromBytes(CompressBytes(many)); }),
        QStringLiteral("The file holds 200001 items, more than the 200000 a list can take"));
    EXPECT_EQ(list->Count(), 0);
    // With compressed set, bytes that are not a zlib stream fail with zlib's own message.
    EXPECT_EQ(ErrorOf([&] { list->LoadFromBytes("not zlib"); }), QStringLiteral("data error"));
    // The loading state is cleared again after the failures.
    EXPECT_FALSE(list->LoadingItems());
}

// A damaged count (one flipped bit: 4 becomes 0) must not load as a shorter list that the next
// save would make permanent.
TEST_F(StorableListTest, BytesBehindTheLastRecordFailTheLoad)
{
    Fill({ 1, 2, 3, 4 });
    list->Save();
    const QString path = folder.File(QStringLiteral("Test.qvtl"));
    const QByteArray good = folder.Read(QStringLiteral("Test.qvtl"));
    // Counts of 0 and 3 each leave records behind the counted ones. The failed load must not
    // rewrite the damaged file.
    for (const char count : { '\x00', '\x03' }) {
        QByteArray damaged = good;
        damaged[0] = count;
        folder.Write(QStringLiteral("Test.qvtl"), damaged);
        EXPECT_EQ(ErrorOf([&] { list->LoadFromFile(path); }), QStringLiteral("Stream read error")) << int(count);
        EXPECT_EQ(folder.Read(QStringLiteral("Test.qvtl")), damaged);
    }
    // Even one trailing zero byte fails the load.
    folder.Write(QStringLiteral("Test.qvtl"), good + QByteArray(1, '\0'));
    EXPECT_EQ(ErrorOf([&] { list->LoadFromFile(path); }), QStringLiteral("Stream read error"));
    list->compressed = true;
    // Trailing bytes are also detected after decompression.
    EXPECT_EQ(ErrorOf([&] { list->LoadFromBytes(CompressBytes(good + "TPF0")); }), QStringLiteral("Stream read error"));
    list->compressed = false;
    folder.Write(QStringLiteral("Test.qvtl"), good);
    // The intact file still loads all four items.
    list->LoadFromFile(path);
    EXPECT_EQ(list->Numbers(), (QList<int> { 1, 2, 3, 4 }));
}

// A list never holds (and so never saves) more items than a load of its file accepts.
TEST_F(StorableListTest, FullListRefusesMoreAndSavesWhatItCanLoad)
{
    // With maxCount 3, the list is full after three items.
    list->maxCount = 3;
    Fill({ 1, 2 });
    list->Add(list->NewItem(3));
    const QString full = QStringLiteral("The list is full: it cannot hold more than 3 items");
    std::unique_ptr<TQvTestItem> fourth(list->NewItem(4));
    EXPECT_EQ(ErrorOf([&] { list->Add(fourth.get()); }), full);
    // The silent AddItem keeps the same limit as Add.
    EXPECT_EQ(ErrorOf([&] { list->AddItem(fourth.get()); }), full);
    EXPECT_EQ(list->Count(), 3);

    // A batch that overflows keeps and saves what fitted, closing its batch as usual.
    list->Delete(list->At(2));
    windows.notices.clear();
    const int savesBefore = list->saves;
    std::unique_ptr<TQvTestItem> fifth(list->NewItem(5));
    // fourth fits and fifth overflows. The batch still closes with code 2 and saves once before
    // the error arrives.
    EXPECT_EQ(ErrorOf([&] { list->AddList({ fourth.get(), fifth.get() }); }), full);
    // The list now holds fourth, so the unique_ptr must not delete it; fifth stays owned by its
    // pointer.
    fourth.release();
    EXPECT_EQ(windows.notices, N({ { list->At(2)->Key(), 1 }, { -1, 2 } }));
    EXPECT_EQ(list->saves, savesBefore + 1);
    EXPECT_EQ(list->Numbers(), (QList<int> { 1, 2, 4 }));

    // A reload with the same limit accepts all three saved items.
    TQvTestList reloaded(&app);
    reloaded.maxCount = 3;
    reloaded.LoadFromFile(folder.File(QStringLiteral("Test.qvtl")));
    EXPECT_EQ(reloaded.Numbers(), (QList<int> { 1, 2, 4 }));
}

TEST_F(StorableListTest, DuplicateKeyInAFileFailsAfterTheOthersWereAdded)
{
    std::unique_ptr<TQvTestItem> a(list->NewItem(1)), b(list->NewItem(2)), c(list->NewItem(3));
    b->SetKey(a->Key());
    // The count of three is followed by three records, and b repeats a's key.
    QByteArray bytes = QByteArray::fromHex("03000000");
    WriteObject(bytes, *a);
    WriteObject(bytes, *b);
    WriteObject(bytes, *c);
    EXPECT_EQ(ErrorOf([&] { list->LoadFromBytes(bytes); }), QStringLiteral("That key is taken."));
    // a and c are kept: the duplicate fails only after the other records were added.
    EXPECT_EQ(list->Numbers(), (QList<int> { 1, 3 }));
    EXPECT_FALSE(list->LoadingItems());
}

TEST_F(StorableListTest, FailedAutoSaveKeepsTheOldFileAndReportsIt)
{
    const QString name = QStringLiteral("Test.qvtl");
    Fill({ 1 });
    list->SaveToFile(folder.File(name));
    const QByteArray before = folder.Read(name);
    list->LoadFromFile(folder.File(name));

    // The file may not grow, as on a full disk.
    windows.notices.clear();
    auto *item = list->NewItem(2);
    QString error;
    {
        // While this limit is in scope the file cannot grow, so saving two items fails. The braces
        // end the limit before the checks.
        const FileSizeLimit limit(before.size());
        error = ErrorOf([&] { list->Add(item); });
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file "))) << error.toStdString();
    EXPECT_TRUE(error.contains(name));
    // The old file stays byte for byte.
    EXPECT_EQ(folder.Read(name), before);
    // The change itself was made and announced.
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(windows.notices, N({ { item->Key(), 1 } }));
}

TEST_F(StorableListTest, ItemsBelongToAListAndHaveUniqueKeys)
{
    const QString expected = QStringLiteral("Internal Error: AOwner parameter passed to TQvStorableListItem.Create is "
                                            "not TQvStorableList, this is not allowed.");
    // A non-list owner and a null owner both fail with the same message.
    EXPECT_EQ(ErrorOf([&] { TQvTestItem item(&app); }), expected);
    EXPECT_EQ(ErrorOf([&] { TQvTestItem item(nullptr); }), expected);

    list->SetAutoSave(false);
    for (int i = 0; i < 200; ++i) {
        auto *item = list->NewItem(i);
        // Every key lies in 0..2147483646.
        EXPECT_GE(item->Key(), 0);
        EXPECT_LE(item->Key(), 2147483646);
        list->Add(item);
    }
    const int key = list->At(5)->Key();
    EXPECT_EQ(list->ItemByKeyText(QString::number(key)), list->At(5));
    // The key text must match exactly, so a leading zero or non-numeric text finds nothing.
    EXPECT_EQ(list->ItemByKeyText(QStringLiteral("0") + QString::number(key)), nullptr);
    EXPECT_EQ(list->ItemByKeyText(QStringLiteral("x")), nullptr);
    EXPECT_TRUE(list->KeyExists(key));
    EXPECT_EQ(list->IndexOfKey(key), 5);
    // Indices outside 0..Count-1 return null.
    EXPECT_EQ(list->ItemByIndex(200), nullptr);
    EXPECT_EQ(list->ItemByIndex(-1), nullptr);
    EXPECT_TRUE(list->HasEqualItem(list->At(3)));
}

TEST_F(StorableListTest, AutoSaveOffSendsNoticesWithoutSaving)
{
    list->SetAutoSave(false);
    list->Add(list->NewItem(1));
    EXPECT_EQ(windows.notices.size(), 1);
    EXPECT_EQ(list->saves, 0);
}

TEST_F(StorableListTest, NestedSaveBatchesNotifyAsUsualAndSaveOnceAtTheOutermostEnd)
{
    Fill({ 1, 2, 3 });
    auto *added = list->NewItem(4);
    {
        // Nested batches save only when the outermost one ends, not when an inner one ends.
        const TQvSaveBatch outer(*list);
        list->Add(added);
        {
            const TQvSaveBatch inner(*list);
            auto copy = CopyOf(0);
            copy->number = 10;
            list->Update(copy.get());
            list->Delete(list->At(1));
        }
        EXPECT_EQ(list->saves, 0) << "an inner batch does not save";
        EXPECT_TRUE(list->InSaveBatch());
    }
    EXPECT_EQ(list->saves, 1);
    EXPECT_FALSE(list->InSaveBatch());
    // Three notices are sent: the add, the update and the delete, and no batch sends a closing
    // notice of its own.
    EXPECT_EQ(windows.notices.size(), 3) << "every change was announced on its own";
    // The file holds the state after the batch.
    TQvTestList loaded(&app);
    loaded.LoadFromFile(list->GetFileName());
    EXPECT_EQ(loaded.Numbers(), list->Numbers());

    // A batch without a change saves nothing; a change outside a batch still saves at once.
    {
        // A batch with no change ends without saving.
        const TQvSaveBatch idle(*list);
    }
    EXPECT_EQ(list->saves, 1);
    list->Delete(list->At(0));
    EXPECT_EQ(list->saves, 2);
}

TEST_F(StorableListTest, FailingSaveAtTheEndOfABatchKeepsTheOldFileByteForByte)
{
    const QString name = QStringLiteral("Test.qvtl");
    Fill({ 1, 2 });
    list->SaveToFile(folder.File(name));
    const QByteArray before = folder.Read(name);
    list->LoadFromFile(folder.File(name));
    windows.notices.clear();

    QString error;
    {
        const FileSizeLimit limit(before.size());
        error = ErrorOf([&] {
            // The batch ends when the lambda returns, and its save runs into the size limit. That
            // error is what ErrorOf receives.
            const TQvSaveBatch batch(*list);
            list->Add(list->NewItem(3));
            list->Add(list->NewItem(4));
            list->Delete(list->At(0));
        });
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file "))) << error.toStdString();
    EXPECT_EQ(folder.Read(name), before);
    EXPECT_EQ(windows.notices.size(), 3);
    // The changes stay in memory: 1 was deleted, and 3 and 4 were added.
    EXPECT_EQ(list->Numbers(), (QList<int> { 2, 3, 4 }));
    // The batch is closed even though its save failed.
    EXPECT_FALSE(list->InSaveBatch());
}

TEST_F(StorableListTest, WorkFailingInsideABatchStillSavesWhatItChangedAndReportsItsOwnFailure)
{
    Fill({ 1 });
    const QString error = ErrorOf([&] {
        const TQvSaveBatch batch(*list);
        list->Add(list->NewItem(2));
        // The work's error leaves the batch, which still saves the added item; the work's own
        // error is what gets reported.
        throw EQvError(QStringLiteral("stopped half-way"));
    });
    EXPECT_EQ(error, QStringLiteral("stopped half-way"));
    EXPECT_EQ(list->saves, 1);
    TQvTestList loaded(&app);
    loaded.LoadFromFile(list->GetFileName());
    EXPECT_EQ(loaded.Numbers(), (QList<int> { 1, 2 }));
}

// File names written through the hook, in order, and cleared before each phase.
QStringList writes;
void RecordWrite(const QString &path)
{
    // Only the file name is kept, so the expected list does not depend on the folder path.
    writes.append(QFileInfo(path).fileName());
}

TEST_F(StorableListTest, SaveInOrderWritesTheFilesInTheGivenOrderAndStopsAtAFailingOne)
{
    auto *second = new TQvTestList(&app);
    // A zero count gives the second list an empty file to load and later save to.
    folder.Write(QStringLiteral("Second.qvtl"), QByteArray(4, '\0'));
    second->LoadFromFile(folder.File(QStringLiteral("Second.qvtl")));
    writes.clear();
    QvFileStore::SetWriteHook(&RecordWrite);
    // Removes the hook on any exit from the test, so later tests do not record writes.
    const auto unhook = qScopeGuard([] { QvFileStore::SetWriteHook(nullptr); });

    // The work changes the second list first; its file is still written last.
    QvSaveInOrder({ list, nullptr, second }, [&] {
        second->Add(second->NewItem(1));
        list->Add(list->NewItem(1));
        list->Add(list->NewItem(2));
    });
    EXPECT_EQ(writes, (QStringList { "Test.qvtl", "Second.qvtl" }));

    // The first file cannot be written: the second keeps what it had, and the failure goes on.
    writes.clear();
    const QByteArray secondBefore = folder.Read(QStringLiteral("Second.qvtl"));
    QString error;
    {
        // With a 16-byte cap, the first list's save fails.
        const FileSizeLimit limit(16);
        error = ErrorOf([&] {
            QvSaveInOrder({ list, second }, [&] {
                list->Add(list->NewItem(3));
                second->Add(second->NewItem(2));
            });
        });
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file "))) << error.toStdString();
    // No write is recorded, and the second list's file is left as it was.
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_EQ(folder.Read(QStringLiteral("Second.qvtl")), secondBefore);
    EXPECT_FALSE(list->InSaveBatch());
    // Both lists have left their batches after the failure.
    EXPECT_FALSE(second->InSaveBatch());
}

}
