/*
 * Draws the tour pictures onto transparent pixmaps. Each pixmap's pixel size is scaled by the
 * given ratio, while painting uses logical coordinates. Private helpers draw the shared pieces:
 * the canvas, a caption bar, a note sheet, placeholder text lines and numbered markers. Each
 * public function composes those pieces at fixed offsets from the given size. EdgeWindow serves
 * both scroll-out pictures and mirrors its layout for a note.
 */
#include "dialogs/tourart.h"

#include "dialogs/dialogstyle.h"
#include "windows/captionart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// These refer to the notes' own colours, so the drawn sheets match real notes.
const QColor &Paper = QvLook::NotePaper;
const QColor &PaperBar = QvLook::NoteBar;
const QColor &PaperEdge = QvLook::NoteEdge;
const QColor Navy(0x1f, 0x3a, 0x6e);
const QColor EdgeRed(0x80, 0x00, 0x00);
const QColor Functional(0xd8, 0xdc, 0xe3);

// The pixel size is the logical size times the ratio, for example 200x100 at 1.5 gives 300x150
// pixels; setting the ratio lets painters keep using 200x100 coordinates.
QPixmap Canvas(const QSize &size, qreal pixelRatio)
{
    QPixmap picture(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    return picture;
}

void Prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// A numbered marker in a navy circle, joined to the point it explains by a navy line.
void Marker(QPainter &p, int number, const QPointF &at, const QPointF &target)
{
    // The line is drawn first so that the target dot and the marker circle cover its ends; the
    // number is centred in the 16x16 square around the circle of radius 8. The pen, brush and font
    // stay changed afterwards, which is why callers draw markers last.
    p.setPen(QPen(Navy, 1.2));
    p.drawLine(at, target);
    p.setBrush(Navy);
    p.drawEllipse(target, 2.0, 2.0);
    p.drawEllipse(at, 8.0, 8.0);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(at.x() - 8.0, at.y() - 8.0, 16.0, 16.0), Qt::AlignCenter, QString::number(number));
}

void CaptionBar(QPainter &p, const QRectF &r)
{
    // A top-to-bottom gradient from the accent colour to its light variant, drawn with no outline.
    QLinearGradient bar(r.topLeft(), r.bottomLeft());
    bar.setColorAt(0.0, QvDialogStyle::Accent);
    bar.setColorAt(1.0, QvDialogStyle::AccentLight);
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    p.drawRect(r);
}

// A note sheet with a bar; returns the rectangle of its body.
QRectF Sheet(QPainter &p, const QRectF &r, qreal barHeight)
{
    // The sheet is drawn with a one-pixel edge. The bar is inset by half a pixel so it stays
    // inside that edge. The returned body lies 6 pixels in from the sides and bottom and starts 5
    // below the bar; a 100x60 sheet at the origin with a 14-pixel bar gives a body at (6,19) of
    // size 88x35.
    p.setPen(QPen(PaperEdge, 1.0));
    p.setBrush(Paper);
    p.drawRoundedRect(r, 3.0, 3.0);
    p.setPen(Qt::NoPen);
    p.setBrush(PaperBar);
    p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1.0, barHeight));
    return r.adjusted(6.0, barHeight + 5.0, -6.0, -6.0);
}

void TextLines(QPainter &p, const QRectF &r, int lines)
{
    // Each line starts 4 pixels below the top and the next lies 7 pixels further down. Lines stop
    // once one would fall below the area, so short areas get fewer lines. Only the requested last
    // line is shortened to 60%; for example, a 20-pixel-high area asked for 5 lines gets three
    // full-width lines at 4, 11 and 18.
    p.setPen(QPen(QvDialogStyle::SecondaryText, 1.5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + 4.0 + i * 7.0;
        if (y > r.bottom())
            break;
        const qreal right = i == lines - 1 ? r.left() + r.width() * 0.6 : r.right();
        p.drawLine(QPointF(r.left(), y), QPointF(right, y));
    }
}

QPixmap EdgeWindow(const QSize &size, qreal pixelRatio, bool note)
{
    // The main window is 55% of the width and sits flush left at x 1; a note is 50% wide and ends
    // 1 pixel before the right edge. Both keep 20 pixels above and below.
    QPixmap picture = Canvas(size, pixelRatio);
    QPainter p(&picture);
    Prepare(p);
    // The screen; the main window flush with its left edge, a note with its right edge.
    const QRectF screen(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    p.setPen(QPen(QvDialogStyle::Divider, 1.0));
    p.setBrush(QColor(0xe9, 0xee, 0xf6));
    p.drawRect(screen);
    const qreal width = size.width() * (note ? 0.5 : 0.55);
    const QRectF window(note ? size.width() - 1.0 - width : 1.0, 20.0, width, size.height() - 40.0);
    // For a note the body comes from the sheet, for the main window from the area under its
    // 16-pixel caption bar.
    QRectF body;
    if (note) {
        body = Sheet(p, window, 14.0);
    } else {
        p.setBrush(QvDialogStyle::Body);
        p.drawRect(window);
        CaptionBar(p, QRectF(window.left(), window.top(), window.width(), 16.0));
        body = window.adjusted(10.0, 26.0, -10.0, -10.0);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(EdgeRed);
    // The 3-pixel red strip runs along the side of the window that touches the screen's edge.
    p.drawRect(QRectF(note ? window.right() - 3.0 : window.left(), window.top(), 3.0, window.height()));
    TextLines(p, body, 5);
    // The nail button, circled.
    const QPointF nail(note ? window.left() + 12.0 : window.right() - 12.0, window.top() + 8.0);
    p.setPen(QPen(note ? Navy : QColor(Qt::white), 1.5, Qt::SolidLine, Qt::RoundCap));
    // A short diagonal with a small circle at its upper-left end, surrounded by the red ring of
    // radius 9.
    p.drawLine(nail + QPointF(-3.0, -3.0), nail + QPointF(3.0, 3.0));
    p.drawEllipse(nail + QPointF(-3.0, -3.0), 1.5, 1.5);
    p.setPen(QPen(EdgeRed, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(nail, 9.0, 9.0);
    // The slide: an arrow towards the edge.
    p.setPen(QPen(Navy, 2.0, Qt::SolidLine, Qt::RoundCap));
    // The arrow starts 40 pixels beyond the window's far side and ends 8 pixels beyond it. The
    // head's wings sit 8 pixels further back, so for the main window (to is right+8, back is to+8)
    // it points left, and for a note it points right.
    const qreal y = window.center().y();
    const qreal from = note ? window.left() - 40.0 : window.right() + 40.0;
    const qreal to = note ? window.left() - 8.0 : window.right() + 8.0;
    const qreal back = note ? to - 8.0 : to + 8.0;
    p.drawLine(QPointF(from, y), QPointF(to, y));
    p.drawPolyline(QPolygonF({ QPointF(back, y - 7.0), QPointF(to, y), QPointF(back, y + 7.0) }));
    return picture;
}

}

namespace QvTourArt {

QPixmap Tray(const QSize &size, qreal pixelRatio)
{
    QPixmap picture = Canvas(size, pixelRatio);
    QPainter p(&picture);
    Prepare(p);
    // The task bar is 34 pixels high along the bottom, with its outline on half-pixel coordinates.
    const QRectF bar(0.5, size.height() - 34.5, size.width() - 1.0, 34.0);
    p.setPen(QPen(QvDialogStyle::Divider, 1.0));
    p.setBrush(QColor(0x2b, 0x30, 0x38));
    p.drawRoundedRect(bar, 4.0, 4.0);
    // Other programs' icons, then ours, framed.
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x8a, 0x93, 0xa1));
        p.drawEllipse(QRectF(size.width() - 160.0 + i * 26.0, bar.top() + 10.0, 14.0, 14.0));
    }
    const QRectF icon(size.width() - 78.0, bar.top() + 7.0, 20.0, 20.0);
    // The icon is requested at its device-pixel size, int(20 x ratio), and drawn into the 20x20
    // logical rectangle so it stays sharp; the frame around it extends 4 pixels on each side.
    p.drawPixmap(icon.toRect(), QvCaptionArt::IconPicture(int(20 * pixelRatio)));
    p.setPen(QPen(QvDialogStyle::AccentLight, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(icon.adjusted(-4.0, -4.0, 4.0, 4.0), 4.0, 4.0);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    // The clock text fills the rightmost 46 pixels of the bar, centred vertically.
    p.drawText(QRectF(size.width() - 50.0, bar.top(), 46.0, bar.height()), Qt::AlignCenter, QStringLiteral("9:30"));
    // The popup menu the right mouse button brings.
    const QRectF menu(size.width() - 150.0, 2.0, 110.0, bar.top() - 8.0);
    p.setPen(QPen(QvDialogStyle::Divider, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(menu);
    TextLines(p, menu.adjusted(10.0, 4.0, -10.0, -3.0), 3);
    p.setPen(QPen(Navy, 1.2, Qt::DashLine));
    p.drawLine(QPointF(icon.center().x(), icon.top() - 4.0), QPointF(icon.center().x(), menu.bottom()));
    return picture;
}

QPixmap MainWindow(const QSize &size, qreal pixelRatio)
{
    QPixmap picture = Canvas(size, pixelRatio);
    QPainter p(&picture);
    Prepare(p);
    // The window is inset 30 pixels on each side, leaving room for the markers at x 12 and 12
    // pixels from the right.
    const QRectF window(30.5, 4.5, size.width() - 61.0, size.height() - 9.0);
    p.setPen(QPen(QvDialogStyle::Divider, 1.0));
    p.setBrush(QvDialogStyle::Body);
    p.drawRect(window);
    CaptionBar(p, QRectF(window.left(), window.top(), window.width(), 18.0));
    // Clock.
    const QPointF clock(window.center().x(), window.top() + 46.0);
    p.setPen(QPen(QvDialogStyle::Accent, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(clock, 20.0, 20.0);
    p.drawLine(clock, clock + QPointF(0.0, -14.0));
    p.drawLine(clock, clock + QPointF(10.0, 4.0));
    // Tool bar.
    const qreal toolsTop = window.top() + 72.0;
    // Five 13-pixel tool buttons, 16 pixels apart.
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QvDialogStyle::Divider, 1.0));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(window.left() + 6.0 + i * 16.0, toolsTop, 13.0, 13.0), 2.0, 2.0);
    }
    // Notes.
    qreal y = toolsTop + 20.0;
    // Note sheets 24 pixels high are stacked every 28 pixels, until the next sheet would come
    // within 4 pixels of the window's bottom.
    while (y + 24.0 < window.bottom() - 4.0) {
        TextLines(p, Sheet(p, QRectF(window.left() + 5.0, y, window.width() - 10.0, 24.0), 8.0), 1);
        y += 28.0;
    }
    // The markers come last so they lie over the window; their numbers match the order in the
    // header.
    Marker(p, 1, QPointF(12.0, window.top() + 9.0), QPointF(window.left() + 10.0, window.top() + 9.0));
    Marker(p, 2, QPointF(12.0, toolsTop + 44.0), QPointF(window.left() + 20.0, toolsTop + 44.0));
    Marker(p, 3, QPointF(size.width() - 12.0, clock.y()), QPointF(clock.x() + 20.0, clock.y()));
    Marker(p, 4, QPointF(12.0, toolsTop + 6.0), QPointF(window.left() + 12.0, toolsTop + 6.0));
    Marker(p, 5, QPointF(size.width() - 12.0, toolsTop - 10.0), QPointF(window.left() + 44.0, toolsTop + 2.0));
    Marker(p, 6, QPointF(size.width() - 12.0, toolsTop + 16.0), QPointF(window.left() + 76.0, toolsTop + 8.0));
    return picture;
}

QPixmap NoteWindow(const QSize &size, qreal pixelRatio)
{
    QPixmap picture = Canvas(size, pixelRatio);
    QPainter p(&picture);
    Prepare(p);
    // The note is inset 30 pixels on each side to leave room for the markers, and uses a 22-pixel
    // bar.
    const QRectF note(30.5, 10.5, size.width() - 61.0, size.height() - 21.0);
    const QRectF body = Sheet(p, note, 22.0);
    // Priority bars and category label in the bar, buttons at its right.
    p.setPen(Qt::NoPen);
    p.setBrush(QvDialogStyle::Accent);
    // Three priority bars 4, 7 and 10 pixels high; each one's top moves up by as much as its
    // height grows, so all bottoms line up at 19 pixels below the note's top.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(note.left() + 6.0 + i * 4.0, note.top() + 15.0 - i * 3.0, 3.0, 4.0 + i * 3.0));
    p.setBrush(QColor(0x2f, 0x8f, 0x4e));
    p.drawRoundedRect(QRectF(note.left() + 22.0, note.top() + 6.0, 34.0, 11.0), 3.0, 3.0);
    // Three window buttons from the right edge inward, 14 pixels apart.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QvDialogStyle::Accent, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(note.right() - 16.0 - i * 14.0, note.top() + 5.0, 10.0, 10.0));
    }
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QvDialogStyle::Text);
    p.drawText(QRectF(body.left(), body.top(), body.width(), 14.0), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Call the plumber"));
    // The text lines leave the lowest 40 pixels of the body free for the deadline.
    TextLines(p, QRectF(body.left(), body.top() + 18.0, body.width(), body.height() - 40.0), 4);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QvDialogStyle::Alarm);
    // The deadline is right-aligned in the body's bottom 14 pixels, in the alarm colour.
    p.drawText(QRectF(body.left(), body.bottom() - 14.0, body.width(), 14.0), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("Fri 17:00"));
    Marker(p, 1, QPointF(12.0, note.top() + 11.0), QPointF(note.left() + 8.0, note.top() + 11.0));
    Marker(p, 2, QPointF(12.0, note.top() + 44.0), QPointF(note.left() + 40.0, note.top() + 14.0));
    Marker(p, 3, QPointF(12.0, body.top() + 30.0), QPointF(body.left() + 10.0, body.top() + 28.0));
    Marker(p, 4, QPointF(size.width() - 12.0, body.bottom() - 7.0), QPointF(body.right() + 2.0, body.bottom() - 7.0));
    Marker(p, 5, QPointF(size.width() - 12.0, note.top() + 30.0), QPointF(note.right() - 21.0, note.top() + 15.0));
    return picture;
}

QPixmap ScrollOutMain(const QSize &size, qreal pixelRatio)
{
    return EdgeWindow(size, pixelRatio, false);
}

QPixmap ScrollOutNote(const QSize &size, qreal pixelRatio)
{
    return EdgeWindow(size, pixelRatio, true);
}

QPixmap MoveNote(const QSize &size, qreal pixelRatio)
{
    QPixmap picture = Canvas(size, pixelRatio);
    QPainter p(&picture);
    Prepare(p);
    // The note nearly fills the picture, inset 10 pixels on the sides and 6 at the top and bottom.
    const QRectF note(10.5, 6.5, size.width() - 21.0, size.height() - 13.0);
    const QRectF body = Sheet(p, note, 22.0);
    p.setPen(Qt::NoPen);
    // The grey blocks cover the functional areas: 56 pixels at the bar's left, 44 at its right,
    // and the body's bottom 14-pixel strip.
    p.setBrush(Functional);
    p.drawRect(QRectF(note.left() + 4.0, note.top() + 4.0, 56.0, 14.0));
    p.drawRect(QRectF(note.right() - 48.0, note.top() + 4.0, 44.0, 14.0));
    p.drawRect(QRectF(body.left(), body.bottom() - 14.0, body.width(), 14.0));
    TextLines(p, QRectF(body.left(), body.top(), body.width(), body.height() - 20.0), 4);
    // A four-way arrow: drag anywhere else.
    const QPointF c(note.center().x(), body.top() + (body.height() - 20.0) / 2.0);
    p.setPen(QPen(Navy, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-14.0, 0.0), c + QPointF(14.0, 0.0));
    p.drawLine(c + QPointF(0.0, -14.0), c + QPointF(0.0, 14.0));
    // Each arrow head's wings start 70% of the way to the tip and are offset across the shaft by a
    // quarter of its length. For tip (14,0), back is (9.8,0) and side is (0,3.5).
    for (const QPointF &tip : { QPointF(-14.0, 0.0), QPointF(14.0, 0.0), QPointF(0.0, -14.0), QPointF(0.0, 14.0) }) {
        const QPointF back = tip * 0.7;
        const QPointF side(tip.y() * 0.25, tip.x() * 0.25);
        p.drawPolyline(QPolygonF({ c + back + side, c + tip, c + back - side }));
    }
    return picture;
}

}
