#pragma once

#include <QObject>

/// Tells when it is worth trying the service again at once: the system reports that the network
/// came back, or the machine resumed from suspend. Either source may be missing on a system.
class NetworkWatcher : public QObject
{
    Q_OBJECT

public:
    explicit NetworkWatcher(QObject *parent = nullptr);

    /// The network is reachable again after it was not (also the seam tests drive).
    void reportNetworkBack();
    /// The machine woke from suspend (also the seam tests drive).
    void reportResumed();

signals:
    /// A reconnection attempt now has a fair chance.
    void chanceToReconnect();

private slots:
    void onPrepareForSleep(bool sleeping);
};
