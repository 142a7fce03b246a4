/*
 * Keeps an integer tag as a dynamic property; a null control or unset tag reads 0.
 */
#include "windows/controltag.h"

#include <QObject>
#include <QVariant>

namespace {

constexpr char TagProperty[] = "Tag";

}

int QvControlTag::Of(const QObject *control)
{
    return control ? control->property(TagProperty).toInt() : 0;
}

void QvControlTag::Set(QObject *control, int tag)
{
    control->setProperty(TagProperty, tag);
}
