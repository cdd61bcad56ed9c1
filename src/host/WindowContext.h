#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "shell/AppContext.h"
#include "transfer/NetworkWatcher.h"
#include "transfer/TransferEngine.h"

class ColorSchemeSource;
class DownloadFolder;
class PersistedStorage;
class LocalFileIndex;
class PartialFileIndex;
class QWindow;
class TrayLogoutListener;
class TransferChain;
class WebRtcRuntime;

/// Builds and owns one window's chain of stores (theme, session, realtime connection, transfers) and
/// the host services its page may call, and is that page's typed context.
class WindowContext : public AppContext
{
    Q_OBJECT

public:
    /// What a window context is built from; the pointers are not owned.
    struct Setup {
        QString windowLabel;
        /// The route the page starts on: "/" for the main window, "/quick-transfer" for the small one.
        QString startPath;
        /// Where a sign-in leads; the window shows the frame unless this is "/quick-transfer".
        QString homeRoute = QStringLiteral("/dashboard");
        /// Whether the desktop shows the app's tray icon.
        bool trayAvailable = true;
        QString serviceUrl;
        /// Reconnection settings of the realtime connection.
        SocketIoClient::Options realtime;
        /// Says when to try the service again at once; may be null.
        NetworkWatcher *network = nullptr;
        PersistedStorage *storage = nullptr;
        ColorSchemeSource *colorScheme = nullptr;
        WebRtcRuntime *webrtc = nullptr;
        /// STUN/TURN servers for the window's peer connections.
        QList<IceServer> iceServers;
        /// Where received files are saved.
        DownloadFolder *downloads = nullptr;
        /// Where this machine's received files were saved, by transfer id.
        LocalFileIndex *receivedFiles = nullptr;
        LocalFileIndex *sentFiles = nullptr;
        /// Kept parts of receptions that broke off; only for the window that takes resumes.
        PartialFileIndex *partials = nullptr;
        /// How received files are opened and shown; the desktop's ways when null.
        FileActions::Opener fileOpener;
        FileActions::Selector fileSelector;
        /// The window the operations act on.
        QWindow *window = nullptr;
        /// Opens or brings forward the quick-transfer window; returns an error text or an empty one.
        std::function<QString()> openQuickTransfer;
    };

    explicit WindowContext(const Setup &setup, QObject *parent = nullptr);
    ~WindowContext() override;

    TransferEngine *transferEngine() const;

signals:
    /// The tray's "Logout" was chosen; the window signs itself out.
    void trayLogout();

private:
    TransferChain *m_transfers = nullptr;
    TrayLogoutListener *m_trayLogoutListener = nullptr;
};
