/*
 * Clears each entry's icon after the base setup, so entries draw without images.
 */
#include "mainwindow/plainmenu.h"

#include <QStyleOptionMenuItem>

TQvPlainMenu::TQvPlainMenu(QWidget *parent)
    : QMenu(parent)
{ }

void TQvPlainMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    option->icon = QIcon();
}
