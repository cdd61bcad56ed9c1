/*
 * Polls a probe on a timer and emits stalled() once the same non-negative mark has stood for the
 * limit; a changed or negative mark restarts the wait.
 */
#include "transfer/StallWatch.h"

#include <QDeadlineTimer>

#include <algorithm>

StallWatch::StallWatch(Probe probe, int limitMs, QObject *parent)
    : QObject(parent)
    , m_probe(std::move(probe))
{
    connect(&m_timer, &QTimer::timeout, this, &StallWatch::check);
    setLimitMs(limitMs);
}

void StallWatch::setLimitMs(int ms)
{
    // A limit of 500 ms is checked every 50 ms, one of 30,000 ms every 1,000.
    m_limitMs = ms;
    // Checked a few times per period, so a stall is reported at most a tenth late.
    m_timer.setInterval(std::clamp(ms / 10, 10, 1000));
}

void StallWatch::start()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void StallWatch::stop()
{
    m_timer.stop();
    m_watching = false;
}

void StallWatch::check()
{
    const std::optional<qint64> mark = m_probe();
    if (!mark) {
        stop();
        return;
    }
    const qint64 now = QDeadlineTimer::current().deadline();
    if (!m_watching || *mark != m_mark || *mark < 0) {
        m_watching = true;
        m_mark = *mark;
        m_since = now;
    } else if (now - m_since >= m_limitMs) {
        // Stopped first, so a handler may call start() again.
        stop();
        emit stalled();
    }
}
