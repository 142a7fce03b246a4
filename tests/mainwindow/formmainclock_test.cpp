#include "mainwindow/orva_formmain.h"

#include "clock/clockimage.h"
#include "clock/clockrender.h"
#include "clock/theme/cclock.h"
#include "clock/theme/cclockinfo.h"
#include "model/options.h"
#include "model/settings.h"
#include "model/utilities.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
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

TEST_F(FormMainClockTest, TheClockTicksAtTheThemesFrequencyOnlyWhileTheWindowIsShown)
{
    EXPECT_EQ(render->RegisteredImages(), QList<TQvClockImage *> { main->ImageClock() });
    EXPECT_EQ(main->ImageClock()->geometry(), QRect(20, 8, 70, 70));
    EXPECT_EQ(main->TimerTime()->interval(), 250);
    EXPECT_EQ(main->LabelSubTitle()->text(),
        QStringLiteral("Today: ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));

    EXPECT_FALSE(main->TimerTime()->isActive());
    main->show();
    EXPECT_TRUE(main->TimerTime()->isActive());
    main->hide();
    EXPECT_FALSE(main->TimerTime()->isActive());

    // A resize makes the clock take a new snapshot of its background.
    main->show();
    main->ImageClock()->SetTag(1);
    main->resize(main->width() + 40, main->height());
    EXPECT_TRUE(QTest::qWaitFor([this] { return main->ImageClock()->Tag() == 0; }, 2000));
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
