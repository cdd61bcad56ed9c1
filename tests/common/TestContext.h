#pragma once

#include "TestService.h"

#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/TransfersApi.h"
#include "service/ServiceReply.h"
#include "service/SessionStore.h"
#include "service/ThemeStore.h"
#include "shell/AppContext.h"
#include "shell/Navigation.h"
#include "transfer/DownloadFolder.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferChain.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

/// One window's context against a test service, as its screens and their models see it: its own
/// storage, service client, session, navigation, theme, realtime connection and transfer store.
/// Without a WebRTC runtime the realtime connection opens only when a test says so and every
/// hand-over is refused at once; with one, the live side is the app's own chain. Host services are
/// the ones given in Options, null otherwise.
class TestContext : public AppContext
{
public:
    /// What differs between the windows the tests build.
    struct Options {
        QString startPath = QStringLiteral("/dashboard");
        QString homeRoute = QStringLiteral("/dashboard");
        WindowOps *windowOps = nullptr;
        Autostart *autostart = nullptr;
        LinkOpener *linkOpener = nullptr;
        /// When set, the realtime connection follows the session's token and transfers run over it.
        WebRtcRuntime *webrtc = nullptr;
    };

    explicit TestContext(const QString &baseUrl, const Options &options)
        : AppContext(nullptr)
    {
        m_storage = std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(),
                                                       m_dir.filePath(QStringLiteral("settings.ini")));
        m_storage->loadSecrets();
        Parts parts;
        parts.homeRoute = options.homeRoute;
        parts.navigation = new Navigation(options.startPath, this);
        parts.themeStore = new ThemeStore(m_storage.get(), nullptr, this);
        parts.serviceClient = new ServiceClient(baseUrl, m_storage.get(), this);
        parts.session = new SessionStore(parts.serviceClient, m_storage.get(), this);
        QDir(m_dir.path()).mkdir(QStringLiteral("downloads"));
        m_downloads.setPath(m_dir.filePath(QStringLiteral("downloads")));
        if (options.webrtc) {
            auto *chain =
                new TransferChain(parts.session, { baseUrl, {}, nullptr, options.webrtc, &m_downloads, {} }, this);
            parts.realtime = chain->realtime();
            parts.transferStore = chain->store();
        } else {
            parts.realtime = new RealtimeConnection(QUrl(baseUrl), this);
            auto *engine = new TransferEngine(nullptr, &m_downloads, {}, this);
            parts.transferStore = new TransferStore(engine, this);
            // As a window's chain does: sends are recorded on the window's service.
            parts.transferStore->setTransfersApi(new TransfersApi(parts.serviceClient, this));
        }
        parts.windowOps = options.windowOps;
        parts.autostart = options.autostart;
        parts.linkOpener = options.linkOpener;
        parts.downloads = &m_downloads;
        setParts(parts);
    }

    explicit TestContext(const QString &baseUrl)
        : TestContext(baseUrl, Options())
    {
    }

    ~TestContext() override
    {
        // The stores refer to the storage and the download folder, so they go first, newest first.
        const QObjectList owned = children();
        for (auto it = owned.crbegin(); it != owned.crend(); ++it)
            delete *it;
    }

    /// Shorter name of serviceClient() for the tests' many calls.
    ServiceClient *client() const { return serviceClient(); }
    PersistedStorage *storage() const { return m_storage.get(); }
    /// Where received files go: an empty folder of this window's own.
    QString downloadPath() const { return m_downloads.path(); }

    /// Hands the window's screens \a store instead of the window's own, for tests that follow or
    /// drive the hand-overs themselves.
    void useTransferStore(TransferStore *store)
    {
        Parts changed = parts();
        changed.transferStore = store;
        setParts(changed);
    }

    /// This window's parts with a location of their own, for a second screen of the same window.
    Parts withNavigation(Navigation *navigation) const
    {
        Parts changed = parts();
        changed.navigation = navigation;
        return changed;
    }

    /// Signs \a account in through the session store; true once the user record is held.
    bool signIn(const TestService::Account &account)
    {
        session()->login(account.email, account.password);
        return QTest::qWaitFor([this] { return session()->signedIn(); }, 15000);
    }

    /// Opens the realtime connection with the session's token; true once it is connected.
    bool connectRealtime()
    {
        realtime()->setToken(session()->token());
        return QTest::qWaitFor([this] { return realtime()->connected(); }, 15000);
    }

    /// Signs in and opens the realtime connection; true once both are done.
    bool signInLive(const TestService::Account &account) { return signIn(account) && connectRealtime(); }

    /// Fetches the user record again and waits for the answer.
    bool refreshUser()
    {
        bool done = false;
        ServiceReply *reply = session()->refreshUser();
        QObject::connect(reply, &ServiceReply::finished, [&done] { done = true; });
        return QTest::qWaitFor([&done] { return done; }, 15000);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PersistedStorage> m_storage;
    DownloadFolder m_downloads;
};
