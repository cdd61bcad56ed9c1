#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// The part of an item that its nearest clipping ancestor (the page area's scrolling view, say)
/// leaves in sight, from the item's geometry at rest, kept as it was while the item is out of a
/// window; a list inside a scrolled page builds only the rows in that band.
class VisibleBand : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The item whose visible part is wanted.
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    /// Top of the visible part in the item's coordinates, from 0 to the item's height.
    Q_PROPERTY(qreal top READ top NOTIFY bandChanged)
    /// Bottom of the visible part in the item's coordinates, never above top.
    Q_PROPERTY(qreal bottom READ bottom NOTIFY bandChanged)

public:
    explicit VisibleBand(QObject *parent = nullptr);

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    qreal top() const { return m_top; }
    qreal bottom() const { return m_bottom; }

signals:
    void itemChanged();
    void bandChanged();

private:
    void follow();
    void update();

    QPointer<QQuickItem> m_item;
    // The item and its ancestors up to the clipping one, which closes the list.
    QList<QPointer<QQuickItem>> m_chain;
    QList<QMetaObject::Connection> m_connections;
    qreal m_top = 0;
    qreal m_bottom = 0;
};
