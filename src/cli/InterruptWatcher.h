#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGINT and SIGTERM into a Qt signal, so that an interrupted run still cleans up
/// (partial files, peer connections). Create it before any thread starts: threads inherit
/// the blocked signals, and only this watcher reads them.
class InterruptWatcher : public QObject
{
    Q_OBJECT

public:
    explicit InterruptWatcher(QObject *parent = nullptr);
    ~InterruptWatcher() override;

signals:
    /// \a signalNumber arrived; a second one ends the process at once.
    void interrupted(int signalNumber);

private:
    void readSignal();

    int m_fd = -1;
    bool m_seen = false;
    QSocketNotifier *m_notifier = nullptr;
};
