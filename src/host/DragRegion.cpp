#include "DragRegion.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

#include "WindowOps.h"

DragRegion::DragRegion(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void DragRegion::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Taking the press keeps it from the page below: no focus change, no text selection.
    event->accept();

    // The double press is recognised on the press itself: once a system move has started,
    // the window manager owns the pointer and the release may never reach us.
    if (isSecondPress(event)) {
        m_hasLastPress = false;
        if (window() && WindowOps::isResizable(window()))
            toggleMaximize();
        return;
    }
    m_hasLastPress = true;
    m_lastPressTimestamp = event->timestamp();
    m_lastPressPosition = event->globalPosition();
    startMove();
}

void DragRegion::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Already handled on the second press.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void DragRegion::startMove()
{
    if (window())
        window()->startSystemMove();
}

void DragRegion::toggleMaximize()
{
    if (window())
        WindowOps::toggleMaximize(window());
}

bool DragRegion::isSecondPress(const QMouseEvent *event) const
{
    if (!m_hasLastPress || event->timestamp() < m_lastPressTimestamp)
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const QPointF distance = event->globalPosition() - m_lastPressPosition;
    return event->timestamp() - m_lastPressTimestamp < quint64(hints->mouseDoubleClickInterval())
           && distance.manhattanLength() <= hints->mouseDoubleClickDistance();
}
