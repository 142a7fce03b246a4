/*
 * Adjusts how a list item's selection is coloured before it is drawn. While the view lacks the
 * focus, a selected item keeps its own foreground colour on the quiet divider colour instead of
 * the usual highlight.
 */
#include "dialogs/categoryitemdelegate.h"

#include "dialogs/dialogstyle.h"

#include <QWidget>

void TQvCategoryItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QWidget *view = option->widget;
    // Unselected items, and selected ones in a view that has the focus, keep the base class
    // colours. A selected item with no view widget gets the quiet colours.
    if (!(option->state & QStyle::State_Selected) || (view && view->hasFocus()))
        return;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // An item without a foreground brush falls back below to the palette's text colour.
    const QColor color = foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color() : QColor();
    // Both groups are set, so the colours hold whether or not the window is active.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        option->palette.setColor(group, QPalette::Highlight, QvDialogStyle::Divider);
        option->palette.setColor(
            group, QPalette::HighlightedText, color.isValid() ? color : option->palette.color(QPalette::Text));
    }
}
