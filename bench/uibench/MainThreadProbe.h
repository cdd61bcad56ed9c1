#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <atomic>

class QQuickWindow;

/// Measures how late a heartbeat on the main thread runs, and how long the window's frames take.
class MainThreadProbe : public QObject
{
    Q_OBJECT

public:
    /// The heartbeat's period; a tick that comes later than this was held up by other work.
    static constexpr int PeriodMs = 5;

    explicit MainThreadProbe(QQuickWindow *window, QObject *parent = nullptr);

    void start();
    void stop();

    /// How much later than due each heartbeat ran, in milliseconds.
    QList<double> lateness() const { return m_lateness; }
    /// When each heartbeat ran, in milliseconds since start(); parallel to lateness().
    QList<double> tickTimes() const { return m_tickTimes; }
    /// From the start of each frame on the main thread (animations advanced) to its swap, in milliseconds.
    QList<double> frameTimes() const;
    /// Time between swaps of frames that followed one another closely (at most 100 ms apart), in milliseconds.
    QList<double> frameIntervals() const;

    /// The \a percentile (0–100) of \a values, nearest rank; 0 for none.
    static double percentile(QList<double> values, double percentile);

private:
    void onTick();
    void onFrameStarted();
    void onFrameSwapped();

    QQuickWindow *m_window;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    QList<double> m_lateness;
    QList<double> m_tickTimes;
    qint64 m_startNs = 0;
    bool m_running = false;

    // The frame's start is set on the main thread and read where it is swapped, which may be the
    // render thread.
    std::atomic<qint64> m_frameStartNs { -1 };
    std::atomic<bool> m_watchingFrames { false };
    mutable QMutex m_frameMutex;
    qint64 m_lastSwapNs = -1;
    QList<double> m_frameTimes;
    QList<double> m_frameIntervals;
};
