#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "host/Autostart.h"
#include "host/FileActions.h"
#include "host/LinkOpener.h"
#include "host/WindowOps.h"
#include "service/ServiceClient.h"
#include "service/SessionStore.h"
#include "service/ThemeStore.h"
#include "shell/Navigation.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferStore.h"

class DownloadFolder;

/// Everything one window's page works with: the window's chain of stores and the host services it
/// may call. Handed to the root item as its required property `app` and from there to every screen
/// and view-model; nothing is reached by name.
class AppContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each window builds its own context and hands it to its root item.")
    /// The window's label: "main" or "quick-transfer".
    Q_PROPERTY(QString windowLabel READ windowLabel CONSTANT)
    /// Where a sign-in or registration in this window leads: "/dashboard", or "/quick-transfer" in
    /// the quick-transfer window.
    Q_PROPERTY(QString homeRoute READ homeRoute CONSTANT)
    /// Whether signed-in pages show in the frame with sidebar and overlays; the quick-transfer
    /// window shows its own screen only.
    Q_PROPERTY(bool framed READ framed CONSTANT)
    /// Whether the desktop has a notification area with the app's tray icon; without one the main
    /// window offers the way to the quick-transfer window itself. Becomes true when a notification
    /// area appears after the start.
    Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY trayAvailableChanged)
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
    /// The window's transfers and incoming offers.
    Q_PROPERTY(TransferStore *transferStore READ transferStore CONSTANT)
    /// Operations on this window for the custom title bar; null where the page has no window of its own.
    Q_PROPERTY(WindowOps *windowOps READ windowOps CONSTANT)
    /// Start-with-session registration; null where the host offers none.
    Q_PROPERTY(Autostart *autostart READ autostart CONSTANT)
    /// Opens web, e-mail and telephone links outside the app; null where the host offers none.
    Q_PROPERTY(LinkOpener *linkOpener READ linkOpener CONSTANT)
    /// Opens received files and shows them in their folder; null where the host offers none.
    Q_PROPERTY(FileActions *fileActions READ fileActions CONSTANT)

public:
    /// What a context is made of; the objects are not owned and must outlive the context.
    struct Parts {
        QString windowLabel = QStringLiteral("main");
        QString homeRoute = QStringLiteral("/dashboard");
        bool trayAvailable = true;
        Navigation *navigation = nullptr;
        ThemeStore *themeStore = nullptr;
        SessionStore *session = nullptr;
        ServiceClient *serviceClient = nullptr;
        RealtimeConnection *realtime = nullptr;
        TransferStore *transferStore = nullptr;
        WindowOps *windowOps = nullptr;
        Autostart *autostart = nullptr;
        LinkOpener *linkOpener = nullptr;
        FileActions *fileActions = nullptr;
        /// Where received files are saved; null where the host does not let the user choose.
        DownloadFolder *downloads = nullptr;
        /// Opens or brings forward the quick-transfer window; returns an error text or an empty one.
        std::function<QString()> openQuickTransfer = nullptr;
    };

    explicit AppContext(const Parts &parts, QObject *parent = nullptr);

    QString windowLabel() const { return m_parts.windowLabel; }
    QString homeRoute() const { return m_parts.homeRoute; }
    bool framed() const;
    bool trayAvailable() const { return m_parts.trayAvailable; }
    void setTrayAvailable(bool available);
    Navigation *navigation() const { return m_parts.navigation; }
    ThemeStore *themeStore() const { return m_parts.themeStore; }
    SessionStore *session() const { return m_parts.session; }
    ServiceClient *serviceClient() const { return m_parts.serviceClient; }
    RealtimeConnection *realtime() const { return m_parts.realtime; }
    TransferStore *transferStore() const { return m_parts.transferStore; }
    WindowOps *windowOps() const { return m_parts.windowOps; }
    Autostart *autostart() const { return m_parts.autostart; }
    LinkOpener *linkOpener() const { return m_parts.linkOpener; }
    FileActions *fileActions() const { return m_parts.fileActions; }
    /// Where received files are saved, for the settings; null where it cannot be chosen.
    DownloadFolder *downloads() const { return m_parts.downloads; }
    /// All of the above, for a context that shares most of them with this one.
    const Parts &parts() const { return m_parts; }

    /// Opens the quick-transfer window, or brings it forward; returns an error text, empty on success.
    Q_INVOKABLE QString openQuickTransfer();

signals:
    void trayAvailableChanged();

protected:
    /// For a context that builds its own parts and hands them over with setParts().
    explicit AppContext(QObject *parent);
    void setParts(const Parts &parts) { m_parts = parts; }

private:
    Parts m_parts;
};
