#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWindow;

/// Holds a window's frames to a slower pace while asked to: each frame request that comes sooner
/// than the set interval after the last frame waits until the interval has passed, and requests
/// that come while one waits make a single frame.
class FramePacer : public QObject
{
    Q_OBJECT

public:
    explicit FramePacer(QWindow *window, QObject *parent = nullptr);

    /// The least time from one frame to the next, in milliseconds; 0 lets frames through as Qt asks.
    int minimumIntervalMs() const { return m_minimumMs; }
    void setMinimumIntervalMs(int ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Delivers the frame request that was held back.
    void release();

    QWindow *m_window;
    int m_minimumMs = 0;
    QElapsedTimer m_sinceFrame;
    QTimer m_held;
    bool m_releasing = false;
};
