/*
 * Times a repeating timer on the probe's thread and the window's frames against one monotonic
 * clock. start() empties the samples and sets the running flags, the handlers append while these
 * are set, and stop() clears them but leaves the samples to be read. Frame samples may be added on
 * the render thread, so a mutex guards them; the heartbeat lists have no lock and belong to the
 * probe's own thread.
 */
#include "MainThreadProbe.h"

#include <QMutexLocker>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

MainThreadProbe::MainThreadProbe(QQuickWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(PeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &MainThreadProbe::onTick);
    m_clock.start();
    // Direct, because a queued call would stamp the moment the probe's thread got round to it, not
    // the moment of the frame.
    connect(window, &QQuickWindow::afterAnimating, this, &MainThreadProbe::onFrameStarted, Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &MainThreadProbe::onFrameSwapped, Qt::DirectConnection);
}

void MainThreadProbe::start()
{
    m_lateness.clear();
    m_tickTimes.clear();
    {
        QMutexLocker lock(&m_frameMutex);
        m_frameTimes.clear();
        m_frameIntervals.clear();
        m_lastSwapNs = -1;
    }
    m_lastTickNs = m_startNs = m_clock.nsecsElapsed();
    m_running = true;
    m_watchingFrames = true;
    m_timer.start();
}

void MainThreadProbe::stop()
{
    m_timer.stop();
    m_running = false;
    m_watchingFrames = false;
}

QList<double> MainThreadProbe::frameTimes() const
{
    QMutexLocker lock(&m_frameMutex);
    return m_frameTimes;
}

QList<double> MainThreadProbe::frameIntervals() const
{
    QMutexLocker lock(&m_frameMutex);
    return m_frameIntervals;
}

double MainThreadProbe::percentile(QList<double> values, double percentile)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // For ten values, 50 gives rank 5 and index 4, and 99 gives ceil(9.9) = 10 and index 9. A
    // percentile of 0 gives index -1, which the clamp lifts to 0.
    const auto rank = static_cast<qsizetype>(std::ceil(percentile / 100.0 * values.size()));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

void MainThreadProbe::onTick()
{
    if (!m_running)
        return;
    const qint64 now = m_clock.nsecsElapsed();
    const double sinceLast = double(now - m_lastTickNs) / 1e6;
    m_lastTickNs = now;
    // Measured from the previous tick, not from a fixed schedule: a 12 ms gap counts as 7 ms late,
    // and the next tick starts afresh.
    m_lateness.append(std::max(0.0, sinceLast - PeriodMs));
    m_tickTimes.append(double(now - m_startNs) / 1e6);
}

void MainThreadProbe::onFrameStarted()
{
    if (m_watchingFrames)
        m_frameStartNs = m_clock.nsecsElapsed();
}

void MainThreadProbe::onFrameSwapped()
{
    if (!m_watchingFrames)
        return;
    const qint64 now = m_clock.nsecsElapsed();
    // Taking the start away keeps a swap with no new start from being timed against an old frame.
    const qint64 started = m_frameStartNs.exchange(-1);
    QMutexLocker lock(&m_frameMutex);
    if (started >= 0)
        m_frameTimes.append(double(now - started) / 1e6);
    if (m_lastSwapNs >= 0 && now - m_lastSwapNs <= 100'000'000)
        m_frameIntervals.append(double(now - m_lastSwapNs) / 1e6);
    m_lastSwapNs = now;
}
