/*
 * Loads the note frame's SVG pictures from the ":/notes/" resource prefix into lazily built static
 * lists, one per group, and hands them out by index. An index outside a list gives a null QIcon.
 * The standard list reuses entries of the image list, so its state pictures are the very same
 * icons the frames draw.
 */
#include "notes/noteicons.h"

#include <QList>
#include <QString>

namespace QvNoteIcons {

namespace {

// One shared icon per picture: every frame draws from the same engine and its pixmap cache.
QList<QIcon> Load(std::initializer_list<const char *> names)
{
    QList<QIcon> icons;
    icons.reserve(qsizetype(names.size()));
    for (const char *name : names)
        icons.append(QIcon(QStringLiteral(":/notes/") + QLatin1StringView(name) + QStringLiteral(".svg")));
    return icons;
}

// Any index out of range yields a null icon instead of failing.
QIcon At(const QList<QIcon> &icons, int index)
{
    return index >= 0 && index < icons.size() ? icons.at(index) : QIcon();
}

const QList<QIcon> &ImageListIcons()
{
    // Function-local statics are built once, on first use, and C++ makes that first initialisation
    // thread-safe.
    static const QList<QIcon> icons = Load({ "highlight-on", "highlight-off", "desktop-on", "desktop-off", "priority-0",
        "priority-1", "priority-2", "priority-3", "done-on", "done-off", "delete", "switch" });
    return icons;
}

const QList<QIcon> &SmallIcons()
{
    static const QList<QIcon> icons
        = Load({ "small-topmost-on", "small-topmost-off", "small-scrollout-on", "small-scrollout-off" });
    return icons;
}

const QList<QIcon> &StandardIcons()
{
    // The states come from the frame's own pictures, so the menu and the notes show the same.
    static const QList<QIcon> icons = [] {
        QList<QIcon> list = Load({ "sort-ascending", "sort-descending" });
        // Image-list entries 7, 2, 8 and 0 are priority-3, desktop-on, done-on and highlight-on;
        // they fill standard slots 2 to 5.
        list += { ImageList(7), ImageList(2), ImageList(8), ImageList(0) };
        return list;
    }();
    return icons;
}

const QList<QIcon> &AlarmFrames()
{
    static const QList<QIcon> icons = Load({ "alarm-frame-0", "alarm-frame-1", "alarm-frame-2", "alarm-frame-3",
        "alarm-frame-4", "alarm-frame-5", "alarm-frame-6", "alarm-frame-7" });
    return icons;
}

const QList<QIcon> &Singles()
{
    static const QList<QIcon> icons = Load({ "alarm-small", "highlight-small", "alarm-big" });
    return icons;
}

}

QIcon ImageList(int index)
{
    return At(ImageListIcons(), index);
}

QIcon ImageListStandard(int index)
{
    return At(StandardIcons(), index);
}

QIcon ImageListSmall(int index)
{
    return At(SmallIcons(), index);
}

QIcon AlarmFrame(int index)
{
    return At(AlarmFrames(), index);
}

int AlarmFrameCount()
{
    // Eight, from the list built above.
    return int(AlarmFrames().size());
}

QIcon AlarmSmall()
{
    // Singles holds exactly three entries, so indexes 0 to 2 are always in range.
    return Singles().at(0);
}

QIcon HighlightSmall()
{
    return Singles().at(1);
}

QIcon AlarmBig()
{
    return Singles().at(2);
}

}
