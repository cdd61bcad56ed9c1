#include "WindowContext.h"

#include <QUrl>

#include "service/PersistedStorage.h"
#include "shell/TrayLogoutListener.h"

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
    m_realtime = new RealtimeConnection(QUrl(setup.serviceUrl), this);
    m_realtime->setOptions(setup.realtime);
    if (setup.network)
        connect(setup.network, &NetworkWatcher::chanceToReconnect, m_realtime, &RealtimeConnection::retryNow);
    m_transferEngine = new TransferEngine(setup.webrtc, setup.downloads, setup.iceServers, this);
    m_transferStore = new TransferStore(m_transferEngine, this);

    connect(m_session, &SessionStore::tokenChanged, this, [this] { m_realtime->setToken(m_session->token()); });
    connect(m_realtime, &RealtimeConnection::socketChanged, this,
            [this] { m_transferStore->setSocket(m_realtime->socket()); });
    // A sign-in restored while the service was unreachable is confirmed once the realtime link is up.
    connect(m_realtime, &RealtimeConnection::connectedChanged, this, [this] {
        if (m_realtime->connected())
            m_session->revalidate();
    });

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
