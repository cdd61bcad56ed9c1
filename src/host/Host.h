#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "FileActions.h"
#include "service/BuildInfo.h"
#include "transfer/socketio/SocketIoClient.h"
#include "transfer/webrtc/WebRtcRuntime.h"

class ColorSchemeSource;
class DownloadFolder;
class NetworkWatcher;
class HostWindow;
struct IncomingOffer;
class PersistedStorage;
class LocalFileIndex;
class PartialFileIndex;
class TrayIcon;
struct Transfer;

/// The process-wide part of the desktop app: the main window, the quick-transfer window and the tray.
class Host : public QObject
{
    Q_OBJECT

public:
    static inline const QString mainLabel = QStringLiteral("main");
    static inline const QString quickTransferLabel = QStringLiteral("quick-transfer");
    /// The setting that keeps the download folder chosen in Settings.
    static inline const QString downloadFolderKey = QStringLiteral("downloadFolder");
    /// The setting that turns off resuming broken-off sends by themselves ("false"); on otherwise.
    static inline const QString autoResumeKey = QStringLiteral("autoResume");

    struct Options {
        QString serviceUrl;
        /// The page both windows load.
        QUrl rootQml = QUrl(QStringLiteral("qrc:/Brisko/Main.qml"));
        /// Whether the desktop shows notification-area icons.
        bool trayAvailable = true;
        /// While there is no notification area, asked every trayProbeIntervalMs whether one has
        /// appeared (a panel that starts after the app, as at log-in); never asked when null.
        std::function<bool()> trayProbe;
        int trayProbeIntervalMs = 5000;
        /// The system's colour scheme for every window; not owned. The platform's when null.
        ColorSchemeSource *colorScheme = nullptr;
        /// Where received files go; the folder chosen in Settings, else the user's download folder, when empty.
        QString downloadPath;
        /// Where the local indexes of received and sent files and of kept parts live; the user's data
        /// folder when empty.
        QString dataFolder;
        /// How received files are opened and shown in their folder; the desktop's ways when null.
        FileActions::Opener fileOpener;
        FileActions::Selector fileSelector;
        /// STUN/TURN servers for every peer connection.
        QList<IceServer> iceServers = BuildInfo::iceServers();
        /// Which interfaces peer connections gather candidates on.
        WebRtcRuntime::NetworkScope networkScope = WebRtcRuntime::NetworkScope::AllInterfaces;
        /// Where every window looks for QML modules besides the built-in ones; Qt's own paths when empty.
        QStringList qmlImportPaths;
        /// Reconnection settings of every window's realtime connection.
        SocketIoClient::Options realtime;
    };

    /// \a storage is shared by every window and must outlive the host.
    Host(PersistedStorage *storage, Options options, QObject *parent = nullptr);
    ~Host() override;

    /// Creates and shows the main window, then the tray; returns an error text, empty on success.
    QString start();

    HostWindow *mainWindow() const { return m_main.get(); }
    /// The open quick-transfer window, or nullptr.
    HostWindow *quickTransferWindow() const { return m_quickTransfer.get(); }
    /// The tray, or nullptr when the desktop has no notification area.
    TrayIcon *tray() const { return m_tray.get(); }
    /// Network and resume notices shared by every window.
    NetworkWatcher *networkWatcher() const { return m_network.get(); }

    /// The tray notice for an offer: "<user> wants to send you <file> (<size>)".
    static QString offerNoticeText(const IncomingOffer &offer);
    /// The tray notice for a reception that ended: its title and text.
    static QPair<QString, QString> arrivalNotice(const Transfer &transfer);
    /// Whether a window in this state is out of the user's sight, so that news must come from the tray.
    static bool outOfSight(bool visible, Qt::WindowStates states);

    /// Brings the quick-transfer window forward, creating it when there is none; returns an error text.
    QString openQuickTransfer();

public slots:
    /// Shows the main window and gives it the focus.
    void showMain();
    /// Signs out every open window, then shows the main window.
    void logoutFromTray();
    /// Ends the event loop with exit code 0; the pages are not asked.
    void quit();

signals:
    /// Reaches every live window context once.
    void trayLogout();

private:
    std::unique_ptr<HostWindow> createWindow(const QString &label, const QString &startPath, QString *error);
    void onQuickTransferClosed();
    /// Announces the offers in rows \a first to \a last from the tray while the main window is out of sight.
    void announceOffers(int first, int last);
    /// Announces a reception that ended while the main window is out of sight.
    void announceArrival(const Transfer &transfer);
    bool mainOutOfSight() const;
    /// Slows the main window's frames while a transfer moves bytes.
    void paceFramesToTransfers();
    /// Puts up the tray icon and connects its menu and notices.
    void setUpTray();
    /// A notification area appeared after the start: the tray takes over, and closing the main
    /// window hides it again.
    void onTrayAppeared();

    PersistedStorage *m_storage;
    Options m_options;
    std::unique_ptr<ColorSchemeSource> m_ownColorScheme;
    // Shared by every window's transfer engine.
    std::unique_ptr<WebRtcRuntime> m_webrtc;
    std::unique_ptr<DownloadFolder> m_downloads;
    std::unique_ptr<LocalFileIndex> m_receivedFiles;
    std::unique_ptr<LocalFileIndex> m_sentFiles;
    std::unique_ptr<PartialFileIndex> m_partials;
    std::unique_ptr<NetworkWatcher> m_network;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<HostWindow> m_main;
    std::unique_ptr<HostWindow> m_quickTransfer;
    // Where a click on the tray's last notice leads: the transfers page for an arrival.
    QString m_noticeRoute;
    // Runs while there is no notification area, asking Options::trayProbe.
    QTimer m_trayWatch;
    // Closing the main window ends the program while there is no tray.
    QMetaObject::Connection m_quitOnClose;
};
