// What a real window tells the user about its link to the service, and how its screens get over
// an outage: the status line and the offline banner follow the realtime connection (a short drop
// goes unmentioned), and a screen opened while the service is down says so, then fills itself once
// the service is back. The service keeps its data in a file so that it can stop and come back on
// the same port with the same accounts.

#include "TestDesktop.h"
#include "TestService.h"

#include "host/Host.h"
#include "host/HostWindow.h"
#include "host/WindowContext.h"
#include "shell/Navigation.h"
#include "theme/Typography.h"
#include "transfer/RealtimeConnection.h"

#include <QJsonObject>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

namespace {

/// The first item called \a objectName under \a window's content, shown or not.
QQuickItem *anyItem(HostWindow *window, const QString &objectName)
{
    const QList<QQuickItem *> items = findItems(window->contentItem(), objectName);
    return items.isEmpty() ? nullptr : items.first();
}

/// \a objectName on screen in \a window once its motion has ended; nullptr after the timeout.
QQuickItem *awaitIn(HostWindow *window, const QString &objectName)
{
    if (!QTest::qWaitFor([&] { return findVisibleItem(window->contentItem(), objectName) != nullptr; },
                         DesktopTimeouts::UiMs))
        return nullptr;
    QTest::qWait(DesktopTimeouts::SettleMs);
    return findVisibleItem(window->contentItem(), objectName);
}

/// The texts on screen under \a item that call a list empty ("No friends yet", "No transfers found").
QStringList emptyClaims(QQuickItem *item)
{
    QStringList claims;
    if (!item->isVisible() || item->opacity() <= 0)
        return claims;
    const QString text = item->property("text").toString();
    if (text.startsWith(QLatin1String("No ")))
        claims << text;
    for (QQuickItem *child : item->childItems())
        claims += emptyClaims(child);
    return claims;
}

/// A loopback relay in front of the service whose connections can be cut all at once, as a short
/// network drop would, while it goes on taking new ones.
class Relay : public QObject
{
public:
    explicit Relay(quint16 servicePort)
        : m_servicePort(servicePort)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &Relay::accept);
        m_server.listen(QHostAddress::LocalHost);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    void cut()
    {
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets)) {
            if (socket)
                socket->abort();
        }
    }

private:
    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            auto *service = new QTcpSocket(this);
            // Written data waits in the socket until it has connected.
            service->connectToHost(QHostAddress::LocalHost, m_servicePort);
            connect(client, &QTcpSocket::readyRead, service, [client, service] { service->write(client->readAll()); });
            connect(service, &QTcpSocket::readyRead, client, [client, service] { client->write(service->readAll()); });
            const auto close = [client = QPointer(client), service = QPointer(service)] {
                for (QTcpSocket *socket : { client.data(), service.data() }) {
                    if (socket) {
                        socket->abort();
                        socket->deleteLater();
                    }
                }
            };
            connect(client, &QTcpSocket::disconnected, this, close);
            connect(service, &QTcpSocket::disconnected, this, close);
            m_sockets << client << service;
        }
    }

    QTcpServer m_server;
    quint16 m_servicePort;
    QList<QPointer<QTcpSocket>> m_sockets;
};

/// What the window shows of its link at one moment.
struct Shown {
    QString linkState;
    QString status;
    bool banner = false;
    bool operator==(const Shown &) const = default;
};

char *toString(const Shown &shown)
{
    return QTest::toString(QStringLiteral("%1 / \"%2\" / banner %3")
                               .arg(shown.linkState, shown.status, shown.banner ? u"shown" : u"hidden"));
}

} // namespace

class LinkStatusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void statusAndBannerFollowAnOutage();
    void shortDropGoesUnmentioned();
    void screenLoadedDuringAnOutageRecovers_data();
    void screenLoadedDuringAnOutageRecovers();

private:
    /// A started desktop on \a serviceUrl with ann signed in to its main window.
    std::unique_ptr<Desktop> signedInDesktop(const SocketIoClient::Options &realtime, const QString &serviceUrl);
    /// What \a desktop's main window shows of its link now.
    static Shown shown(const Desktop &desktop);

    QTemporaryDir m_data;
    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_ben;
};

void LinkStatusTest::initTestCase()
{
    Typography::installApplicationFonts();
    QVERIFY2(m_service.startWithData(m_data.filePath(QStringLiteral("service.db"))), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
    m_ben = m_service.registerUser(QStringLiteral("ben"));
    m_service.befriend(m_ann, m_ben);
    // Something on every screen, so that a filled screen is told apart from an empty one.
    m_service.request("POST", QStringLiteral("/chat/") + m_ben.id, m_ann.token,
                      QJsonObject { { QStringLiteral("content"), QStringLiteral("hello") } }, true);
    m_service.request("POST", QStringLiteral("/transfers/initiate"), m_ann.token,
                      QJsonObject { { QStringLiteral("receiverId"), m_ben.id },
                                    { QStringLiteral("fileName"), QStringLiteral("a.txt") },
                                    { QStringLiteral("fileSize"), 10 } },
                      true);
}

void LinkStatusTest::cleanup()
{
    if (!m_service.isRunning())
        QVERIFY(m_service.restart());
}

std::unique_ptr<Desktop> LinkStatusTest::signedInDesktop(const SocketIoClient::Options &realtime,
                                                         const QString &serviceUrl)
{
    auto desktop = std::make_unique<Desktop>(serviceUrl, QStringList {}, realtime);
    if (!desktop->host->start().isEmpty() || !QTest::qWaitForWindowExposed(desktop->window())
        || !desktop->signIn(m_ann))
        return nullptr;
    return desktop;
}

Shown LinkStatusTest::shown(const Desktop &desktop)
{
    QQuickItem *status = anyItem(desktop.window(), QStringLiteral("linkStatusText"));
    QQuickItem *banner = anyItem(desktop.window(), QStringLiteral("offlineBanner"));
    return { desktop.context()->realtime()->linkState(), status ? status->property("text").toString() : QString(),
             banner && banner->property("shown").toBool() };
}

void LinkStatusTest::statusAndBannerFollowAnOutage()
{
    // Quick attempts for 3 s, longer than the grace period, then none but the user's own.
    SocketIoClient::Options realtime;
    realtime.reconnectionAttempts = 3;
    realtime.reconnectionDelayMs = 1000;
    realtime.reconnectionDelayMaxMs = 1000;
    realtime.randomizationFactor = 0;
    realtime.patientRetryMs = 600000;
    auto desktop = signedInDesktop(realtime, m_service.baseUrl());
    QVERIFY(desktop);
    QCOMPARE(shown(*desktop), (Shown { QStringLiteral("connected"), QStringLiteral("Online"), false }));

    QList<Shown> seen;
    connect(desktop->context()->realtime(), &RealtimeConnection::linkStateChanged, this,
            [&] { seen << shown(*desktop); });

    m_service.stop();
    QTRY_VERIFY_WITH_TIMEOUT(desktop->visible(QStringLiteral("offlineBanner")), DesktopTimeouts::UiMs);
    QVERIFY(m_service.restart());
    // Nothing retries by itself any more: the banner's button brings the window back.
    QQuickItem *retry = desktop->await(QStringLiteral("retryNowButton"));
    QVERIFY(retry);
    desktop->click(retry);
    QTRY_VERIFY_WITH_TIMEOUT(desktop->context()->realtime()->connected(), DesktopTimeouts::UiMs);
    QTRY_VERIFY_WITH_TIMEOUT(!desktop->visible(QStringLiteral("offlineBanner")), DesktopTimeouts::UiMs);

    const QList<Shown> expected {
        { QStringLiteral("reconnecting"), QStringLiteral("Reconnecting…"), false },
        { QStringLiteral("offline"), QStringLiteral("Offline"), true },
        { QStringLiteral("connected"), QStringLiteral("Online"), false },
    };
    QCOMPARE(seen, expected);
}

void LinkStatusTest::shortDropGoesUnmentioned()
{
    Relay relay(m_service.port());
    SocketIoClient::Options realtime;
    realtime.reconnectionDelayMs = 50;
    realtime.reconnectionDelayMaxMs = 100;
    auto desktop = signedInDesktop(realtime, relay.url());
    QVERIFY(desktop);
    RealtimeConnection *link = desktop->context()->realtime();
    QSignalSpy reconnected(link, &RealtimeConnection::reconnected);
    QList<QString> states;
    connect(link, &RealtimeConnection::linkStateChanged, this, [&] { states << link->linkState(); });
    QQuickItem *banner = anyItem(desktop->window(), QStringLiteral("offlineBanner"));
    QVERIFY(banner);
    bool bannerShown = false;
    connect(banner, &QQuickItem::visibleChanged, this, [&] { bannerShown = bannerShown || banner->isVisible(); });

    relay.cut();
    QTRY_COMPARE_WITH_TIMEOUT(reconnected.count(), 1, DesktopTimeouts::UiMs);
    // Past the grace period nothing has been said about the drop.
    QTest::qWait(RealtimeConnection::StateGraceMs);
    QCOMPARE(states, QList<QString> {});
    QVERIFY(!bannerShown);
    QCOMPARE(shown(*desktop), (Shown { QStringLiteral("connected"), QStringLiteral("Online"), false }));
}

void LinkStatusTest::screenLoadedDuringAnOutageRecovers_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("filled");

    QTest::newRow("send files") << QStringLiteral("/dashboard") << QStringLiteral("friendCard");
    QTest::newRow("transfers") << QStringLiteral("/transfers") << QStringLiteral("historyRow");
    QTest::newRow("chat") << QStringLiteral("/chat") << QStringLiteral("conversationEntry");
    QTest::newRow("friends") << QStringLiteral("/friends") << QStringLiteral("friendListCard");
    QTest::newRow("quick send") << QStringLiteral("/quick-transfer") << QStringLiteral("friendChip");
}

void LinkStatusTest::screenLoadedDuringAnOutageRecovers()
{
    QFETCH(QString, route);
    QFETCH(QString, filled);

    SocketIoClient::Options realtime;
    realtime.reconnectionAttempts = 2;
    realtime.reconnectionDelayMs = 50;
    realtime.reconnectionDelayMaxMs = 100;
    realtime.patientRetryMs = 500;
    auto desktop = signedInDesktop(realtime, m_service.baseUrl());
    QVERIFY(desktop);
    desktop->context()->navigation()->push(QStringLiteral("/settings"));

    m_service.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!desktop->context()->realtime()->connected(), DesktopTimeouts::UiMs);
    HostWindow *window = desktop->window();
    if (route == QLatin1String("/quick-transfer")) {
        QCOMPARE(desktop->host->openQuickTransfer(), QString());
        window = desktop->host->quickTransferWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    } else {
        desktop->context()->navigation()->push(route);
    }

    // The failure shows, with its retry, and no empty list pretends there is nothing.
    QVERIFY(awaitIn(window, QStringLiteral("loadErrorBlock")));
    QVERIFY(findVisibleItem(window->contentItem(), QStringLiteral("retryLoadButton")));
    QVERIFY(!findVisibleItem(window->contentItem(), filled));
    QCOMPARE(emptyClaims(window->contentItem()), QStringList {});

    // Nobody touches the window: the screen loads again once the link is back.
    QVERIFY(m_service.restart());
    QVERIFY(awaitIn(window, filled));
    QVERIFY(!findVisibleItem(window->contentItem(), QStringLiteral("loadErrorBlock")));
}

QTEST_MAIN(LinkStatusTest)
#include "tst_linkstatus.moc"
