#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// The part of a custom title bar that moves the window like a system title bar does.
/// Only presses that land on the region itself count: a child that takes the press keeps it.
class DragRegion : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DragRegion(QQuickItem *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    /// The window operations a press leads to; tests observe them here.
    virtual void startMove();
    virtual void toggleMaximize();

private:
    bool isSecondPress(const QMouseEvent *event) const;

    quint64 m_lastPressTimestamp = 0;
    QPointF m_lastPressPosition;
    bool m_hasLastPress = false;
};
