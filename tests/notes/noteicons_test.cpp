/*
 * Checks the note icon sets: each index in range gives a non-null icon that draws visible pixels
 * and renders at double size for a 2.0 pixel ratio, indexes just outside the range give null
 * icons, and pictures meant to differ do. InkOf counts pixels with nonzero alpha, and Picture
 * renders at ratio 1, so two icons can be compared as images.
 */
#include "notes/noteicons.h"

#include <QImage>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

namespace {

// How many pixels of the picture are drawn at all, at size x size and the given pixel ratio.
int InkOf(const QIcon &icon, int size, qreal ratio = 1.0)
{
    // Converting to ARGB32 makes qAlpha read the same way whatever format the pixmap came in.
    const QImage image = icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return ink;
}

QImage Picture(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(NoteIconsTest, EveryPictureLoadsAndDrawsAtItsSizes)
{
    struct Set
    {
        const char *name;
        std::function<QIcon(int)> icon;
        int count;
        int size;
    };
    const Set sets[] = {
        { "ImageList", &QvNoteIcons::ImageList, 12, 16 },
        { "ImageListSmall", &QvNoteIcons::ImageListSmall, 4, 12 },
        { "AlarmFrame", &QvNoteIcons::AlarmFrame, QvNoteIcons::AlarmFrameCount(), 16 },
    };
    // At least four animation frames, so the frame-to-frame comparison below checks several pairs.
    EXPECT_GE(QvNoteIcons::AlarmFrameCount(), 4);
    for (const Set &set : sets) {
        for (int i = 0; i < set.count; ++i) {
            SCOPED_TRACE(testing::Message() << set.name << " " << i);
            const QIcon icon = set.icon(i);
            ASSERT_FALSE(icon.isNull());
            // More inked pixels than the side length, for example more than 16 of the 256 pixels
            // of a 16 by 16 picture, so a blank or nearly blank picture fails.
            EXPECT_GT(InkOf(icon, set.size), set.size);
            // Sharp at 200 %: drawn from the vector source at twice the pixels.
            EXPECT_EQ(icon.pixmap(QSize(set.size, set.size), 2.0).size(), QSize(2 * set.size, 2 * set.size));
        }
        // -1 and count are the first indexes below and above the valid range.
        EXPECT_TRUE(set.icon(-1).isNull());
        EXPECT_TRUE(set.icon(set.count).isNull());
    }
    for (const QIcon &icon : { QvNoteIcons::AlarmSmall(), QvNoteIcons::HighlightSmall() })
        EXPECT_GT(InkOf(icon, 20), 20);
    EXPECT_GT(InkOf(QvNoteIcons::AlarmBig(), 128), 128);
}

TEST(NoteIconsTest, StatesAndFramesCanBeToldApart)
{
    // On and off of each toggle, the four priorities and the animation frames all differ.
    const std::pair<int, int> pairs[] = { { 0, 1 }, { 2, 3 }, { 4, 5 }, { 5, 6 }, { 6, 7 }, { 8, 9 } };
    for (const auto &[a, b] : pairs)
        EXPECT_NE(Picture(QvNoteIcons::ImageList(a), 16), Picture(QvNoteIcons::ImageList(b), 16)) << a << " " << b;
    EXPECT_NE(Picture(QvNoteIcons::ImageListSmall(0), 12), Picture(QvNoteIcons::ImageListSmall(1), 12));
    EXPECT_NE(Picture(QvNoteIcons::ImageListSmall(2), 12), Picture(QvNoteIcons::ImageListSmall(3), 12));
    // Each frame differs from the one before it, so the animation never shows the same picture
    // twice in a row.
    for (int i = 1; i < QvNoteIcons::AlarmFrameCount(); ++i)
        EXPECT_NE(Picture(QvNoteIcons::AlarmFrame(i - 1), 16), Picture(QvNoteIcons::AlarmFrame(i), 16)) << i;
}

}
