#pragma once

#include <QMenu>

// A popup menu that draws its entries without their images, for actions that show theirs elsewhere
// (in another menu or on a tool button).
class TQvPlainMenu final : public QMenu
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvPlainMenu)

public:
    explicit TQvPlainMenu(QWidget *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};
