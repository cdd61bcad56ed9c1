#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

/// Tells when a running transfer has made no progress for a while: its probe's mark has not moved
/// for the stall time.
class StallWatch : public QObject
{
    Q_OBJECT

public:
    /// The transfer's progress mark now, or nothing while it is not waiting on its peer (not yet
    /// running, or done). A negative mark counts as movement: the transfer waits on itself.
    using Probe = std::function<std::optional<qint64>()>;

    StallWatch(Probe probe, int limitMs, QObject *parent = nullptr);

    void setLimitMs(int ms);
    /// Watches from now on; the watch stops by itself once the probe reports nothing.
    void start();
    void stop();

signals:
    /// The mark stood still for the stall time; raised once, then the watch stops.
    void stalled();

private:
    void check();

    Probe m_probe;
    QTimer m_timer;
    int m_limitMs = 0;
    bool m_watching = false;
    qint64 m_mark = -1;
    qint64 m_since = 0; // when the mark last moved, on the monotonic clock
};
