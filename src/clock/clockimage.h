#pragma once

#include <QImage>
#include <QWidget>

class QMouseEvent;

// The picture control the clock renderer draws on. It shows its bitmap unscaled at the top-left
// corner, at the bitmap's own device pixel ratio. Its Tag says whether the renderer's snapshot of
// the area under it is still valid (1) or must be taken again (0); whoever changes that area sets
// it back to 0. Mouse input is handed on through MouseInput, so a window can let the clock be
// dragged like its caption bar.
class TQvClockImage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvClockImage)

public:
    explicit TQvClockImage(QWidget *parent = nullptr);

    const QImage &Bitmap() const { return m_bitmap; }
    // Shows the new bitmap at once unless an update is in progress.
    void SetBitmap(QImage bitmap);

    // The control's Tag (QvControlTag), 0 when never set.
    int Tag() const;
    void SetTag(int tag);

    // Paired; while any is open, changing the bitmap does not ask for a repaint.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }
    // Asks for the control to be painted again.
    void Repaint();

    // While set the control paints nothing, so that painting its parent shows what lies under it.
    void SetSeeThrough(bool value) { m_seeThrough = value; }

Q_SIGNALS:
    // Every press, move, release and double click over the control. The event counts as handled;
    // a receiver may ignore() it to hand it on to the parent.
    void MouseInput(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void HandOn(QMouseEvent *event);

    QImage m_bitmap;
    int m_updateCount = 0;
    bool m_seeThrough = false;
};
