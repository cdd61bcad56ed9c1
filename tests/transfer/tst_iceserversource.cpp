// The relay servers a signed-in user gets from the real service: fetched after sign-in, renewed
// before they expire, gone at sign-out, and nothing where the service lends none.

#include "TestService.h"

#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/SessionStore.h"
#include "transfer/IceServerSource.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString Secret = QStringLiteral("shared-with-the-relay");
const QStringList RelayUrls = { QStringLiteral("turn:127.0.0.1:3478?transport=udp"),
                                QStringLiteral("turn:127.0.0.1:3478?transport=tcp") };
} // namespace

class IceServerSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void relaysFollowTheSignIn();
    void renewedBeforeTheyExpire();
    void serviceWithoutRelays();

private:
    bool startService(const QStringList &arguments);
    void signIn(const TestService::Account &account);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PersistedStorage> m_storage;
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ServiceClient> m_client;
    std::unique_ptr<SessionStore> m_session;
    const QList<IceServer> m_builtIn = { { QStringLiteral("stun:127.0.0.1:3478"), {}, {} } };
};

void IceServerSourceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(),
                                                   m_dir->filePath(QStringLiteral("settings.ini")));
    m_service = std::make_unique<TestService>();
}

void IceServerSourceTest::cleanup()
{
    m_session.reset();
    m_client.reset();
    m_service.reset();
    m_storage.reset();
    m_dir.reset();
}

bool IceServerSourceTest::startService(const QStringList &arguments)
{
    if (!m_service->start(arguments))
        return false;
    m_client = std::make_unique<ServiceClient>(m_service->baseUrl(), m_storage.get());
    m_session = std::make_unique<SessionStore>(m_client.get(), m_storage.get());
    return true;
}

void IceServerSourceTest::signIn(const TestService::Account &account)
{
    QSignalSpy signedIn(m_session.get(), &SessionStore::tokenChanged);
    m_session->login(account.email, account.password);
    QTRY_VERIFY(!m_session->token().isEmpty());
}

void IceServerSourceTest::relaysFollowTheSignIn()
{
    QStringList arguments;
    for (const QString &url : RelayUrls)
        arguments << QStringLiteral("--turn-url") << url;
    arguments << QStringLiteral("--turn-secret") << Secret << QStringLiteral("--turn-ttl") << QStringLiteral("600");
    QVERIFY2(startService(arguments), qPrintable(m_service->errorText()));
    const TestService::Account alice = m_service->registerUser(QStringLiteral("alice"));

    IceServerSource source(m_session.get(), m_builtIn);
    QCOMPARE(source.servers(), m_builtIn);
    signIn(alice);
    QTRY_COMPARE(source.lentRelays().size(), RelayUrls.size());

    const QList<IceServer> servers = source.servers();
    QCOMPARE(servers.constFirst(), m_builtIn.constFirst());
    for (qsizetype i = 0; i < RelayUrls.size(); ++i) {
        const IceServer &relay = source.lentRelays().at(i);
        QCOMPARE(relay.url, RelayUrls.at(i));
        // The relay checks what the service signed: "<expiry>:<user>", keyed with the shared secret.
        const QString expiry = relay.username.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(relay.username.section(QLatin1Char(':'), 1), alice.id);
        QVERIFY(qAbs(expiry.toLongLong() - (QDateTime::currentSecsSinceEpoch() + 600)) <= 5);
        const QByteArray signature =
            QMessageAuthenticationCode::hash(relay.username.toUtf8(), Secret.toUtf8(), QCryptographicHash::Sha1);
        QCOMPARE(relay.password, QString::fromLatin1(signature.toBase64()));
    }

    // Nothing lent to one user outlives their sign-in.
    m_session->logout();
    QTRY_VERIFY(source.lentRelays().isEmpty());
    QCOMPARE(source.servers(), m_builtIn);
}

void IceServerSourceTest::renewedBeforeTheyExpire()
{
    QVERIFY2(startService({ QStringLiteral("--turn-url"), RelayUrls.constFirst(), QStringLiteral("--turn-secret"),
                            Secret, QStringLiteral("--turn-ttl"), QStringLiteral("2") }),
             qPrintable(m_service->errorText()));
    const TestService::Account alice = m_service->registerUser(QStringLiteral("alice"));
    IceServerSource source(m_session.get(), m_builtIn);
    source.setRetryMs(100);
    signIn(alice);
    QTRY_COMPARE(source.lentRelays().size(), 1);
    const QString first = source.lentRelays().constFirst().username;
    // Credentials good for two seconds are fetched afresh before those run out.
    QTRY_VERIFY_WITH_TIMEOUT(source.lentRelays().value(0).username != first, 8000);
    QCOMPARE(source.lentRelays().size(), 1);
}

void IceServerSourceTest::serviceWithoutRelays()
{
    QVERIFY2(startService({}), qPrintable(m_service->errorText()));
    const TestService::Account alice = m_service->registerUser(QStringLiteral("alice"));
    IceServerSource source(m_session.get(), m_builtIn);
    QSignalSpy changed(&source, &IceServerSource::serversChanged);
    signIn(alice);
    // The answer (404) comes, and the built-in list stays as it is.
    QTest::qWait(500);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(source.servers(), m_builtIn);
    QVERIFY(!m_session->token().isEmpty());
}

QTEST_GUILESS_MAIN(IceServerSourceTest)
#include "tst_iceserversource.moc"
