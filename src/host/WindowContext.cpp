#include "WindowContext.h"

#include <QUrl>

#include "service/PersistedStorage.h"
#include "shell/TrayLogoutListener.h"
#include "transfer/TransferChain.h"

WindowContext::WindowContext(const Setup &setup, QObject *parent)
    : AppContext(parent)
{
    // Each store is built after the ones it reads, and children are destroyed in reverse order.
    Parts parts;
    parts.windowLabel = setup.windowLabel;
    parts.homeRoute = setup.homeRoute;
    parts.trayAvailable = setup.trayAvailable;
    parts.openQuickTransfer = setup.openQuickTransfer;
    parts.navigation = new Navigation(setup.startPath, this);
    parts.themeStore = new ThemeStore(setup.storage, setup.colorScheme, this);
    parts.serviceClient = new ServiceClient(setup.serviceUrl, setup.storage, this);
    parts.session = new SessionStore(parts.serviceClient, setup.storage, this);
    m_transfers = new TransferChain(parts.session,
                                    { setup.serviceUrl, setup.realtime, setup.network, setup.webrtc, setup.downloads,
                                      setup.iceServers, setup.receivedFiles, setup.sentFiles, setup.partials },
                                    this);
    parts.realtime = m_transfers->realtime();
    parts.transferStore = m_transfers->store();
    SessionStore *session = parts.session;

    parts.windowOps = new WindowOps(setup.window, this);
    parts.autostart = new Autostart({}, this);
    parts.linkOpener = new LinkOpener(this);
    parts.fileActions = new FileActions(setup.receivedFiles, this, setup.fileOpener, setup.fileSelector);
    parts.downloads = setup.downloads;
    setParts(parts);

    m_trayLogoutListener = new TrayLogoutListener(session, this);
    connect(this, &WindowContext::trayLogout, m_trayLogoutListener, &TrayLogoutListener::onTrayLogout);

    session->restore();
}

WindowContext::~WindowContext() = default;

TransferEngine *WindowContext::transferEngine() const
{
    return m_transfers->engine();
}
