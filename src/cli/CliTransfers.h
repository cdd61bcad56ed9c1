#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "transfer/socketio/SocketIoClient.h"
#include "transfer/webrtc/IceServer.h"

#include <memory>

class DownloadFolder;
class LocalFileIndex;
class NetworkWatcher;
class PartialFileIndex;
class RealtimeConnection;
class SessionStore;
class TransferEngine;
class TransferStore;
class TransferChain;
class WebRtcRuntime;

/// The transfer side of one brisko-cli run: the realtime connection following the session's
/// token, and the engine and store bound to it, wired as the app wires a window's.
class CliTransfers : public QObject
{
    Q_OBJECT

public:
    struct Settings {
        QString serverUrl;
        QList<IceServer> iceServers;
        bool loopbackOnly = false;
        /// Where received files go; empty for the user's download folder.
        QString directory;
        /// Wait between attempts once the first run of reconnection attempts has failed (ms).
        int retryIntervalMs = 30000;
        /// Quick reconnection attempts before that wait takes over.
        int quickRetries = SocketIoClientOptions {}.reconnectionAttempts;
        /// Keep trying after that first run; otherwise it counts as unavailable.
        bool keepTrying = true;
    };

    CliTransfers(SessionStore *session, const Settings &settings, QObject *parent = nullptr);
    ~CliTransfers() override;

    TransferEngine *engine() const;
    TransferStore *store() const;
    DownloadFolder *downloads() const { return m_downloads.get(); }
    /// The files this command line sent, by transfer id, for `send --resume`.
    LocalFileIndex *sentFiles() const { return m_sentFiles.get(); }
    RealtimeConnection *realtime() const;

signals:
    /// The realtime connection is up: offers can be sent and received from now on.
    void connected();
    /// The realtime connection could not be made or was lost for good.
    void unavailable(const QString &reason);
    /// The realtime connection was lost; it is being tried again.
    void linkLost();
    /// The realtime connection is back after linkLost().
    void linkBack();

private:
    /// Reports the end of the current socket's attempts.
    void watchSocket();

    QString m_serverUrl;
    bool m_keepTrying = true;
    bool m_lost = false;
    // Declared in build order: destroyed in reverse, the connection before the engine that
    // uses it, the WebRTC stack last.
    std::unique_ptr<WebRtcRuntime> m_runtime;
    std::unique_ptr<DownloadFolder> m_downloads;
    std::unique_ptr<NetworkWatcher> m_network;
    std::unique_ptr<LocalFileIndex> m_sentFiles;
    std::unique_ptr<PartialFileIndex> m_partials;
    // Goes before the runtime, folder and watcher it uses.
    std::unique_ptr<TransferChain> m_chain;
};
