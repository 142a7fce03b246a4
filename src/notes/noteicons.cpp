#include "notes/noteicons.h"

namespace QvNoteIcons {

QIcon ImageList(int)
{
    return {};
}

QIcon ImageListSmall(int)
{
    return {};
}

QIcon AlarmFrame(int)
{
    return {};
}

int AlarmFrameCount()
{
    return 0;
}

QIcon AlarmSmall()
{
    return {};
}

QIcon HighlightSmall()
{
    return {};
}

QIcon AlarmBig()
{
    return {};
}

}
