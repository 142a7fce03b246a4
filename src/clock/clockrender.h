#pragma once

#include "clock/theme/cclock.h"
#include "persistence/component.h"
#include "persistence/datetime.h"

#include <QImage>
#include <QList>
#include <QPointer>

class QPainter;
class TQvAppObj;
class TQvCClockPart;
class TQvClockImage;

// Draws the default clock theme onto every registered clock image: a snapshot of what lies under
// the image, then the theme's layers from the bottom up, each turned, cut or shown by the current
// time and date. Owned by the application object.
class TQvClockRender final : public TQvComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvClockRender)

public:
    explicit TQvClockRender(QObject *owner = nullptr);
    ~TQvClockRender() override;

    // The renderer attached to the application object; null when there is none.
    static TQvClockRender *Of(const TQvAppObj *app);

    // Not owned; null until the startup sequence sets it.
    TQvCClock *DefaultClockTheme() const { return m_defaultClockTheme; }
    void SetDefaultClockTheme(TQvCClock *theme) { m_defaultClockTheme = theme; }

    // Flips after every completed drawing of a theme; flashing layers show while it is true.
    bool FlashPhase() const { return m_flashPhase; }

    // Registering an image twice keeps one entry; a null image is not registered.
    void RegisterImage(TQvClockImage *image);
    void UnregisterImage(TQvClockImage *image);
    // In registration order; an image destroyed while registered stays as a null entry.
    QList<TQvClockImage *> RegisteredImages() const;
    // Draws the default theme on every registered image in order, as it is now. Without a default
    // theme it does nothing; a null entry raises E002 (the images before it have been drawn).
    void RenderAll();
    // The same, at the given time: a clock drawn once a second shows the second that has begun.
    void RenderAllAt(TDateTime at);
    // Raises E002 without a default theme.
    void RenderImage(TQvClockImage *image);
    // Composes theme on a registered image (E002 for an image that is not registered or no theme).
    // A layer with bad parameters raises its error; the layers below it stay on the image, which is
    // repainted all the same, and FlashPhase is not flipped.
    void RenderTheme(TQvClockImage *image, const TQvCClock *theme);

private:
    void RenderThemeAt(TQvClockImage *image, const TQvCClock *theme, TDateTime at);
    struct Entry
    {
        QPointer<TQvClockImage> image;
        QImage background;
    };

    qsizetype IndexOf(const TQvClockImage *image) const;
    [[noreturn]] void ThrowNoClock() const;
    static void TakeSnapshot(TQvClockImage &image, QImage &background);
    // Every layer of one drawing at the same time, so that the hands agree.
    void DrawPart(QPainter &painter, const TQvCClockPart &part, TDateTime now) const;

    QList<Entry> m_images;
    QPointer<TQvCClock> m_defaultClockTheme;
    bool m_flashPhase = false;
};
