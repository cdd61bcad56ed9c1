#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

/// Transfer speed in bytes per second over a sliding window of (total bytes, time) samples.
class SpeedEstimator
{
public:
    /// Samples older than this, except the newest, are dropped.
    static constexpr qint64 WindowMs = 2000;

    /// Records that \a totalBytes had moved at \a nowMs and returns the current estimate;
    /// 0 until two samples exist or when they share one instant.
    double addSample(qint64 totalBytes, qint64 nowMs);

    int sampleCount() const { return int(m_samples.size()); }

private:
    QList<QPair<qint64, qint64>> m_samples;
};
