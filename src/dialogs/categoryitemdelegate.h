#pragma once

#include <QStyledItemDelegate>

// Draws the category list: every item in its category's colour, a selected one too while the list
// does not have the focus (on a quiet selection background); with the focus the selection colours win.
class TQvCategoryItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvCategoryItemDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
