// Speed of the clock: one RenderAll of the default theme on the main window's 70 x 70 clock image,
// as on every tick, and the same with the snapshot of the area under the image taken again, as on
// the first tick after a resize. Runs on the offscreen platform; QT_SCALE_FACTOR=2 measures 200 %.

#include "clock/clockimage.h"
#include "clock/clockrender.h"
#include "clock/theme/cclock.h"
#include "persistence/datetime.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <benchmark/benchmark.h>

namespace {

// The caption area the clock lies over: a gradient panel with a caption label beside the clock.
struct CaptionWithClock
{
    TQvCClock theme;
    TQvClockRender render;
    QWidget panel;
    TQvClockImage *image;

    CaptionWithClock()
    {
        theme.LoadFromFile(QStringLiteral(ORVELLA_RUN_DIR "/DefClock.qvcp"));
        render.SetDefaultClockTheme(&theme);
        panel.resize(240, 90);
        QPalette palette = panel.palette();
        QLinearGradient gradient(0, 0, 0, 50);
        gradient.setColorAt(0, QColor(0x2d, 0x6c, 0xdf));
        gradient.setColorAt(1, QColor(0x1b, 0x3f, 0x8a));
        palette.setBrush(QPalette::Window, gradient);
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
        auto *caption = new QLabel(QStringLiteral("Welcome!"), &panel);
        caption->move(99, 8);
        image = new TQvClockImage(&panel);
        image->setGeometry(20, 8, 70, 70);
        panel.show();
        render.RegisterImage(image);
        render.RenderAll();
    }
};

void BM_RenderAll(benchmark::State &state)
{
    CaptionWithClock clock;
    const bool newSnapshot = state.range(0) != 0;
    for (auto _ : state) {
        if (newSnapshot)
            clock.image->SetTag(0);
        clock.render.RenderAll();
        benchmark::DoNotOptimize(clock.image->Bitmap().constBits());
    }
    state.counters["pixel_ratio"] = clock.image->devicePixelRatio();
}
BENCHMARK(BM_RenderAll)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
