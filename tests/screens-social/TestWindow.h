#pragma once

#include "TestService.h"

#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/ServiceReply.h"
#include "service/SessionStore.h"
#include "transfer/RealtimeConnection.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

/// One window's chain against the test service, as a screen sees it through `app`: its own storage,
/// service client, session and realtime connection.
class TestWindow
{
public:
    explicit TestWindow(const QString &baseUrl)
        : m_storage(std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(),
                                                       m_dir.filePath(QStringLiteral("settings.ini"))))
    {
        m_storage->loadSecrets();
        m_client = std::make_unique<ServiceClient>(baseUrl, m_storage.get());
        m_session = std::make_unique<SessionStore>(m_client.get(), m_storage.get());
        m_realtime = std::make_unique<RealtimeConnection>(QUrl(baseUrl));
    }

    ServiceClient *client() const { return m_client.get(); }
    SessionStore *session() const { return m_session.get(); }
    RealtimeConnection *realtime() const { return m_realtime.get(); }

    /// Signs \a account in through the session store; true once the user record is held.
    bool signIn(const TestService::Account &account)
    {
        m_session->login(account.email, account.password);
        return QTest::qWaitFor([this] { return m_session->signedIn(); }, 15000);
    }

    /// Opens the realtime connection with the session's token; true once it is connected.
    bool connectRealtime()
    {
        m_realtime->setToken(m_session->token());
        return QTest::qWaitFor([this] { return m_realtime->connected(); }, 15000);
    }

    /// Signs in and opens the realtime connection; true once both are done.
    bool signInLive(const TestService::Account &account) { return signIn(account) && connectRealtime(); }

    /// Fetches the user record again and waits for the answer.
    bool refreshUser()
    {
        bool done = false;
        ServiceReply *reply = m_session->refreshUser();
        QObject::connect(reply, &ServiceReply::finished, [&done] { done = true; });
        return QTest::qWaitFor([&done] { return done; }, 15000);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PersistedStorage> m_storage;
    std::unique_ptr<ServiceClient> m_client;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<RealtimeConnection> m_realtime;
};
