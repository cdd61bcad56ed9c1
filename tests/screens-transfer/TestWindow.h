#pragma once

#include "TestService.h"

#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/ServiceReply.h"
#include "service/SessionStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

/// The service half of one window: storage, client and session against \a baseUrl.
struct TestWindow
{
    explicit TestWindow(const QString &baseUrl)
    {
        storage = std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(),
                                                     dir.filePath(QStringLiteral("settings.ini")));
        storage->loadSecrets();
        client = std::make_unique<ServiceClient>(baseUrl, storage.get());
        session = std::make_unique<SessionStore>(client.get(), storage.get());
    }

    ~TestWindow()
    {
        // The session refers to the client, the client to the storage.
        session.reset();
        client.reset();
        storage.reset();
    }

    /// Signs \a account in directly through the session store; false when that fails.
    bool signIn(const TestService::Account &account)
    {
        ServiceReply *reply = session->login(account.email, account.password);
        QSignalSpy finished(reply, &ServiceReply::finished);
        return finished.wait(20000);
    }

    QTemporaryDir dir;
    std::unique_ptr<PersistedStorage> storage;
    std::unique_ptr<ServiceClient> client;
    std::unique_ptr<SessionStore> session;
};
