#include "clock/clockrender.h"

#include "clock/clockimage.h"
#include "clock/theme/cclock.h"
#include "clock/theme/cclockpart.h"
#include "i18n/languagekeys.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/utilities.h"
#include "persistence/datetime.h"
#include "persistence/error.h"

#include <QPainter>
#include <QScopeGuard>
#include <array>
#include <cmath>

namespace {

// Entry index of the layer's parameters as an integer. A missing entry or one that is not a decimal integer stops
// the drawing of the frame.
int Param(const TQvCClockPart &part, int index)
{
    const QStringList &params = part.PartEffectParams();
    if (index >= params.size())
        throw EQvError(QStringLiteral("List index out of bounds (%1)").arg(index));
    bool ok = false;
    const int value = params[index].toInt(&ok, 10);
    if (!ok)
        throw EQvError(QStringLiteral("'%1' is not a valid integer value").arg(params[index]));
    return value;
}

int Divisor(int value)
{
    if (value == 0)
        throw EQvError(QStringLiteral("Division by zero"));
    return value;
}

// A working copy of a layer's picture, premultiplied for drawing. A turned picture gets a
// transparent border of one pixel, so that bilinear sampling fades its edges out instead of
// repeating the outermost pixels, and the edge of the turned rectangle never cuts through paint.
QImage WorkingCopy(const TQvBitmap32 &bitmap, int border)
{
    if (bitmap.Empty())
        return {};
    const QImage pixels(reinterpret_cast<const uchar *>(bitmap.Pixels().constData()), bitmap.Width(), bitmap.Height(),
        bitmap.Width() * 4, QImage::Format_ARGB32);
    if (border == 0)
        return pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage copy(bitmap.Width() + 2 * border, bitmap.Height() + 2 * border, QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(border, border, pixels);
    return copy;
}

// Layers that are only moved keep their pixels: at a whole-number pixel ratio every picture pixel
// becomes a sharp block of device pixels; at a fractional one they are sampled bilinearly.
void SetMoveSampling(QPainter &painter)
{
    const qreal ratio = painter.device()->devicePixelRatio();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio != std::floor(ratio));
}

// Draws the part of the picture inside source with its top-left corner at target. What lies
// outside the picture is not drawn.
void DrawMoved(QPainter &painter, const QImage &picture, const QPointF &target, const QRect &source)
{
    const QRect visible = source & picture.rect();
    if (visible.isEmpty())
        return;
    SetMoveSampling(painter);
    // A cell is cut out first, so that sampling between pixels never reaches the next cell.
    painter.drawImage(target + QPointF(visible.topLeft() - source.topLeft()),
        visible == picture.rect() ? picture : picture.copy(visible));
}

// Turns the picture clockwise by angle degrees about its pivot and puts the pivot on position.
void DrawTurned(QPainter &painter, const QImage &copy, const QPoint &center, const QPoint &position, double angle)
{
    // Themes put the pivot on the middle of the pixel one up and left of CenterPoint, and land it
    // on the middle of the pixel one up and left of Position: a hand 5 pixels wide turns about the
    // middle of its column 2, and the dial is centred on the middle of the pixel it lands on, so
    // the hand is symmetric about the axis in every direction. A pixel (x, y) covers the square
    // from (x, y) to (x + 1, y + 1) here, so that middle is the point (x + 0.5, y + 0.5). Turning
    // about the pixel's corner instead would keep the hand right at twelve and move it off the
    // axis as it turns, by a whole pixel at six.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(position.x() - 0.5, position.y() - 0.5);
    painter.rotate(angle);
    painter.translate(-(center.x() - 0.5), -(center.y() - 0.5));
    // Less the working copy's border.
    painter.drawImage(QPointF(-1, -1), copy);
    painter.restore();
}

// value as count cells of a vertical strip of base equal cells (cell k shows k), most significant
// first, side by side from position. Leading zeros show as cell 0.
void DrawDigits(QPainter &painter, const QImage &strip, const QPoint &position, int value, int count, int base)
{
    if (strip.isNull())
        return;
    const int width = strip.width();
    const int cellHeight = strip.height() / base;
    int rest = value;
    for (int i = count; i >= 1; --i) {
        const double weight = std::trunc(std::pow(double(base), i - 1));
        int cell = 0;
        if (weight <= rest) {
            cell = rest / int(weight);
            rest %= int(weight);
        }
        const QPointF target(position.x() + double(count - i) * width, position.y());
        DrawMoved(painter, strip, target, QRect(0, cell * cellHeight, width, cellHeight));
    }
}

}

TQvClockRender::TQvClockRender(QObject *owner)
    : TQvComponent(owner)
{ }

TQvClockRender::~TQvClockRender() = default;

TQvClockRender *TQvClockRender::Of(const TQvAppObj *app)
{
    return app ? app->findChild<TQvClockRender *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

qsizetype TQvClockRender::IndexOf(const TQvClockImage *image) const
{
    if (!image)
        return -1;
    for (qsizetype i = 0; i < m_images.size(); ++i) {
        if (m_images[i].image == image)
            return i;
    }
    return -1;
}

void TQvClockRender::RegisterImage(TQvClockImage *image)
{
    if (!image || IndexOf(image) >= 0)
        return;
    m_images.append(Entry { image, {} });
}

void TQvClockRender::UnregisterImage(TQvClockImage *image)
{
    const qsizetype i = IndexOf(image);
    if (i >= 0)
        m_images.removeAt(i);
}

QList<TQvClockImage *> TQvClockRender::RegisteredImages() const
{
    QList<TQvClockImage *> images;
    for (const Entry &entry : m_images)
        images.append(entry.image.data());
    return images;
}

void TQvClockRender::ThrowNoClock() const
{
    const TQvAppObj *app = GetAppObj();
    const QString key(QvKeys::E002);
    throw EQvError(app ? app->Translator()->Translate(key) : key);
}

void TQvClockRender::RenderAll()
{
    RenderAllAt(QvDateTime::Now());
}

void TQvClockRender::RenderAllAt(TDateTime at)
{
    if (!m_defaultClockTheme)
        return;
    // Copied: drawing may run code that registers or unregisters images.
    const QList<TQvClockImage *> images = RegisteredImages();
    for (TQvClockImage *image : images) {
        if (!image)
            ThrowNoClock();
        RenderThemeAt(image, m_defaultClockTheme, at);
    }
}

void TQvClockRender::RenderImage(TQvClockImage *image)
{
    if (!m_defaultClockTheme)
        ThrowNoClock();
    RenderTheme(image, m_defaultClockTheme);
}

void TQvClockRender::RenderTheme(TQvClockImage *image, const TQvCClock *theme)
{
    RenderThemeAt(image, theme, QvDateTime::Now());
}

void TQvClockRender::RenderThemeAt(TQvClockImage *image, const TQvCClock *theme, TDateTime at)
{
    const qsizetype index = IndexOf(image);
    if (index < 0 || !theme)
        ThrowNoClock();
    image->BeginUpdate();
    QImage frame;
    // What was drawn reaches the screen, also when a layer fails.
    const auto finish = qScopeGuard([image, &frame] {
        if (!frame.isNull())
            image->SetBitmap(frame);
        image->EndUpdate();
        image->Repaint();
    });
    QImage &background = m_images[index].background;
    // The snapshot is in device pixels, so a new pixel ratio (another screen) outdates it too.
    if (image->Tag() == 0 || background.isNull() || background.devicePixelRatio() != image->devicePixelRatio()) {
        TakeSnapshot(*image, background);
        image->SetTag(1);
    }
    frame = background.copy();
    {
        QPainter painter(&frame);
        for (int i = 0; i < theme->Count(); ++i)
            DrawPart(painter, *theme->PartAt(i), at);
    }
    m_flashPhase = !m_flashPhase;
}

void TQvClockRender::TakeSnapshot(TQvClockImage &image, QImage &background)
{
    const qreal ratio = image.devicePixelRatio();
    background = QImage((QSizeF(image.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    background.setDevicePixelRatio(ratio);
    background.fill(Qt::transparent);
    QWidget *parent = image.parentWidget();
    if (!parent)
        return;
    // The parent paints itself and its visible children as they lie under the image, but not the
    // image itself. It is not hidden for that: hiding would end a drag that started on the clock.
    image.SetSeeThrough(true);
    const auto restore = qScopeGuard([&image] { image.SetSeeThrough(false); });
    const QRect area(image.mapToParent(QPoint(0, 0)), image.size());
    parent->render(&background, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void TQvClockRender::DrawPart(QPainter &painter, const TQvCClockPart &part, TDateTime now) const
{
    const QImage copy = WorkingCopy(part.ImageBitmap(), part.PartEffect() == TQvCPartEffect::speRotateTime ? 1 : 0);
    const int ms = TQvUtilities::MillisecondsOfDay(now);
    const QPoint position = TQvUtilities::UnpackPoint(part.Position());
    switch (part.PartEffect()) {
    case TQvCPartEffect::speRotateTime: {
        const int period = Divisor(Param(part, 0));
        const double angle = double(ms % period) / period * 360.0;
        DrawTurned(painter, copy, TQvUtilities::UnpackPoint(part.CenterPoint()), position, angle);
        break;
    }
    case TQvCPartEffect::speFlasher:
        if (!m_flashPhase)
            break;
        [[fallthrough]];
    case TQvCPartEffect::speStatic:
        DrawMoved(painter, copy, position, copy.rect());
        break;
    case TQvCPartEffect::speChangeDigitTime: {
        int value = ms / Divisor(Param(part, 0));
        const int modulus = Divisor(Param(part, 1));
        const int count = Param(part, 2);
        value %= modulus;
        DrawDigits(painter, copy, position, value, count, 10);
        break;
    }
    case TQvCPartEffect::speChangeDigitDate: {
        const QDate today = QvDateTime::ToQDateTime(now).date();
        struct DateField
        {
            int value, cells, base;
        };
        // The year, the month (January is cell 0), the day of the month and the day of the week
        // (Monday is cell 0); other numbers show nothing.
        const std::array<DateField, 4> fields { { { today.year(), 4, 10 }, { today.month() - 1, 1, 12 },
            { today.day(), 2, 10 }, { today.dayOfWeek() - 1, 1, 7 } } };
        const int field = Param(part, 0);
        if (field >= 0 && field < int(fields.size()))
            DrawDigits(painter, copy, position, fields[field].value, fields[field].cells, fields[field].base);
        break;
    }
    }
}
