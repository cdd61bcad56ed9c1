/*
 * Merges two system sources, Qt's network reachability and logind's sleep signal, into
 * chanceToReconnect(). The constructor connects each on its own, so one that is missing costs a
 * debug line and leaves the other working.
 */
#include "transfer/NetworkWatcher.h"

#include <QDBusConnection>
#include <QLoggingCategory>
#include <QNetworkInformation>

Q_LOGGING_CATEGORY(lcNetworkWatcher, "brisko.realtime.network")

NetworkWatcher::NetworkWatcher(QObject *parent)
    : QObject(parent)
{
    if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance()) {
        QNetworkInformation *info = QNetworkInformation::instance();
        // The lambda keeps the previous state, so only leaving Disconnected counts: Disconnected,
        // Local, Online reports once, at Local. Starting from the current state lets a watcher
        // created offline report the first return.
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this, last = info->reachability()](QNetworkInformation::Reachability now) mutable {
                    const bool wasDown = last == QNetworkInformation::Reachability::Disconnected;
                    last = now;
                    if (wasDown && now != QNetworkInformation::Reachability::Disconnected)
                        reportNetworkBack();
                });
    } else {
        qCDebug(lcNetworkWatcher) << "no network information backend; reconnection follows its own schedule";
    }

    // logind announces suspend with true and the wake-up with false.
    QDBusConnection bus = QDBusConnection::systemBus();
    // The slot is looked up by its text at run time, so renaming it or changing its argument would
    // still compile.
    if (!bus.isConnected()
        || !bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                        SLOT(onPrepareForSleep(bool)))) {
        qCDebug(lcNetworkWatcher) << "no logind on the system bus; resume is not watched";
    }
}

void NetworkWatcher::reportNetworkBack()
{
    qCInfo(lcNetworkWatcher) << "network is back";
    emit chanceToReconnect();
}

void NetworkWatcher::reportResumed()
{
    qCInfo(lcNetworkWatcher) << "resumed from suspend";
    // A wake-up that also restores the network can emit this twice, once per source.
    emit chanceToReconnect();
}

void NetworkWatcher::onPrepareForSleep(bool sleeping)
{
    if (!sleeping)
        reportResumed();
}
