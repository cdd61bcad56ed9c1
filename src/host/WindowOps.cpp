/*
 * Drives one window on behalf of QML and reports its changes back. The constructor takes a first
 * reading of resizability, then an event filter and four size-limit signals keep the state
 * current. The window is held by a guarded pointer, so after it is destroyed the invokable calls
 * do nothing.
 */
#include "WindowOps.h"

#include <QEvent>
#include <QResizeEvent>

WindowOps::WindowOps(QWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    if (!m_window)
        return;
    m_resizable = isResizable(m_window);
    m_window->installEventFilter(this);
    // A null window counts as not resizable. Comparing with the stored value keeps a limit change
    // that leaves the answer the same from emitting the signal again.
    const auto updateResizable = [this] {
        const bool resizable = m_window && isResizable(m_window);
        if (resizable == m_resizable)
            return;
        m_resizable = resizable;
        emit resizableChanged();
    };
    connect(m_window, &QWindow::minimumWidthChanged, this, updateResizable);
    connect(m_window, &QWindow::minimumHeightChanged, this, updateResizable);
    connect(m_window, &QWindow::maximumWidthChanged, this, updateResizable);
    connect(m_window, &QWindow::maximumHeightChanged, this, updateResizable);
}

bool WindowOps::resizable() const
{
    return m_resizable;
}

bool WindowOps::isMaximized() const
{
    return m_window && (m_window->windowStates() & Qt::WindowMaximized);
}

void WindowOps::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void WindowOps::toggleMaximize()
{
    if (m_window)
        toggleMaximize(m_window);
}

void WindowOps::close()
{
    if (m_window)
        m_window->close();
}

bool WindowOps::isResizable(const QWindow *window)
{
    return window->minimumSize() != window->maximumSize();
}

void WindowOps::toggleMaximize(QWindow *window)
{
    if (!isResizable(window))
        return;
    if (window->windowStates() & Qt::WindowMaximized)
        window->showNormal();
    else
        window->showMaximized();
}

bool WindowOps::eventFilter(QObject *watched, QEvent *event)
{
    // One Resize event per size change, where widthChanged/heightChanged would report a maximize twice.
    if (watched == m_window && event->type() == QEvent::Resize) {
        // Event sizes are in device-independent pixels. At a ratio of 1.5, 800x600 is reported as
        // 1200x900.
        const QSize size = static_cast<QResizeEvent *>(event)->size() * m_window->devicePixelRatio();
        emit resized(size.width(), size.height());
    }
    // The event is only observed; passing it on lets the window still handle it.
    return QObject::eventFilter(watched, event);
}
