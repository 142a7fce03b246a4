// Speed and memory of the notes on screen: the frame manager with real note frames in a host panel
// (offscreen platform) over the real note list: rebuilding every frame, one change notice reaching
// its frame, a command on 1,000 selected notes, bulk deletion, merge and import, the one-second tick
// over idle frames, and the memory of a list frame.

#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "notes/notesframemanager.h"
#include "persistence/datetime.h"
#include "persistence/windowservices.h"
#include "platform/autostart.h"
#include "windows/controltag.h"
#include "windows/formmanager.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <random>

#include "benchsupport.h"
#include "notes/notetesthost.h"
#include "support/testsupport.h"

namespace {

constexpr int CategoryCount = 8;
// A moment at which no note of the installation rings: every deadline lies later.
constexpr TDateTime Now = 46000.5;

// A program folder with the English language file, count notes that look like real use (captions,
// two-line texts, categories, priorities, some done, folded or with a deadline ahead) and the test
// host of the list, shown.
struct Screen
{
    TestAppFolder folder;
    std::unique_ptr<TQvAppObj> app;
    TNoteTestHost *host = nullptr;

    explicit Screen(int count)
    {
        // A benchmark must not touch the session of whoever runs it.
        QvAutoStart::SetSuppressed(true);
        // The frames read the time when they are made; at this moment nothing rings.
        QvDateTime::SetNowFunction([] { return Now; });
        QFile language(QStringLiteral(ORVELLA_SOURCE_DIR "/resources/Language/Default.qvlp"));
        language.open(QIODevice::ReadOnly);
        folder.Write(QStringLiteral("Language/Default.qvlp"), language.readAll());
        app = std::make_unique<TQvAppObj>(folder.Path());
        app->Options()->LoadDefaults();
        new TQvFormManager(app.get());
        Notes().SetAutoSave(false);
        std::mt19937 rng(17);
        for (int i = 0; i < CategoryCount; ++i) {
            TQvCategory *c = app->CategoryManager()->NewCategory();
            c->SetCaption(Sentence(rng).left(12));
            app->CategoryManager()->AddItem(c);
        }
        std::uniform_int_distribution<int> any(0, 1 << 20);
        for (int i = 0; i < count; ++i) {
            TQvNote *n = Notes().NewNote();
            n->SetNoteCaption(Sentence(rng));
            n->SetNoteText(Sentence(rng) + QStringLiteral("\r\n") + Sentence(rng));
            const int c = any(rng) % (CategoryCount + 1);
            n->SetCategoryKey(c < CategoryCount ? app->CategoryManager()->CategoryAt(c)->Key() : 0);
            n->SetPriority(any(rng) % 4);
            n->SetFinished(any(rng) % 3 == 0);
            n->SetUnfold(any(rng) % 4 != 0);
            if (any(rng) % 2 == 0) {
                n->SetDeadline(Now + 1 + any(rng) % 300);
                n->SetAlarmWhenDeadline(true);
                n->SetHighlightWhenDeadline(true);
                n->ApplyDeadlineSettings();
            }
            Notes().AddItem(n);
        }
        host = new TNoteTestHost(app.get());
        host->show();
        QApplication::processEvents();
    }

    ~Screen()
    {
        // Removing the frames one by one re-lays out the rest after each: cubic with the test host's
        // layout. Clearing frees them without a re-layout.
        Views().ClearViews();
        TQvFormDeleter()(host);
        QApplication::processEvents();
    }

    TQvNoteManager &Notes() const { return *app->NoteManager(); }
    TQvNotesFrameManager &Views() const { return *host->Views(); }

    // The host's re-layout with a running top instead of a sum per frame: what the list needs to stay
    // linear per notice.
    void UseLinearLayout()
    {
        Views().SetOnChanged([this](QObject *) {
            QWidget *panel = host->PanelNote();
            int top = 0;
            for (int i = 0; i < Views().Count(); ++i) {
                QWidget *view = Views().ViewAt(i);
                if (view->y() != top || view->width() != panel->width())
                    view->setGeometry(0, top, panel->width(), view->height());
                top += view->height();
            }
            panel->resize(panel->width(), top);
        });
        // A new frame goes below the one before it, without summing every height above.
        Views().SetOnViewCreated([this](QObject *sender) {
            auto *view = static_cast<QWidget *>(sender);
            const int index = QvControlTag::Of(view);
            const QWidget *above = index > 0 ? Views().ViewAt(index - 1) : nullptr;
            view->setGeometry(0, above ? above->y() + above->height() : 0, host->PanelNote()->width(), view->height());
        });
    }
};

// The heap in use, in KiB.
qint64 HeapKiB()
{
    return qint64(mallinfo2().uordblks / 1024);
}

// Arguments named "linear" choose the host's re-layout: 0 the test host's (a sum of the heights
// above each frame, as the main window's handler is described), 1 a running top.

// RebuildViews of count notes; paint: also let the event loop lay out and paint what it set off.
void BM_RebuildViews(benchmark::State &state)
{
    Screen screen(int(state.range(0)));
    const bool paint = state.range(1) != 0;
    if (state.range(2) != 0)
        screen.UseLinearLayout();
    // 2: the list panel is also hidden while the frames are made, so that showing each one does not
    // look for the widget under the mouse among all its siblings.
    const bool hidePanel = state.range(2) == 2;
    QWidget *panel = screen.host->PanelNote();
    for (auto _ : state) {
        state.PauseTiming();
        screen.Views().ClearViews();
        QApplication::processEvents();
        state.ResumeTiming();
        if (hidePanel)
            panel->hide();
        screen.Views().RebuildViews();
        if (hidePanel)
            panel->show();
        if (paint)
            QApplication::processEvents();
    }
    state.counters["frames"] = screen.Views().Count();
}
BENCHMARK(BM_RebuildViews)
    ->ArgNames({ "count", "paint", "linear" })
    ->Args({ 1000, 0, 0 })
    ->Args({ 1000, 0, 1 })
    ->Args({ 1000, 1, 1 })
    ->Args({ 1000, 1, 2 })
    ->Args({ 10000, 0, 0 })
    ->Args({ 10000, 0, 1 })
    ->Args({ 10000, 1, 1 })
    ->Args({ 10000, 1, 2 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A note changed its caption: the change notice travels through the window manager to the host and
// the manager to the note's frame, which refreshes, among 1,000 frames. paint: also paint it.
void BM_UpdateNotice(benchmark::State &state)
{
    Screen screen(1000);
    if (state.range(1) != 0)
        screen.UseLinearLayout();
    screen.Views().RebuildViews();
    QApplication::processEvents();
    TQvNote *note = screen.Notes().NoteAt(2);
    const int key = note->Key();
    const QString captions[] = { QStringLiteral("Buy bread"), QStringLiteral("Buy milk") };
    TQvFormManager *forms = TQvFormManager::Of(screen.app.get());
    const bool paint = state.range(0) != 0;
    int flip = 0;
    for (auto _ : state) {
        note->SetNoteCaption(captions[flip ^= 1]);
        forms->Broadcast(QvMessages::NotesChanged, key, QvChange::Updated);
        if (paint)
            QApplication::processEvents();
    }
}
BENCHMARK(BM_UpdateNotice)
    ->ArgNames({ "paint", "linear" })
    ->Args({ 0, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMicrosecond);

// "Done" toggled on 1,000 selected notes: one batch update of the note list, a notice and a refresh
// per note. save: with the list's auto-save (the whole file is written once).
void BM_ApplyFinished(benchmark::State &state)
{
    Screen screen(1000);
    if (state.range(1) != 0)
        screen.UseLinearLayout();
    screen.Notes().SetAutoSave(state.range(0) != 0);
    screen.Views().RebuildViews();
    screen.Views().SelectAll(false);
    QApplication::processEvents();
    bool done = false;
    for (auto _ : state) {
        done = !done;
        screen.Views().ApplyFinished(done, false, false);
    }
}
BENCHMARK(BM_ApplyFinished)
    ->ArgNames({ "save", "linear" })
    ->Args({ 1, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMillisecond);

// For contrast: only making the 1,000 copies that ApplyFinished hands to the list (a new note owned
// by the list, which takes its default texts from the language file, then Assign).
void BM_MakeCopies(benchmark::State &state)
{
    Screen screen(1000);
    for (auto _ : state) {
        std::vector<std::unique_ptr<TQvNote>> copies;
        for (int i = 0; i < 1000; ++i) {
            copies.push_back(std::make_unique<TQvNote>(&screen.Notes()));
            copies.back()->Assign(*screen.Notes().NoteAt(i));
        }
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_MakeCopies)->Unit(benchmark::kMillisecond);

// Bulk work with every frame on screen and the files written: select all + delete of count notes,
// merging the two largest of three categories (6,667 of 10,000 notes), and importing a library of
// count notes into an empty list (a frame is made for every note). Each iteration starts from a
// fresh screen, made outside the timing.
void BM_DeleteSelection(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::unique_ptr<Screen> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<Screen>(count);
        Screen &screen = *made;
        screen.UseLinearLayout();
        screen.Notes().SetAutoSave(true);
        screen.Views().RebuildViews();
        screen.Views().SelectAll(false);
        QApplication::processEvents();
        QList<int> keys;
        for (const TQvStorableListItem *note : screen.Notes().Items())
            keys.append(note->Key());
        state.ResumeTiming();
        screen.Views().DeleteNotes(keys);
        QApplication::processEvents();
        state.PauseTiming();
        if (screen.Notes().Count() != 0) {
            state.SkipWithError("notes are left");
            break;
        }
        state.ResumeTiming();
    }
    made.reset();
}
BENCHMARK(BM_DeleteSelection)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MergeCategories(benchmark::State &state)
{
    std::unique_ptr<Screen> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<Screen>(0);
        Screen &screen = *made;
        TQvCategoryManager &categories = *screen.app->CategoryManager();
        categories.FreeItems();
        std::mt19937 rng(5);
        for (int c = 0; c < 3; ++c) {
            TQvCategory *category = categories.NewCategory();
            category->SetCaption(QStringLiteral("Category %1").arg(c));
            categories.AddItem(category);
        }
        for (int i = 0; i < 10000; ++i) {
            TQvNote *n = screen.Notes().NewNote();
            n->SetNoteCaption(Sentence(rng));
            n->SetCategoryKey(categories.CategoryAt(i % 3)->Key());
            screen.Notes().AddItem(n);
        }
        screen.Notes().SetAutoSave(true);
        categories.Save();
        screen.UseLinearLayout();
        screen.Views().RebuildViews();
        QApplication::processEvents();
        state.ResumeTiming();
        categories.MergeCategories({ categories.CategoryAt(0), categories.CategoryAt(1) });
        QApplication::processEvents();
        state.PauseTiming();
        if (categories.Count() != 2) {
            state.SkipWithError("not merged");
            break;
        }
        state.ResumeTiming();
    }
    made.reset();
}
BENCHMARK(BM_MergeCategories)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportLibrary(benchmark::State &state)
{
    const int count = int(state.range(0));
    QByteArray library;
    {
        Screen source(count);
        TQvNoteRefs notes;
        for (const TQvStorableListItem *note : source.Notes().Items())
            notes.append(static_cast<const TQvNote *>(note));
        TQvCategoryRefs categories;
        for (const TQvStorableListItem *category : source.app->CategoryManager()->Items())
            categories.append(static_cast<const TQvCategory *>(category));
        QBuffer buffer(&library);
        buffer.open(QIODevice::WriteOnly);
        TQvExporter(source.app.get()).ExportToStream(notes, categories, buffer);
    }
    std::unique_ptr<Screen> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<Screen>(0);
        Screen &screen = *made;
        screen.app->CategoryManager()->FreeItems();
        screen.Notes().SetAutoSave(true);
        screen.UseLinearLayout();
        screen.Views().RebuildViews();
        QApplication::processEvents();
        QBuffer buffer(&library);
        buffer.open(QIODevice::ReadOnly);
        state.ResumeTiming();
        TQvImporter importer(screen.app.get());
        importer.ImportFromStream(buffer);
        // As the import command of the window does.
        screen.Views().EndBulkWork();
        QApplication::processEvents();
        state.PauseTiming();
        if (screen.Views().Count() != count) {
            state.SkipWithError("not every note has its frame");
            break;
        }
        state.ResumeTiming();
    }
    made.reset();
}
BENCHMARK(BM_ImportLibrary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// One tick of the application-wide second over 1,000 frames of which none rings.
void BM_TickIdle(benchmark::State &state)
{
    Screen screen(1000);
    screen.Views().RebuildViews();
    QApplication::processEvents();
    screen.Views().Tick(Now);
    for (auto _ : state)
        screen.Views().Tick(Now);
}
BENCHMARK(BM_TickIdle)->Unit(benchmark::kMicrosecond);

// Memory of 1,000 list frames, laid out and painted: resident set and heap growth per frame. The
// frames are built once before, so that fonts, pictures and caches count for none of them.
void BM_MemoryPerFrame(benchmark::State &state)
{
    Screen screen(1000);
    screen.Views().RebuildViews();
    QApplication::processEvents();
    for (auto _ : state) {
        screen.Views().ClearViews();
        QApplication::processEvents();
        malloc_trim(0);
        const qint64 rss = StatusKiB("VmRSS");
        const qint64 heap = HeapKiB();
        screen.Views().RebuildViews();
        QApplication::processEvents();
        state.counters["rss_KiB_per_frame"] = double(StatusKiB("VmRSS") - rss) / 1000.0;
        state.counters["heap_KiB_per_frame"] = double(HeapKiB() - heap) / 1000.0;
    }
}
BENCHMARK(BM_MemoryPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
