// Speed and memory of the real note list with 10,000 notes: load, save, sort by every key in both
// directions, a batch update of 1,000 notes, and deleting one note with its stored placement.

#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "platform/autostart.h"

#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <random>

#include "benchsupport.h"
#include "support/testsupport.h"

namespace {

constexpr int NoteCount = 10000;
constexpr int CategoryCount = 12;

// A program folder with an application object whose notes and categories look like real use.
struct Installation
{
    TestAppFolder folder;
    std::unique_ptr<TQvAppObj> app;

    Installation()
    {
        // A benchmark must not touch the session of whoever runs it.
        QvAutoStart::SetSuppressed(true);
        app = std::make_unique<TQvAppObj>(folder.Path());
        app->Options()->LoadDefaults();
        Notes().SetAutoSave(false);
        Categories().SetAutoSave(false);
        std::mt19937 rng(11);
        for (int i = 0; i < CategoryCount; ++i) {
            TQvCategory *c = Categories().NewCategory();
            c->SetCaption(Sentence(rng).left(12));
            Categories().AddItem(c);
        }
        std::uniform_int_distribution<int> any(0, 1 << 20);
        std::uniform_real_distribution<double> day(46000.0, 46400.0);
        for (int i = 0; i < NoteCount; ++i) {
            TQvNote *n = Notes().NewNote();
            n->SetNoteCaption(Sentence(rng));
            n->SetNoteText(Sentence(rng) + QStringLiteral("\r\n") + Sentence(rng));
            // Some notes without a category, some with one that was deleted.
            const int c = any(rng) % (CategoryCount + 2);
            n->SetCategoryKey(c < CategoryCount ? Categories().CategoryAt(c)->Key() : (c == CategoryCount ? 0 : 77));
            n->SetPriority(any(rng) % 4);
            n->SetFinished(any(rng) % 3 == 0);
            n->SetUnfold(any(rng) % 2 == 0);
            n->SetShowOnDesktop(any(rng) % 5 == 0);
            n->SetHighlighted(any(rng) % 7 == 0);
            if (any(rng) % 2 == 0) {
                n->SetDeadline(day(rng));
                n->SetAlarmWhenDeadline(true);
                n->ApplyDeadlineSettings();
            }
            Notes().AddItem(n);
        }
        Notes().Save();
        Categories().Save();
    }

    TQvNoteManager &Notes() const { return *app->NoteManager(); }
    TQvCategoryManager &Categories() const { return *app->CategoryManager(); }
    QString NotesPath() const { return folder.File(QStringLiteral("Notes.qvnl")); }
};

Installation &Shared()
{
    static Installation installation;
    return installation;
}

void BM_NotesLoad(benchmark::State &state)
{
    Installation &inst = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        auto notes = std::make_unique<TQvNoteManager>(inst.app.get());
        state.ResumeTiming();
        notes->LoadFromFile(inst.NotesPath());
        state.PauseTiming();
        if (notes->Count() != NoteCount)
            state.SkipWithError("wrong number of notes after loading");
        notes.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(QFile(inst.NotesPath()).size());
}
BENCHMARK(BM_NotesLoad)->Unit(benchmark::kMillisecond);

// Writing the whole file with its atomic replace.
void BM_NotesSave(benchmark::State &state)
{
    Installation &inst = Shared();
    const QString path = inst.folder.File(QStringLiteral("Saved.qvnl"));
    for (auto _ : state)
        inst.Notes().SaveToFile(path);
}
BENCHMARK(BM_NotesSave)->Unit(benchmark::kMillisecond);

// Args: sort key 1..8, direction 0/1. The list is shuffled outside the timing.
void BM_NotesSort(benchmark::State &state)
{
    Installation &inst = Shared();
    TQvSettings &settings = *inst.app->Options()->Settings();
    TQvNoteManager &notes = inst.Notes();
    std::mt19937 rng(3);
    for (auto _ : state) {
        state.PauseTiming();
        settings.SetSortBy(0);
        for (int i = notes.Count() - 1; i > 0; --i)
            notes.MoveItem(notes.ItemByIndex(i), -int(rng() % (i + 1)));
        settings.SetSortBy(int(state.range(0)));
        settings.SetSortDown(int(state.range(1)));
        state.ResumeTiming();
        notes.Sort();
    }
    for (int i = 1; i < notes.Count(); ++i) {
        if (notes.CompareItems(notes.ItemByIndex(i - 1), notes.ItemByIndex(i)) > 0) {
            state.SkipWithError("the notes are not in order after Sort");
            break;
        }
    }
    settings.SetSortBy(0);
    settings.SetSortDown(0);
}
BENCHMARK(BM_NotesSort)->ArgsProduct({ { 1, 2, 3, 4, 5, 6, 7, 8 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

// 1,000 notes changed at once: one batch, one save of the whole file (unsorted list).
void BM_NotesUpdateList1000(benchmark::State &state)
{
    Installation &inst = Shared();
    TQvNoteManager &notes = inst.Notes();
    notes.SetAutoSave(true);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<TQvNote>> copies;
        TQvItemList batch;
        for (int i = 0; i < 1000; ++i) {
            auto copy = std::unique_ptr<TQvNote>(notes.NewNote());
            copy->Assign(*notes.NoteAt(i * 10));
            copy->SetPriority((copy->Priority() + 1 + round) % 4);
            copy->SetFinished(!copy->Finished());
            batch.append(copy.get());
            copies.push_back(std::move(copy));
        }
        ++round;
        state.ResumeTiming();
        notes.UpdateList(batch);
    }
    notes.SetAutoSave(false);
}
BENCHMARK(BM_NotesUpdateList1000)->Unit(benchmark::kMillisecond);

// The user deletes one note: the list saves, and the placement store loses the note's section.
void BM_NotesDeleteOne(benchmark::State &state)
{
    Installation &inst = Shared();
    TQvNoteManager &notes = inst.Notes();
    // A placement store with a section for every note, as after years of use.
    QByteArray store;
    for (const TQvStorableListItem *n : notes.Items())
        store += QStringLiteral("[FMF%1]\r\nSize=400300\r\nPos=40010\r\nPriority=1\r\nAutoHide=0\r\n")
                     .arg(n->Key())
                     .toUtf8();
    inst.folder.Write(QStringLiteral("FormStat.qvfs"), store);
    notes.SetAutoSave(true);
    for (auto _ : state) {
        state.PauseTiming();
        auto *spare = notes.NewNote();
        spare->Assign(*notes.NoteAt(0));
        notes.RemoveItem(notes.NoteAt(0));
        notes.AddItem(spare);
        state.ResumeTiming();
        notes.Delete(notes.NoteAt(notes.IndexOfKey(spare->Key())));
        state.PauseTiming();
        auto *back = notes.NewNote();
        back->SetNoteCaption(QStringLiteral("back"));
        notes.AddItem(back);
        state.ResumeTiming();
    }
    notes.SetAutoSave(false);
}
BENCHMARK(BM_NotesDeleteOne)->Unit(benchmark::kMillisecond);

// Memory of 10,000 loaded notes above the process without them.
void BM_NotesMemory(benchmark::State &state)
{
    Installation &inst = Shared();
    double rssKiB = 0;
    double heapKiB = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 rssBefore = StatusKiB("VmRSS");
        const auto heapBefore = qint64(mallinfo2().uordblks);
        auto notes = std::make_unique<TQvNoteManager>(inst.app.get());
        notes->LoadFromFile(inst.NotesPath());
        malloc_trim(0);
        rssKiB = double(StatusKiB("VmRSS") - rssBefore);
        heapKiB = double(qint64(mallinfo2().uordblks) - heapBefore) / 1024.0;
    }
    state.counters["rss_delta_KiB"] = rssKiB;
    state.counters["heap_delta_KiB"] = heapKiB;
}
BENCHMARK(BM_NotesMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
