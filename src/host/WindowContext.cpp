#include "WindowContext.h"

#include <QUrl>

#include "service/PersistedStorage.h"
#include "shell/TrayLogoutListener.h"
#include "transfer/TransferChain.h"

WindowContext::WindowContext(const Setup &setup, QObject *parent)
    : QObject(parent)
    , m_windowLabel(setup.windowLabel)
    , m_homeRoute(setup.homeRoute)
    , m_trayAvailable(setup.trayAvailable)
    , m_openQuickTransfer(setup.openQuickTransfer)
{
    // Each store is built after the ones it reads, and children are destroyed in reverse order.
    m_navigation = new Navigation(setup.startPath, this);
    m_themeStore = new ThemeStore(setup.storage, setup.colorScheme, this);
    m_serviceClient = new ServiceClient(setup.serviceUrl, setup.storage, this);
    m_session = new SessionStore(m_serviceClient, setup.storage, this);
    m_transfers = new TransferChain(m_session,
                                    { setup.serviceUrl, setup.realtime, setup.network, setup.webrtc, setup.downloads,
                                      setup.iceServers },
                                    this);
    m_realtime = m_transfers->realtime();
    m_transferEngine = m_transfers->engine();
    m_transferStore = m_transfers->store();

    m_windowOps = new WindowOps(setup.window, this);
    m_autostart = new Autostart({}, this);
    m_linkOpener = new LinkOpener(this);
    m_trayLogoutListener = new TrayLogoutListener(m_session, m_navigation, this);
    connect(this, &WindowContext::trayLogout, m_trayLogoutListener, &TrayLogoutListener::onTrayLogout);

    m_session->restore();
}

WindowContext::~WindowContext() = default;

bool WindowContext::framed() const
{
    return m_homeRoute != QLatin1String("/quick-transfer");
}

QString WindowContext::openQuickTransfer()
{
    if (!m_openQuickTransfer)
        return QStringLiteral("Quick Transfer cannot be opened from this window.");
    return m_openQuickTransfer();
}
