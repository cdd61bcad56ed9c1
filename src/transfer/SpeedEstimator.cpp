/*
 * Averages the speed between the oldest and newest samples in a sliding window.
 */
#include "transfer/SpeedEstimator.h"

double SpeedEstimator::addSample(qint64 totalBytes, qint64 nowMs)
{
    m_samples.append({ totalBytes, nowMs });
    while (m_samples.size() > 1 && nowMs - m_samples.first().second > WindowMs)
        m_samples.removeFirst();
    if (m_samples.size() < 2)
        return 0;
    const auto &oldest = m_samples.first();
    const auto &newest = m_samples.last();
    const qint64 elapsedMs = newest.second - oldest.second;
    if (elapsedMs <= 0)
        return 0;
    // From 1,000 bytes at 0 ms to 4,000 at 1,500 ms: 3,000 / 1.5 = 2,000.
    return double(newest.first - oldest.first) / (double(elapsedMs) / 1000.0);
}
