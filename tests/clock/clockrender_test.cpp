#include "clock/clockimage.h"
#include "clock/clockrender.h"
#include "clock/theme/cclock.h"
#include "clock/theme/cclockpart.h"
#include "model/appobj.h"
#include "model/options.h"
#include "model/utilities.h"
#include "persistence/datetime.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

constexpr QRgb HostColour = 0xFF406080;
constexpr QRgb MarkerColour = 0xFFC03020;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;
const QString NoClockText = QStringLiteral("No clock to draw");

TDateTime fakeNow = 0;

TDateTime FakeNow()
{
    return fakeNow;
}

// Thursday, 5 March 2026, unless another day is given.
void SetNow(int hour, int minute, int second = 0, int msec = 0, const QDate &date = QDate(2026, 3, 5))
{
    fakeNow = QvDateTime::EncodeDateTime(date.year(), date.month(), date.day(), hour, minute, second, msec);
}

int Point(int x, int y)
{
    return TQvUtilities::PackPoint({ x, y });
}

void Fill(QWidget *widget, QRgb colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Cell k of a strip shows this colour.
QRgb CellColour(int k)
{
    return qRgb(10 + 20 * k, 200 - 10 * k, 30);
}

// The largest difference of one colour channel between two pictures of the same size.
int MaxDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int shift : { 0, 8, 16, 24 })
                most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    }
    return most;
}

// A host window with a background colour and a small marker that lies under the clock image.
class ClockRenderTest : public testing::Test
{
protected:
    ClockRenderTest()
    {
        folder.Write(QStringLiteral("Language/Default.qvlp"), "[Strings]\r\nE002=No clock to draw\r\n");
        app.Options()->LoadDefaults();
        QvDateTime::SetNowFunction(FakeNow);
        SetNow(12, 0);
        theme.SetAutoSave(false);
        host.resize(60, 50);
        Fill(&host, HostColour);
        Fill(marker, MarkerColour);
        // Host pixels (10,10)-(14,14): (2,4)-(6,8) on the image.
        marker->setGeometry(10, 10, 5, 5);
        image->setGeometry(8, 6, 30, 30);
        host.show();
        render->RegisterImage(image);
        render->SetDefaultClockTheme(&theme);
    }
    ~ClockRenderTest() override { QvDateTime::SetNowFunction(nullptr); }

    TQvCClockPart *AddPart(TQvCClock &to, TQvCPartEffect effect, int position, const QStringList &params = {})
    {
        TQvCClockPart *part = to.NewPart();
        part->SetPartEffect(effect);
        part->SetPosition(position);
        part->SetPartEffectParams(params);
        to.AddItem(part);
        return part;
    }
    TQvCClockPart *AddSolid(TQvCPartEffect effect, int position, QRgb colour, int side = 4)
    {
        TQvCClockPart *part = AddPart(theme, effect, position);
        part->ImageBitmap().SetSize(side, side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                part->ImageBitmap().SetPixel(x, y, colour);
        }
        return part;
    }
    // A vertical strip of cells 2 wide and 3 high.
    TQvCClockPart *AddStrip(TQvCPartEffect effect, int position, const QStringList &params, int cells)
    {
        TQvCClockPart *part = AddPart(theme, effect, position, params);
        part->ImageBitmap().SetSize(2, 3 * cells);
        for (int y = 0; y < 3 * cells; ++y) {
            for (int x = 0; x < 2; ++x)
                part->ImageBitmap().SetPixel(x, y, CellColour(y / 3));
        }
        return part;
    }

    // The pixel of the image's bitmap that shows the image's pixel (x, y) (one of a block at 2x).
    QRgb At(int x, int y) const
    {
        const QImage &bitmap = image->Bitmap();
        const qreal ratio = bitmap.devicePixelRatio();
        return bitmap.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
    }

    TestAppFolder folder;
    TQvAppObj app { folder.Path() };
    TQvClockRender *render = new TQvClockRender(&app);
    TQvCClock theme;
    QWidget host;
    QWidget *marker = new QWidget(&host);
    TQvClockImage *image = new TQvClockImage(&host);
};

TEST_F(ClockRenderTest, ThemeWithoutPartsShowsWhatLiesUnderTheImage)
{
    render->RenderAll();
    const QImage bitmap = image->Bitmap();
    EXPECT_EQ(bitmap.size(), (QSizeF(30, 30) * image->devicePixelRatio()).toSize());
    EXPECT_EQ(image->Tag(), 1);
    int wrong = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool onMarker = x >= 2 && x <= 6 && y >= 4 && y <= 8;
            wrong += At(x, y) != (onMarker ? MarkerColour : HostColour);
        }
    }
    EXPECT_EQ(wrong, 0);
    // The control shows its bitmap pixel for pixel.
    EXPECT_EQ(
        image->grab().toImage().convertToFormat(QImage::Format_ARGB32), bitmap.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ClockRenderTest, SnapshotIsTakenAgainOnlyWhenTagIsZero)
{
    AddSolid(TQvCPartEffect::speStatic, Point(0, 0), Blue);
    render->RenderAll();
    Fill(&host, Red);
    render->RenderAll();
    EXPECT_EQ(At(20, 20), HostColour) << "the snapshot is reused while Tag is 1";

    // What the main window does after a resize.
    image->resize(34, 30);
    image->SetTag(0);
    render->RenderAll();
    EXPECT_EQ(image->Tag(), 1);
    EXPECT_EQ(image->Bitmap().size(), (QSizeF(34, 30) * image->devicePixelRatio()).toSize());
    EXPECT_EQ(At(20, 20), Red);
    EXPECT_EQ(At(33, 20), Red);
    EXPECT_EQ(At(3, 3), Blue);
    // The layer that was on the image is not part of the new snapshot.
    TQvCClock empty;
    render->RenderTheme(image, &empty);
    EXPECT_EQ(At(3, 3), Red);
}

TEST_F(ClockRenderTest, RegisteringTwiceKeepsOneEntry)
{
    auto *second = new TQvClockImage(&host);
    render->RegisterImage(image);
    render->RegisterImage(second);
    render->RegisterImage(second);
    render->RegisterImage(nullptr);
    EXPECT_EQ(render->RegisteredImages(), (QList<TQvClockImage *> { image, second }));
    render->UnregisterImage(image);
    EXPECT_EQ(render->RegisteredImages(), QList<TQvClockImage *> { second });
    EXPECT_EQ(ErrorOf([&] { render->RenderImage(image); }), NoClockText);
    render->UnregisterImage(image);
    EXPECT_EQ(render->RegisteredImages(), QList<TQvClockImage *> { second });
}

TEST_F(ClockRenderTest, MissingThemeOrImageRaisesE002)
{
    render->SetDefaultClockTheme(nullptr);
    EXPECT_EQ(ErrorOf([&] { render->RenderAll(); }), QStringLiteral("<no error>"));
    EXPECT_TRUE(image->Bitmap().isNull());
    EXPECT_EQ(ErrorOf([&] { render->RenderImage(image); }), NoClockText);

    // An image that goes away while registered leaves an empty entry; the images before it are drawn.
    render->SetDefaultClockTheme(&theme);
    auto *gone = new TQvClockImage(&host);
    render->RegisterImage(gone);
    delete gone;
    EXPECT_EQ(ErrorOf([&] { render->RenderAll(); }), NoClockText);
    EXPECT_FALSE(image->Bitmap().isNull());
    EXPECT_TRUE(render->FlashPhase());
}

TEST_F(ClockRenderTest, FlasherShowsOnEverySecondDrawing)
{
    AddSolid(TQvCPartEffect::speFlasher, Point(20, 20), Blue);
    EXPECT_FALSE(render->FlashPhase());
    for (const bool shown : { false, true, false, true }) {
        render->RenderAll();
        EXPECT_EQ(At(21, 21), shown ? Blue : HostColour);
        EXPECT_EQ(render->FlashPhase(), !shown);
    }
}

TEST_F(ClockRenderTest, DigitLayersShowTheTimeAndDateAsCells)
{
    struct Case
    {
        TQvCPartEffect effect;
        QStringList params;
        int stripCells;
        QList<int> shown;
    };
    const QList<Case> cases {
        { TQvCPartEffect::speChangeDigitDate, { "0" }, 10, { 2, 0, 2, 6 } },
        { TQvCPartEffect::speChangeDigitDate, { "1" }, 12, { 2 } },
        { TQvCPartEffect::speChangeDigitDate, { "2" }, 10, { 0, 5 } },
        { TQvCPartEffect::speChangeDigitDate, { "3" }, 7, { 3 } },
        { TQvCPartEffect::speChangeDigitDate, { "4" }, 10, {} },
        { TQvCPartEffect::speChangeDigitTime, { "60000", "60", "2" }, 10, { 4, 7 } },
        { TQvCPartEffect::speChangeDigitTime, { "3600000", "24", "2" }, 10, { 1, 3 } },
        { TQvCPartEffect::speChangeDigitTime, { "1000", "60", "2" }, 10, { 0, 9 } },
        { TQvCPartEffect::speChangeDigitTime, { "60000", "60", "4" }, 10, { 0, 0, 4, 7 } },
    };
    SetNow(13, 47, 9, 250);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.params.join(QLatin1Char(' ')).toStdString());
        theme.FreeItems();
        AddStrip(c.effect, Point(8, 12), c.params, c.stripCells);
        render->RenderAll();
        for (int i = 0; i < c.shown.size(); ++i) {
            for (const QPoint &p : { QPoint(0, 0), QPoint(1, 2) })
                EXPECT_EQ(At(8 + 2 * i + p.x(), 12 + p.y()), CellColour(c.shown[i])) << "cell " << i;
        }
        // Nothing beside, above or below the cells.
        EXPECT_EQ(At(8 + 2 * c.shown.size(), 12), HostColour);
        EXPECT_EQ(At(8, 11), HostColour);
        EXPECT_EQ(At(8, 15), HostColour);
    }
}

// Drawn once a second, the clock shows the second that has begun, not the moment of drawing; every
// layer of one drawing shows the same time.
TEST_F(ClockRenderTest, RenderingAtAGivenTimeShowsThatTimeOnEveryLayer)
{
    SetNow(13, 47, 9, 250);
    AddStrip(TQvCPartEffect::speChangeDigitTime, Point(8, 12), { "1000", "60", "2" }, 10);
    AddStrip(TQvCPartEffect::speChangeDigitTime, Point(8, 18), { "60000", "60", "2" }, 10);
    render->RenderAllAt(QvDateTime::EncodeDateTime(2026, 3, 5, 13, 52, 31));
    EXPECT_EQ(At(8, 12), CellColour(3));
    EXPECT_EQ(At(10, 12), CellColour(1));
    EXPECT_EQ(At(8, 18), CellColour(5));
    EXPECT_EQ(At(10, 18), CellColour(2));
}

TEST_F(ClockRenderTest, FailingLayerKeepsTheLayersBelowAndStopsTheFrame)
{
    struct Case
    {
        TQvCPartEffect effect;
        QStringList params;
    };
    const QList<Case> cases {
        { TQvCPartEffect::speRotateTime, {} },
        { TQvCPartEffect::speRotateTime, { "12x" } },
        { TQvCPartEffect::speRotateTime, { "0" } },
        { TQvCPartEffect::speChangeDigitTime, { "0", "60", "2" } },
        { TQvCPartEffect::speChangeDigitTime, { "60000", "0", "2" } },
        { TQvCPartEffect::speChangeDigitTime, { "60000", "60" } },
        { TQvCPartEffect::speChangeDigitDate, {} },
    };
    int paints = 0;
    struct PaintCounter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            *count += event->type() == QEvent::Paint;
            return false;
        }
    } filter;
    filter.count = &paints;
    image->installEventFilter(&filter);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.params.join(QLatin1Char(' ')).toStdString());
        theme.FreeItems();
        AddSolid(TQvCPartEffect::speStatic, Point(0, 0), Red);
        AddStrip(c.effect, Point(1, 1), c.params, 10);
        AddSolid(TQvCPartEffect::speStatic, Point(0, 0), Blue);
        image->SetBitmap({});
        QCoreApplication::processEvents();
        const int paintsBefore = paints;

        const QString error = ErrorOf([&] { render->RenderAll(); });
        EXPECT_NE(error, QStringLiteral("<no error>"));
        EXPECT_NE(error, NoClockText);
        EXPECT_EQ(At(3, 3), Red);
        EXPECT_EQ(At(20, 20), HostColour);
        EXPECT_FALSE(render->FlashPhase());
        EXPECT_FALSE(image->Updating());
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints > paintsBefore; }, 2000));
    }
}

// A hand 3 pixels wide pointing up, its outer columns half transparent, turning about the middle
// of its pixel (1,9) placed on the middle of pixel (14,14) of a 29 x 29 image: the axis is the
// image's centre, so turning the picture by quarter turns must give the same pixels as turning
// the whole image.
TEST_F(ClockRenderTest, TurningHandStaysOnTheAxis)
{
    image->setGeometry(25, 15, 29, 29);
    TQvCClockPart *hand = AddPart(theme, TQvCPartEffect::speRotateTime, Point(15, 15));
    hand->SetCenterPoint(Point(2, 10));
    hand->ImageBitmap().SetSize(3, 11);
    for (int y = 0; y < 11; ++y) {
        hand->ImageBitmap().SetPixel(0, y, 0x80203040);
        hand->ImageBitmap().SetPixel(1, y, 0xFF203040 + quint32(y) * 0x100000);
        hand->ImageBitmap().SetPixel(2, y, 0x80203040);
    }
    auto drawAt = [&](const QString &period, int hour, int minute, int second = 0, int msec = 0) {
        hand->SetPartEffectParams({ period });
        SetNow(hour, minute, second, msec);
        render->RenderAll();
        return image->Bitmap().convertToFormat(QImage::Format_ARGB32);
    };
    const QString halfDay = QStringLiteral("43200000");
    const QString hour = QStringLiteral("3600000");
    const QImage up = drawAt(halfDay, 0, 0);
    EXPECT_NE(At(14, 6), HostColour);
    EXPECT_EQ(At(14, 22), HostColour);
    EXPECT_LE(MaxDifference(up, up.mirrored(true, false)), 2) << "symmetric about the axis";

    struct Case
    {
        QString period;
        int hour, minute, second, msec;
        int quarters;
    };
    const QList<Case> cases {
        { halfDay, 3, 0, 0, 0, 1 },
        { halfDay, 6, 0, 0, 0, 2 },
        { halfDay, 9, 0, 0, 0, 3 },
        { hour, 12, 15, 0, 0, 1 },
        { hour, 12, 30, 0, 0, 2 },
        { hour, 12, 59, 59, 999, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1:%2:%3.%4 period %5")
                         .arg(c.hour)
                         .arg(c.minute)
                         .arg(c.second)
                         .arg(c.msec)
                         .arg(c.period)
                         .toStdString());
        const QImage turned = drawAt(c.period, c.hour, c.minute, c.second, c.msec);
        const QImage expected = up.transformed(QTransform().rotate(90 * c.quarters));
        EXPECT_LE(MaxDifference(turned, expected), 2);
    }
}

TEST_F(ClockRenderTest, MouseInputIsHandedOn)
{
    QList<QEvent::Type> seen;
    QObject receiver;
    QObject::connect(
        image, &TQvClockImage::MouseInput, &receiver, [&seen](QMouseEvent *event) { seen.append(event->type()); });
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(image, QPoint(9, 7));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(9, 7));
    QTest::mouseDClick(image, Qt::LeftButton, {}, QPoint(9, 7));
    EXPECT_EQ(seen.value(0), QEvent::MouseButtonPress);
    EXPECT_TRUE(seen.contains(QEvent::MouseMove));
    EXPECT_TRUE(seen.contains(QEvent::MouseButtonRelease));
    EXPECT_TRUE(seen.contains(QEvent::MouseButtonDblClick));
}

// The default theme from the program folder on a 70 x 70 image, as the main window has it.
class DefaultClockTest : public ClockRenderTest
{
protected:
    DefaultClockTest()
    {
        theme.LoadFromFile(QStringLiteral(ORVELLA_RUN_DIR "/DefClock.qvcp"));
        host.resize(110, 90);
        image->setGeometry(20, 8, 70, 70);
    }

    // The clock's pixel at distance steps from the axis (the middle of pixel (34,34)) in direction
    // (dx, dy), sampled at the middle of the device pixel that lies there.
    QRgb FromAxis(int dx, int dy, int distance) const
    {
        const QImage &bitmap = image->Bitmap();
        const qreal ratio = bitmap.devicePixelRatio();
        return bitmap.pixel(int((34.5 + dx * distance) * ratio), int((34.5 + dy * distance) * ratio));
    }
    // The hands are dark slate or orange, the face nearly white.
    static bool OnHand(QRgb pixel) { return qGreen(pixel) < 140; }
};

TEST_F(DefaultClockTest, AtThreeOClockTheHourHandPointsToThreeAndTheMinuteHandToTwelve)
{
    SetNow(3, 0);
    render->RenderAll();
    for (int distance = 6; distance <= 14; ++distance) {
        EXPECT_TRUE(OnHand(FromAxis(1, 0, distance))) << "three, at " << distance;
        EXPECT_FALSE(OnHand(FromAxis(-1, 0, distance))) << "nine, at " << distance;
    }
    for (int distance = 6; distance <= 24; ++distance)
        EXPECT_TRUE(OnHand(FromAxis(0, -1, distance))) << "twelve, at " << distance;
}

// At 00:00:00 every hand points up and at 06:00:00 the hour hand points down: the clock is then
// symmetric about its vertical axis, but for the date digits. The axis runs through the middle of
// column 34, so columns 0 to 68 mirror onto themselves.
TEST_F(DefaultClockTest, HandsStayOnTheAxis)
{
    for (const int hour : { 0, 6 }) {
        SCOPED_TRACE(hour);
        SetNow(hour, 0);
        render->RenderAll();
        const qreal ratio = image->Bitmap().devicePixelRatio();
        QImage same
            = image->Bitmap().convertToFormat(QImage::Format_ARGB32).copy(0, 0, int(69 * ratio), int(70 * ratio));
        // Device pixels from here on.
        same.setDevicePixelRatio(1);
        QImage mirrored = same.mirrored(true, false);
        // The digits in the date window are the one thing off the axis; this stretch is symmetric about it.
        const QRectF digits(26 * ratio, 44 * ratio, 17 * ratio, 12 * ratio);
        for (QImage *picture : { &same, &mirrored }) {
            QPainter painter(picture);
            painter.fillRect(digits, Qt::black);
        }
        // The pictures are symmetric only to a few levels of colour (rounding where they were drawn);
        // a hand one pixel off the axis makes a difference of about 200.
        EXPECT_LE(MaxDifference(same, mirrored), 8);
    }
}

}
