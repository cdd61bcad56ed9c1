#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

/// Forwards work from libwebrtc's threads to a QObject's thread until the object closes the gate.
///
/// Observers live as long as libwebrtc holds them, which can outlast the Qt object they report
/// to; the mutex makes "is the target still there" and "post to it" one step.
class CallbackGate
{
public:
    explicit CallbackGate(QObject *target)
        : m_target(target)
    {
    }

    /// Queues \a work on the target's thread, in call order; dropped once the gate is closed.
    template <typename Work> void post(Work &&work)
    {
        std::lock_guard lock(m_mutex);
        if (m_target)
            QMetaObject::invokeMethod(m_target, std::forward<Work>(work), Qt::QueuedConnection);
    }

    /// Stops all further posting; waits for a post in progress on another thread.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_target = nullptr;
    }

private:
    std::mutex m_mutex;
    QObject *m_target;
};
