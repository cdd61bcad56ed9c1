#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "Autostart.h"
#include "LinkOpener.h"
#include "WindowOps.h"
#include "shell/Navigation.h"
#include "service/ServiceClient.h"
#include "service/SessionStore.h"
#include "service/ThemeStore.h"
#include "transfer/NetworkWatcher.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferStore.h"

class ColorSchemeSource;
class DownloadFolder;
class PersistedStorage;
class QWindow;
class TrayLogoutListener;
class TransferChain;
class WebRtcRuntime;

/// Everything one window's page works with, exposed to its QML as `app`: the window's own chain of
/// stores (theme, session, realtime connection, transfers) and the host services it may call.
class WindowContext : public QObject
{
    Q_OBJECT
    /// The window's label: "main" or "quick-transfer".
    Q_PROPERTY(QString windowLabel READ windowLabel CONSTANT)
    /// Where a sign-in or registration in this window leads: "/dashboard", or "/quick-transfer" in
    /// the quick-transfer window.
    Q_PROPERTY(QString homeRoute READ homeRoute CONSTANT)
    /// Whether signed-in pages show in the frame with sidebar and overlays; the quick-transfer
    /// window shows its own screen only.
    Q_PROPERTY(bool framed READ framed CONSTANT)
    /// Whether the desktop has a notification area with the app's tray icon; without one the main
    /// window offers the way to the quick-transfer window itself.
    Q_PROPERTY(bool trayAvailable READ trayAvailable CONSTANT)
    /// Where the page is: the route on screen and the history.
    Q_PROPERTY(Navigation *navigation READ navigation CONSTANT)
    /// The colour-theme preference and the theme in force.
    Q_PROPERTY(ThemeStore *themeStore READ themeStore CONSTANT)
    /// Who is signed in within this window.
    Q_PROPERTY(SessionStore *session READ session CONSTANT)
    /// The service calls, with this window's bearer token.
    Q_PROPERTY(ServiceClient *serviceClient READ serviceClient CONSTANT)
    /// The window's realtime connection, open while the session holds a token.
    Q_PROPERTY(RealtimeConnection *realtime READ realtime CONSTANT)
    /// The window's transfers and incoming offers, bound to its realtime connection.
    Q_PROPERTY(TransferStore *transferStore READ transferStore CONSTANT)
    /// Operations on this window for the custom title bar.
    Q_PROPERTY(WindowOps *windowOps READ windowOps CONSTANT)
    /// Start-with-session registration.
    Q_PROPERTY(Autostart *autostart READ autostart CONSTANT)
    /// Opens web, e-mail and telephone links outside the app.
    Q_PROPERTY(LinkOpener *linkOpener READ linkOpener CONSTANT)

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
        QStringList iceServers;
        /// Where received files are saved.
        DownloadFolder *downloads = nullptr;
        /// The window the operations act on.
        QWindow *window = nullptr;
        /// Opens or brings forward the quick-transfer window; returns an error text or an empty one.
        std::function<QString()> openQuickTransfer;
    };

    explicit WindowContext(const Setup &setup, QObject *parent = nullptr);
    ~WindowContext() override;

    QString windowLabel() const { return m_windowLabel; }
    QString homeRoute() const { return m_homeRoute; }
    bool framed() const;
    bool trayAvailable() const { return m_trayAvailable; }
    Navigation *navigation() const { return m_navigation; }
    ThemeStore *themeStore() const { return m_themeStore; }
    SessionStore *session() const { return m_session; }
    ServiceClient *serviceClient() const { return m_serviceClient; }
    RealtimeConnection *realtime() const { return m_realtime; }
    TransferEngine *transferEngine() const { return m_transferEngine; }
    TransferStore *transferStore() const { return m_transferStore; }
    WindowOps *windowOps() const { return m_windowOps; }
    Autostart *autostart() const { return m_autostart; }
    LinkOpener *linkOpener() const { return m_linkOpener; }

    /// Opens the quick-transfer window, or brings it forward; returns an error text, empty on success.
    Q_INVOKABLE QString openQuickTransfer();

signals:
    /// The tray's "Logout" was chosen; the window signs itself out.
    void trayLogout();

private:
    QString m_windowLabel;
    QString m_homeRoute;
    bool m_trayAvailable = true;
    std::function<QString()> m_openQuickTransfer;
    Navigation *m_navigation = nullptr;
    ThemeStore *m_themeStore = nullptr;
    ServiceClient *m_serviceClient = nullptr;
    SessionStore *m_session = nullptr;
    TransferChain *m_transfers = nullptr;
    RealtimeConnection *m_realtime = nullptr;
    TransferEngine *m_transferEngine = nullptr;
    TransferStore *m_transferStore = nullptr;
    WindowOps *m_windowOps = nullptr;
    Autostart *m_autostart = nullptr;
    LinkOpener *m_linkOpener = nullptr;
    TrayLogoutListener *m_trayLogoutListener = nullptr;
};
