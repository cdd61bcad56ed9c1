#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

// Item lookups by object name through the visual tree (QObject children miss delegates and
// loaded pages), for the tools and tests that drive the real pages.

inline void collectItems(QQuickItem *item, const QString &objectName, QList<QQuickItem *> *found)
{
    if (item->objectName() == objectName)
        found->append(item);
    for (QQuickItem *child : item->childItems())
        collectItems(child, objectName, found);
}

/// Every item under \a root (itself included) named \a objectName, in tree order.
inline QList<QQuickItem *> findItems(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> found;
    if (root)
        collectItems(root, objectName, &found);
    return found;
}

/// The first item under \a root named \a objectName, or nullptr.
inline QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    const QList<QQuickItem *> found = findItems(root, objectName);
    return found.isEmpty() ? nullptr : found.first();
}

/// The first item named \a objectName that is visible on screen, or nullptr; a page that is
/// leaving keeps its items until its exit motion ends.
inline QQuickItem *findVisibleItem(QQuickItem *root, const QString &objectName)
{
    for (QQuickItem *item : findItems(root, objectName)) {
        if (item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0)
            return item;
    }
    return nullptr;
}
