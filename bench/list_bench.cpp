// The main window's list at its limit of 200,000 notes (offscreen platform, the real window, note
// list and frames): building the list at the start, scrolling by the wheel, by a page and to any
// place, quick locate, sorting (with the save of the notes file that follows), select all, the
// one-second check of the notes and deleting a spread selection. Each action is timed until the list has painted what
// it shows.

#include "mainwindow/orva_formmain.h"
#include "model/appobj.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "notes/notesframemanager.h"
#include "persistence/datetime.h"
#include "persistence/storablelist.h"
#include "platform/autostart.h"
#include "windows/formmanager.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

#include "benchsupport.h"
#include "support/testsupport.h"

namespace {

constexpr int ListLimit = TQvStorableList::MaxItems;
// A moment at which no note rings: every deadline lies later.
constexpr TDateTime Now = 46000.5;

// A program folder with the English language file, the list's limit of notes that look like real use
// (captions, two-line texts, priorities, some done, folded or with a deadline ahead) and the main
// window shown with them.
struct Program
{
    TestAppFolder folder;
    std::unique_ptr<TQvAppObj> app;
    TQvFormManager *windows = nullptr;
    TORVA_FormMain *main = nullptr;
    std::vector<QString> captions;

    Program()
    {
        // A benchmark must not touch the session of whoever runs it.
        QvAutoStart::SetSuppressed(true);
        QvDateTime::SetNowFunction([] { return Now; });
        QFile language(QStringLiteral(ORVELLA_SOURCE_DIR "/resources/Language/Default.qvlp"));
        language.open(QIODevice::ReadOnly);
        folder.Write(QStringLiteral("Language/Default.qvlp"), language.readAll());
        app = std::make_unique<TQvAppObj>(folder.Path());
        app->Options()->LoadDefaults();
        app->Options()->Settings()->SetFirstStart(false);
        windows = new TQvFormManager(app.get());
        TQvNoteManager &notes = *app->NoteManager();
        notes.SetAutoSave(false);
        std::mt19937 rng(17);
        std::uniform_int_distribution<int> any(0, 1 << 20);
        for (int i = 0; i < ListLimit; ++i) {
            TQvNote *n = notes.NewNote();
            n->SetNoteCaption(Sentence(rng));
            n->SetNoteText(Sentence(rng) + QStringLiteral("\r\n") + Sentence(rng));
            n->SetPriority(any(rng) % 4);
            n->SetFinished(any(rng) % 3 == 0);
            n->SetUnfold(any(rng) % 4 != 0);
            if (any(rng) % 2 == 0) {
                n->SetDeadline(Now + 1 + any(rng) % 300);
                n->SetHighlightWhenDeadline(true);
                n->SetAlarmWhenDeadline(true);
                n->SetAlarmDateTime(n->Deadline());
            }
            notes.AddItem(n);
            captions.push_back(n->NoteCaption());
        }
        // As the program: every change is saved.
        notes.SetAutoSave(true);
    }

    ~Program() { windows->FreeAllForms(); }

    void Show()
    {
        main = qobject_cast<TORVA_FormMain *>(
            windows->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        main->EnsureInitialized();
        main->show();
        Paint();
    }

    // What the user waits for: the events the action queued, then the list painted.
    void Paint() const
    {
        QApplication::processEvents();
        main->PanelNotesScroll()->repaint();
    }

    QScrollBar *Bar() const { return main->ScrollBarNotes(); }
};

// Made once, on first use, and freed before the application object.
std::unique_ptr<Program> shared;

Program &Shared()
{
    if (!shared) {
        shared = std::make_unique<Program>();
        shared->Show();
    }
    return *shared;
}

// From the note list in memory to the window shown with the list in it, as the start's last stages.
void BM_BuildList(benchmark::State &state)
{
    Program &program = Shared();
    TQvNotesFrameManager &views = *program.main->NotesManager();
    for (auto _ : state) {
        state.PauseTiming();
        views.ClearViews();
        QApplication::processEvents();
        state.ResumeTiming();
        views.RebuildViews();
        program.Paint();
    }
    state.counters["frames"] = double(views.ExistingViews().size());
}
BENCHMARK(BM_BuildList)->Unit(benchmark::kMillisecond);

void BM_WheelNotch(benchmark::State &state)
{
    Program &program = Shared();
    program.Bar()->setValue(program.Bar()->maximum() / 3);
    int direction = -120;
    for (auto _ : state) {
        program.main->WheelScroll(direction);
        program.Paint();
        if (program.Bar()->value() % 4000 == 0)
            direction = -direction;
    }
}
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMillisecond);

// A page further on each time: every frame in sight shows another note.
void BM_PageDown(benchmark::State &state)
{
    Program &program = Shared();
    program.Bar()->setValue(0);
    for (auto _ : state) {
        QScrollBar *bar = program.Bar();
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        program.Paint();
    }
    state.counters["frames"] = double(program.main->NotesManager()->ExistingViews().size());
    state.counters["pooled"] = double(program.main->NotesManager()->PooledFrames());
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);

// The thumb dragged to any place of the list.
void BM_JumpAnywhere(benchmark::State &state)
{
    Program &program = Shared();
    std::mt19937 rng(5);
    for (auto _ : state) {
        QScrollBar *bar = program.Bar();
        bar->setValue(std::uniform_int_distribution<int>(0, bar->maximum())(rng));
        program.Paint();
    }
}
BENCHMARK(BM_JumpAnywhere)->Unit(benchmark::kMillisecond);

// The quick-locate box given the first letters of a note anywhere in the list: the search, the
// scroll to the match and its selection.
void BM_Locate(benchmark::State &state)
{
    Program &program = Shared();
    std::mt19937 rng(9);
    QLineEdit *edit = program.main->EditQuickSearch();
    for (auto _ : state) {
        const QString &caption = program.captions[size_t(std::uniform_int_distribution<int>(0, ListLimit - 1)(rng))];
        edit->setText(caption.left(12));
        program.Paint();
    }
    edit->clear();
}
BENCHMARK(BM_Locate)->Unit(benchmark::kMillisecond);

// The sort menu's other direction chosen, by caption: the note list sorted, the lines reordered,
// the notes file written (unless saved is 0) and the list painted.
void BM_SortByCaption(benchmark::State &state)
{
    Program &program = Shared();
    program.app->NoteManager()->SetAutoSave(state.range(0) != 0);
    program.app->Options()->Settings()->SetSortBy(1);
    QList<QAction *> directions;
    for (QAction *item : program.main->PMSort()->actions()) {
        if (item->text() == QStringLiteral("ascending") || item->text() == QStringLiteral("descending"))
            directions.append(item);
    }
    if (directions.size() != 2) {
        state.SkipWithError("no sort direction items");
        return;
    }
    const TQvSettings *settings = program.app->Options()->Settings();
    for (auto _ : state) {
        // The direction not in use, so that every choice sorts.
        directions[settings->SortDown() == 1 ? 0 : 1]->trigger();
        program.Paint();
    }
    program.app->NoteManager()->SetAutoSave(true);
}
BENCHMARK(BM_SortByCaption)->ArgName("saved")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The one-second check (half of the notes with a deadline and an alarm still to come, none ringing):
// what the list costs each second while some note has a time ahead; arg 1 after a change of a note,
// when the ring times of the notes without a frame are gathered again.
void BM_OneSecondTick(benchmark::State &state)
{
    Program &program = Shared();
    TQvNoteManager &notes = *program.app->NoteManager();
    notes.SetAutoSave(false);
    TQvNotesFrameManager &views = *program.main->NotesManager();
    TQvNote copy(&notes);
    for (auto _ : state) {
        if (state.range(0) != 0) {
            copy.Assign(*views.NoteAt(0));
            copy.SetFinished(!copy.Finished());
            notes.Update(&copy);
        }
        views.Tick(Now);
    }
    notes.SetAutoSave(true);
}
BENCHMARK(BM_OneSecondTick)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Ctrl+A, then Esc, each with the count in the status line.
void BM_SelectAllAndNone(benchmark::State &state)
{
    Program &program = Shared();
    bool all = true;
    for (auto _ : state) {
        (all ? program.main->ActionSelAll() : program.main->ActionCancel())->trigger();
        program.Paint();
        all = !all;
    }
}
BENCHMARK(BM_SelectAllAndNone)->Unit(benchmark::kMillisecond);

// Deleting 1,000 notes spread over the list (every 200th), as Delete on such a selection does, with
// the one save of the notes file, until the list has painted. Last, since it takes notes away; once per run.
void BM_DeleteSpread(benchmark::State &state)
{
    Program &program = Shared();
    TQvNotesFrameManager &views = *program.main->NotesManager();
    for (auto _ : state) {
        QList<int> keys;
        for (int i = 0; i < views.Count(); i += views.Count() / 1000)
            keys.append(views.NoteAt(i)->Key());
        views.DeleteNotes(keys.mid(0, 1000));
        program.Paint();
    }
}
BENCHMARK(BM_DeleteSpread)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    shared.reset();
    return 0;
}
