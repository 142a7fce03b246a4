#pragma once

#include <QWidget>

class QLabel;

// A balloon beside a tray icon, for desktops without a notification service. Qt places its own
// balloon at the geometry it believes the icon has, which under an XEmbed tray is the screen's
// corner: the host moved the icon and Qt never heard where to.
class TQvBalloon final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvBalloon)

public:
    TQvBalloon(const QString &title, const QString &text);

    // Shows a balloon beside anchor (the icon's place on the screen, logical pixels); with no
    // anchor at the foot of the primary screen's free area. It goes by itself after a while or
    // when clicked.
    static TQvBalloon *ShowBeside(const QString &title, const QString &text, const QRect &anchor);
    // Where a balloon of this size goes: centred under an anchor in the upper half of the free
    // area and over one in the lower half, moved inside the free area as far as it has to.
    static QPoint Place(const QSize &size, const QRect &anchor, const QRect &free);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_text;
};
