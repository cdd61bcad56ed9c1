#include "FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <algorithm>

FramePacer::FramePacer(QWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_held.setSingleShot(true);
    m_held.setTimerType(Qt::PreciseTimer);
    connect(&m_held, &QTimer::timeout, this, &FramePacer::release);
    window->installEventFilter(this);
}

void FramePacer::setMinimumIntervalMs(int ms)
{
    ms = std::max(ms, 0);
    // Every progress report of a transfer sets the same pace again.
    if (ms == m_minimumMs)
        return;
    m_minimumMs = ms;
    // A request held for the old pace would otherwise wait longer than the new one asks.
    if (m_held.isActive()) {
        const qint64 left = m_minimumMs - m_sinceFrame.elapsed();
        if (left <= 0) {
            m_held.stop();
            release();
        } else {
            m_held.start(int(left));
        }
    }
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest || m_releasing)
        return QObject::eventFilter(watched, event);
    if (m_held.isActive())
        return true;
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : m_minimumMs;
    if (since < m_minimumMs) {
        m_held.start(int(m_minimumMs - since));
        return true;
    }
    m_sinceFrame.restart();
    return false;
}

void FramePacer::release()
{
    m_sinceFrame.restart();
    // Sent straight to the window, past this filter: the request Qt delivered is already spent.
    m_releasing = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
    m_releasing = false;
}
