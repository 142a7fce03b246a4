#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

// Every node under root (root first, depth first), as a screen reader walks a window.
inline QList<QAccessibleInterface *> AccessibleTree(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> nodes;
    if (!root)
        return nodes;
    nodes.append(root);
    for (int i = 0; i < root->childCount(); ++i)
        nodes += AccessibleTree(root->child(i));
    return nodes;
}

// The nodes of the tree with that role.
inline QList<QAccessibleInterface *> AccessibleNodes(QAccessibleInterface *root, QAccessible::Role role)
{
    QList<QAccessibleInterface *> found;
    for (QAccessibleInterface *node : AccessibleTree(root)) {
        if (node->role() == role)
            found.append(node);
    }
    return found;
}
