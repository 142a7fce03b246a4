#include "mainwindow/orva_formmain.h"

#include "clock/clockimage.h"
#include "clock/clockrender.h"
#include "clock/secondtimer.h"
#include "clock/theme/cclock.h"
#include "clock/theme/cclockinfo.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"
#include "notes/deadlineformat.h"
#include "persistence/datetime.h"
#include "windows/controlhint.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "windows/formfixture.h"

namespace {

// Records what the window asks of the alarm sound.
class FakeLoopPlayer final : public IQvLoopSoundPlayer
{
public:
    void Play(const QString &fileName) override
    {
        played.append(fileName);
        playing = true;
    }
    void Stop() override
    {
        ++stops;
        playing = false;
    }
    bool Playing() const override { return playing; }

    QStringList played;
    int stops = 0;
    bool playing = false;
};

// The main window with a clock renderer and an empty theme that refreshes every 250 ms.
class FormMainClockTest : public FormFixture
{
protected:
    FormMainClockTest()
    {
        folder.Write(QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nS001=Today: %s\r\nS002=Orvella\r\n");
        app.Options()->Settings()->SetAlarmFile(QStringLiteral("ring.wav"));
        // Not a first start: the tour would wait for a click.
        app.Options()->Settings()->SetFirstStart(false);
        app.Options()->Save();
        theme->ClockInfo()->SetRefreshFrequency(250);
        render->SetDefaultClockTheme(theme);
        app.Utilities()->SetSoundPlayer(&player);
        main = qobject_cast<TORVA_FormMain *>(
            manager->CreateMainForm([](TQvAppObj *a) { return new TORVA_FormMain(a); }));
        main->EnsureInitialized();
    }
    ~FormMainClockTest() override
    {
        manager->FreeAllForms();
        app.Utilities()->SetSoundPlayer(nullptr);
    }

    TQvClockRender *render = new TQvClockRender(&app);
    TQvCClock *theme = new TQvCClock(&app);
    FakeLoopPlayer player;
    TORVA_FormMain *main = nullptr;
};

// The clock shows whole seconds: it is drawn as each second begins, and only while it can be seen.
TEST_F(FormMainClockTest, TheClockTicksAsEachSecondBeginsOnlyWhileItCanBeSeen)
{
    EXPECT_EQ(render->RegisteredImages(), QList<TQvClockImage *> { main->ImageClock() });
    EXPECT_EQ(main->ImageClock()->geometry(), QRect(20, 8, 70, 70));
    EXPECT_EQ(main->LabelSubTitle()->text(),
        QStringLiteral("Today: ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));

    TQvSecondTimer *timer = TQvSecondTimer::Shared();
    const auto armedForTheNextSecond
        = [this, timer] { return timer->Armed(main) && timer->RemainingTime(main) <= 1000; };
    EXPECT_FALSE(timer->Armed(main)) << "not shown yet";
    main->show();
    EXPECT_TRUE(armedForTheNextSecond()) << "shown";
    main->hide();
    EXPECT_FALSE(timer->Armed(main)) << "hidden";
    main->show();
    EXPECT_TRUE(armedForTheNextSecond()) << "shown again";
    main->showMinimized();
    EXPECT_FALSE(timer->Armed(main)) << "minimised";
    main->showNormal();
    EXPECT_TRUE(armedForTheNextSecond()) << "restored";
    // Each tick sets the timer for the next second.
    const int firings = timer->Firings();
    ASSERT_TRUE(QTest::qWaitFor([timer, firings] { return timer->Firings() > firings; }, 3000));
    EXPECT_TRUE(armedForTheNextSecond()) << "after a tick";

    // A resize makes the clock take a new snapshot of its background.
    main->ImageClock()->SetTag(1);
    main->resize(main->width() + 40, main->height());
    EXPECT_TRUE(QTest::qWaitFor([this] { return main->ImageClock()->Tag() == 0; }, 2000));
}

TEST(FormMainClockRules, TheNextTickComesAsTheNextSecondBegins)
{
    const qint64 second = 1'700'000'000'000;
    const struct
    {
        qint64 now;
        int refreshFrequency;
        int due;
    } cases[] = {
        { second + 250, 250, 750 },
        { second, 250, 1000 },
        { second + 999, 1000, 1 },
        { second + 1, 40, 999 },
        // Slower themes tick on every n-th second.
        { second + 1000, 1500, 1000 },
        { second, 2000, 2000 },
        { second, 0, -1 },
        { second, -250, -1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TORVA_FormMain::MsToNextClockTick(c.now, c.refreshFrequency), c.due)
            << c.now - second << " ms into the second, refresh " << c.refreshFrequency;
}

TDateTime fakeNow = 0;

TDateTime FakeNow()
{
    return fakeNow;
}

// The tick shows the second that has begun, by the program's clock: the hint has that second, and the
// date line turns at midnight.
TEST_F(FormMainClockTest, TheTickShowsTheSecondThatHasBegunAndTheDateTurnsAtMidnight)
{
    QvDateTime::SetNowFunction(FakeNow);
    const auto restore = qScopeGuard([] { QvDateTime::SetNowFunction(nullptr); });
    const QLocale locale;
    const QDate day(2026, 3, 5);
    fakeNow = QvDateTime::EncodeDateTime(2026, 3, 5, 23, 59, 59, 700);
    main->ClockTick();
    EXPECT_EQ(main->LabelSubTitle()->text(), QStringLiteral("Today: ") + locale.toString(day, QLocale::ShortFormat));
    EXPECT_EQ(QvControlHint::Of(main->ImageClock()),
        locale.toString(QTime(23, 59, 59), DeadlineTimeFormat(locale, DeadlineTimeLength::WithSeconds)));
    fakeNow = QvDateTime::EncodeDateTime(2026, 3, 6, 0, 0, 0, 5);
    main->ClockTick();
    EXPECT_EQ(main->LabelSubTitle()->text(),
        QStringLiteral("Today: ") + locale.toString(day.addDays(1), QLocale::ShortFormat));
    EXPECT_EQ(QvControlHint::Of(main->ImageClock()),
        locale.toString(QTime(0, 0, 0), DeadlineTimeFormat(locale, DeadlineTimeLength::WithSeconds)));
}

TEST_F(FormMainClockTest, TheClockTakesTheCaptionsLookAgainWhenTheWindowIsDisabledAndEnabled)
{
    main->show();
    render->RenderAll();
    // The corner of the clock shows the caption bar under it.
    const QRgb enabled = main->ImageClock()->Bitmap().pixel(1, 1);
    // What lies under the clock's corner, with the clock itself left out.
    const auto captionUnderClock = [this] {
        main->ImageClock()->SetSeeThrough(true);
        const QImage under = main->grab(QRect(main->ImageClock()->pos() + QPoint(1, 1), QSize(1, 1))).toImage();
        main->ImageClock()->SetSeeThrough(false);
        return under.pixel(0, 0);
    };
    const QRgb caption = captionUnderClock();
    main->setEnabled(false);
    const QRgb greyCaption = captionUnderClock();
    ASSERT_NE(caption, greyCaption) << "the disabled caption looks the same; nothing to follow";
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->ImageClock()->Bitmap().pixel(1, 1) != enabled; }, 2000));
    main->setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->ImageClock()->Bitmap().pixel(1, 1) == enabled; }, 2000));
}

TEST_F(FormMainClockTest, TheAlarmSoundLoopsWhileAnyAlarmRingsAlsoWithTheWindowHidden)
{
    TQvUtilities *utilities = app.Utilities();
    utilities->ChangeAlarmCount(false);
    EXPECT_EQ(player.played, QStringList { QStringLiteral("ring.wav") });
    utilities->ChangeAlarmCount(false);
    main->ClockTick();
    // Still ringing: the loop is not started again.
    EXPECT_EQ(player.played.size(), 1);
    utilities->ChangeAlarmCount(true);
    EXPECT_TRUE(player.playing);
    utilities->ChangeAlarmCount(true);
    EXPECT_FALSE(player.playing);

    // The loop stopped elsewhere while an alarm still rings: the next tick starts it again.
    utilities->ChangeAlarmCount(false);
    player.playing = false;
    main->ClockTick();
    EXPECT_EQ(player.played.size(), 3);
    utilities->ChangeAlarmCount(true);
}

}
