/*
 * Receives termination signals through a file descriptor that the event loop watches, so the
 * reaction runs as ordinary Qt code rather than inside a signal handler.
 */
#include "InterruptWatcher.h"

#include <QSocketNotifier>

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

sigset_t watchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

InterruptWatcher::InterruptWatcher(QObject *parent)
    : QObject(parent)
{
    const sigset_t set = watchedSignals();
    // A signalfd only gets signals that are blocked; otherwise their default action would end the
    // process first.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return;
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0) {
        // Without a descriptor nobody would read the blocked signals, so their default action is
        // restored.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptWatcher::readSignal);
}

InterruptWatcher::~InterruptWatcher()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void InterruptWatcher::readSignal()
{
    signalfd_siginfo info {};
    while (::read(m_fd, &info, sizeof info) == ssize_t(sizeof info)) {
        // A user pressing Ctrl-C twice does not want to wait for the clean-up.
        if (m_seen)
            std::_Exit(128 + int(info.ssi_signo));
        m_seen = true;
        emit interrupted(int(info.ssi_signo));
    }
}
