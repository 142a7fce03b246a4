#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

// A picture drawn in code at the screen's pixel ratio when it is painted, so that it is sharp on
// every screen the window is shown on.
class TQvDrawnPicture final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvDrawnPicture)

public:
    using Drawing = std::function<QPixmap(const QSize &size, qreal pixelRatio)>;

    TQvDrawnPicture(const QSize &size, Drawing drawing, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Drawing m_drawing;
    QPixmap m_picture;
};
