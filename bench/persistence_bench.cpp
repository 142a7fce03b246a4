// Speed and memory of the keyed list with a note-sized item: load, save, update with auto-save,
// sort and lookup by key.

#include "model/appobj.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "benchsupport.h"
#include "support/testlist.h"
#include "support/testsupport.h"

namespace {

constexpr int ListSize = 10000;

// Every field set to something other than its default, the three date-times included.
void FillItem(TQvTestItem &item, int number, std::mt19937 &rng)
{
    std::uniform_int_distribution<int> any(0, 1 << 20);
    std::uniform_real_distribution<double> day(45000.0, 46000.0);
    item.number = number;
    item.caption = Sentence(rng);
    item.text = Sentence(rng);
    item.flag = any(rng) % 2 == 0;
    item.unfold = any(rng) % 2 == 0;
    item.finished = any(rng) % 2 == 0;
    item.level = quint8(any(rng) % 5);
    item.shade = TColor(any(rng) & 0xFFFFFF);
    item.priority = any(rng) % 3;
    item.size = 100 + any(rng) % 400;
    item.pos = any(rng) % 2000;
    item.alarmNum = any(rng) % 60;
    item.alarmUnit = quint8(any(rng) % 4);
    item.deadline = day(rng);
    item.alarmTime = item.deadline - 0.5;
    item.snoozeTime = item.deadline + 0.25;
}

// Adds count filled items through the silent operation (no notice, no save).
void Populate(TQvTestList &list, int count, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        auto *item = new TQvTestItem(&list);
        FillItem(*item, i, rng);
        list.AddItem(item);
    }
}

// A program folder holding a saved list of ListSize items, plain and compressed.
struct SavedLists
{
    TestAppFolder folder;
    TQvAppObj app { folder.Path() };

    SavedLists()
    {
        for (const bool compressed : { false, true }) {
            TQvTestList list;
            list.compressed = compressed;
            Populate(list, ListSize);
            list.SaveToFile(Path(compressed));
        }
    }

    QString Path(bool compressed) const
    {
        return folder.File(compressed ? QStringLiteral("Compressed.qvtl") : QStringLiteral("Plain.qvtl"));
    }
};

SavedLists &Saved()
{
    static SavedLists saved;
    return saved;
}

// Arg 0: plain file (the note list), 1: zlib-compressed file.
void BM_LoadFromFile(benchmark::State &state)
{
    const bool compressed = state.range(0) != 0;
    SavedLists &saved = Saved();
    const QString path = saved.Path(compressed);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<TQvTestList>(&saved.app);
        list->compressed = compressed;
        state.ResumeTiming();
        list->LoadFromFile(path);
        state.PauseTiming();
        if (list->Count() != ListSize)
            state.SkipWithError("wrong item count after loading");
        list.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_LoadFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Serialising plus the atomic replace of the file (temporary file, flush to disk, rename).
void BM_SaveToFile(benchmark::State &state)
{
    const bool compressed = state.range(0) != 0;
    TestAppFolder folder;
    TQvAppObj app(folder.Path());
    TQvTestList list(&app);
    list.compressed = compressed;
    Populate(list, ListSize);
    const QString path = folder.File(QStringLiteral("Test.qvtl"));
    for (auto _ : state)
        list.SaveToFile(path);
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_SaveToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What a window does to change one note: copy it, change the copy, Update, free the copy.
// The auto-save of the whole file is included. Arg 0: unsorted list, the text changes;
// Arg 1: sorted list, the sort number changes so the item moves (two notices, two saves).
void BM_UpdateWithAutoSave(benchmark::State &state)
{
    const bool sorted = state.range(0) != 0;
    TestAppFolder folder;
    TQvAppObj app(folder.Path());
    TQvTestList list(&app);
    list.sorted = sorted;
    Populate(list, ListSize);
    list.Save();
    list.saves = 0;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> index(0, ListSize - 1);
    for (auto _ : state) {
        TQvTestItem copy(&list);
        copy.Assign(*list.At(index(rng)));
        if (sorted)
            copy.number = int(rng() % (4 * ListSize));
        else
            copy.text = Sentence(rng);
        list.Update(&copy);
    }
    state.counters["saves_per_update"] = benchmark::Counter(double(list.saves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateWithAutoSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Sort of a shuffled sorted list; the shuffle is outside the timing. AutoSave is off so only the
// sort (and its notice) is measured, not the save it would trigger.
void BM_Sort(benchmark::State &state)
{
    TQvTestList list;
    list.sorted = true;
    list.SetAutoSave(false);
    Populate(list, ListSize);
    std::vector<int> numbers(ListSize);
    std::iota(numbers.begin(), numbers.end(), 0);
    std::mt19937 rng(3);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(numbers.begin(), numbers.end(), rng);
        for (int i = 0; i < ListSize; ++i)
            list.At(i)->number = numbers[i];
        state.ResumeTiming();
        list.Sort();
    }
    for (int i = 0; i < ListSize; ++i) {
        if (list.At(i)->number != i)
            state.SkipWithError("the list is not in order after Sort");
    }
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

// One lookup per iteration, every key of a list of state.range(0) items in random order (so the
// large lists do not fit the cache).
template <class Lookup> void LookUpEveryKey(benchmark::State &state, Lookup lookup)
{
    const auto count = int(state.range(0));
    TQvTestList list;
    list.SetAutoSave(false);
    Populate(list, count);
    std::vector<int> keys;
    keys.reserve(std::size_t(count));
    for (const TQvStorableListItem *item : list.Items())
        keys.push_back(item->Key());
    std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(list, keys[next]));
        if (++next == keys.size())
            next = 0;
    }
}

void BM_ItemByKey(benchmark::State &state)
{
    LookUpEveryKey(state, [](const TQvTestList &list, int key) { return list.ItemByKey(key); });
}
BENCHMARK(BM_ItemByKey)->Arg(1000)->Arg(10000)->Arg(100000);

// For contrast, the index of a key: a linear search of the list (used by Delete, Reposition and
// FindPosition), same lists and keys as above.
void BM_IndexOfKey(benchmark::State &state)
{
    LookUpEveryKey(state, [](const TQvTestList &list, int key) { return list.IndexOfKey(key); });
}
BENCHMARK(BM_IndexOfKey)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Memory of ListSize loaded items: resident set and heap in use, before and after loading.
// Freed heap is given back first so the figures are not hidden by memory reused from earlier runs.
void BM_MemoryOfLoadedList(benchmark::State &state)
{
    SavedLists &saved = Saved();
    const QString path = saved.Path(false);
    double rssKiB = 0;
    double heapKiB = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 rssBefore = StatusKiB("VmRSS");
        const auto heapBefore = qint64(mallinfo2().uordblks);
        auto list = std::make_unique<TQvTestList>(&saved.app);
        list->LoadFromFile(path);
        malloc_trim(0);
        rssKiB = double(StatusKiB("VmRSS") - rssBefore);
        heapKiB = double(qint64(mallinfo2().uordblks) - heapBefore) / 1024.0;
        list.reset();
    }
    state.counters["rss_delta_KiB"] = rssKiB;
    state.counters["heap_delta_KiB"] = heapKiB;
    state.counters["heap_bytes_per_item"] = heapKiB * 1024.0 / ListSize;
}
BENCHMARK(BM_MemoryOfLoadedList)->Iterations(3)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
